#pragma once

#include "CaptionWords.h"
#include "Colours.h"

#include <QString>
#include <QStringView>
#include <optional>

// The words of a caption record, read once, when the document is read: a size word, a colour, an
// effect, a speed, a justification or a brightness becomes the value it means, and the display works
// with that value from then on. What a display setting still changes (the base font size, the font
// adjust percentage) is applied when the caption is drawn, by arithmetic on the value.
//
// A caption is written again as it was read: by the integrators' tool, in the kept caption, and when
// a control-port caption is handed to the display. Most words are written exactly as their value's own
// word ("Large", "Fade", "Yellow", "50%"), and then nothing else is kept. A text that means the same as
// another ("Centre" beside "Center", "$00FFFF" or "clYellow" beside "Yellow", "50 %" beside "50%"),
// and a text that is no word of its vocabulary at all (it falls back as its vocabulary says), keeps
// its spelling beside its value, so that writing gives it back unchanged. The record stays a plain
// value: two words are equal when they mean the same and are spelled the same.

// The value a caption word means, and how it is written: each meaning below has a WordReading.
template <typename Meaning> struct WordReading;

template <typename Meaning> struct CaptionWord {
    // The default is the empty text, read as its vocabulary reads it.
    Meaning meaning{};
    // The text as it was given, when the meaning's own word would not write it back (or the meaning
    // has no word of its own); nothing when it would.
    std::optional<QString> spelling = QString();

    static CaptionWord read(const QString& text) {
        CaptionWord word{WordReading<Meaning>::read(text), std::nullopt};
        const QString own = WordReading<Meaning>::word(word.meaning);
        if (own.isEmpty() || own != text)
            word.spelling = text;
        return word;
    }
    static CaptionWord read(QStringView text) { return read(text.toString()); }
    // A meaning that has a word of its own, written as that word.
    static CaptionWord of(Meaning meaning) { return {meaning, std::nullopt}; }

    QString text() const { return spelling ? *spelling : WordReading<Meaning>::word(meaning); }
    // Whether the text is empty: a caption without the word (no meaning's own word is empty).
    bool isEmpty() const { return spelling && spelling->isEmpty(); }

    friend bool operator==(const CaptionWord&, const CaptionWord&) = default;
};

// --- Font size: a size word, a percentage of the base font size, or a size in points.

enum class SizeName { VerySmall, Small, Medium, MediumLarge, Large };

struct FontSize {
    enum class Kind { Word, Percent, Points };
    Kind kind = Kind::Word;
    SizeName word = SizeName::Medium; // for Kind::Word; any text without a number reads as "Medium"
    qint32 number = 0;                // the percentage, or the points
    // Formatted text's own font sizes grow and shrink with the caption's when its size was given
    // as a number: the text's leading number is above 0.
    bool scalesMarkup = false;

    static FontSize points(qint32 points) { return {Kind::Points, SizeName::Medium, points, points > 0}; }
    friend bool operator==(const FontSize&, const FontSize&) = default;
};

template <> struct WordReading<FontSize> {
    static FontSize read(QStringView text);
    static QString word(const FontSize& size);
};

// The display settings that a font size is resolved against.
struct FontSizeSettings {
    int fontAdjustPercent = 100; // 10..1000, 100 leaves sizes unchanged
    bool fontOverride = false;
    int overrideFontSize = 0; // the size every caption takes while fontOverride is on

    bool operator==(const FontSizeSettings&) const = default;
};

// The size in points: the word's share of the base font size, the percentage of it, or the points,
// scaled by the font adjust percentage; the override size while the font override is on.
int CaptionFontSize(int baseFontSize, const FontSize& size, const FontSizeSettings& settings);

// --- Colour: a colour value, or none when the text names no colour (each place that draws it has
// its own fallback; an empty colour draws black where a caption fades out).

struct CaptionColour {
    std::optional<ColourValue> value;
    ColourValue valueOr(ColourValue fallback) const { return value.value_or(fallback); }
    friend bool operator==(const CaptionColour&, const CaptionColour&) = default;
};

template <> struct WordReading<CaptionColour> {
    static CaptionColour read(QStringView text);
    static QString word(const CaptionColour& colour); // the eight colour words ("Yellow")
};

// --- Effects: an entry effect word, or none for a word that is none of them.

template <> struct WordReading<std::optional<EntryEffect>> {
    static std::optional<EntryEffect> read(QStringView text) { return EntryEffectFromString(text); }
    static QString word(std::optional<EntryEffect> effect) { return effect ? EntryEffectToString(*effect) : QString(); }
};

// --- Speed: a speed word, a percentage, or the default speed for any other text.

enum class SpeedName { VerySlow, Slow, Medium, MediumFast, Fast, Instant };

struct CaptionSpeed {
    enum class Kind { Default, Word, Percent };
    Kind kind = Kind::Default;
    SpeedName word = SpeedName::Slow; // for Kind::Word
    int percent = 0;                  // for Kind::Percent: 1..100

    static CaptionSpeed of(SpeedName word) { return {Kind::Word, word, 0}; }
    bool isInstant() const { return kind == Kind::Word && word == SpeedName::Instant; }
    friend bool operator==(const CaptionSpeed&, const CaptionSpeed&) = default;
};

template <> struct WordReading<CaptionSpeed> {
    static CaptionSpeed read(QStringView text);
    static QString word(const CaptionSpeed& speed);
};

// The steps out of FullProgress (Vocabularies.h) by which an effect of the speed advances per 10 ms
// tick: for scrolls, and for fades (where "Instant" completes in one tick).
int ScrollSpeed(const CaptionSpeed& speed);
int FadeSpeed(const CaptionSpeed& speed);

// --- Justification, horizontal and vertical: a justification word, or none.

template <> struct WordReading<std::optional<HorizontalJustification>> {
    static std::optional<HorizontalJustification> read(QStringView text) {
        return HorizontalJustificationFromString(text);
    }
    // "Centre" is the word a document means when it gives none.
    static QString word(std::optional<HorizontalJustification> justification);
};

template <> struct WordReading<std::optional<VerticalJustification>> {
    static std::optional<VerticalJustification> read(QStringView text) { return VerticalJustificationFromString(text); }
    static QString word(std::optional<VerticalJustification> justification) {
        return justification ? VerticalJustificationToString(*justification) : QString();
    }
};

// --- Brightness of a caption: a brightness word or a percentage; any other text is "Bright".

enum class BrightnessName { Bright, Medium, Dim };

struct CaptionBrightness {
    enum class Kind { Word, Percent };
    Kind kind = Kind::Word;
    BrightnessName word = BrightnessName::Bright;
    int percent = 0; // for Kind::Percent: 1..100

    friend bool operator==(const CaptionBrightness&, const CaptionBrightness&) = default;
};

template <> struct WordReading<CaptionBrightness> {
    static CaptionBrightness read(QStringView text);
    static QString word(const CaptionBrightness& brightness);
};

// The brightness scale 2..255, where 255 leaves the picture as drawn.
int BrightnessScale(const CaptionBrightness& brightness);

// --- Overall brightness of a document: a percentage 0..100, a number outside it counting as 100.

struct OverallBrightness {
    int percent = 0;
    friend bool operator==(const OverallBrightness&, const OverallBrightness&) = default;
};

template <> struct WordReading<OverallBrightness> {
    static OverallBrightness read(QStringView text);
    static QString word(const OverallBrightness& brightness) { return QString::number(brightness.percent); }
};

using FontSizeWord = CaptionWord<FontSize>;
using ColourWord = CaptionWord<CaptionColour>;
using EffectWord = CaptionWord<std::optional<EntryEffect>>;
using SpeedWord = CaptionWord<CaptionSpeed>;
using JustificationWord = CaptionWord<std::optional<HorizontalJustification>>;
using VerticalJustificationWord = CaptionWord<std::optional<VerticalJustification>>;
using BrightnessWord = CaptionWord<CaptionBrightness>;
using OverallBrightnessWord = CaptionWord<OverallBrightness>;

// A size in points as a caption word: its number ("0", which names no size, reads as "Medium").
FontSizeWord FontSizeInPoints(qint32 points);
