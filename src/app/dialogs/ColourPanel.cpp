/*
 * A label painted in its colour that reports a left click finished inside it, with its hint kept
 * readable against any colour.
 */
#include "ColourPanel.h"

#include <QMouseEvent>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QSize MinimumPanelSize(120, 40);

} // namespace

ColourPanel::ColourPanel(QWidget* parent) : QLabel(u"Click to choose"_s, parent) {
    setAlignment(Qt::AlignCenter);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(MinimumPanelSize);
}

void ColourPanel::setColour(const QColor& colour) {
    m_colour = colour;
    // qGray weighs green most and blue least: pure blue gives 39, so white text, and yellow gives
    // 215, so black.
    QPalette panel = palette();
    panel.setColor(QPalette::Window, colour);
    // The hint stays readable on any colour.
    panel.setColor(QPalette::WindowText, qGray(colour.rgb()) < 128 ? Qt::white : Qt::black);
    setPalette(panel);
}

void ColourPanel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // A press dragged off the panel before release is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}
