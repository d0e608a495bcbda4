/*
 * Scan removes DEL characters and turns each remaining character into one token, with a vertical
 * tab consuming a command letter and possibly a parameter. CaptionFromStagetext fills a TCaptions
 * with defaults from the settings and plays the tokens in order. Text is gathered and published to
 * the first caption entry at each line end, while other tokens set brightness, italics, rate or
 * justification. Afterwards the text is finished and copied to every entry. The last rate is kept
 * in the converter and becomes the default speed of every later caption.
 */
#include "StagetextConversion.h"

#include "captions/CaptionWords.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace Stagetext {

namespace {

using Kind = Token::Kind;

// The parameter at position i, or 0 past the end of the string.
char16_t at(QStringView text, qsizetype i) {
    return i < text.size() ? text[i].unicode() : char16_t(0);
}

// On entry i is the vertical tab's index; on return it is the last character consumed, and Scan's
// ++i steps past it. For "\vBK" at i = 0, i becomes 2 and 'K' is the parameter. When the tab ends
// the string, the letter reads as 0 and the default case runs.
Token command(QStringView text, qsizetype& i) {
    const char16_t letter = at(text, i + 1);
    switch (letter) {
    case u'B':
        i += 2;
        return {Kind::Brightness, at(text, i)};
    case u'I':
        i += 2;
        return {Kind::Italics, at(text, i)};
    case u'R':
        i += 2;
        return {Kind::Rate, at(text, i)};
    case u'X':
        i += 1;
        return {Kind::JustifyLeft};
    case u'Y':
        i += 1;
        return {Kind::JustifyCentre};
    case u'Z':
        i += 1;
        return {Kind::JustifyRight};
    default:
        i += 2; // the letter and one character after it
        return {Kind::Discard};
    }
}

} // namespace

std::vector<Token> Scan(QStringView original) {
    QString text = original.toString();
    // Removing DEL before scanning means a DEL between a vertical tab and its letter does not
    // split the command.
    text.remove(QChar(Delete));

    std::vector<Token> tokens;
    // Each character yields at most one token, so this reserve is an upper bound.
    tokens.reserve(std::size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case Bell:
            tokens.push_back({Kind::Clear});
            break;
        case Tab:
            tokens.push_back({Kind::Empty});
            break;
        case FormFeed:
            tokens.push_back({Kind::Blank});
            break;
        case CarriageReturn:
            tokens.push_back({Kind::LineEnd});
            break;
        case VerticalTab:
            tokens.push_back(command(text, i));
            break;
        default:
            tokens.push_back({Kind::Text, c});
        }
    }
    return tokens;
}

QString BrightnessPercentage(char16_t parameter) {
    // The level is 23 minus (parameter − 64), clamped to 0..23. '@' or anything below it gives 23,
    // i.e. 100%; 'A' gives 22, i.e. 2200/23 = 95%; 'W' and above give 0%.
    const int level = std::max(0, 23 - std::max(0, int(parameter) - 64));
    return QString::number(level * 100 / 23) + u'%';
}

QString RatePercentage(char16_t parameter) {
    // The step below 64 is at least 1, so 'A' and anything below it give 63·100/64 = 98%, while
    // 'B' gives 62·100/64 = 96%.
    return QString::number((64 - std::max(1, int(parameter) - 64)) * 100 / 64) + u'%';
}

} // namespace Stagetext

namespace {

using Stagetext::Token;

// A line end shows everything gathered so far, without blanks at its end (as a left-justified line
// loses them), "^" standing for a musical note.
QString lineText(QStringView gathered) {
    return TrimmedForJustification(gathered, HorizontalJustification::Left).toString().replace(u'^', u'\u266A');
}

// The optional is empty when the caption's justification word carries no meaning, and the text is
// then left untrimmed.
QString finishedText(const QString& text, std::optional<HorizontalJustification> justified, bool html) {
    // A clear or blank code is a command to the display, which recognises only its bare word.
    if (SpecialTextFromString(text))
        return text;
    QString finished = justified ? TrimmedForJustification(text, *justified).toString() : text;
    if (!html)
        return finished;
    if (justified)
        finished =
            u"<P align=\""_s + HorizontalJustificationToString(*justified).toLower() + u"\">"_s + finished + u"</P>"_s;
    return u"<html><body>"_s + finished + u"</body></html>"_s;
}

// A justification command's word, as a Stagetext caption carries it ("Center", not "Centre").
JustificationWord justificationWord(HorizontalJustification justification) {
    return JustificationWord::read(HorizontalJustificationToString(justification));
}

// An override takes its size from fontAdjustPercent; otherwise the size comes from baseFontHeight
// in Arial.
void setDefaults(TCaptions& caption, const StagetextSettings& settings, const SpeedWord& speed) {
    if (settings.fontOverride) {
        caption.Size = FontSizeInPoints(settings.fontAdjustPercent);
        caption.FontName = settings.overrideFontName;
    } else {
        caption.Size = FontSizeInPoints(settings.baseFontHeight);
        caption.FontName = u"Arial"_s;
    }
    // The speed is the converter's last rate, so a string without a rate command keeps the rate an
    // earlier one set.
    caption.Effect = {EffectWord::of(EntryEffect::RollUp), EffectWord::of(EntryEffect::Fade), speed};
    caption.Justification = JustificationWord::of(HorizontalJustification::Left);
    caption.Act = u"Act 1"_s;
    caption.Scene = u"Scene 1"_s;
    caption.Colour = ColourWord::read(settings.fontColourSetting);
    caption.BackColour = ColourWord::of({Colour::Black});
}

} // namespace

TCaptions StagetextConverter::CaptionFromStagetext(QStringView comString, const StagetextSettings& settings) {
    using Kind = Token::Kind;

    TCaptions caption;
    // Defaults go in first, so the string's commands override them.
    setDefaults(caption, settings, m_speed);

    // text refers into the first caption entry. Gathered characters reach it only at a line end
    // and gathered is never cleared there, so "A\rB\r" shows "AB". A later clear, blank or tab
    // token replaces whatever was published before it.
    QString& text = caption.Caption[0].Text;
    QString gathered;
    gathered.reserve(comString.size() + 8); // room for the italics tags
    bool italics = false;
    bool html = false;
    for (const Token& token : Stagetext::Scan(comString)) {
        switch (token.kind) {
        case Kind::Text:
            gathered += QChar(token.parameter);
            break;
        case Kind::Clear:
            text = SpecialTextToString(SpecialText::Clear);
            break;
        case Kind::Empty:
            text.clear();
            break;
        case Kind::Blank:
            text = SpecialTextToString(SpecialText::Blank);
            break;
        case Kind::LineEnd:
            text = lineText(gathered);
            break;
        case Kind::Brightness:
            caption.Brightness = BrightnessWord::read(Stagetext::BrightnessPercentage(token.parameter));
            break;
        case Kind::Italics:
            // Tags are added only when the state changes, so a repeated '1' adds no second "<i>".
            // Once set, html stays true even after italics ends.
            if (token.parameter == u'0' && italics) {
                gathered += u"</i>";
                italics = false;
            } else if (token.parameter == u'1' && !italics) {
                gathered += u"<i>";
                italics = true;
                html = true;
            }
            break;
        case Kind::Rate:
            // The rate is stored in members so that later calls start from it in setDefaults.
            m_stagetextSpeed = Stagetext::RatePercentage(token.parameter);
            m_speed = SpeedWord::read(m_stagetextSpeed);
            caption.Effect.Speed = m_speed;
            break;
        case Kind::JustifyLeft:
            caption.Justification = justificationWord(HorizontalJustification::Left);
            break;
        case Kind::JustifyCentre:
            caption.Justification = justificationWord(HorizontalJustification::Centre);
            break;
        case Kind::JustifyRight:
            caption.Justification = justificationWord(HorizontalJustification::Right);
            break;
        case Kind::Discard:
            // A discard drops only the text gathered so far; text already published by an earlier
            // line end stays.
            gathered.clear();
            break;
        }
    }

    text = finishedText(text, caption.Justification.meaning, html);
    // Entries 1 to the end become copies of entry 0, so every entry carries the same finished text
    // and attributes.
    std::fill(caption.Caption.begin() + 1, caption.Caption.end(), caption.Caption[0]);
    return caption;
}
