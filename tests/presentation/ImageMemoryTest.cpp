#include "presentation/ImageMemory.h"

#include <gtest/gtest.h>
#include <string>

namespace {

constexpr QRgb Fill = 0xFF102030;

// Every pixel tells its own place, so a row moved to the wrong place shows.
QRgb pattern(int x, int y) {
    return qRgb(x, y, (x * 7 + y * 13) & 0xFF);
}

// What an image resized from one of the pattern must hold: the kept part of the pattern, the rest filled.
QImage expected(QSize before, QSize after) {
    QImage image(after, QImage::Format_RGB32);
    for (int y = 0; y < after.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < after.width(); ++x)
            row[x] = x < before.width() && y < before.height() ? pattern(x, y) : Fill;
    }
    return image;
}

QImage patterned(ImageMemory& memory, QSize size, QSize room = {}) {
    QImage image;
    memory.resize(image, size, QImage::Format_RGB32, Fill, room);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = pattern(x, y);
    }
    return image;
}

struct Change {
    const char* name;
    QSize before;
    QSize after;
};

// The display image's changes: a scroll up or down doubles its height, a scroll left or right its
// width; each shrinks back afterwards. The 4K sizes cross the huge-page size.
const Change Changes[] = {
    {"Taller", {64, 36}, {64, 72}},
    {"Shorter", {64, 72}, {64, 36}},
    {"Wider", {64, 36}, {128, 36}},
    {"Narrower", {128, 36}, {64, 36}},
    {"WiderAndShorter", {64, 72}, {128, 36}},
    {"NarrowerAndTaller", {128, 36}, {64, 72}},
    {"FourKTallerThenBack", {3840, 2160}, {3840, 4320}},
    {"FourKWiderThenBack", {3840, 2160}, {7680, 2160}},
};

TEST(ImageMemoryTest, KeepsTheSharedPartAndFillsTheRestEitherWay) {
    for (const Change& change : Changes) {
        // With room for both sizes the image changes in place; without, it moves to new memory.
        for (const bool roomForBoth : {true, false}) {
            SCOPED_TRACE(std::string(change.name) + (roomForBoth ? " in place" : " moved"));
            const QSize room = roomForBoth ? change.before.expandedTo(change.after) : QSize();
            ImageMemory memory;
            QImage image = patterned(memory, change.before, room);
            memory.resize(image, change.after, QImage::Format_RGB32, Fill, room);
            ASSERT_EQ(image.size(), change.after);
            EXPECT_TRUE(image == expected(change.before, change.after));
            // And back again: what the larger size gained is gone, the rest is as it was.
            memory.resize(image, change.before, QImage::Format_RGB32, Fill, room);
            const QSize common = change.before.boundedTo(change.after);
            EXPECT_TRUE(image == expected(common, change.before));
        }
    }
}

TEST(ImageMemoryTest, ACopyHeldElsewhereKeepsItsPixels) {
    ImageMemory memory;
    const QSize room(128, 72);
    QImage image = patterned(memory, QSize(64, 36), room);
    const QImage copy = image; // as a painter or the web monitor might hold it
    memory.resize(image, QSize(128, 72), QImage::Format_RGB32, Fill, room);
    EXPECT_TRUE(copy == expected(QSize(64, 36), QSize(64, 36)));
    EXPECT_TRUE(image == expected(QSize(64, 36), QSize(128, 72)));
    // The image goes on in memory of its own.
    memory.resize(image, QSize(64, 36), QImage::Format_RGB32, Fill, room);
    EXPECT_TRUE(image == expected(QSize(64, 36), QSize(64, 36)));
}

TEST(ImageMemoryTest, AnImageFromElsewhereIsCopiedIn) {
    ImageMemory memory;
    QImage image(QSize(10, 10), QImage::Format_RGB32);
    image.fill(Qt::white);
    memory.resize(image, QSize(20, 5), QImage::Format_RGB32, Fill);
    ASSERT_EQ(image.size(), QSize(20, 5));
    EXPECT_EQ(image.pixel(9, 4), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(10, 0), Fill);
}

} // namespace
