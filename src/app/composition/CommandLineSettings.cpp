/*
 * Applies the start-up switches. ReadParamString moves and resizes the presentation window and
 * writes the matching display settings. It also records in CommandLineFlags whether a position or
 * a size came from the switches, so the caller can decide about "Fix Top left" and the font
 * override afterwards. applyFontSwitches writes only display settings. Every switch is optional:
 * one that is absent leaves the window and the settings as they were.
 */
#include "CommandLineSettings.h"

#include "app/configuration/DisplaySettings.h"
#include "app/configuration/StartConfiguration.h"
#include "window/PresentationWindow.h"

#include <algorithm>

void ReadParamString(const GeometrySwitches& switches, PresentationWindow& window, DisplaySettings& settings,
                     CommandLineFlags& flags) {
    // Positions are those of the window's content area, as everywhere in its geometry.
    if (switches.xpos) {
        settings.setFixTopLeft(false);
        const QRect geometry = window.deviceGeometry();
        // Translating by the difference moves only x. For example, with the content area at x 100
        // and xpos 300, it moves by 200 and y stays where it was.
        window.applyGeometry(geometry.translated(*switches.xpos - geometry.x(), 0));
        flags.positionFromCommandLine = true;
    }
    if (switches.ypos) {
        settings.setFixTopLeft(false);
        const QRect geometry = window.deviceGeometry();
        window.applyGeometry(geometry.translated(0, *switches.ypos - geometry.y()));
        flags.positionFromCommandLine = true;
    }
    if (switches.width) {
        // The window is never given a width below 1, so width 0 or -5 gives a 1-pixel-wide window.
        // The setting still keeps the switch's value as given.
        window.applySize(QSize(std::max(1, *switches.width), window.deviceSize().height()));
        settings.setSignWidth(*switches.width);
        flags.sizeFromCommandLine = true;
    }
    if (switches.height) {
        window.applySize(QSize(window.deviceSize().width(), std::max(1, *switches.height)));
        settings.setSignHeight(*switches.height);
        flags.sizeFromCommandLine = true;
    }
    if (switches.adjust) {
        settings.setFontAdjustSpin(*switches.adjust);
        // The font adjustment counts as a size switch: it too turns the start-up font override
        // off.
        flags.sizeFromCommandLine = true;
    }
}

void applyFontSwitches(const FontSwitches& switches, DisplaySettings& settings) {
    if (switches.monitor) {
        settings.setFontOverride(true);
        // A name wins over the stored number while its monitor is connected; a number chooses alone.
        if (!switches.monitor->name.isEmpty()) {
            settings.setMonitorName(switches.monitor->name);
        } else {
            settings.setMonitorNumber(switches.monitor->number);
            // Clearing the name leaves the number as the only choice.
            settings.setMonitorName(QString());
        }
    }
    if (switches.fontSize) {
        settings.setFontOverride(true);
        settings.setFontHeight(*switches.fontSize);
    }
    if (switches.fontName) {
        settings.setFontOverride(true);
        settings.setFontSelector(*switches.fontName);
    }
}
