/*
 * Checks ShownCaptionStore, which keeps the last caption a display showed in a file named by a
 * state folder and a port, so that a later run can load it back. A store is built on a path:
 * captionShown hands it captions, load reads the file back as an optional caption, and forget
 * removes the file. The tests call flush wherever they read the file while the store that wrote it
 * still lives. The cases cover a restart without forget, a clean end, separate ports, folder
 * permissions, whole-file replacement under a concurrent reader, files that are not captions, a
 * folder that cannot be made, and the default folder.
 */
#include "app/continuity/ShownCaptionStore.h"

#include "app/continuity/ShownCaptionFile.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds a caption that differs from the others only by the text of column 0, with colour and
// overall brightness fixed, so equality of two loaded captions comes down to that text.
ShownCaption captionOf(const QString& text) {
    ShownCaption shown;
    shown.caption.Caption[0].Text = text;
    shown.caption.Colour = ColourWord::read(u"Yellow"_s);
    shown.overallBrightness = OverallBrightnessWord::read(u"100"_s);
    return shown;
}

// Each test gets a fresh temporary directory; folder lies two levels below it and does not exist
// yet, so the store has to create it, and path is the file for port 41000 inside it.
class ShownCaptionStoreTest : public testing::Test {
protected:
    QTemporaryDir directory;
    const QString folder = directory.filePath(u"state/veltrinox-lcd"_s);
    const QString path = ShownCaptionStore::filePath(folder, 41000);
};

TEST_F(ShownCaptionStoreTest, TheNextRunFindsTheLastCaptionShown) {
    {
        ShownCaptionStore store(path);
        EXPECT_FALSE(store.load()); // the first run finds none
        store.captionShown(captionOf(u"First"_s));
        store.captionShown(captionOf(u"Second"_s));
    } // ended without forget(): as a killed display, the file stays
    // A new store on the same path loads what the ended one last received: only the later of the
    // two captions survives.
    EXPECT_EQ(ShownCaptionStore(path).load(), captionOf(u"Second"_s));
}

TEST_F(ShownCaptionStoreTest, ACleanEndLeavesNothingForTheNextRun) {
    {
        ShownCaptionStore store(path);
        store.captionShown(captionOf(u"Shown"_s));
        store.forget();
    }
    // forget removes the file itself, not just its content, so neither the file check nor a later
    // load finds anything.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(ShownCaptionStore(path).load());
}

// The port is part of the file name, so the stores for ports 41000 and 41002 in one folder each
// read back their own caption.
TEST_F(ShownCaptionStoreTest, DisplaysOnOtherPortsKeepTheirOwn) {
    ShownCaptionStore first(ShownCaptionStore::filePath(folder, 41000));
    ShownCaptionStore second(ShownCaptionStore::filePath(folder, 41002));
    first.captionShown(captionOf(u"One"_s));
    second.captionShown(captionOf(u"Two"_s));
    first.flush();
    second.flush();
    EXPECT_EQ(first.load(), captionOf(u"One"_s));
    EXPECT_EQ(second.load(), captionOf(u"Two"_s));
}

TEST_F(ShownCaptionStoreTest, TheFolderIsTheUsersAlone) {
    ShownCaptionStore store(path);
    store.captionShown(captionOf(u"Not public yet"_s));
    store.flush();
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &status), 0);
    // Only the permission bits are compared: 0700 gives the owner read, write and search and
    // nobody else any access.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

// A reader looking at any moment sees a whole caption, the old one or the new one: each file is
// replaced whole, never rewritten in place.
TEST_F(ShownCaptionStoreTest, AReaderAtAnyMomentFindsAWholeCaption) {
    // Two large captions of different sizes make each write take long enough for reads to overlap
    // it; a mix of the two, or a cut one, equals neither.
    const ShownCaption captions[] = {captionOf(QString(200000, u'a')), captionOf(QString(150000, u'b'))};
    ShownCaptionStore store(path);
    // The first caption is written before the reader starts, so even its first load has a whole
    // file to find.
    store.captionShown(captions[0]);
    store.flush();
    std::atomic<bool> writing = true;
    std::atomic<int> reads = 0;
    std::atomic<int> damaged = 0;
    std::thread reader([&] {
        while (writing) {
            // Each read uses a fresh store, as another process would, and counts as damaged when
            // load finds nothing or anything other than the two captions.
            const std::optional<ShownCaption> read = ShownCaptionStore(path).load();
            damaged += !read || (*read != captions[0] && *read != captions[1]);
            ++reads;
        }
    });
    // Alternating the captions means every write replaces the file with different content: 100
    // writes, 50 of each.
    for (int write = 0; write < 100; ++write) {
        store.captionShown(captions[write % 2]);
        store.flush();
    }
    writing = false;
    reader.join();
    // At least one read must have run while writing, or a damaged count of zero would prove
    // nothing.
    EXPECT_GT(reads, 0);
    EXPECT_EQ(damaged, 0) << "of " << reads << " reads";
}

// One way of putting something at path that is not a caption file, with a name for the failure
// message.
struct UnreadableCase {
    const char* name;
    std::function<void(const QString& path)> make;
};

TEST_F(ShownCaptionStoreTest, WhatIsNotACaptionFileIsNone) {
    const UnreadableCase cases[] = {
        {"damaged",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // Only the first 30 bytes of a real encoding are written, so the file starts like a
             // caption file but ends early.
             file.write(ShownCaptionFile::Encode(captionOf(u"cut"_s)).left(30));
         }},
        {"larger than any caption", // sparse: nothing is written, and nothing may be read
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // One byte beyond MaxBytes is the smallest size load has to refuse.
             ASSERT_TRUE(file.resize(ShownCaptionFile::MaxBytes + 1));
         }},
        {"a pipe, which would block a read",
         [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
        {"a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }},
    };
    for (const UnreadableCase& c : cases) {
        // Each case starts from an empty folder, since a pipe or folder left at path by one case
        // would change the next.
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        c.make(path);
        EXPECT_FALSE(ShownCaptionStore(path).load()) << c.name;
    }
}

// The parent of folder is made a plain file, so folder cannot be created; captionShown and flush
// must still return normally and load finds nothing.
TEST_F(ShownCaptionStoreTest, AStateFolderThatCannotBeMadeLeavesTheDisplayGoingOn) {
    // A file where the folder should be.
    QFile blocker(QFileInfo(folder).absolutePath());
    // Creates the directories above the blocker, so that opening it for writing leaves an empty
    // plain file there.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(blocker.fileName()).absolutePath()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    ShownCaptionStore store(path);
    store.captionShown(captionOf(u"Lost"_s));
    store.flush();
    EXPECT_FALSE(store.load());
}

TEST_F(ShownCaptionStoreTest, TheFolderFollowsXdgStateHome) {
    // EXPECT does not end the test, so the restore at the end runs whatever the comparisons give
    // and later tests see the environment they started with.
    const QByteArray before = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/srv/state");
    // An absolute XDG_STATE_HOME is used as given, with the program's folder name appended.
    EXPECT_EQ(ShownCaptionStore::defaultFolder(), u"/srv/state/veltrinox-lcd"_s);
    qputenv("XDG_STATE_HOME", "relative/state"); // not absolute: ignored, as the convention says
    EXPECT_EQ(ShownCaptionStore::defaultFolder(), QDir::home().filePath(u".local/state/veltrinox-lcd"_s));
    qputenv("XDG_STATE_HOME", before);
}

} // namespace
