/*
 * Turns a caption column's stored text into the text that is drawn and marks whether it is
 * formatted markup. For a parsed document, it also decodes a picture ahead of time when the chosen
 * column is one. PreparePictureAhead reads the document, picks the shown column and runs
 * PrepareCaptionText on it. It decodes only when that prepared text is unformatted and begins with
 * the image prefix.
 */
#include "CaptionPreparation.h"

#include "captions/CaptionDocumentFormat.h"
#include "captions/CaptionWords.h"
#include "captions/StoredForm.h"
#include "captions/Vocabularies.h"

using namespace Qt::Literals::StringLiterals;

QString TrimmedText(const QString& text, HorizontalJustification justification) {
    const QStringView kept = TrimmedForJustification(text, justification);
    // A trimmed view only differs in size when something was trimmed, so equal sizes hand back the
    // original string rather than a new copy.
    return kept.size() == text.size() ? text : kept.toString();
}

CaptionPreparation PrepareCaptionText(const QString& column, std::optional<HorizontalJustification> justification) {
    QString text = StoredStringToMemoString(column);
    text.replace(u'^', u'\u266A');
    if (justification)
        text = TrimmedText(text, *justification);
    // The result is never empty: an empty column, or one trimmed to nothing, becomes a single
    // space.
    if (text.isEmpty())
        text = u" "_s;
    // Markup needs a "<": one fast scan spares a picture's long text the slower searches for tags.
    const bool mayHaveTags = text.contains(u'<');
    // An italic tag without an <HTML> wrapper gets one, so it counts as formatted: "a <i>b</i>"
    // becomes "<HTML>a <i>b</i></HTML>".
    if (mayHaveTags && text.contains(u"<i") && !text.contains(u"<HTML>", Qt::CaseInsensitive))
        text = u"<HTML>"_s + text + u"</HTML>"_s;
    const bool formatted = mayHaveTags && text.contains(u"<HTML>", Qt::CaseInsensitive);
    return {column, justification, std::move(text), formatted, std::nullopt};
}

std::optional<CaptionPreparation> PreparePictureAhead(const ParsedCaptionDocument& document) {
    CaptionDocumentState state;
    const QString languageName = ReadCaptionDocument(document, state);
    const int column = ShownColumn(state.current, languageName);
    const QString& text = state.current.Caption[std::size_t(column)].Text;
    if (!text.contains(CaptionDocumentFormat::ImagePrefix))
        return std::nullopt;
    CaptionPreparation preparation = PrepareCaptionText(text, state.current.Justification.meaning);
    // The prefix must still start the text after trimming, and markup is never treated as a
    // picture.
    if (preparation.formatted || !preparation.text.startsWith(CaptionDocumentFormat::ImagePrefix))
        return std::nullopt;
    preparation.picture = DecodeCaptionBitmap(preparation.text);
    return preparation;
}
