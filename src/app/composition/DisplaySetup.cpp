/*
 * Applies the setup dialog's choices to the running window: the chosen font is set on the
 * presenter, and each size change goes to the window first, after which the geometry and settings
 * take the size the window actually ended with.
 */
#include "DisplaySetup.h"

#include "app/configuration/DisplaySettings.h"
#include "app/configuration/StartConfiguration.h"
#include "window/PresentationWindow.h"
#include "window/WindowGeometry.h"

#include <algorithm>

DisplaySetup::DisplaySetup(PresentationWindow& window, WindowGeometry& geometry, DisplaySettings& settings,
                           const GeometrySwitches& switches)
    : m_window(window), m_geometry(geometry), m_settings(settings), m_switches(switches) {}

void DisplaySetup::setDisplayFont() {
    m_window.presenter().setDisplayFont(m_settings.FontSelector(), m_settings.FontHeight());
}

void DisplaySetup::apply() {
    setDisplayFont();
    m_geometry.setDisplaySize(QSize(m_settings.SignWidth(), m_settings.SignHeight()));
    // A command-line height replaces the sign height just set, at least 1 pixel; the geometry then
    // takes whatever height the window accepted.
    if (m_switches.height) {
        m_window.applySize(QSize(m_window.deviceSize().width(), std::max(1, *m_switches.height)));
        m_geometry.setDisplayHeight(m_window.deviceSize().height());
    }
    m_geometry.SetPosition();
}

void DisplaySetup::setSizeFromLines(int height) {
    setDisplayFont();
    m_window.applySize(QSize(m_window.deviceSize().width(), height));
    m_geometry.setDisplayHeight(m_window.deviceSize().height());
    m_settings.setSignHeight(m_window.deviceSize().height());
}

QSize DisplaySetup::windowSize() const {
    return m_window.deviceSize();
}

int DisplaySetup::lineHeight(const QString& fontName, int pointSize) const {
    // Measured in the display's font with the name and size changed, without drawing in it yet.
    CanvasFont font = m_window.presenter().displayFont();
    font.name = fontName;
    font.pointSize = pointSize;
    return Canvas::textHeight(font);
}
