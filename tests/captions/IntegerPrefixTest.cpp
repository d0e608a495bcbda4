/*
 * Checks ReadInteger, which reports the value read from the start of a text, whether the reading
 * used the whole text, and how many characters it used. IntegerPrefix gives the value alone.
 * Accepted forms are leading blanks, a sign, decimals, and hexadecimal after "$", "x" or "0x" in
 * either case. Hexadecimal wraps into 32 bits, so "$FFFFFFFF" reads as -1.
 */
#include "captions/IntegerPrefix.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct PrefixCase {
    const char16_t* text;
    qint32 value;
    bool complete;
};

class IntegerPrefixTest : public testing::TestWithParam<PrefixCase> {};

// IntegerPrefix must agree with ReadInteger's value in every case, complete or not.
TEST_P(IntegerPrefixTest, ReadsValueAndCompleteness) {
    const PrefixCase& c = GetParam();
    const IntegerReading reading = ReadInteger(QStringView(c.text));
    EXPECT_EQ(reading.value, c.value) << QString::fromUtf16(c.text).toStdString();
    EXPECT_EQ(reading.complete, c.complete) << QString::fromUtf16(c.text).toStdString();
    EXPECT_EQ(IntegerPrefix(QStringView(c.text)), c.value);
}

// The lowest value is written as -2147483647 - 1 because the literal 2147483648 does not fit an
// int before the minus applies.
INSTANTIATE_TEST_SUITE_P(Numbers, IntegerPrefixTest,
                         testing::ValuesIn(std::vector<PrefixCase>{
                             {u"", 0, false},
                             {u"0", 0, true},
                             {u"18", 18, true},
                             {u"   42", 42, true},
                             {u"+7", 7, true},
                             {u"-5", -5, true},
                             {u"$FF", 255, true},
                             {u"$ff", 255, true},
                             {u"x1F", 31, true},
                             {u"X1f", 31, true},
                             {u"0x10", 16, true},
                             {u"0X10", 16, true},
                             {u"-$10", -16, true},
                             {u"$FFFFFFFF", -1, true},
                             {u"2147483647", 2147483647, true},
                             {u"-2147483648", -2147483647 - 1, true},
                         }));

// A stranger stops the reading: the digits so far count, without their sign.
INSTANTIATE_TEST_SUITE_P(Prefixes, IntegerPrefixTest,
                         testing::ValuesIn(std::vector<PrefixCase>{
                             {u"50%", 50, false},
                             {u"-5%", 5, false},
                             {u"abc", 0, false},
                             {u"12pt", 12, false},
                             {u"12 ", 12, false},
                             {u"\t5", 0, false},
                             {u"$FFg", 255, false},
                             {u"$", 0, false},
                             {u"-", 0, false},
                             {u"0x", 0, false},
                             {u"1 2", 1, false},
                             {u"2147483648", 214748364, false},
                             {u"$123456789", 0x12345678, false},
                         }));

} // namespace

namespace {

// The count includes leading blanks and the sign. " -5px" uses the blank, the minus and the 5,
// three characters; a text without digits uses none.
TEST(IntegerPrefixTest, TellsHowManyCharactersTheReadingUsed) {
    EXPECT_EQ(ReadInteger(u"50%").length, 2);
    EXPECT_EQ(ReadInteger(u" -5px").length, 3);
    EXPECT_EQ(ReadInteger(u"$FFg").length, 3);
    EXPECT_EQ(ReadInteger(u"px").length, 0);
    EXPECT_EQ(ReadInteger(u"12").length, 2);
}

} // namespace
