/*
 * Checks the caption words of every vocabulary. Reading a text gives a word that writes back that
 * exact text, and it keeps a separate spelling only when its meaning would write something else.
 * Words compare by their text, while the meaning decides how they draw. The font size cases
 * resolve each meaning against a base of 40 points, and the remaining tests fix the speed, colour
 * and overall brightness meanings.
 */
#include "captions/CaptionValues.h"

#include "captions/Vocabularies.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Every kind of caption word, written back exactly as it was read: its own word, another spelling of
// the same value, a word its vocabulary does not know, and the empty text.
template <typename Word> void expectWrittenBack(std::initializer_list<const char16_t*> texts) {
    // Each text is read, written back and read again; the two readings must be equal, and a word
    // is empty exactly when its text is.
    for (const char16_t* text : texts) {
        const QString given = QString::fromUtf16(text);
        const Word word = Word::read(given);
        EXPECT_EQ(word.text(), given);
        EXPECT_EQ(word.isEmpty(), given.isEmpty()) << given.toStdString();
        EXPECT_EQ(Word::read(word.text()), word) << given.toStdString();
    }
}

TEST(CaptionWordTest, EveryWordIsWrittenBackAsItWasGiven) {
    // Each list mixes the vocabulary's own words, other letter cases, percentages, points, signed
    // numbers, unknown words and the empty text.
    expectWrittenBack<FontSizeWord>(
        {u"Large", u"large", u"Medium large", u"50%", u"50 %", u"%50", u"12", u"12pt", u"+12", u"0", u"", u"Huge"});
    expectWrittenBack<ColourWord>(
        {u"Yellow", u"YELLOW", u"$00FFFF", u"$1200FFFF", u"clYellow", u"65535", u"Purple", u"$GGGGGG", u"", u"0"});
    expectWrittenBack<EffectWord>({u"Fade", u"Caption", u"IGNORE", u"fade", u"Dissolve", u""});
    expectWrittenBack<SpeedWord>({u"Slow", u"Instant", u"96%", u"0%", u"Instant%", u"Quick", u""});
    expectWrittenBack<JustificationWord>({u"Left", u"Centre", u"Center", u"centre", u""});
    expectWrittenBack<VerticalJustificationWord>({u"Top", u"Middle", u"Sideways", u""});
    expectWrittenBack<BrightnessWord>({u"Bright", u"Dim", u"dim", u"50%", u"150%", u"%", u"Glow", u""});
    expectWrittenBack<OverallBrightnessWord>({u"100", u"50", u"150", u"-20", u"abc", u""});
}

// The canonical forms carry no spelling, while "$00FFFF", "Center" and the unknown "Dissolve" must
// keep theirs to be written back.
TEST(CaptionWordTest, AWordIsKeptAsTextOnlyWhenItsValueWouldNotWriteIt) {
    EXPECT_FALSE(FontSizeWord::read(u"Large"_s).spelling);
    EXPECT_FALSE(ColourWord::read(u"Yellow"_s).spelling);
    EXPECT_FALSE(JustificationWord::read(u"Centre"_s).spelling);
    EXPECT_FALSE(SpeedWord::read(u"96%"_s).spelling);
    EXPECT_TRUE(ColourWord::read(u"$00FFFF"_s).spelling);
    EXPECT_TRUE(JustificationWord::read(u"Center"_s).spelling);
    EXPECT_TRUE(EffectWord::read(u"Dissolve"_s).spelling);
    // The same value spelled otherwise is another word of the record, though it draws the same.
    EXPECT_NE(ColourWord::read(u"$00FFFF"_s), ColourWord::read(u"Yellow"_s));
    EXPECT_EQ(ColourWord::read(u"$00FFFF"_s).meaning, ColourWord::read(u"Yellow"_s).meaning);
}

// A default-constructed word must equal the reading of a null string.
TEST(CaptionWordTest, AnEmptyRecordHoldsTheEmptyTextOfEveryWord) {
    EXPECT_EQ(FontSizeWord(), FontSizeWord::read(QString()));
    EXPECT_EQ(ColourWord(), ColourWord::read(QString()));
    EXPECT_EQ(EffectWord(), EffectWord::read(QString()));
    EXPECT_EQ(SpeedWord(), SpeedWord::read(QString()));
    EXPECT_EQ(JustificationWord(), JustificationWord::read(QString()));
    EXPECT_EQ(VerticalJustificationWord(), VerticalJustificationWord::read(QString()));
    EXPECT_EQ(BrightnessWord(), BrightnessWord::read(QString()));
    EXPECT_EQ(OverallBrightnessWord(), OverallBrightnessWord::read(QString()));
}

struct SizeCase {
    const char16_t* text;
    int points; // at base 40, adjust 100
    bool scalesMarkup;
};

class FontSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(FontSizeTest, ResolvesAgainstTheBaseSize) {
    const SizeCase& c = GetParam();
    const FontSize size = FontSizeWord::read(QString::fromUtf16(c.text)).meaning;
    EXPECT_EQ(CaptionFontSize(40, size, {}), c.points);
    EXPECT_EQ(size.scalesMarkup, c.scalesMarkup);
}

// Worked values: "50%" is half of 40, so 20, and "-5%" is -5 percent of 40, so -2. "Large" gives
// 120, but the lowercase "large" is not recognised and resolves to the base 40. "%50" gives the
// same 20 but does not scale markup, and "Large%" resolves to 0.
INSTANTIATE_TEST_SUITE_P(Sizes, FontSizeTest,
                         testing::ValuesIn(std::vector<SizeCase>{
                             {u"Very small", 24, false},
                             {u"Large", 120, false},
                             {u"large", 40, false},
                             {u"50%", 20, true},
                             {u"%50", 20, false},
                             {u"-5%", -2, true},
                             {u"Large%", 0, false},
                             {u"12pt", 12, true},
                             {u"-12", -12, false},
                         }));

// Zero points is a word of its own, yet it resolves to the base 40 rather than to 0.
TEST(FontSizeTest, ANumberOfPointsIsWrittenAsItsNumber) {
    EXPECT_EQ(FontSizeInPoints(34), FontSizeWord::read(u"34"_s));
    EXPECT_EQ(FontSizeInPoints(0), FontSizeWord::read(u"0"_s));
    EXPECT_EQ(CaptionFontSize(40, FontSizeInPoints(0).meaning, {}), 40);
}

// Only the exact word is instant, so "Instant%" is not. An instant speed fades at FullProgress and
// scrolls at 7, the same as "Quick".
TEST(CaptionSpeedTest, InstantIsTheOneWordThatFadesInOneStep) {
    EXPECT_TRUE(SpeedWord::read(InstantSpeed.toString()).meaning.isInstant());
    EXPECT_FALSE(SpeedWord::read(u"Instant%"_s).meaning.isInstant());
    EXPECT_EQ(FadeSpeed(SpeedWord::read(u"Instant"_s).meaning), FullProgress);
    EXPECT_EQ(ScrollSpeed(SpeedWord::read(u"Instant"_s).meaning), 7);
    EXPECT_EQ(ScrollSpeed(SpeedWord::read(u"Quick"_s).meaning), 7);
}

// "Purple" has no meaning value, so valueOr yields the fallback, yet the word is not empty because
// its text is kept; "clPurple" resolves through the platform table.
TEST(CaptionColourTest, AColourThatIsNoneFallsBackWhereItIsDrawn) {
    EXPECT_EQ(ColourWord::read(u"Purple"_s).meaning.valueOr(Colour::Yellow), Colour::Yellow);
    EXPECT_EQ(ColourWord::read(u"clPurple"_s).meaning.valueOr(Colour::Yellow), 0x800080u);
    EXPECT_FALSE(ColourWord::read(u"Purple"_s).isEmpty());
    EXPECT_TRUE(ColourWord::read(QString()).isEmpty());
}

// An empty text gives 0, and a trailing percent sign is accepted.
TEST(OverallBrightnessTest, ANumberOutsideAHundredCountsAsAHundred) {
    EXPECT_EQ(OverallBrightnessWord::read(u"150"_s).meaning.percent, 100);
    EXPECT_EQ(OverallBrightnessWord::read(u"-20"_s).meaning.percent, 100);
    EXPECT_EQ(OverallBrightnessWord::read(u"50%"_s).meaning.percent, 50);
    EXPECT_EQ(OverallBrightnessWord::read(QString()).meaning.percent, 0);
}

} // namespace
