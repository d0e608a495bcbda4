#include "captions/CaptionWords.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Every value of a vocabulary is written as a word of its own that reads back as that value. Words
// are compared exactly: the same word in another letter case, or with a blank more, reads as nothing,
// so that the caller's fallback applies. (Which word stands for which value is what the documents
// and the presentation tests show.)
template <typename Value, typename Read, typename Write>
void expectTwoWay(std::initializer_list<Value> values, Read read, Write write) {
    QStringList words;
    for (Value value : values) {
        const QString word = write(value);
        EXPECT_FALSE(word.isEmpty());
        EXPECT_FALSE(words.contains(word)) << word.toStdString();
        words.append(word);
        EXPECT_EQ(read(word), value) << word.toStdString();
        const QString otherCase = word == word.toUpper() ? word.toLower() : word.toUpper();
        EXPECT_EQ(read(otherCase), std::nullopt) << otherCase.toStdString();
        EXPECT_EQ(read(word + u' '), std::nullopt) << word.toStdString();
    }
}

TEST(CaptionWordsTest, SpecialTexts) {
    expectTwoWay({SpecialText::Blank, SpecialText::Clear, SpecialText::Empty}, SpecialTextFromString,
                 SpecialTextToString);
    EXPECT_EQ(SpecialTextFromString(u"Hello"), std::nullopt);
}

TEST(CaptionWordsTest, EntryEffects) {
    expectTwoWay({EntryEffect::Fade, EntryEffect::Instant, EntryEffect::ScrollUp, EntryEffect::RollUp,
                  EntryEffect::ScrollDown, EntryEffect::ScrollLeft, EntryEffect::ScrollRight, EntryEffect::Ignore},
                 EntryEffectFromString, EntryEffectToString);
    EXPECT_EQ(EntryEffectFromString(u"Dissolve"), std::nullopt);
}

TEST(CaptionWordsTest, VerticalJustifications) {
    expectTwoWay({VerticalJustification::Top, VerticalJustification::Middle, VerticalJustification::Bottom},
                 VerticalJustificationFromString, VerticalJustificationToString);
}

// "Centre" is read as well as the word that is written, "Center".
TEST(CaptionWordsTest, HorizontalJustifications) {
    expectTwoWay({HorizontalJustification::Left, HorizontalJustification::Centre, HorizontalJustification::Right},
                 HorizontalJustificationFromString, HorizontalJustificationToString);
    EXPECT_EQ(HorizontalJustificationFromString(u"Centre"), HorizontalJustification::Centre);
    EXPECT_EQ(HorizontalJustificationToString(HorizontalJustification::Centre), u"Center");
}

// Blanks and control characters go at the ends a justification aligns by; a character above the
// blank, and whatever stands inside the text, stays.
TEST(CaptionWordsTest, AJustifiedTextIsTrimmedAtTheEndsItIsAlignedBy) {
    const QString text = u"\t \x01 two  words\r\n \x1f"_s;
    EXPECT_EQ(TrimmedForJustification(text, HorizontalJustification::Centre), u"two  words");
    EXPECT_EQ(TrimmedForJustification(text, HorizontalJustification::Left), u"\t \x01 two  words");
    EXPECT_EQ(TrimmedForJustification(text, HorizontalJustification::Right), u"two  words\r\n \x1f");
    EXPECT_EQ(TrimmedForJustification(u"\u00a0x!", HorizontalJustification::Centre), u"\u00a0x!");
    EXPECT_EQ(TrimmedForJustification(u" \t ", HorizontalJustification::Centre), u"");
}

} // namespace
