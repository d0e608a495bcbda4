/*
 * Checks how the start configuration is read from command-line switches and from an INI settings
 * store, and that a bad stored control port stops the display from starting with a message.
 * ConfigurationFor takes the program name followed by the switches, plus the store path. The
 * parametrised cases write their stored values into a fresh INI file before reading it, then
 * compare the ports and the web token. A last test builds a DisplayApplication on such a
 * configuration and searches its event log for the message.
 */
#include "app/configuration/StartConfiguration.h"

#include "app/composition/DisplayApplication.h"
#include "app/configuration/SettingsStore.h"
#include "app/eventlog/EventLog.h"
#include "support/NetFakes.h"
#include "support/QtPrinters.h"
#include "support/StartConfigurations.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// One key written into the INI store before reading; the value may be text or a number, since
// QSettings keeps either.
struct StoredValue {
    const char* name;
    QVariant value;
};

struct ConfigurationCase {
    const char* name;
    QStringList switches;
    std::vector<StoredValue> stored;
    QString feedPort; // as the messages name it
    // nullopt when the stored control port is not a port number, as with the stored text -1.
    std::optional<quint16> controlPort;
    // Compared as text, so a value out of port range such as 65536 can still be checked as given.
    QString webPort;
    QString webToken;
};

// Each switch wins over its stored value; a port is a number, or the value given where it is none.
const ConfigurationCase ConfigurationCases[] = {
    {"Defaults", {}, {}, u"10000"_s, 1024, u"0"_s, {}},
    {"Stored",
     {},
     {{"Feed Port", u"41000"_s}, {"Control Port", 41001}, {"Web Port", u"$1F90"_s}, {"Web Token", u"s3cret"_s}},
     u"41000"_s,
     41001,
     u"8080"_s,
     u"s3cret"_s},
    {"SwitchesWin",
     {u"/port"_s, u"42000"_s, u"/CAPPORT"_s, u"42001"_s, u"/webport"_s, u"0"_s, u"/webtoken"_s, u""_s},
     {{"Feed Port", 41000}, {"Control Port", 41001}, {"Web Port", 8080}, {"Web Token", u"s3cret"_s}},
     u"42000"_s,
     42001,
     u"0"_s,
     {}},
    {"NoPortNumbers",
     {u"/port"_s, u"feed"_s, u"/webport"_s, u"65536"_s},
     {{"Control Port", u"-1"_s}},
     u"feed"_s,
     std::nullopt,
     u"65536"_s,
     {}},
    {"ADashSwitchGivesAnEmptyPort", {u"-port"_s, u"42000"_s}, {}, QString(), 1024, u"0"_s, {}},
};

class ReadStartConfigurationTest : public testing::TestWithParam<ConfigurationCase> {};

TEST_P(ReadStartConfigurationTest, SwitchesWinOverTheStore) {
    const ConfigurationCase& test = GetParam();
    QTemporaryDir directory;
    const QString path = directory.filePath(u"store.conf"_s);
    {
        // The QSettings object goes out of scope at the end of this block, which writes the values
        // to the file before ConfigurationFor reads it.
        QSettings raw(path, QSettings::IniFormat);
        for (const StoredValue& value : test.stored)
            raw.setValue(QString::fromLatin1(value.name), value.value);
    }
    // The program name comes first, as in a real argument list, so the switches start at the
    // second entry.
    const StartConfiguration configuration = ConfigurationFor(QStringList{u"veltrinox-lcd"_s} + test.switches, path);
    EXPECT_EQ(configuration.feedPort.text(), test.feedPort);
    EXPECT_EQ(configuration.controlPort.number(), test.controlPort);
    EXPECT_EQ(configuration.webPort.text(), test.webPort);
    EXPECT_EQ(configuration.webToken, test.webToken);
}

// Each case is named after its name field, so a failure shows which case failed in the test name.
INSTANTIATE_TEST_SUITE_P(Cases, ReadStartConfigurationTest, testing::ValuesIn(ConfigurationCases),
                         [](const testing::TestParamInfo<ConfigurationCase>& info) {
                             return std::string(info.param.name);
                         });

// Reads window, monitor, font and log switches from one command line; a value starting with $ is
// read as hexadecimal, so /xpos $780 becomes 1920 in the geometry.
TEST(ReadStartConfigurationTest, ReadsTheWindowAndFontSwitchesOnce) {
    QTemporaryDir directory;
    const StartConfiguration configuration =
        ConfigurationFor({u"veltrinox-lcd"_s, u"/xpos"_s, u"$780"_s, u"/width"_s, u"80x"_s, u"/monitor"_s, u"HDMI-1"_s,
                          u"/fontname"_s, u"DejaVu Serif"_s, u"/BaseFontHeight"_s, u"30"_s, u"/log"_s, u"run.log"_s},
                         directory.filePath(u"store.conf"_s));
    // The geometry is compared as a whole, and position() and size() must both report that a value
    // was given.
    EXPECT_EQ(configuration.geometry, (GeometrySwitches{1920, std::nullopt, 0, std::nullopt, std::nullopt}));
    EXPECT_TRUE(configuration.geometry.position());
    EXPECT_TRUE(configuration.geometry.size());
    EXPECT_EQ(configuration.fonts, (FontSwitches{MonitorSwitch{0, u"HDMI-1"_s}, std::nullopt, u"DejaVu Serif"_s}));
    EXPECT_EQ(configuration.baseFontHeight, 30);
    EXPECT_EQ(configuration.logFile, u"run.log"_s);
}

// A stored control port that is no port number stops the start, named as it is stored.
TEST(StartConfigurationDisplayTest, AControlPortThatIsNoPortIsNamedInTheMessage) {
    QTemporaryDir directory;
    const QString store = directory.filePath(u"store.conf"_s);
    QSettings(store, QSettings::IniFormat).setValue(u"Control Port"_s, u"telnet"_s);
    EventLog log(-1);
    // /port 0 sets the feed port from the command line, so the failure has to come from the
    // control port stored as telnet.
    DisplayApplication display(ConfigurationFor({u"veltrinox-lcd"_s, u"/port"_s, u"0"_s}, store),
                               std::make_unique<SettingsStore>(store), {.adapters = noAdapters});
    display.setEventLog(log);
    // start reports the failure by returning false and writes the reason to the event log.
    EXPECT_FALSE(display.start());
    EXPECT_TRUE(
        log.recentLines().join(u'\n').contains(u"Unable to open network port (telnet) - application closing."_s))
        << log.recentLines().join(u'\n').toStdString();
    QCoreApplication::processEvents(); // the exit the failure asked for, while no event loop runs
}

} // namespace
