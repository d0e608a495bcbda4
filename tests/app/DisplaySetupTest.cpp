/*
 * Drives DisplaySetup against a real, shown PresentationWindow fed by fake inputs. The tests check
 * three things: apply puts the chosen font into the window's presenter and gives the window the
 * chosen size; lineHeight measures a font without touching the one being drawn; and
 * setSizeFromLines sets the window, the settings and the geometry to one height. The fixture's
 * members are built in declaration order, each from references to those above it.
 */
#include "app/composition/DisplaySetup.h"

#include "app/configuration/DisplaySettings.h"
#include "app/configuration/StartConfiguration.h"
#include "support/QtPrinters.h"
#include "support/WindowFakes.h"
#include "window/PresentationWindow.h"
#include "window/WindowGeometry.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// What the setup dialog decided, carried out on a shown presentation window.
class DisplaySetupTest : public testing::Test {
protected:
    // The window is shown and its events processed first, so sizes are read from a mapped window;
    // DejaVu Serif at 40 is the font the assertions expect back.
    DisplaySetupTest() {
        window.resize(352, 64);
        window.show();
        QCoreApplication::processEvents();
        settings.setFontSelector(u"DejaVu Serif"_s);
        settings.setFontHeight(40);
    }

    FixedPresentationInputs inputs;
    // Declaration order is construction order: window needs inputs, geometry needs window and
    // settings, and setup needs all four, so reordering these lines breaks construction.
    PresentationWindow window{inputs};
    DisplaySettings settings;
    WindowGeometry geometry{window, settings};
    // Starts empty; the apply test assigns it after setup exists and expects apply to honour the
    // /height switch read into it.
    GeometrySwitches switches;
    DisplaySetup setup{window, geometry, settings, switches};
};

struct ApplyCase {
    const char* name;
    QStringList commandLine;
    int windowHeight;
};

class DisplaySetupApplyTest : public DisplaySetupTest, public testing::WithParamInterface<ApplyCase> {};

TEST_P(DisplaySetupApplyTest, TheChosenFontDrawsAndTheWindowTakesTheChosenSize) {
    const ApplyCase& test = GetParam();
    // Parses the case's arguments the way the program's own command line is read.
    switches = ReadGeometrySwitches(CommandLine(test.commandLine));
    settings.setSignWidth(640);
    settings.setSignHeight(96);
    setup.apply();

    const CanvasFont& displayFont = window.presenter().displayFont();
    EXPECT_EQ(displayFont.name, u"DejaVu Serif"_s);
    EXPECT_EQ(displayFont.pointSize, 40);
    // Sign height is 96, so without a switch the window is 96 high; with "/height 150" the window
    // is 150 high instead, and the geometry must agree either way.
    EXPECT_EQ(window.size(), QSize(640, test.windowHeight));
    EXPECT_EQ(geometry.displaySize(), window.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplaySetupApplyTest,
                         testing::ValuesIn(std::vector<ApplyCase>{
                             {"TheChosenSize", {u"veltrinox-lcd"_s}, 96},
                             {"HeightOnTheCommandLine", {u"veltrinox-lcd"_s, u"/height"_s, u"150"_s}, 150},
                         }),
                         [](const testing::TestParamInfo<ApplyCase>& info) { return std::string(info.param.name); });

TEST_F(DisplaySetupTest, ALineIsAsHighAsTheDisplayLaysOutABlankLineInTheFont) {
    CanvasFont font = window.presenter().displayFont();
    const CanvasFont before = font;
    font.name = u"DejaVu Sans"_s;
    font.pointSize = 30;
    // The expected value is what Qt's font metrics give for the same font converted to a QFont.
    EXPECT_EQ(setup.lineHeight(u"DejaVu Sans"_s, 30), QFontMetrics(font.toQFont()).height());
    EXPECT_EQ(window.presenter().displayFont(), before); // asking draws nothing in it
}

TEST_F(DisplaySetupTest, SizeFromLinesMakesTheWindowThatHighInTheChosenFont) {
    window.hideBorderNow();
    // 150 pixels is asked for here; the test expects the window, SignHeight and the geometry all
    // to end at 150.
    setup.setSizeFromLines(150);
    QCoreApplication::processEvents();

    const CanvasFont& displayFont = window.presenter().displayFont();
    EXPECT_EQ(displayFont.name, u"DejaVu Serif"_s);
    EXPECT_EQ(displayFont.pointSize, 40);
    EXPECT_EQ(window.height(), 150);
    EXPECT_EQ(settings.SignHeight(), 150);
    EXPECT_EQ(geometry.displaySize().height(), 150);
    EXPECT_FALSE(window.borderHidingPending()); // a size the rules set, not the operator's resize
}

} // namespace
