/*
 * Reads the presentation settings and the Stagetext speed afresh on each call, holding only
 * references, so the window sees the values as they stand when it asks, without being notified of
 * changes.
 */
#include "LivePresentationInputs.h"

#include "app/configuration/DisplaySettings.h"
#include "net/ControlListener.h"

LivePresentationInputs::LivePresentationInputs(const DisplaySettings& settings, const ControlListener& control)
    : m_settings(settings), m_control(control) {}

PresentationSettings LivePresentationInputs::presentationSettings() const {
    PresentationSettings settings;
    settings.fontAdjustPercent = m_settings.FontAdjustSpin();
    settings.fontOverride = m_settings.FontOverride();
    settings.overrideFontName = m_settings.OverrideFontName();
    settings.overrideFontSize = m_settings.OverrideFontSize();
    settings.antiAliased = m_settings.AntiAliased();
    settings.wordWrap = m_settings.EnableWordWrap();
    return settings;
}

QString LivePresentationInputs::stagetextSpeed() const {
    // Whatever the control listener last stored; no copy is kept here.
    return m_control.StagetextSpeed();
}
