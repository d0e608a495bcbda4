/*
 * Checks how the "/monitor" switch passes through ReadFontSwitches and applyFontSwitches into
 * DisplaySettings that already hold number 2 and name DP-1. A numeric value replaces the number
 * and clears the stored name. Any other value replaces the name and keeps number 2, and every case
 * turns Font Override on.
 */
#include "app/composition/CommandLineSettings.h"

#include "app/configuration/DisplaySettings.h"
#include "app/configuration/StartConfiguration.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct MonitorSwitchCase {
    const char* name;
    QString value;
    int number;
    QString outputName;
};

class MonitorSwitchTest : public testing::TestWithParam<MonitorSwitchCase> {};

// "/monitor" takes a monitor number or an output name; a number chooses alone, over a stored name.
TEST_P(MonitorSwitchTest, ChoosesByNumberOrName) {
    DisplaySettings settings;
    settings.setMonitorNumber(2);
    settings.setMonitorName(u"DP-1"_s);
    // The program name leads the list because the first parameter is never read as a switch.
    applyFontSwitches(ReadFontSwitches(CommandLine({u"veltrinox-lcd"_s, u"/monitor"_s, GetParam().value})), settings);
    EXPECT_EQ(settings.MonitorNumber(), GetParam().number);
    EXPECT_EQ(settings.MonitorName(), GetParam().outputName);
    EXPECT_TRUE(settings.FontOverride());
}

// "-1" counts as a number, so it clears the name like "1". A lower-case name such as "eDP-1" is
// kept exactly as given.
INSTANTIATE_TEST_SUITE_P(Values, MonitorSwitchTest,
                         testing::Values(MonitorSwitchCase{"Number", u"1"_s, 1, QString()},
                                         MonitorSwitchCase{"NegativeNumber", u"-1"_s, -1, QString()},
                                         MonitorSwitchCase{"OutputName", u"HDMI-1"_s, 2, u"HDMI-1"_s},
                                         MonitorSwitchCase{"LowerCaseName", u"eDP-1"_s, 2, u"eDP-1"_s}),
                         [](const testing::TestParamInfo<MonitorSwitchCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
