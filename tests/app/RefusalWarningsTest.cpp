/*
 * Checks the rate limiting of warnings about refused connections. Each address is named at most
 * once per interval, only a bounded number of addresses are named per interval, the rest are
 * summed up in a single line, and the set of remembered addresses stays bounded.
 */
#include "app/eventlog/RefusalWarnings.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The tests treat one interval as a minute.
constexpr qint64 Minute = RefusalWarnings::IntervalMilliseconds;

QHostAddress address(int n) {
    return QHostAddress(quint32(0x0A000000 + n)); // 10.x.y.z
}

TEST(RefusalWarningsTest, AnAddressIsNamedOnceAMinute) {
    RefusalWarnings warnings;
    const std::optional<QString> first = warnings.refused(address(5), 1000);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->contains(u"10.0.0.5"_s)) << first->toStdString();
    EXPECT_FALSE(warnings.refused(address(5), 1001));
    // Minute - 1 is still inside the first interval; exactly one Minute after 1000 the address is
    // named again.
    EXPECT_FALSE(warnings.refused(address(5), 1000 + Minute - 1));
    EXPECT_TRUE(warnings.refused(address(6), 1002)) << "another address has its own minute";
    EXPECT_TRUE(warnings.refused(address(5), 1000 + Minute));
}

TEST(RefusalWarningsTest, AFloodOfAddressesIsSummedUpAndStaysBounded) {
    constexpr qsizetype Named = 8;
    RefusalWarnings warnings(Named);
    int lines = 0;
    int summaries = 0;
    // Ten thousand addresses in a second, then the same again a little later in the minute.
    for (int n = 0; n < 10'000; ++n) {
        // Timestamps n / 10 spread the 10,000 addresses over 0 to 999 ms. Addresses 0 to 7 are
        // named, address 8 brings the summary with "1 not named", and the rest are silent, giving
        // 9 lines.
        if (const auto line = warnings.refused(address(n), n / 10)) {
            ++lines;
            if (line->contains(u"more addresses than the log names"_s)) {
                ++summaries;
                EXPECT_TRUE(line->contains(u": 1 not named"_s)) << line->toStdString();
            }
        }
    }
    for (int n = 0; n < 10'000; ++n)
        EXPECT_FALSE(warnings.refused(address(n), 2000 + n / 10));
    EXPECT_EQ(lines, Named + 1);
    EXPECT_EQ(summaries, 1);
    EXPECT_LE(warnings.rememberedAddresses(), Named);

    // A minute on, names come free again; once they are taken, the summary counts what went
    // unnamed meanwhile.
    for (int n = 0; n < Named; ++n)
        EXPECT_TRUE(warnings.refused(address(20'000 + n), Minute + 1000));
    const std::optional<QString> summary = warnings.refused(address(30'000), Minute + 1000);
    ASSERT_TRUE(summary);
    // 19984 is the 9,991 addresses left unnamed after the first summary, plus 9,992 in the second
    // pass (addresses 0 to 7 repeat names already given), plus address 30000 itself.
    EXPECT_TRUE(summary->contains(u"19984 not named"_s)) << summary->toStdString();
    EXPECT_LE(warnings.rememberedAddresses(), Named);
}

} // namespace
