#pragma once

#include "captions/Colours.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <array>
#include <variant>

// The control port's messages: each read is one message of 8-bit text. Exactly VT "?" "0" asks for
// the display's status; anything beginning VT "T" "L" is ignored; everything else, the empty message
// included, is a Stagetext caption.

enum class ControlMessageKind { StatusQuery, Ignored, Stagetext };

ControlMessageKind ClassifyControlMessage(QByteArrayView message);

// The message as the Stagetext conversion reads it.
QString DecodeControlMessage(QByteArrayView message);

// The display values a status reply reports, taken at the moment of the query.
struct DisplayStatus {
    int displayWidth = 0; // of the display image, in pixels
    int displayHeight = 0;
    QString fontName; // the display image's current drawing font
    ColourValue fontColour = 0;
    ColourValue brushColour = 0;
    int fontSize = 0;     // in points
    int displayLines = 1; // the number-of-display-lines setting
};

// One value of the status as the reply names it: sizes and counts are numbers; the font name and the
// colours (in their colour text, "clYellow" or "$00FF8000") are text.
struct StatusLine {
    QLatin1StringView key;
    std::variant<int, QString> value;
};

// The status's values under their reply names, in the reply's order. The control port's reply and
// the web monitor's status are both made from these.
std::array<StatusLine, 7> StatusLines(const DisplayStatus& status);

// Seven "Key=value" lines, each ended by CR LF, in the display's 8-bit code page.
QByteArray ReplyString(const DisplayStatus& status);
