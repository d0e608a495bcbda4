#pragma once

#include "CommandLine.h"
#include "ConfiguredPort.h"
#include "StartOptions.h"
#include "StoredSettings.h"

#include <QString>
#include <optional>

class SettingsStorage;

// "xpos", "ypos", "width", "height" and "adjust": the window's content area, in device pixels, and the
// font size adjustment. A value that is no number is 0.
struct GeometrySwitches {
    std::optional<int> xpos;
    std::optional<int> ypos;
    std::optional<int> width;
    std::optional<int> height;
    std::optional<int> adjust;

    // A position keeps "Fix Top left" from moving the window.
    bool position() const { return xpos || ypos; }
    // A size (or a font adjustment) turns the start-up font override off.
    bool size() const { return width || height || adjust; }
    bool operator==(const GeometrySwitches&) const = default;
};

// "/monitor": an output name (HDMI-1, DP-2, eDP-1: it begins with a letter), or else a number, which
// then chooses alone.
struct MonitorSwitch {
    int number = 0;
    QString name; // empty: by number
    bool operator==(const MonitorSwitch&) const = default;
};

// "monitor", "fontsize" and "fontname", each of which turns Font Override on.
struct FontSwitches {
    std::optional<MonitorSwitch> monitor;
    std::optional<int> fontSize;
    std::optional<QString> fontName;
    bool operator==(const FontSwitches&) const = default;
};

// Everything the display starts with, read once before anything is shown or opened: the command line
// and the stored settings, each switch winning over its stored value. The stored settings are the
// store as it was at the start; a settings file is read only when the operator loads one.
struct StartConfiguration {
    // "/instance": the display's name among several on this computer; empty for the one display.
    QString instanceName;
    // The per-user store as the display started (the network's and the web monitor's values as
    // stored, before the switches).
    StoredDisplayState stored = StoreDefaults;
    // "/bind" and "/allow" over "Listen Address" and "Allowed Controllers".
    ListenOptions listen;
    // "/port" over "Feed Port", "/capport" over "Control Port".
    ConfiguredPort feedPort = StoreDefaults.feedPort;
    ConfiguredPort controlPort = StoreDefaults.controlPort;
    // "/webport" over "Web Port" (0: no web monitor), "/webtoken" over "Web Token".
    ConfiguredPort webPort = StoreDefaults.webPort;
    QString webToken;
    GeometrySwitches geometry;
    FontSwitches fonts;
    // "/BaseFontHeight": a base font height that no longer follows the window's size.
    std::optional<int> baseFontHeight;
    // "/log": a file the event log is also appended to; empty: standard error only.
    QString logFile;
};

struct StartConfigurationRead {
    StartConfiguration configuration;
    std::optional<QString> error; // a listen address or allow list that cannot be read
};

// The configuration of a display named instanceName (ReadInstanceName) from its command line and its
// store.
StartConfigurationRead ReadStartConfiguration(const CommandLine& commandLine, const QString& instanceName,
                                              const SettingsStorage& store);

// The switches alone, for the parts that take them.
GeometrySwitches ReadGeometrySwitches(const CommandLine& commandLine);
FontSwitches ReadFontSwitches(const CommandLine& commandLine);
