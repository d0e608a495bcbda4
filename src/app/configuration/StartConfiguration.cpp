/*
 * Reads the display's start configuration: the stored state once, then each command-line switch
 * over its stored value. The listen options are read first because their error ends the read. A
 * switch's presence is tested with FindCmdLineSwitch before its value is taken, so an absent
 * switch leaves an empty optional or the stored value.
 */
#include "StartConfiguration.h"

#include "SettingsStorage.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Empty when the switch is absent, so callers can tell an absent switch from one whose value reads
// as 0.
std::optional<int> integerSwitch(const CommandLine& commandLine, QStringView name) {
    if (!commandLine.FindCmdLineSwitch(name))
        return std::nullopt;
    return commandLine.ReturnParamInt(name);
}

std::optional<QString> textSwitch(const CommandLine& commandLine, QStringView name) {
    if (!commandLine.FindCmdLineSwitch(name))
        return std::nullopt;
    return commandLine.ReturnParamStr(name);
}

// A switch that is given is parsed by ConfiguredPort::fromText; otherwise the stored port is kept
// unchanged.
ConfiguredPort portSwitchOr(const CommandLine& commandLine, QStringView name, const ConfiguredPort& stored) {
    const std::optional<QString> text = textSwitch(commandLine, name);
    return text ? ConfiguredPort::fromText(*text) : stored;
}

} // namespace

GeometrySwitches ReadGeometrySwitches(const CommandLine& commandLine) {
    return {integerSwitch(commandLine, u"xpos"), integerSwitch(commandLine, u"ypos"),
            integerSwitch(commandLine, u"width"), integerSwitch(commandLine, u"height"),
            integerSwitch(commandLine, u"adjust")};
}

FontSwitches ReadFontSwitches(const CommandLine& commandLine) {
    FontSwitches fonts;
    if (const std::optional<QString> monitor = textSwitch(commandLine, u"monitor")) {
        // A leading letter marks an output name ("/monitor HDMI-1" gives number 0 and name
        // "HDMI-1"). An empty or digit-led value is read as a number ("/monitor 2" gives 2 with no
        // name).
        if (!monitor->isEmpty() && monitor->front().isLetter())
            fonts.monitor = MonitorSwitch{0, *monitor};
        else
            fonts.monitor = MonitorSwitch{commandLine.ReturnParamInt(u"monitor"), QString()};
    }
    fonts.fontSize = integerSwitch(commandLine, u"fontsize");
    fonts.fontName = textSwitch(commandLine, u"fontname");
    return fonts;
}

StartConfigurationRead ReadStartConfiguration(const CommandLine& commandLine, const QString& instanceName,
                                              const SettingsStorage& store) {
    StartConfigurationRead read;
    StartConfiguration& configuration = read.configuration;
    configuration.instanceName = instanceName;
    configuration.stored = ReadStoredDisplayState(store);
    // This refers into the result itself, so every later fallback reads the same state that the
    // configuration keeps as its stored one.
    const StoredDisplayState& stored = configuration.stored;

    // On a bad address or allow list, the partly filled configuration is returned with the error,
    // and no further switch is read.
    ListenOptionsRead listen = ReadListenOptions(commandLine, StoredNetwork::of(stored));
    if (listen.error) {
        read.error = listen.error;
        return read;
    }
    configuration.listen = listen.options;
    configuration.feedPort = portSwitchOr(commandLine, u"port", stored.feedPort);
    configuration.controlPort = portSwitchOr(commandLine, u"capport", stored.controlPort);
    configuration.webPort = portSwitchOr(commandLine, u"webport", stored.webPort);
    configuration.webToken = textSwitch(commandLine, u"webtoken").value_or(stored.webToken);
    configuration.geometry = ReadGeometrySwitches(commandLine);
    configuration.fonts = ReadFontSwitches(commandLine);
    configuration.baseFontHeight = integerSwitch(commandLine, u"BaseFontHeight");
    configuration.logFile = commandLine.ReturnParamStr(u"log");
    return read;
}
