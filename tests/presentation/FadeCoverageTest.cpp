#include "presentation/FadeCoverage.h"

#include "presentation/Canvas.h"
#include "presentation/DisplayColour.h"
#include "presentation/PixelPasses.h"
#include "support/QtPrinters.h"

#include <functional>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QSize Size(240, 120);
// Colour values, blue first.
constexpr ColourValue NavyValue = 0x800000;
constexpr ColourValue RedValue = 0x0000FF;
constexpr ColourValue WhiteValue = 0xFFFFFF;
const QRect Recorded(0, 0, 200, 100);

struct TextCase {
    const char* name;
    QString text;
    int pointSize;
    FontQuality quality;
    bool kept; // whether the text can be kept as coverage
};

// Draws the text as a caption is drawn: its area cleared to the background, each line over it.
QRect drawCaption(Canvas& canvas, const TextCase& c, ColourValue font, ColourValue background) {
    canvas.resetTouched();
    canvas.fill(Recorded, background);
    TextStyle style;
    style.font.name = u"DejaVu Sans"_s;
    style.font.pointSize = c.pointSize;
    style.font.quality = c.quality;
    style.font.colour = font;
    style.background = background;
    const int lineHeight = Canvas::textHeight(style.font);
    int top = 10;
    for (const QString& line : c.text.split(u'\n')) {
        canvas.drawText(style, 0, Recorded.width(), top, line, HorizontalJustification::Centre, WordWrap::Off);
        top += lineHeight;
    }
    return canvas.touched();
}

class FadeCoverageTest : public testing::TestWithParam<TextCase> {};

// Kept once in one pair of colours, the caption is applied in others (and dimmed): every pixel is
// what drawing it again in those colours gives.
TEST_P(FadeCoverageTest, AppliedCoverageDrawsWhatDrawingAgainDraws) {
    const TextCase& c = GetParam();
    Canvas recorded(Size, Colour::Black);
    CoverageRecorder recorder(Recorded, DisplayRgb(Colour::Yellow), DisplayRgb(NavyValue), 0, 255);
    recorded.setRecorder(&recorder);
    const QRect touched = drawCaption(recorded, c, Colour::Yellow, NavyValue);
    recorded.setRecorder(nullptr);
    const std::optional<FadeCoverage> coverage = recorder.finish(touched);
    ASSERT_EQ(coverage.has_value(), c.kept);
    if (!coverage)
        return;
    EXPECT_EQ(coverage->area, touched.intersected(Recorded));

    struct Colours {
        ColourValue font;
        ColourValue background;
        int brightness;
    };
    for (const Colours& colours : {Colours{Colour::Yellow, NavyValue, 255}, Colours{0x123456, 0xFEDCBA, 255},
                                   Colours{Colour::Black, Colour::Black, 255}, Colours{0x00FF80, 0x400000, 100},
                                   Colours{WhiteValue, RedValue, 0}}) {
        Canvas drawn(Size, Colour::Black);
        drawCaption(drawn, c, colours.font, colours.background);
        ScalePixels(drawn.imageToWrite(), coverage->area, colours.brightness);
        Canvas applied(Size, Colour::Black);
        applied.fill(Recorded, colours.background);
        FadeCoverage dimmed = *coverage;
        dimmed.scales = {FadeCoverage::Scale::Brightness};
        dimmed.apply(applied.imageToWrite(), DisplayRgb(colours.font), DisplayRgb(colours.background), 0,
                     colours.brightness);
        EXPECT_EQ(applied.image().copy(coverage->area), drawn.image().copy(coverage->area))
            << std::hex << colours.font << " on " << colours.background << std::dec << " at " << colours.brightness;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, FadeCoverageTest,
                         testing::Values(TextCase{"AntiAliased", u"The night is falling\nand the river sings"_s, 14,
                                                  FontQuality::Default, true},
                                         TextCase{"Crisp", u"The night is falling\nand the river sings"_s, 14,
                                                  FontQuality::NonAntialiased, true},
                                         // Accents stacked far above their line, into the line before.
                                         TextCase{"StackedAccents", u"gjpqy\n"_s + u"x"_s + QString(12, QChar(0x0301)),
                                                  14, FontQuality::Default, true},
                                         // A line wider than the area fills its background beyond it.
                                         TextCase{"WiderThanTheArea", u"A line far wider than the area it is kept in"_s,
                                                  20, FontQuality::Default, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Partly covered pixels, one above the other: a glyph's edge over the background, over the font
// colour and over another edge. Only the last is no blend of the two colours.
TEST(CoverageRecorderTest, AGlyphEdgeOverAnotherSpoilsTheRecording) {
    CoverageRecorder recorder(Recorded, DisplayRgb(Colour::Yellow), DisplayRgb(NavyValue), 0, 255);
    QImage glyphs(3, 1, QImage::Format_Alpha8);
    uchar* levels = glyphs.scanLine(0);
    levels[0] = 0xFF, levels[1] = 0x80, levels[2] = 0;
    recorder.stamp(glyphs, QRect(0, 0, 3, 1), DisplayRgb(Colour::Yellow));
    levels[0] = 0x40, levels[1] = 0, levels[2] = 0x40;
    recorder.stamp(glyphs, QRect(0, 0, 3, 1), DisplayRgb(Colour::Yellow));
    const std::optional<FadeCoverage> kept = recorder.finish(QRect(0, 0, 3, 1));
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->levels[0], 0xFF);
    EXPECT_EQ(kept->levels[1], 0x80);
    EXPECT_EQ(kept->levels[2], 0x40);

    levels[0] = 0, levels[1] = 0x10, levels[2] = 0;
    recorder.stamp(glyphs, QRect(0, 0, 3, 1), DisplayRgb(Colour::Yellow));
    EXPECT_TRUE(recorder.spoiled());
}

// A picture kept once is written at each step as drawing it again and scaling it gives, every byte
// of every pixel (a row not a multiple of the pixels written at once included), through the fade and
// the brightness at once or one of them.
TEST(CoverageRecorderTest, AKeptPictureScalesAsDrawingItAgainDoes) {
    QImage picture(37, 3, Canvas::PixelFormat);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 7 + y) % 256, 255 - x * 5, x % 2 == 0 ? 255 : x * 3));
    }
    const QRect area(2, 1, 37, 3);
    const auto draw = [&](Canvas& canvas, int alpha, int brightness) {
        canvas.fill(area, Colour::Black);
        canvas.draw(area.topLeft(), picture, area);
        canvas.scale(area, 255 - alpha);
        canvas.scale(area, brightness);
    };
    Canvas recorded(Size, Colour::Black);
    CoverageRecorder recorder(Recorded, DisplayRgb(Colour::Yellow), DisplayRgb(Colour::Black), 55, 100);
    recorded.setRecorder(&recorder);
    draw(recorded, 55, 100);
    recorded.setRecorder(nullptr);
    const std::optional<FadeCoverage> kept = recorder.finish(area);
    ASSERT_TRUE(kept.has_value());
    for (const auto& [alpha, brightness] : {std::pair{0, 255}, {255, 255}, {1, 254}, {128, 31}, {200, 0}}) {
        Canvas drawn(Size, Colour::Black);
        draw(drawn, alpha, brightness);
        Canvas applied(Size, Colour::Black);
        kept->apply(applied.imageToWrite(), DisplayRgb(Colour::Yellow), DisplayRgb(Colour::Black), alpha, brightness);
        EXPECT_EQ(applied.image().copy(area), drawn.image().copy(area)) << alpha << ", " << brightness;
    }
}

// Colours of their own (a picture, formatted text) keep their value as the font and background
// colours change, and their glyphs' edges blend with the background of the moment; all are scaled.
TEST(CoverageRecorderTest, FixedColoursStayAsTheFontAndBackgroundChange) {
    CoverageRecorder recorder(QRect(0, 0, 4, 1), DisplayRgb(Colour::Yellow), DisplayRgb(NavyValue), 55, 255);
    recorder.fill(QRect(0, 0, 4, 1), DisplayRgb(NavyValue));
    recorder.fill(QRect(0, 0, 1, 1), DisplayRgb(RedValue));
    QImage glyphs(3, 1, QImage::Format_Alpha8);
    uchar* levels = glyphs.scanLine(0);
    levels[0] = 0, levels[1] = 0x80, levels[2] = 0xFF;
    recorder.stamp(glyphs, QRect(1, 0, 3, 1), DisplayRgb(WhiteValue));
    recorder.scale(QRect(0, 0, 4, 1), 200); // the fade: 255 - 55
    const std::optional<FadeCoverage> kept = recorder.finish(QRect(0, 0, 4, 1));
    ASSERT_TRUE(kept.has_value());

    QImage applied(4, 1, Canvas::PixelFormat);
    applied.fill(Qt::black);
    kept->apply(applied, qRgb(1, 2, 3), qRgb(0, 100, 0), 155, 255);
    const auto scaled = [](int r, int g, int b) { return qRgb(r * 100 / 255, g * 100 / 255, b * 100 / 255); };
    EXPECT_EQ(applied.pixel(0, 0), scaled(255, 0, 0));
    EXPECT_EQ(applied.pixel(1, 0), scaled(0, 100, 0));
    EXPECT_EQ(applied.pixel(2, 0), scaled(128, (255 * 128 + 100 * 127 + 127) / 255, 128));
    EXPECT_EQ(applied.pixel(3, 0), scaled(255, 255, 255));
}

// A fade writes again only the rows whose pixels its steps change: not a black surround on a coloured
// background, not black parts of a picture; a row of a colour of its own, and a picture's one pixel
// that is not black, are.
TEST(CoverageRecorderTest, AFadeKeepsOnlyWhatChanges) {
    FadeCoverage kept;
    kept.area = QRect(3, 2, 24, 5);
    kept.pictureArea = kept.area;
    kept.palette = {qRgb(0, 0, 0), qRgb(200, 0, 0)};
    kept.scales = {FadeCoverage::Scale::Fade};
    kept.picture = QImage(kept.area.size(), Canvas::PixelFormat);
    kept.picture.fill(Qt::black);
    kept.picture.setPixel(19, 2, qRgb(0, 0, 9));
    const uchar rowColours[] = {1, FadeCoverage::PictureColour, FadeCoverage::PictureColour, 2, 1};
    for (const uchar colour : rowColours) {
        kept.colours.insert(kept.colours.end(), std::size_t(kept.area.width()), colour);
        kept.levels.insert(kept.levels.end(), std::size_t(kept.area.width()), uchar(255));
    }
    kept.keepChanging({true, true}, DisplayRgb(Colour::Yellow), DisplayRgb(NavyValue));
    EXPECT_EQ(kept.changing, QRect(3, 4, 24, 2));
}

TEST(CoverageRecorderTest, WhatNoStepCanRedrawSpoilsTheRecording) {
    QImage edge(1, 1, QImage::Format_Alpha8);
    edge.fill(0x80);
    struct Case {
        const char* name;
        std::function<void(CoverageRecorder&)> draw;
    };
    const std::vector<Case> cases = {
        {"an edge over another colour's edge",
         [&](CoverageRecorder& r) {
             r.stamp(edge, QRect(0, 0, 1, 1), DisplayRgb(RedValue));
             r.stamp(edge, QRect(0, 0, 1, 1), DisplayRgb(WhiteValue));
         }},
        {"a fill outside the area", [](CoverageRecorder& r) { r.fill(QRect(190, 90, 30, 30), DisplayRgb(RedValue)); }},
        {"drawing after scaling",
         [](CoverageRecorder& r) {
             r.scale(Recorded, 100);
             r.fill(QRect(0, 0, 2, 2), DisplayRgb(NavyValue));
         }},
        {"scaling by neither fade nor brightness", [](CoverageRecorder& r) { r.scale(Recorded, 7); }},
        {"a copy", [](CoverageRecorder& r) { r.spoil(); }},
    };
    for (const Case& c : cases) {
        CoverageRecorder recorder(Recorded, DisplayRgb(Colour::Yellow), DisplayRgb(NavyValue), 155, 100);
        c.draw(recorder);
        EXPECT_FALSE(recorder.finish(Recorded).has_value()) << c.name;
    }
}

} // namespace
