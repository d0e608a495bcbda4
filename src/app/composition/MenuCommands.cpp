/*
 * Maps each pop-up menu command to the geometry, the settings, the settings commands or a signal,
 * then refreshes the full-screen and transparent ticks and emits modesShown. Font-adjust requests
 * from the window take the same path as the menu's steps, so either way the ticks and the setup
 * dialog are refreshed.
 */
#include "MenuCommands.h"

#include "SettingsCommands.h"
#include "app/configuration/DisplaySettings.h"
#include "window/PresentationWindow.h"
#include "window/WindowGeometry.h"

MenuCommands::MenuCommands(PopupMenu& menu, PresentationWindow& window, WindowGeometry& geometry,
                           DisplaySettings& settings, SettingsCommands& settingsCommands, QObject* parent)
    : QObject(parent), m_menu(menu), m_window(window), m_geometry(geometry), m_settings(settings),
      m_settingsCommands(settingsCommands) {
    connect(&m_menu, &PopupMenu::commandChosen, this, &MenuCommands::run);
    // The window's requests carry their own delta, unlike the menu's fixed step.
    connect(&m_window, &PresentationWindow::fontAdjustRequested, this, &MenuCommands::adjustFont);
}

void MenuCommands::run(MenuCommand command) {
    switch (command) {
    case MenuCommand::FullScreen:
        m_geometry.toggleFullScreen();
        break;
    case MenuCommand::Transparent:
        m_geometry.toggleTransparent();
        break;
    case MenuCommand::ChooseFontDisplaySetup:
        Q_EMIT setupDialogRequested();
        break;
    case MenuCommand::IncreaseFontAdjust:
        adjustFont(FontAdjustMenuStep);
        break;
    case MenuCommand::DecreaseFontAdjust:
        adjustFont(-FontAdjustMenuStep);
        break;
    case MenuCommand::ReRegister:
        Q_EMIT signOnRequested();
        break;
    case MenuCommand::ResetPosition:
        m_geometry.resetPosition();
        break;
    case MenuCommand::SaveSettingsToRegistry:
        m_settingsCommands.saveToStore();
        break;
    case MenuCommand::SaveSettingsToFile:
        m_settingsCommands.saveToChosenFile();
        break;
    case MenuCommand::LoadSettingsFromFile:
        m_settingsCommands.loadFromChosenFile();
        break;
    case MenuCommand::Exit:
        Q_EMIT exitRequested();
        break;
    // These return before showModes: nothing is changed here, so the ticks and modesShown are
    // skipped.
    case MenuCommand::ChooseBackgroundImage: // the window's own
    case MenuCommand::ClearBackgroundImage:
    case MenuCommand::Version:
        return;
    }
    showModes();
}

void MenuCommands::adjustFont(int delta) {
    // Adds to the current value, and any bound on the result is the setter's: a value of 10 plus
    // the menu step asks for 15.
    m_settings.setFontAdjustSpin(m_settings.FontAdjustSpin() + delta);
    showModes();
}

void MenuCommands::showModes() {
    m_menu.setTicked(MenuCommand::FullScreen, m_geometry.fullScreen());
    m_menu.setTicked(MenuCommand::Transparent, m_window.transparentMode());
    Q_EMIT modesShown();
}
