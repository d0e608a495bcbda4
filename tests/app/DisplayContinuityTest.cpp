/*
 * Tests that a display keeps the caption it last showed in a file named by its feed port, shows
 * that caption again at once on the next start, and deletes the file when it is destroyed
 * normally. A display whose start fails must leave a kept file written for the same port
 * untouched. The fixture points XDG_STATE_HOME at a temporary folder for each test's lifetime. It
 * also gives every display it builds the same temporary settings store, so kept files and settings
 * never touch the user's own.
 */
#include "app/composition/DisplayApplication.h"
#include "support/CaptionDocumentBuilder.h"
#include "support/NetFakes.h"
#include "support/QtPrinters.h"
#include "support/StartConfigurations.h"

#include <QCoreApplication>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

// The running display and the caption it keeps for a start after an unclean end: shown again at
// once, removed by a clean end, left alone by a copy whose start failed.

namespace {

class DisplayContinuityTest : public testing::Test {
protected:
    // Done in the constructor body, after every member is initialised, so every display and store
    // made later in the test sees the temporary folder.
    DisplayContinuityTest() { qputenv("XDG_STATE_HOME", state.path().toLocal8Bit()); }
    ~DisplayContinuityTest() override { qputenv("XDG_STATE_HOME", before); }

    // Builds a display on the given feed port, with caption port 0, a 200 by 100 picture and no
    // network adapters; it is not started here, so each test chooses when start runs.
    std::unique_ptr<DisplayApplication> display(const QString& feedPort) {
        const QString store = settings.filePath(u"store.conf"_s);
        auto display = std::make_unique<DisplayApplication>(
            ConfigurationFor({u"veltrinox-lcd"_s, u"/port"_s, feedPort, u"/capport"_s, u"0"_s, u"/width"_s, u"200"_s,
                              u"/height"_s, u"100"_s},
                             store),
            std::make_unique<SettingsStore>(store), DisplayQueries{.adapters = noAdapters});
        return display;
    }
    // What a display on this feed port left when it was killed.
    void keep(const ShownCaption& shown, quint16 feedPort = 0) {
        // Writes through the same store class and port-keyed file name a display uses, so a
        // display later started on that port reads it back.
        ShownCaptionStore store(keptFile(feedPort));
        store.captionShown(shown);
    }
    QString keptFile(quint16 feedPort = 0) const {
        return ShownCaptionStore::filePath(ShownCaptionStore::defaultFolder(), feedPort);
    }
    // Samples a pixel near the top-left corner; with the kept caption's blue background this reads
    // pure blue, and with nothing restored it reads black.
    static QRgb shownPixel(DisplayApplication& display) {
        return display.window().presenter().displayImage().pixel(5, 5);
    }

    // Declared first, so the old value is read before the constructor body overwrites the
    // variable; the destructor puts this value back.
    const QByteArray before = qgetenv("XDG_STATE_HOME");
    QTemporaryDir state;
    QTemporaryDir settings;
};

// Yellow text on a blue background at brightness 100, so one background pixel is enough to tell
// the restored caption from an empty black screen.
ShownCaption blueCaption() {
    ShownCaption shown;
    shown.caption.Caption[0].Text = u"Kept"_s;
    shown.caption.Colour = ColourWord::read(u"Yellow"_s);
    shown.caption.BackColour = ColourWord::read(u"Blue"_s);
    shown.caption.FontName = u"Arial"_s;
    shown.caption.Size = FontSizeWord::read(u"Medium"_s);
    shown.overallBrightness = OverallBrightnessWord::read(u"100"_s);
    return shown;
}

TEST_F(DisplayContinuityTest, AStartAfterAnUncleanEndShowsTheKeptCaptionAtOnce) {
    keep(blueCaption());
    const auto restarted = display(u"0"_s);
    ASSERT_TRUE(restarted->start());
    // Polls for up to one second, since the restored caption reaches the picture through the event
    // loop after start returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownPixel(*restarted) == qRgb(0, 0, 255); }, 1000));
    EXPECT_EQ(restarted->window().presenter().records().current, blueCaption().caption);
}

TEST_F(DisplayContinuityTest, EachCaptionShownIsKeptAndACleanEndLeavesNone) {
    auto running = display(u"0"_s);
    ASSERT_TRUE(running->start());
    running->window().presenter().enqueue(CaptionDocumentBuilder().stream(9, u"Kept until the end"_s).xml());
    running->window().presenter().ShowSurtitle();
    const auto kept = [&] {
        const std::optional<ShownCaption> shown = ShownCaptionStore(keptFile()).load();
        return shown && shown->caption.Caption[9].Text == u"Kept until the end"_s;
    };
    EXPECT_TRUE(QTest::qWaitFor(kept, 5000));
    running.reset(); // as after "Exit" or SIGTERM, when the event loop has ended
    EXPECT_FALSE(QFile::exists(keptFile()));
}

TEST_F(DisplayContinuityTest, ACleanEndLeavesNothingForTheNextStart) {
    keep(blueCaption());
    // The unnamed display is destroyed at the end of this statement, and that destruction is the
    // clean end that must delete the file.
    display(u"0"_s)->start(); // shows it again, then ends cleanly
    EXPECT_FALSE(QFile::exists(keptFile()));
    const auto next = display(u"0"_s);
    ASSERT_TRUE(next->start());
    QTest::qWait(100);
    EXPECT_EQ(shownPixel(*next), qRgb(0, 0, 0));
}

TEST_F(DisplayContinuityTest, ACopyRefusedTheFeedPortLeavesTheRunningDisplaysCaption) {
    // Holds the feed port, so the display built below cannot listen on it and its start fails.
    QTcpServer running;
    ASSERT_TRUE(running.listen(QHostAddress::AnyIPv4));
    keep(blueCaption(), running.serverPort());
    // The kept file's bytes before the refused start, or an empty array if it cannot be opened.
    const QByteArray kept = [&] {
        QFile file(keptFile(running.serverPort()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    {
        const auto refused = display(QString::number(running.serverPort()));
        ASSERT_FALSE(refused->start());
        // Runs any events the failed start queued, while the display still exists.
        QCoreApplication::processEvents();
    }
    QFile file(keptFile(running.serverPort()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kept);
}

} // namespace
