/*
 * Classifies control-port bytes, decodes them through the code page, and turns a DisplayStatus
 * into named lines and the encoded CR LF reply built from them.
 */
#include "ControlMessage.h"

#include "captions/AnsiCodePage.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QByteArrayView StatusQuery = "\x0B?0";
constexpr QByteArrayView IgnoredPrefix = "\x0BTL";

} // namespace

ControlMessageKind ClassifyControlMessage(QByteArrayView message) {
    // The match is exact, so "\x0B?0\r\n" is not a status query; since it lacks the ignored
    // prefix, it falls through to Stagetext.
    if (message == StatusQuery)
        return ControlMessageKind::StatusQuery;
    if (message.startsWith(IgnoredPrefix))
        return ControlMessageKind::Ignored;
    return ControlMessageKind::Stagetext;
}

QString DecodeControlMessage(QByteArrayView message) {
    return AnsiCodePage::toUnicode(message);
}

std::array<StatusLine, 7> StatusLines(const DisplayStatus& status) {
    return {{
        {"DisplayWidth"_L1, status.displayWidth},
        {"DisplayHeight"_L1, status.displayHeight},
        {"DisplayFontName"_L1, status.fontName},
        {"DisplayFontColor"_L1, ColourToString(status.fontColour)},
        {"DisplayBrushColor"_L1, ColourToString(status.brushColour)},
        {"DisplayFontSize"_L1, status.fontSize},
        {"DisplayLines"_L1, status.displayLines},
    }};
}

QByteArray ReplyString(const DisplayStatus& status) {
    QString reply;
    for (const StatusLine& line : StatusLines(status)) {
        reply.append(line.key).append(u'=');
        // A number is written in decimal and text is written as it is, so a width of 1024 gives
        // "DisplayWidth=1024\r\n".
        if (const int* number = std::get_if<int>(&line.value))
            reply.append(QString::number(*number));
        else
            reply.append(std::get<QString>(line.value));
        reply.append(u"\r\n");
    }
    // The reply is encoded with the same code page that DecodeControlMessage reads with.
    return AnsiCodePage::fromUnicode(reply);
}
