#pragma once

#include "CaptionBitmap.h"
#include "captions/CaptionDocumentReader.h"
#include "captions/CaptionWords.h"

#include <QString>
#include <optional>

// A caption's column text made ready for drawing: stored characters decoded, "^" a note, trimmed as
// its justification aligns it, markup recognised, and a picture decoded when one is asked for. It
// depends on the column's text and the justification alone, so a picture caption's can be made
// ahead, off the display's thread.
struct CaptionPreparation {
    QString column; // the column's text it was made from
    // The justification it was trimmed for; nothing for a word that is none of the three, which trims
    // nothing.
    std::optional<HorizontalJustification> justification;
    QString text; // as it is drawn
    bool formatted = false;
    std::optional<CaptionBitmap> picture; // decoded ahead; composing decodes it otherwise
};

// The text as its justification trims it; shared when nothing is trimmed.
QString TrimmedText(const QString& text, HorizontalJustification justification);

CaptionPreparation PrepareCaptionText(const QString& column, std::optional<HorizontalJustification> justification);

// What the caption a parsed document brings in needs for drawing, its picture decoded, when its
// chosen column is a picture; nothing otherwise. A caption that takes its justification from the
// one before it may be drawn with another word, and is then prepared again when it is drawn.
std::optional<CaptionPreparation> PreparePictureAhead(const ParsedCaptionDocument& document);
