/*
 * Tests the translation of Stagetext control strings into captions. Scan turns a string into
 * tokens. BrightnessPercentage and RatePercentage map a command's parameter character to a
 * percentage. StagetextConverter builds a TCaptions from a message and settings. Some tests write
 * the caption with CaptiontoXML to check the document it gives. The converter keeps the rate
 * between messages, so tests sharing one converter see earlier messages' effects.
 */
#include "net/StagetextConversion.h"

#include "captions/CaptionDocumentLimits.h"
#include "captions/CaptionDocumentWriter.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using namespace Qt::Literals::StringLiterals;
using Stagetext::Token;
using Kind = Stagetext::Token::Kind;

namespace {

// One scan case: a name for the test, the input, and the tokens Scan must return in order.
struct ScanCase {
    const char* name;
    QString text;
    std::vector<Token> tokens;
};

class StagetextScanTest : public testing::TestWithParam<ScanCase> {};

TEST_P(StagetextScanTest, ReadsCommands) {
    EXPECT_EQ(Stagetext::Scan(GetParam().text), GetParam().tokens);
}

INSTANTIATE_TEST_SUITE_P(
    Strings, StagetextScanTest,
    testing::ValuesIn(std::vector<ScanCase>{
        {"Text", u"Hi\n"_s, {{Kind::Text, u'H'}, {Kind::Text, u'i'}, {Kind::Text, u'\n'}}},
        {"ControlCodes", u"\a\t\f\r"_s, {{Kind::Clear}, {Kind::Empty}, {Kind::Blank}, {Kind::LineEnd}}},
        {"DeleteIsRemovedFirst",
         u"\vB\x7F"
         u"A"_s,
         {{Kind::Brightness, u'A'}}},
        {"Brightness", u"\vBAx"_s, {{Kind::Brightness, u'A'}, {Kind::Text, u'x'}}},
        {"Italics", u"\vI1\vI0"_s, {{Kind::Italics, u'1'}, {Kind::Italics, u'0'}}},
        {"Rate", u"\vRB"_s, {{Kind::Rate, u'B'}}},
        {"Justification", u"\vX\vY\vZ"_s, {{Kind::JustifyLeft}, {Kind::JustifyCentre}, {Kind::JustifyRight}}},
        {"UnknownCommandSkipsOneMore", u"\vQab"_s, {{Kind::Discard}, {Kind::Text, u'b'}}},
        {"ParameterMissingAtTheEnd", u"\vB"_s, {{Kind::Brightness, 0}}},
        {"LetterMissingAtTheEnd", u"a\v"_s, {{Kind::Text, u'a'}, {Kind::Discard}}},
        {"ParameterIsAnyCharacter", u"\vR\r"_s, {{Kind::Rate, u'\r'}}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

struct PercentageCase {
    char16_t parameter;
    const char* brightness;
    const char* rate;
};

class StagetextPercentageTest : public testing::TestWithParam<PercentageCase> {};

TEST_P(StagetextPercentageTest, FollowsTheScales) {
    EXPECT_EQ(Stagetext::BrightnessPercentage(GetParam().parameter), QString::fromLatin1(GetParam().brightness));
    EXPECT_EQ(Stagetext::RatePercentage(GetParam().parameter), QString::fromLatin1(GetParam().rate));
}

// Brightness is 100% for 0 and 64 and falls to 0% from W on. Rate stays at 98% up to A, falls with
// the character code to 0% at 128, and goes below zero after it, 129 giving -1%.
INSTANTIATE_TEST_SUITE_P(Parameters, StagetextPercentageTest,
                         testing::ValuesIn(std::vector<PercentageCase>{
                             {0, "100%", "98%"},
                             {64, "100%", "98%"},
                             {u'A', "95%", "98%"},
                             {u'B', "91%", "96%"},
                             {u'K', "52%", "82%"},
                             {u'V', "4%", "65%"},
                             {u'W', "0%", "64%"},
                             {u'Z', "0%", "59%"},
                             {u'a', "0%", "48%"},
                             {u'z', "0%", "9%"},
                             {u'~', "0%", "3%"},
                             {128, "0%", "0%"},
                             {129, "0%", "-1%"},
                         }));

class StagetextConverterTest : public testing::Test {
protected:
    // One converter and the fixture's settings serve every call in a test, so what the converter
    // keeps carries from one message to the next.
    TCaptions convert(const QString& text) { return converter.CaptionFromStagetext(text, settings); }

    // With the first field false, the caption takes its size from the fourth field (40) and the
    // font Arial; the next test sets it true, and the third field (120) and the given font name
    // are used instead.
    StagetextSettings settings{false, QString(), 100, 40, u"$00FFFF"_s};
    StagetextConverter converter;
};

TEST_F(StagetextConverterTest, SetsTheDefaults) {
    // Every column of the caption gets the text, while brightness and cue stay empty.
    const TCaptions caption = convert(u"Hello\r"_s);
    EXPECT_EQ(caption.FontName, u"Arial"_s);
    EXPECT_EQ(caption.Size.text(), u"40"_s);
    EXPECT_EQ(caption.Effect, TEffect::read(u"Caption"_s, u"Fade"_s, QString()));
    EXPECT_EQ(caption.Justification.text(), u"Left"_s);
    EXPECT_EQ(caption.Act, u"Act 1"_s);
    EXPECT_EQ(caption.Scene, u"Scene 1"_s);
    EXPECT_EQ(caption.Colour.text(), u"$00FFFF"_s);
    EXPECT_EQ(caption.BackColour.text(), u"Black"_s);
    EXPECT_TRUE(caption.Brightness.isEmpty());
    EXPECT_TRUE(caption.Cue.isEmpty());
    for (const TCaption& column : caption.Caption)
        EXPECT_EQ(column, (TCaption{u"Hello"_s, QString()}));
}

TEST_F(StagetextConverterTest, FontOverrideTakesTheSelectorAndTheAdjustValue) {
    settings = {true, u"DejaVu Sans"_s, 120, 40, u"clRed"_s};
    const TCaptions caption = convert(u"x\r"_s);
    EXPECT_EQ(caption.FontName, u"DejaVu Sans"_s);
    EXPECT_EQ(caption.Size.text(), u"120"_s);
    EXPECT_EQ(caption.Colour.text(), u"clRed"_s);
}

struct TextCase {
    const char* name;
    QString message;
    QString text;
    const char* justification;
};

class StagetextTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(StagetextTextTest, GivesTheCaptionText) {
    StagetextConverter converter;
    const TCaptions caption = converter.CaptionFromStagetext(GetParam().message, {});
    // The first and last of the ten columns must both carry the same text.
    EXPECT_EQ(caption.Caption[0].Text, GetParam().text);
    EXPECT_EQ(caption.Caption[9].Text, GetParam().text);
    EXPECT_EQ(caption.Justification.text(), QString::fromLatin1(GetParam().justification));
}

// Text becomes the caption only at a carriage return. CR LF keeps a line break, while a lone CR
// joins the lines. Trailing blanks and controls are trimmed; leading blanks stay when
// left-justified but go when centred or right. A justification command after the text still
// applies, the last one winning. Italics wrap the text in an HTML paragraph with the alignment,
// but leave a clear or blank mark as it is.
INSTANTIATE_TEST_SUITE_P(Messages, StagetextTextTest,
                         testing::ValuesIn(std::vector<TextCase>{
                             {"LineEnd", u"Hello\r"_s, u"Hello"_s, "Left"},
                             {"NoLineEnd", u"Hello"_s, QString(), "Left"},
                             {"Clear", u"\a"_s, u"{CLEAR}"_s, "Left"},
                             {"Blank", u"\f"_s, u"{BLANK}"_s, "Left"},
                             {"ClearThenText", u"\aab\r"_s, u"ab"_s, "Left"},
                             {"TextThenTab", u"ab\r\t"_s, QString(), "Left"},
                             {"TwoLinesWithCrLf", u"one\r\ntwo\r\n"_s, u"one\ntwo"_s, "Left"},
                             {"TwoLinesWithCrOnly", u"one\rtwo\r"_s, u"onetwo"_s, "Left"},
                             {"TrailingBlanksAndControls", u"  x \x01 \r"_s, u"  x"_s, "Left"},
                             {"NoteSign", u"^la la^\r"_s, u"\u266Ala la\u266A"_s, "Left"},
                             {"NoteSignOnlyAtALineEnd", u"^"_s, QString(), "Left"},
                             {"UnknownCommandDiscards", u"lost\vQxkept\r"_s, u"kept"_s, "Left"},
                             {"Centred", u"  mid  \r\vY"_s, u"mid"_s, "Center"},
                             {"Right", u"  right\r\vZ"_s, u"right"_s, "Right"},
                             {"LeftAgain", u"  left\r\vZ\vX"_s, u"  left"_s, "Left"},
                             {"ItalicsCentred", u"\vI1word\vI0\r\vY"_s,
                              u"<html><body><P align=\"center\"><i>word</i></P></body></html>"_s, "Center"},
                             {"ItalicsOnlyOnce", u"\vI1\vI1a\r"_s,
                              u"<html><body><P align=\"left\"><i>a</P></body></html>"_s, "Left"},
                             {"ItalicsOffWithoutOn", u"a\vI0\r"_s, u"a"_s, "Left"},
                             {"ItalicsLeaveAClearAlone", u"\vI1Hi\vI0\a"_s, u"{CLEAR}"_s, "Left"},
                             {"ItalicsLeaveABlankAlone", u"\vI1Hi\r\f\vY"_s, u"{BLANK}"_s, "Center"},
                             {"ItalicsLeaveAClearAloneUnclosed", u"\vI1\a\vZ"_s, u"{CLEAR}"_s, "Right"},
                             {"DeleteIgnored", u"H\x7Fi\r"_s, u"Hi"_s, "Left"},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StagetextConverterTest, RateCarriesIntoLaterCaptionsButBrightnessDoesNot) {
    // Rate B gives 96% and stays with the converter for later messages, while brightness A gives
    // 95% on this caption only.
    const TCaptions first = convert(u"\vRB\vBAone\r"_s);
    EXPECT_EQ(first.Effect.Speed.text(), u"96%"_s);
    EXPECT_EQ(first.Brightness.text(), u"95%"_s);
    EXPECT_EQ(converter.StagetextSpeed(), u"96%"_s);

    const TCaptions second = convert(u"two\r"_s);
    EXPECT_EQ(second.Effect.Speed.text(), u"96%"_s);
    EXPECT_TRUE(second.Brightness.isEmpty());
}

TEST_F(StagetextConverterTest, CaptionWithoutTextWritesSpaces) {
    // With no text, each of the ten streams is written as a single space, and unset brightness and
    // speed write no attribute.
    const QString document = CaptiontoXML(convert(u"no line end"_s)).text;
    EXPECT_EQ(document.count(u"\" \""_s), 10);
    EXPECT_FALSE(document.contains(u"Brightness"_s));
    EXPECT_FALSE(document.contains(u"Speed"_s));
}

TEST_F(StagetextConverterTest, LineBreaksTravelInStoredForm) {
    const QString document = CaptiontoXML(convert(u"one\r\ntwo\r\n"_s)).text;
    // The newline is stored as a character reference, which the attribute escapes once more.
    EXPECT_TRUE(document.contains(u"Stream0=\"one&amp;#10;two\""_s));
}

TEST_F(StagetextConverterTest, APathToAPictureEmbedsIt) {
    QTemporaryDir directory;
    QFile picture(directory.filePath(u"slide.BMP"_s));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("BM");
    picture.close();
    QFile sound(directory.filePath(u"cue.wav"_s));
    ASSERT_TRUE(sound.open(QIODevice::WriteOnly));
    sound.close();

    const QString document = CaptiontoXML(convert(picture.fileName() + u'\r')).text;
    // The two bytes "BM" appear Base64-encoded after the #IMAGE:# marker, with the upper-case
    // extension still recognised; a .wav path stays plain text.
    EXPECT_TRUE(document.contains(u"Stream0=\"#IMAGE:#Qk0=\""_s));
    EXPECT_EQ(document.count(u"#IMAGE:#"_s), 1); // the other columns repeat it blank
    EXPECT_TRUE(CaptiontoXML(convert(sound.fileName() + u'\r')).text.contains(u"Stream0=\""_s + sound.fileName()));
}

TEST_F(StagetextConverterTest, A4KPictureIsEmbeddedInADocumentTheFeedTakes) {
    QTemporaryDir directory;
    QFile picture(directory.filePath(u"slide.bmp"_s));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("BM");
    // 3840 × 2160 × 4 + 54 = 33,177,654 bytes; resize extends the file to that size without
    // writing them.
    ASSERT_TRUE(picture.resize(3840 * 2160 * 4 + 54)); // a 32-bit 4K BMP; sparse, it costs no disk
    picture.close();

    const QString document = CaptiontoXML(convert(picture.fileName() + u'\r')).text;
    EXPECT_TRUE(document.contains(u"Stream0=\"#IMAGE:#Qk0"_s));
    // Even for a file that size, the written document must stay under the limit on document units.
    EXPECT_LT(document.size(), MaxCaptionDocumentUnits);
}

TEST(StagetextConverterRobustnessTest, RandomStringsConvert) {
    // The fixed seed makes all 5000 rounds the same on every run. Each string has up to 23
    // characters: a third come from the whole 16-bit range, surrogates included, and the rest are
    // ASCII.
    std::mt19937 random(3);
    StagetextConverter converter;
    for (int round = 0; round < 5000; ++round) {
        QString text;
        for (int i = int(random() % 24); i > 0; --i)
            text += QChar(char16_t(random() % 3 == 0 ? random() % 0x10000 : random() % 0x80));
        const TCaptions caption = converter.CaptionFromStagetext(text, {});
        // Every random string must still give a caption with the default in-effect.
        ASSERT_EQ(caption.Effect.InEffect.text(), u"Caption"_s);
    }
    // After all the rounds, the same converter still turns a plain line into its text.
    EXPECT_EQ(converter.CaptionFromStagetext(u"ok\r"_s, {}).Caption[0].Text, u"ok"_s);
}

} // namespace
