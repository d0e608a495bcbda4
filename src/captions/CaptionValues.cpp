/*
 * Reads attribute words into caption values, writes them back, and turns the values into the
 * numbers the display uses. Size, speed and brightness words are matched exactly, with case,
 * against fixed name tables. Texts holding "%" read as percentages, and for font size a leading
 * number reads as points. word gives the text back, empty where there is none. CaptionFontSize,
 * ScrollSpeed, FadeSpeed and BrightnessScale derive font sizes, step sizes and 0..255 scales from
 * the read values.
 */
#include "CaptionValues.h"

#include "IntegerPrefix.h"
#include "Vocabularies.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

template <typename Value, std::size_t Count> using Names = std::array<std::pair<Value, QStringView>, Count>;

// Lookups are linear and exact, with case: "medium" names nothing, and an unknown value gives an
// empty name.
template <typename Value, std::size_t Count>
std::optional<Value> valueNamed(const Names<Value, Count>& names, QStringView text) {
    for (const auto& [value, name] : names) {
        if (text == name)
            return value;
    }
    return std::nullopt;
}

template <typename Value, std::size_t Count> QString nameOf(const Names<Value, Count>& names, Value value) {
    for (const auto& [entry, name] : names) {
        if (entry == value)
            return name.toString();
    }
    return {};
}

constexpr Names<SizeName, 5> SizeNames = {{
    {SizeName::VerySmall, u"Very small"},
    {SizeName::Small, u"Small"},
    {SizeName::Medium, u"Medium"},
    {SizeName::MediumLarge, u"Medium large"},
    {SizeName::Large, u"Large"},
}};

constexpr Names<SpeedName, 6> SpeedNames = {{
    {SpeedName::VerySlow, u"Very slow"},
    {SpeedName::Slow, u"Slow"},
    {SpeedName::Medium, u"Medium"},
    {SpeedName::MediumFast, u"Medium fast"},
    {SpeedName::Fast, u"Fast"},
    {SpeedName::Instant, InstantSpeed},
}};

constexpr Names<BrightnessName, 3> BrightnessNames = {{
    {BrightnessName::Bright, u"Bright"},
    {BrightnessName::Medium, u"Medium"},
    {BrightnessName::Dim, u"Dim"},
}};

// The number in a percentage text, every "%" removed.
qint32 percentNumber(QStringView text) {
    // Every "%" is removed before reading, so "5%0" reads as "50".
    return IntegerPrefix(text.toString().remove(u'%'));
}

// Limited to 1..100, as speeds and brightness percentages are.
int percentage(QStringView text) {
    // Used for speed and brightness percentages: "0%" becomes 1 and "250%" becomes 100.
    return std::clamp(percentNumber(text), 1, 100);
}

QString percentText(qint64 number) {
    return QString::number(number) + u'%';
}

qint32 clampToInt32(qint64 value) {
    return static_cast<qint32>(
        std::clamp<qint64>(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

constexpr int DefaultSpeed = 7;

struct SpeedSteps {
    int scroll;
    int fade;
};

// Word speeds give equal scroll and fade steps; Instant scrolls at DefaultSpeed, 7, and fades by
// FullProgress.
SpeedSteps speedSteps(SpeedName name) {
    switch (name) {
    case SpeedName::VerySlow:
        return {15, 15};
    case SpeedName::Slow:
        return {25, 25};
    case SpeedName::Medium:
        return {32, 32};
    case SpeedName::MediumFast:
        return {50, 50};
    case SpeedName::Fast:
        return {64, 64};
    case SpeedName::Instant:
        break;
    }
    return {DefaultSpeed, FullProgress};
}

// Gives 64 steps at 100%, as Fast does. 50% gives 32, as Medium does, and 1% gives 0, which is
// raised to 1; the result never goes above FullProgress.
int percentSpeed(int percent) {
    return std::clamp(percent * 64 / 100, 1, FullProgress);
}

} // namespace

FontSize WordReading<FontSize>::read(QStringView text) {
    // A text holding "%" is a percentage, its number unclamped, whatever else it holds. Otherwise
    // a non-zero leading number, negative included, is a point size, and any other text names a
    // size, Medium when it names none.
    const qint32 leading = IntegerPrefix(text);
    if (text.contains(u'%'))
        return {FontSize::Kind::Percent, SizeName::Medium, percentNumber(text), leading > 0};
    if (leading != 0)
        return FontSize::points(leading);
    return {FontSize::Kind::Word, valueNamed(SizeNames, text).value_or(SizeName::Medium), 0, false};
}

QString WordReading<FontSize>::word(const FontSize& size) {
    switch (size.kind) {
    case FontSize::Kind::Word:
        return nameOf(SizeNames, size.word);
    case FontSize::Kind::Percent:
        return percentText(size.number);
    case FontSize::Kind::Points:
        return QString::number(size.number);
    }
    return {};
}

int CaptionFontSize(int baseFontSize, const FontSize& size, const FontSizeSettings& settings) {
    if (settings.fontOverride)
        return settings.overrideFontSize;

    // Worked in 64 bits so the multiplications cannot overflow. A base of 40 gives 24, 30, 40, 60
    // and 120 for the five words, and 150% gives 60.
    const qint64 base = baseFontSize;
    qint64 value = base;
    switch (size.kind) {
    case FontSize::Kind::Word:
        switch (size.word) {
        case SizeName::VerySmall:
            value = base * 3 / 5;
            break;
        case SizeName::Small:
            value = base * 3 / 4;
            break;
        case SizeName::Medium:
            break;
        case SizeName::MediumLarge:
            value = base * 3 / 2;
            break;
        case SizeName::Large:
            value = base * 3;
            break;
        }
        break;
    case FontSize::Kind::Percent:
        value = base * size.number / 100;
        break;
    case FontSize::Kind::Points:
        value = size.number;
        break;
    }
    // The value is clamped to 32 bits, scaled by the adjust percentage and truncated toward zero:
    // 30 at 150% gives 45.
    const double adjusted = settings.fontAdjustPercent / 100.0 * double(clampToInt32(value));
    return clampToInt32(static_cast<qint64>(std::trunc(adjusted)));
}

FontSizeWord FontSizeInPoints(qint32 points) {
    // Zero is not held as a point size; it is read as the text "0" instead.
    if (points == 0)
        return FontSizeWord::read(u"0"_s);
    return FontSizeWord::of(FontSize::points(points));
}

CaptionColour WordReading<CaptionColour>::read(QStringView text) {
    return {ColourFromString(text)};
}

QString WordReading<CaptionColour>::word(const CaptionColour& colour) {
    return colour.value ? ColourWordFor(*colour.value) : QString();
}

CaptionSpeed WordReading<CaptionSpeed>::read(QStringView text) {
    // Unlike brightness, "%" is tested before the names. A text that is neither a percentage nor a
    // speed name gives a default-constructed speed.
    if (text.contains(u'%'))
        return {CaptionSpeed::Kind::Percent, SpeedName::Slow, percentage(text)};
    if (const std::optional<SpeedName> name = valueNamed(SpeedNames, text))
        return CaptionSpeed::of(*name);
    return {};
}

QString WordReading<CaptionSpeed>::word(const CaptionSpeed& speed) {
    switch (speed.kind) {
    case CaptionSpeed::Kind::Default:
        break;
    case CaptionSpeed::Kind::Word:
        return nameOf(SpeedNames, speed.word);
    case CaptionSpeed::Kind::Percent:
        return percentText(speed.percent);
    }
    return {};
}

int ScrollSpeed(const CaptionSpeed& speed) {
    switch (speed.kind) {
    case CaptionSpeed::Kind::Default:
        break;
    case CaptionSpeed::Kind::Word:
        return speedSteps(speed.word).scroll;
    case CaptionSpeed::Kind::Percent:
        return percentSpeed(speed.percent);
    }
    // Only the Default kind reaches here, giving 7 steps.
    return DefaultSpeed;
}

int FadeSpeed(const CaptionSpeed& speed) {
    switch (speed.kind) {
    case CaptionSpeed::Kind::Default:
        break;
    case CaptionSpeed::Kind::Word:
        return speedSteps(speed.word).fade;
    case CaptionSpeed::Kind::Percent:
        return percentSpeed(speed.percent);
    }
    return DefaultSpeed;
}

QString
WordReading<std::optional<HorizontalJustification>>::word(std::optional<HorizontalJustification> justification) {
    // Centre is always written with this spelling rather than through
    // HorizontalJustificationToString; no justification gives an empty word.
    if (justification == HorizontalJustification::Centre)
        return u"Centre"_s;
    return justification ? HorizontalJustificationToString(*justification) : QString();
}

CaptionBrightness WordReading<CaptionBrightness>::read(QStringView text) {
    // Names are tested before "%". A percentage is limited to 1..100, and anything else gives a
    // default-constructed brightness.
    if (const std::optional<BrightnessName> name = valueNamed(BrightnessNames, text))
        return {CaptionBrightness::Kind::Word, *name, 0};
    if (text.contains(u'%'))
        return {CaptionBrightness::Kind::Percent, BrightnessName::Bright, percentage(text)};
    return {};
}

QString WordReading<CaptionBrightness>::word(const CaptionBrightness& brightness) {
    if (brightness.kind == CaptionBrightness::Kind::Percent)
        return percentText(brightness.percent);
    return nameOf(BrightnessNames, brightness.word);
}

int BrightnessScale(const CaptionBrightness& brightness) {
    // Percentages scale to 0..255 with truncation: 50% gives 127, as Medium does, and 1% gives 2.
    if (brightness.kind == CaptionBrightness::Kind::Percent)
        return brightness.percent * 255 / 100;
    switch (brightness.word) {
    case BrightnessName::Bright:
        break;
    case BrightnessName::Medium:
        return 127;
    case BrightnessName::Dim:
        return 31;
    }
    return 255;
}

OverallBrightness WordReading<OverallBrightness>::read(QStringView text) {
    // Unlike the other percentages, 0 is kept, and any number outside 0..100, such as 150 or -5,
    // reads as full 100.
    const int percent = IntegerPrefix(text);
    return {percent < 0 || percent > 100 ? 100 : percent};
}
