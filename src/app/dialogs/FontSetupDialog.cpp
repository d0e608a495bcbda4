/*
 * Builds the setup dialog's four groups of fields, each wired so that an edit goes straight into
 * DisplaySettings, and keeps the fields in step with the settings. Each showing takes the window's
 * size and the stored caption colour into the settings, refreshes the fields with their signals
 * blocked, keeps the values Cancel restores and centres the dialog on the primary monitor. Apply
 * commits the font override and the caption colour's text, then emits applied(). The monitor
 * number and name fields update each other without setting off each other's handlers.
 */
#include "FontSetupDialog.h"

#include "ColourPanel.h"
#include "SetupDialogHost.h"
#include "presentation/DisplayColour.h"
#include "window/DevicePixels.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int FontNameCharacters = 20; // the font picker's width, whatever the longest family name

// Red goes in the lowest byte, green in the next and blue in the third: QColor(255, 128, 0) gives
// 0x0080FF.
ColourValue colourValueOf(const QColor& colour) {
    return ColourValue(colour.blue()) << 16 | ColourValue(colour.green()) << 8 | ColourValue(colour.red());
}

// A field writes every change straight into the settings: that is what makes it live.
QSpinBox* settingSpinBox(const QString& name, int minimum, int maximum, DisplaySettings& settings,
                         void (DisplaySettings::*set)(int)) {
    // The spin box is the connection's context, so the lambda goes with it; settings is held by
    // reference and has to outlive the field. Every valueChanged, setValue's included, reaches the
    // setter unless signals are blocked, which is why refreshFields blocks them.
    auto* spinBox = new QSpinBox;
    spinBox->setObjectName(name);
    spinBox->setRange(minimum, maximum);
    QObject::connect(spinBox, &QSpinBox::valueChanged, spinBox,
                     [&settings, set](int value) { (settings.*set)(value); });
    return spinBox;
}

QCheckBox* settingCheckBox(const QString& caption, const QString& name, DisplaySettings& settings,
                           void (DisplaySettings::*set)(bool)) {
    // As with the spin box, every toggle reaches the setter through the pointer to member, whether
    // the operator or the code made it.
    auto* checkBox = new QCheckBox(caption);
    checkBox->setObjectName(name);
    QObject::connect(checkBox, &QCheckBox::toggled, checkBox, [&settings, set](bool on) { (settings.*set)(on); });
    return checkBox;
}

QPushButton* dialogButton(const QString& caption, const QString& name) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    return button;
}

} // namespace

FontSetupDialog::FontSetupDialog(DisplaySettings& settings, const SetupDialogHost& host, ColourChooser& colours,
                                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_settings(settings), m_host(host), m_colours(colours) {
    setWindowTitle(u"Set display parameters"_s);

    auto* layout = new QGridLayout(this);
    layout->addWidget(createFontOverrideGroup(), 0, 0);
    layout->addWidget(createDisplaySizeGroup(), 0, 1);
    layout->addWidget(createWordWrapGroup(), 1, 0);
    layout->addWidget(createCaptionColourGroup(), 1, 1);
    layout->addLayout(createButtons(), 2, 0, 1, 2);
    // The dialog takes the layout's size hint and cannot be resized by the operator.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    refreshFields();
}

QWidget* FontSetupDialog::createFontOverrideGroup() {
    m_numberOfLines = settingSpinBox(u"NumberOfLines"_s, DisplaySettings::MinLines, DisplaySettings::MaxLines,
                                     m_settings, &DisplaySettings::setNumberOfLines);
    m_fontHeight = settingSpinBox(u"FontHeight"_s, DisplaySettings::MinFontHeight, DisplaySettings::MaxFontHeight,
                                  m_settings, &DisplaySettings::setFontHeight);

    // Any installed font may be picked, and a name typed that this machine does not have.
    m_fontSelector = new QFontComboBox;
    m_fontSelector->setObjectName(u"FontSelector"_s);
    // A typed name stays as edit text and reaches the settings, but NoInsert keeps it out of the
    // list.
    m_fontSelector->setEditable(true);
    m_fontSelector->setInsertPolicy(QComboBox::NoInsert);
    m_fontSelector->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_fontSelector->setMinimumContentsLength(FontNameCharacters);
    // Fires on each keystroke as well as on each pick, so the settings see a name while it is
    // being typed.
    connect(m_fontSelector, &QComboBox::editTextChanged, this,
            [this](const QString& name) { m_settings.setFontSelector(name); });

    m_fontOverride =
        settingCheckBox(u"Font Override"_s, u"FontOverride"_s, m_settings, &DisplaySettings::setFontOverride);
    m_antiAliased = settingCheckBox(u"Anti-Aliased"_s, u"AntiAliased"_s, m_settings, &DisplaySettings::setAntiAliased);
    QPushButton* setSize = dialogButton(u"Set size using these parameters"_s, u"Button1"_s);
    // Without auto-default, Enter still presses OK while this button has focus.
    setSize->setAutoDefault(false);
    connect(setSize, &QPushButton::clicked, this, &FontSetupDialog::requestSizeFromLines);

    auto* group = new QGroupBox(u"Font Override"_s);
    auto* fields = new QFormLayout(group);
    fields->addRow(u"Number of display lines"_s, m_numberOfLines);
    fields->addRow(u"Font height"_s, m_fontHeight);
    fields->addRow(u"Override font"_s, m_fontSelector);
    fields->addRow(m_fontOverride);
    fields->addRow(m_antiAliased);
    fields->addRow(setSize);
    return group;
}

QWidget* FontSetupDialog::createDisplaySizeGroup() {
    m_signWidth = settingSpinBox(u"SignWidth"_s, DisplaySettings::MinSignWidth, DisplaySettings::MaxSignWidth,
                                 m_settings, &DisplaySettings::setSignWidth);
    m_signHeight = settingSpinBox(u"SignHeight"_s, DisplaySettings::MinSignHeight, DisplaySettings::MaxSignHeight,
                                  m_settings, &DisplaySettings::setSignHeight);
    m_fontAdjust = settingSpinBox(u"FontAdjustSpin"_s, DisplaySettings::MinFontAdjust, DisplaySettings::MaxFontAdjust,
                                  m_settings, &DisplaySettings::setFontAdjustSpin);
    // Any monitor number is allowed; the window takes the last monitor for one beyond it.
    m_monitorNumber = settingSpinBox(u"MonitorNumber"_s, std::numeric_limits<int>::min(),
                                     std::numeric_limits<int>::max(), m_settings, &DisplaySettings::setMonitorNumber);
    // A number typed in chooses by number alone; a monitor chosen from the list keeps its name too,
    // so it is found again when outputs are numbered differently or connected later.
    connect(m_monitorNumber, &QSpinBox::valueChanged, this, [this] {
        // With the name cleared, listMonitors makes "(by number)" current; the list's signals stay
        // blocked while it is rebuilt.
        m_settings.setMonitorName(QString());
        const QSignalBlocker quiet(m_monitorName);
        listMonitors();
    });
    m_monitorName = new QComboBox;
    m_monitorName->setObjectName(u"MonitorName"_s);
    // activated fires only on the operator's choice, not on the setCurrentIndex calls in
    // listMonitors.
    connect(m_monitorName, &QComboBox::activated, this, &FontSetupDialog::chooseMonitorByName);
    listMonitors();
    m_fixTopLeft = settingCheckBox(u"Fix Top left"_s, u"FixTopLeft"_s, m_settings, &DisplaySettings::setFixTopLeft);

    auto* group = new QGroupBox(u"Display Size/position"_s);
    auto* fields = new QFormLayout(group);
    fields->addRow(u"Display width (pixels)"_s, m_signWidth);
    fields->addRow(u"Display Height (pixels)"_s, m_signHeight);
    fields->addRow(u"Font size adjust %"_s, m_fontAdjust);
    fields->addRow(u"Monitor Number"_s, m_monitorNumber);
    fields->addRow(u"Monitor"_s, m_monitorName);
    fields->addRow(m_fixTopLeft);
    return group;
}

QWidget* FontSetupDialog::createWordWrapGroup() {
    m_enableWordWrap = settingCheckBox(u"Force two lines (wrap)"_s, u"EnableWordWrap"_s, m_settings,
                                       &DisplaySettings::setEnableWordWrap);
    auto* group = new QGroupBox(u"Word Wrap"_s);
    auto* fields = new QVBoxLayout(group);
    fields->addWidget(m_enableWordWrap);
    return group;
}

QWidget* FontSetupDialog::createCaptionColourGroup() {
    m_captionColourPanel = new ColourPanel;
    m_captionColourPanel->setObjectName(u"CaptionColourPanel"_s);
    connect(m_captionColourPanel, &ColourPanel::clicked, this, &FontSetupDialog::chooseCaptionColour);
    auto* group = new QGroupBox(u"Choose Caption Colour"_s);
    auto* fields = new QVBoxLayout(group);
    fields->addWidget(m_captionColourPanel);
    return group;
}

QLayout* FontSetupDialog::createButtons() {
    QPushButton* ok = dialogButton(u"OK"_s, u"OKButton"_s);
    QPushButton* apply = dialogButton(u"Apply"_s, u"ApplyButton"_s);
    QPushButton* cancel = dialogButton(u"Cancel"_s, u"CancelButton"_s);
    // OK is the default, so Enter in a field applies and closes; Apply and Cancel do not become
    // default when focused.
    ok->setDefault(true);
    apply->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &FontSetupDialog::applyAndClose);
    connect(apply, &QPushButton::clicked, this, &FontSetupDialog::apply);
    connect(cancel, &QPushButton::clicked, this, &FontSetupDialog::cancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(apply);
    buttons->addWidget(cancel);
    return buttons;
}

void FontSetupDialog::refreshFields() {
    // Showing a setting is no edit of it: the fields stay quiet meanwhile.
    const QSignalBlocker quiet[] = {
        QSignalBlocker(m_numberOfLines), QSignalBlocker(m_fontHeight),  QSignalBlocker(m_fontSelector),
        QSignalBlocker(m_fontOverride),  QSignalBlocker(m_antiAliased), QSignalBlocker(m_signWidth),
        QSignalBlocker(m_signHeight),    QSignalBlocker(m_fontAdjust),  QSignalBlocker(m_monitorNumber),
        QSignalBlocker(m_monitorName),   QSignalBlocker(m_fixTopLeft),  QSignalBlocker(m_enableWordWrap)};
    // The blockers hold until the function returns; the colour panel needs none, as its setColour
    // emits no signal.
    m_numberOfLines->setValue(m_settings.NumberOfLines());
    m_fontHeight->setValue(m_settings.FontHeight());
    // The index is set first because selecting an item rewrites the edit text; setEditText
    // afterwards shows a typed name the list lacks, for which findText gives -1.
    m_fontSelector->setCurrentIndex(m_fontSelector->findText(m_settings.FontSelector())); // none for a typed name
    m_fontSelector->setEditText(m_settings.FontSelector());
    m_fontOverride->setChecked(m_settings.FontOverride());
    m_antiAliased->setChecked(m_settings.AntiAliased());
    m_signWidth->setValue(m_settings.SignWidth());
    m_signHeight->setValue(m_settings.SignHeight());
    m_fontAdjust->setValue(m_settings.FontAdjustSpin());
    m_monitorNumber->setValue(m_settings.MonitorNumber());
    // Rebuilt from the screens connected now, so a monitor plugged in since the last showing
    // appears.
    listMonitors();
    m_fixTopLeft->setChecked(m_settings.FixTopLeft());
    m_enableWordWrap->setChecked(m_settings.EnableWordWrap());
    m_captionColourPanel->setColour(DisplayColour(m_settings.CaptionColour()));
}

void FontSetupDialog::showNonModal() {
    // Together these show a hidden dialog or bring a visible one to the front with focus.
    show();
    raise();
    activateWindow();
}

bool FontSetupDialog::event(QEvent* event) {
    // Every activation recentres the dialog, so it comes back to the primary monitor even after
    // being moved away.
    if (event->type() == QEvent::WindowActivate)
        onActivated();
    return QDialog::event(event);
}

void FontSetupDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    takeShownValues();
}

void FontSetupDialog::takeShownValues() {
    // The size fields start from the window's present size rather than from a stored one.
    const QSize windowSize = m_host.windowSize();
    m_settings.setSignWidth(windowSize.width());
    m_settings.setSignHeight(windowSize.height());
    // Colour::Yellow is passed as the fallback; a colour chosen but never applied is dropped here,
    // since only Apply writes FontColourSetting.
    m_settings.setCaptionColour(StringToColour(m_settings.FontColourSetting(), Colour::Yellow));
    refreshFields();
    // Taken after the settings and fields are updated, so Cancel returns to what this showing
    // displayed.
    m_cancelValues = {m_settings.NumberOfLines(), m_settings.FontHeight(), m_settings.FontSelector(),
                      m_settings.FontOverride()};
    centreOnPrimaryMonitor();
}

void FontSetupDialog::onActivated() {
    centreOnPrimaryMonitor();
}

void FontSetupDialog::listMonitors() {
    // Each item's text describes a screen and its data holds the output name, which is what
    // findData and chooseMonitorByName compare.
    m_monitorName->clear();
    // Its empty data stands for choosing by number and is what an empty MonitorName matches.
    m_monitorName->addItem(u"(by number)"_s, QString());
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        if (screen->name().isEmpty())
            continue; // a monitor the system gives no name is chosen by number
        const QRect area = deviceGeometry(*screen);
        m_monitorName->addItem(u"%1 (%2 x %3 at %4, %5)"_s.arg(screen->name())
                                   .arg(area.width())
                                   .arg(area.height())
                                   .arg(area.x())
                                   .arg(area.y()),
                               screen->name());
    }
    const QString chosen = m_settings.MonitorName();
    // A stored name with no connected screen keeps its own entry: screens DP-1 and HDMI-1 with
    // DP-2 stored give four entries, "DP-2 (not connected)" last and current.
    if (!chosen.isEmpty() && m_monitorName->findData(chosen) < 0)
        m_monitorName->addItem(u"%1 (not connected)"_s.arg(chosen), chosen);
    m_monitorName->setCurrentIndex(std::max(0, m_monitorName->findData(chosen)));
}

void FontSetupDialog::chooseMonitorByName(int item) {
    // The "(by number)" entry gives an empty name.
    const QString name = m_monitorName->itemData(item).toString();
    const QList<QScreen*> screens = QGuiApplication::screens();
    const auto screen =
        std::find_if(screens.begin(), screens.end(), [&name](const QScreen* s) { return s->name() == name; });
    // The number is the screen's position in QGuiApplication::screens(); a name with no connected
    // screen leaves the number as it was.
    if (screen != screens.end()) {
        // Blocked so that the number field's handler does not clear the name and rebuild the list
        // under the operator's choice.
        const QSignalBlocker quiet(m_monitorNumber);
        m_settings.setMonitorNumber(int(screen - screens.begin()));
        m_monitorNumber->setValue(m_settings.MonitorNumber());
    }
    m_settings.setMonitorName(name);
}

void FontSetupDialog::centreOnPrimaryMonitor() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return;
    // frameGeometry includes the window frame, and move places the frame's corner: a 1920 x 1080
    // monitor at the origin and a 600 x 400 frame put the dialog at 660, 340.
    const QRect monitor = primary->geometry();
    const QSize dialog = frameGeometry().size();
    move(monitor.left() + monitor.width() / 2 - dialog.width() / 2,
         monitor.top() + monitor.height() / 2 - dialog.height() / 2);
}

void FontSetupDialog::apply() {
    // The settings change before applied() so its receivers read the new font and colour; writing
    // the colour's text makes it the one that later showings start from.
    m_settings.applyFontOverride();
    m_settings.setFontColourSetting(ColourSettingText(m_settings.CaptionColour()));
    Q_EMIT applied();
}

void FontSetupDialog::applyAndClose() {
    apply();
    accept();
}

void FontSetupDialog::cancel() {
    m_settings.setNumberOfLines(m_cancelValues.numberOfLines);
    m_settings.setFontHeight(m_cancelValues.fontHeight);
    m_settings.setFontSelector(m_cancelValues.fontName);
    m_settings.setFontOverride(m_cancelValues.fontOverride);
    // The fields show the restored values again, so they and the settings agree.
    refreshFields();
    // The base class's reject hides the dialog; calling this class's reject here would loop back
    // into cancel.
    QDialog::reject();
}

void FontSetupDialog::reject() {
    cancel();
}

void FontSetupDialog::requestSizeFromLines() {
    // A 40-pixel line and 3 lines ask for a window 120 pixels high.
    const int lineHeight = m_host.lineHeight(m_settings.FontSelector(), m_settings.FontHeight());
    Q_EMIT sizeFromLinesRequested(lineHeight * m_settings.NumberOfLines());
    // Shows whatever the signal's receivers have already put into the settings.
    refreshFields();
}

void FontSetupDialog::chooseCaptionColour() {
    const std::optional<QColor> chosen = m_colours.chooseColour(m_captionColourPanel->colour(), this);
    // An invalid colour counts as a cancel: the panel and the settings keep the old one.
    if (!chosen || !chosen->isValid())
        return;
    // The caption colour itself changes at the next Apply.
    m_settings.setCaptionColour(colourValueOf(*chosen));
    m_captionColourPanel->setColour(*chosen);
}
