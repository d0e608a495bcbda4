// Raw command lines of any text, split into parameters and looked up by the display's switch names
// and by names taken from the input.
#include "FuzzSupport.h"
#include "app/configuration/CommandLine.h"
#include "app/configuration/InformationRequest.h"

#include <QString>
#include <QStringList>
#include <fuzzer/FuzzedDataProvider.h>

using FuzzSupport::require;

namespace {

// Checks that three lookups of one name agree. A non-empty value means the switch must also be
// found. A non-zero integer means there must be a non-empty value to read it from.
void lookUp(const CommandLine& commandLine, QStringView name) {
    const bool found = commandLine.FindCmdLineSwitch(name);
    const QString value = commandLine.ReturnParamStr(name);
    require(value.isEmpty() || found, "a switch with a value is found");
    require(commandLine.ReturnParamInt(name) == 0 || !value.isEmpty(), "a number comes from a value");
}

} // namespace

// The input is split in two: up to 32 bytes for a lookup name, and all the rest as the command
// line. Both are decoded as UTF-8, so bytes that are not valid UTF-8 still give a string.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string nameBytes = input.ConsumeRandomLengthString(32);
    const QString name = QString::fromUtf8(nameBytes.data(), qsizetype(nameBytes.size()));
    const std::string lineBytes = input.ConsumeRemainingBytesAsString();
    const QString line = QString::fromUtf8(lineBytes.data(), qsizetype(lineBytes.size()));

    // Every parameter the splitter returns must be non-empty and must contain neither a quote nor
    // a NUL.
    const QStringList parameters = SplitCommandLine(line);
    for (const QString& parameter : parameters) {
        require(!parameter.isEmpty(), "no parameter is empty");
        require(!parameter.contains(u'"'), "quotes only group, they are never part of a parameter");
        require(!parameter.contains(QChar(u'\0')), "a parameter never runs past a NUL");
    }

    const CommandLine commandLine(parameters);
    // Looks up each known display switch and then the name taken from the input, so both fixed and
    // arbitrary names are tried.
    for (QStringView displaySwitch : DisplayValueSwitches())
        lookUp(commandLine, displaySwitch);
    lookUp(commandLine, name);
    return 0;
}
