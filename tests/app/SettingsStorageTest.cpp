#include "app/configuration/SettingsFile.h"
#include "app/configuration/SettingsStore.h"
#include "support/FileBytes.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string_view>

using namespace Qt::Literals::StringLiterals;

namespace {

// The per-user store and a settings file, each holding the raw text of one value as a hand edit or
// another program may have left it.
struct Place {
    const char* name;
    std::function<std::unique_ptr<SettingsStorage>(const QString& path, const QByteArray& line)> open;
};

const Place Places[] = {
    {"store",
     [](const QString& path, const QByteArray& line) {
         writeBytes(path, "[General]\n" + line + "\n");
         return std::make_unique<SettingsStore>(path);
     }},
    {"file",
     [](const QString& path, const QByteArray& line) {
         writeBytes(path, "[Display]\r\n" + line + "\r\n");
         return std::make_unique<SettingsFile>(path);
     }},
};

struct ColourCase {
    QByteArray line;
    QString read;
};

// Both places keep the caption colour as its number; whatever form a value is in, it is read back
// in the one text form the display settings hold, and one that is no colour reads as the default.
TEST(SettingsStorageTest, TheCaptionColourReadsBackInItsTextFormFromEitherPlace) {
    const ColourCase cases[] = {
        {"Font%20colour=16711680"_ba, u"$FF0000"_s},
        {"Font%20colour=$00FF00"_ba, u"$00FF00"_s},
        {"Font%20colour=clRed"_ba, u"$0000FF"_s},
        {"Font%20colour=nonsense"_ba, u"$00FFFF"_s},
        {"Other=1"_ba, u"$00FFFF"_s},
    };
    QTemporaryDir directory;
    for (const Place& place : Places) {
        for (const ColourCase& c : cases) {
            QByteArray line = c.line;
            if (std::string_view(place.name) == "file")
                line.replace("%20", " ");
            const auto storage = place.open(directory.filePath(u"values.ini"_s), line);
            EXPECT_EQ(ReadStoredDisplayState(*storage).fontColour, c.read) << place.name << ": " << c.line.data();
        }
    }
}

struct PortCase {
    QByteArray line;
    std::optional<quint16> feedPort; // none: no port, named as stored
    std::optional<quint16> webPort;
};

// The feed and control ports are read as a listener reads them: a value that is no port number is
// kept as given, so that the start can refuse it by its text, and a save writes it back unchanged.
// The web port is a whole number; one that cannot be read is 0 (off).
TEST(SettingsStorageTest, PortsAreNumbersAndAValueThatIsNoPortKeepsItsText) {
    const PortCase cases[] = {
        {"Feed%20Port=10001"_ba, 10001, 0},
        {"Feed%20Port=0"_ba, 0, 0},
        {"Feed%20Port=65536"_ba, std::nullopt, 0},
        {"Feed%20Port=tenthousand"_ba, std::nullopt, 0},
        {"Feed%20Port=$2711"_ba, std::nullopt, 0},
        {"Web%20Port=8080"_ba, 10000, 8080},
        {"Web%20Port=70000"_ba, 10000, std::nullopt},
        {"Web%20Port=-1"_ba, 10000, std::nullopt},
        {"Web%20Port=off"_ba, 10000, 0},
    };
    QTemporaryDir directory;
    for (const Place& place : Places) {
        for (const PortCase& c : cases) {
            QByteArray line = c.line;
            if (std::string_view(place.name) == "file")
                line.replace("%20", " ");
            const QString given = QString::fromLatin1(line.sliced(line.indexOf('=') + 1));
            const QString path = directory.filePath(u"ports.ini"_s);
            const auto storage = place.open(path, line);
            const StoredDisplayState state = ReadStoredDisplayState(*storage);
            const std::string label = std::string(place.name) + ": " + line.toStdString();
            EXPECT_EQ(state.feedPort.number(), c.feedPort) << label;
            EXPECT_EQ(state.webPort.number(), c.webPort) << label;
            if (!c.feedPort) {
                EXPECT_EQ(state.feedPort.text(), given) << label;
            }
            if (!c.webPort) {
                EXPECT_EQ(state.webPort.text(), given) << label;
            }

            WriteStoredDisplayState(*storage, state);
            EXPECT_EQ(ReadStoredDisplayState(*storage), state) << label;
        }
    }
}

// A value written only when it differs from its default is removed from either place once it is
// back at the default, and the other values stay.
TEST(SettingsStorageTest, AValueBackAtItsDefaultIsRemovedFromEitherPlace) {
    QTemporaryDir directory;
    for (const Place& place : Places) {
        const QString path = directory.filePath(QString::fromLatin1(place.name) + u".ini"_s);
        const auto storage = place.open(path, "Other=1"_ba);
        StoredDisplayState state = storage->defaults();
        state.feedPort = 41000;
        WriteStoredDisplayState(*storage, state);
        EXPECT_EQ(ReadStoredDisplayState(*storage).feedPort, ConfiguredPort(41000)) << place.name;
        WriteStoredDisplayState(*storage, storage->defaults());
        EXPECT_EQ(storage->readText(u"Feed Port"_s, u"gone"_s), u"gone"_s) << place.name;
        EXPECT_EQ(storage->readInteger(u"Other"_s, 0), 1) << place.name;
        EXPECT_EQ(ReadStoredDisplayState(*storage), storage->defaults()) << place.name;
    }
}

} // namespace
