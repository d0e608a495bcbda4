/*
 * Builds and runs the display. start() creates the window with its geometry, live state and
 * settings commands, routes feed and control documents through the parsing thread into the
 * presenter, and opens the ports. It then restores the stored state, applies the start switches,
 * signs on, shows the window and starts the web monitor. A failure goes through reportFatal, which
 * sets m_failed: later steps such as the start-up log, web monitor and caption restore are
 * skipped, and the process exits with FatalExitStatus. Window close events are filtered here to
 * ask about saving, log why the display ends and stop the event loop. Without setEventLog,
 * logEvent does nothing.
 */
#include "DisplayApplication.h"

#include "CommandLineSettings.h"
#include "SettingsCommands.h"
#include "app/configuration/StoredSettings.h"
#include "app/process/TerminationSignals.h"
#include "net/SignOn.h"
#include "window/DevicePixels.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QNetworkInterface>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cstring>

using namespace Qt::Literals::StringLiterals;
namespace Names = StoredSettings;

namespace {

// The client size in device pixels that the window gets before the stored geometry and the
// switches are applied.
constexpr QSize InitialClientSize(956, 604);
constexpr int FatalMessageMilliseconds = 10000; // unattended starts end even if nobody reads it
constexpr int FontAdjustMenuStep = 5;           // "Increase/Decrease Font Adjust"; the keys step by 1
// The wait before logging the window's place after a monitor change.
constexpr int MonitorChangeLogMilliseconds = 1000;

// A value that is no port number cannot be listened on.
bool listenOn(auto& listener, const ConfiguredPort& port, const QHostAddress& address) {
    // number() is empty when the port text is no number; the short-circuit then skips listen()
    // altogether.
    const std::optional<quint16> number = port.number();
    return number && listener.listen(*number, address);
}

bool isAddressOfThisComputer(const QHostAddress& address) {
    const QList<QHostAddress> own = QNetworkInterface::allAddresses();
    return std::any_of(own.begin(), own.end(), [&](const QHostAddress& candidate) {
        return candidate.isEqual(address, QHostAddress::TolerantConversion);
    });
}

// X11 keeps window coordinates and sizes in 16 bits: a stored geometry beyond them cannot be given
// to a window and is taken as a damaged store.
bool storedGeometryUsable(const StoredDisplayState& state) {
    const QPoint topLeft(state.formLeft, state.formTop);
    const QSize size(state.formWidth, state.formHeight);
    constexpr int Limit = 32767;
    const auto inRange = [](int value, int low, int high) { return value >= low && value <= high; };
    // Sizes must be 1 to 32767 and positions within ±32767. For example, a stored width of 0 or
    // 40000 fails, while a left edge of -32767 passes.
    return inRange(topLeft.x(), -Limit, Limit) && inRange(topLeft.y(), -Limit, Limit) &&
           inRange(size.width(), 1, Limit) && inRange(size.height(), 1, Limit);
}

const QString BadSettingsMessage = u"Closing due to bad settings, settings cleared please re-run."_s;

} // namespace

// m_stored is a separate copy, so clearBadSettings can reset it while the configuration stays
// const.
DisplayApplication::DisplayApplication(StartConfiguration configuration, std::unique_ptr<SettingsStore> store,
                                       DisplayQueries queries)
    : m_configuration(std::move(configuration)), m_store(std::move(store)), m_queries(queries),
      m_stored(m_configuration.stored) {}

DisplayApplication::~DisplayApplication() {
    // The animation clock stops before the engine it steps is released.
    if (m_window)
        m_window->stopAnimation();
    // Only a clean end comes here (a killed or crashed display never does): the next start is blank.
    if (m_shownCaptions)
        m_shownCaptions->forget();
}

QString DisplayApplication::GetAppVersionStr() {
    return QStringLiteral(VELTRINOX_VERSION);
}

// The order matters. connectListeners and connectEventLog use the window and settings commands
// created first. showModes needs the menu from connectMenu. applyStartSwitches needs the dialog. A
// port failure returns before anything is shown. Bad stored geometry does not stop the sequence,
// but it sets m_failed, so the window still shows while the later steps are skipped and false is
// returned.
bool DisplayApplication::start() {
    createWindow();
    connectListeners();
    connectEventLog();
    if (!openPorts())
        return false;
    if (!storedGeometryUsable(m_stored))
        clearBadSettings();
    // Runs after clearBadSettings, so a damaged store is restored with the defaults.
    m_liveState->restore(m_stored);
    m_window->startAnimation();
    connectMenu();
    createSetupDialog();
    applyStartSwitches();
    sendSignOn();
    showWindow();
    if (!m_failed) {
        logStartUp();
        startWebMonitor();
    }
    showModes();
    if (!m_failed)
        restoreShownCaption();
    return !m_failed;
}

void DisplayApplication::createWindow() {
    m_window = std::make_unique<PresentationWindow>(m_presentationInputs, m_queries.pictureFiles);
    // The window is attached at once, so control queries answered from here on have a window to
    // read.
    m_controlAnswers.attachWindow(*m_window);
    m_geometry = std::make_unique<WindowGeometry>(*m_window, m_settings);
    m_liveState = std::make_unique<LiveDisplayState>(*m_window, *m_geometry, m_settings);
    m_settingsCommands = std::make_unique<SettingsCommands>(*m_store, *m_liveState, m_queries.settingsFiles);
    connect(m_settingsCommands.get(), &SettingsCommands::warning, this, &DisplayApplication::showWarning);
    connect(m_settingsCommands.get(), &SettingsCommands::loaded, this, [this] {
        m_dialog->apply();
        showModes();
    });
    connect(m_window.get(), &PresentationWindow::sizeChanged, this, [this] {
        // Once the setup dialog exists, its size fields and the size the geometry rules apply
        // follow the window.
        if (!m_dialog)
            return;
        const QSize size = m_window->deviceSize();
        m_settings.setSignWidth(size.width());
        m_settings.setSignHeight(size.height());
        m_geometry->setDisplaySize(size);
        m_dialog->refreshFields();
    });
    m_window->installEventFilter(this);
    // Any sizeChanged this causes is ignored by the handler above, because m_dialog is still null.
    m_window->applySize(InitialClientSize);
    if (m_configuration.baseFontHeight)
        m_window->setFixedBaseFontHeight(*m_configuration.baseFontHeight);
    if (!m_configuration.instanceName.isEmpty())
        m_window->setInstanceName(m_configuration.instanceName);
    m_window->popupMenu().setVersionText(GetAppVersionStr());
}

bool DisplayApplication::openPorts() {
    const ListenOptions& listen = m_configuration.listen;
    // A listen address that belongs to no interface of this computer is fatal. Listening on every
    // address skips this check.
    if (!listen.listensOnEveryAddress() && !isAddressOfThisComputer(listen.listenAddress)) {
        reportFatal(u"The listen address %1 is not an address of this computer: the display cannot start."_s.arg(
            listen.listenAddress.toString()));
        return false;
    }
    // Both ports accept the same peers.
    m_feed.setAllowedPeers(listen.allowedPeers);
    m_control.setAllowedPeers(listen.allowedPeers);

    // A feed port that cannot be opened ends start() at once, as another instance is taken to hold
    // it.
    if (!listenOn(m_feed, m_configuration.feedPort, listen.listenAddress)) {
        reportFatal(u"Another instance has the network port open, terminating this instance."_s);
        return false;
    }
    // A control port failure sets m_failed through reportFatal, yet this returns true: start()
    // goes on and then returns false.
    if (!listenOn(m_control, m_configuration.controlPort, listen.listenAddress))
        reportFatal(u"Unable to open network port ("_s + m_configuration.controlPort.text() +
                    u") - application closing."_s);
    return true;
}

void DisplayApplication::restoreShownCaption() {
    const QString folder = ShownCaptionStore::defaultFolder();
    const QString& instance = m_configuration.instanceName;
    // The file is chosen by instance name, or else by feed port number (0 when the port text is no
    // number), so several displays on one computer keep separate captions.
    m_shownCaptions = std::make_unique<ShownCaptionStore>(
        instance.isEmpty() ? ShownCaptionStore::filePath(folder, m_configuration.feedPort.number().value_or(0))
                           : ShownCaptionStore::filePath(folder, instance));
    // An empty result means no caption was kept from the last run.
    if (const std::optional<ShownCaption> shown = m_shownCaptions->load()) {
        m_window->presenter().restoreShown(*shown);
        logEvent(LogCategory::Start, u"the caption on screen when the display last ended uncleanly is shown again"_s);
    }
    // From here on, the presenter reports each shown caption to the store; the destructor's
    // forget() clears it when the display ends cleanly.
    m_window->presenter().setShownCaptionObserver(m_shownCaptions.get());
}

void DisplayApplication::connectMenu() {
    m_menuCommands =
        std::make_unique<MenuCommands>(m_window->popupMenu(), *m_window, *m_geometry, m_settings, *m_settingsCommands);
    connect(m_menuCommands.get(), &MenuCommands::setupDialogRequested, this, &DisplayApplication::showSetupDialog);
    connect(m_menuCommands.get(), &MenuCommands::signOnRequested, this, &DisplayApplication::sendSignOn);
    connect(m_menuCommands.get(), &MenuCommands::exitRequested, this, [this] {
        // The reason is set before closing so that eventFilter can log it.
        m_closeReason = u"\"Exit\" from the menu"_s;
        m_window->close();
    });
    connect(m_menuCommands.get(), &MenuCommands::modesShown, this, [this] {
        if (m_dialog)
            m_dialog->refreshFields();
    });
    showModes();
}

void DisplayApplication::showModes() {
    m_menuCommands->showModes();
}

void DisplayApplication::showSetupDialog() {
    // The dialog comes to the front and stays there; the display gives up staying on top until its
    // next effect step.
    m_window->stopStayingOnTop();
    m_dialog->showNonModal();
}

void DisplayApplication::connectListeners() {
    // Documents keep the order they arrived in, from either port, parsed ahead or not; the control
    // port's captions come as records.
    const auto receive = [this](const auto& document) {
        // One generic lambda serves both signal types. Documents parsed ahead come back through
        // parsed into present, and the rest go straight to present.
        if (m_parsing.parsesAhead(document))
            m_parsing.parse(document);
        else
            present(document);
    };
    connect(&m_feed, &FeedListener::documentReceived, this, receive);
    connect(&m_control, &ControlListener::captionReceived, this, receive);
    connect(&m_parsing, &CaptionParsingThread::parsed, this, &DisplayApplication::present);
    // When feed connections change, parsing in progress and queued captions are dropped.
    connect(&m_feed, &FeedListener::connectionsChanged, this, [this] {
        m_parsing.clear();
        m_window->presenter().clearQueue();
    });
    connect(&m_control, &ControlListener::failureReported, this, &DisplayApplication::showWarning);
}

void DisplayApplication::present(QueuedDocument document) {
    // The warning is written when enqueue reports Overflow::Started. MaxBytes >> 20 gives MiB; for
    // example, 8388608 bytes shows as 8.
    if (m_window->presenter().enqueue(std::move(document)) == CaptionQueue::Overflow::Started)
        logEvent(LogCategory::Warning,
                 u"the caption queue is full (%1 documents or %2 MiB waiting): the oldest "
                 u"waiting captions give way to new ones until it empties"_s.arg(CaptionQueue::MaxDocuments)
                     .arg(CaptionQueue::MaxBytes >> 20));
    m_window->presenter().ShowSurtitle();
}

void DisplayApplication::clearBadSettings() {
    // Only the window's placement, colour, mode and background keys are removed; all other stored
    // settings stay.
    for (const QLatin1StringView name :
         {Names::FormTop, Names::FormLeft, Names::FormHeight, Names::FormWidth, Names::FontColour, Names::FullScreen,
          Names::Transparent, Names::BackgroundImage})
        m_store->remove(name);
    // The removals are written out now, since reportFatal below ends the display.
    m_store->sync();
    // The rest of the start takes the defaults of the values deleted, also from a store that cannot
    // be written.
    m_stored.formTop = StoreDefaults.formTop;
    m_stored.formLeft = StoreDefaults.formLeft;
    m_stored.formHeight = StoreDefaults.formHeight;
    m_stored.formWidth = StoreDefaults.formWidth;
    m_stored.fontColour = StoreDefaults.fontColour;
    m_stored.fullScreen = StoreDefaults.fullScreen;
    m_stored.transparent = StoreDefaults.transparent;
    m_stored.backgroundImage = StoreDefaults.backgroundImage;
    reportFatal(BadSettingsMessage);
}

void DisplayApplication::createSetupDialog() {
    // DisplaySetup receives the geometry switches together with the window, geometry and settings.
    m_displaySetup = std::make_unique<DisplaySetup>(*m_window, *m_geometry, m_settings, m_configuration.geometry);
    m_dialog = std::make_unique<FontSetupDialog>(m_settings, *m_displaySetup, m_queries.colours);
    connect(m_dialog.get(), &FontSetupDialog::applied, this, [this] { m_displaySetup->apply(); });
    connect(m_dialog.get(), &FontSetupDialog::sizeFromLinesRequested, this,
            [this](int height) { m_displaySetup->setSizeFromLines(height); });
}

void DisplayApplication::applyStartSwitches() {
    CommandLineFlags flags;
    ReadParamString(m_configuration.geometry, *m_window, m_settings, flags);
    // With true, the geometry rules keep the position the switches gave.
    m_geometry->keepPositionFromCommandLine(flags.positionFromCommandLine);
    applyFontSwitches(m_configuration.fonts, m_settings);
    // A size from the command line wins over a stored font override.
    if (flags.sizeFromCommandLine)
        m_settings.setFontOverride(false);
    // A font override that is still on, from the store or from the font switches, takes effect
    // through the dialog.
    if (m_settings.FontOverride())
        m_dialog->apply();
    // The dialog's size fields show the stored size; the geometry rules apply the size the window
    // now has, the switches' included.
    m_settings.setSignWidth(m_stored.formWidth);
    m_settings.setSignHeight(m_stored.formHeight);
    m_geometry->setDisplaySize(m_window->deviceSize());
    m_dialog->refreshFields();
}

void DisplayApplication::showWindow() {
    // The window first shows where the border timer would put it: on the chosen monitor with "Fix
    // Top left", and a window stored on a monitor that is no longer there on one that is.
    m_geometry->applyPlacement();
    // A full-screen display is not shown by this call.
    if (!m_geometry->fullScreen())
        m_window->show();
}

void DisplayApplication::sendSignOn() {
    // The frame geometry includes the window's decorations, so the announced size is the outer
    // size.
    const QRect frame = m_window->deviceFrameGeometry();
    // Bound to one address, the display announces itself only where it can be reached.
    QList<SignOnAdapter> adapters = m_queries.adapters.signOnAdapters();
    const ListenOptions& listen = m_configuration.listen;
    if (!listen.listensOnEveryAddress())
        adapters = AdaptersHolding(adapters, listen.listenAddress);
    // The feed port as configured (the system's choice for 0 is not announced).
    const quint16 feedPort = m_configuration.feedPort.number().value_or(0);
    const int sent = SendSignOn(adapters, {feedPort, GetAppVersionStr(), frame.width(), frame.height(), MachinePcId()});
    logEvent(LogCategory::SignOn, u"sent to port %2, datagrams: %1 (feed port %3, window %4 x %5)"_s.arg(sent)
                                      .arg(SignOnPort)
                                      .arg(feedPort)
                                      .arg(frame.width())
                                      .arg(frame.height()));
}

void DisplayApplication::startWebMonitor() {
    const ConfiguredPort& port = m_configuration.webPort;
    const std::optional<quint16> number = port.number();
    // Comparing the optional with 0 is true only when it holds 0, so web port "0" turns the
    // monitor off without a message; an empty optional falls through to the warning.
    if (number == 0)
        return;
    if (!number) {
        logEvent(LogCategory::Warning,
                 u"the web port \"%1\" is no port number: the web monitor is off"_s.arg(port.text()));
        return;
    }
    const ListenOptions& listen = m_configuration.listen;
    m_monitor = std::make_unique<DisplayMonitor>(DisplayMonitor::Parts{
        *m_window, *m_geometry, m_controlAnswers, m_events ? &m_events->log() : nullptr, m_control});
    m_monitor->watch(m_feed, m_control);
    m_monitor->allowControl(m_configuration.webToken);
    connect(&m_monitor->monitor(), &WebMonitor::logLine, this,
            [this](const QString& line) { logEvent(LogCategory::Web, line); });
    // The same addresses and peers as the feed and control ports.
    m_monitor->monitor().setAllowedPeers(listen.allowedPeers);
    if (m_events)
        connect(&m_monitor->monitor(), &WebMonitor::peerRefused, m_events.get(), &DisplayEvents::peerRefused);
    if (!m_monitor->listen(listen.listenAddress, *number)) {
        logEvent(LogCategory::Warning, u"the web monitor cannot listen on port %1 (%2): it is off"_s.arg(*number).arg(
                                           m_monitor->errorString()));
        // Resetting the monitor makes webPort() return 0.
        m_monitor.reset();
        return;
    }
    logEvent(LogCategory::Web,
             u"web monitor listening on port %1 of %3: http://<address>:%1/ (control %2)"_s.arg(m_monitor->port())
                 .arg(m_monitor->monitor().controlAllowed() ? u"with the web token"_s : u"off: no web token"_s,
                      listen.listenDescription()));
}

bool DisplayApplication::saveToStore() {
    return m_settingsCommands->saveToStore();
}

void DisplayApplication::showWarning(const QString& message) {
    // Not modal: the display goes on showing captions while the message waits for the operator.
    auto* box = new QMessageBox(QMessageBox::Warning, QApplication::applicationName(), message);
    // The box has no parent and deletes itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
    lastWarning = message;
}

void DisplayApplication::reportFatal(const QString& message) {
    m_failed = true;
    logEvent(LogCategory::Stop, message);
    // Under the offscreen platform, the exit is posted so that it runs once the event loop is
    // running.
    if (QGuiApplication::platformName() == u"offscreen") {
        // Headless, nobody can read a message box: standard error is where the message goes.
        QTimer::singleShot(0, qApp, [] { QApplication::exit(FatalExitStatus); });
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Critical, QApplication::applicationName(), message);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Any closing of the box ends the process with FatalExitStatus, including the close the timer
    // makes after 10 seconds.
    connect(box, &QMessageBox::finished, qApp, [] { QApplication::exit(FatalExitStatus); });
    QTimer::singleShot(FatalMessageMilliseconds, box, &QMessageBox::close);
    box->show();
}

bool DisplayApplication::eventFilter(QObject* watched, QEvent* event) {
    // Other objects and other event types go to the base class.
    if (watched != m_window.get() || event->type() != QEvent::Close)
        return QObject::eventFilter(watched, event);
    // After a failure or a termination signal, the close goes ahead without the question and
    // without the "display ends" line.
    if (m_failed || m_quittingWithoutQuestion || askToClose()) {
        if (!m_failed && !m_quittingWithoutQuestion)
            logEvent(LogCategory::Stop,
                     (m_closeReason.isEmpty() ? u"the window was closed"_s : m_closeReason) + u": the display ends"_s);
        m_window->stopAnimation();
        // The exit comes after this display may be gone: it carries its status, not the display.
        const int status = m_failed ? FatalExitStatus : 0;
        QTimer::singleShot(0, qApp, [status] { QApplication::exit(status); });
        // Returning false lets the close proceed.
        return false;
    }
    // The reason is cleared so a later close is not logged with it; the ignored event keeps the
    // window open.
    m_closeReason.clear();
    event->ignore();
    return true;
}

bool DisplayApplication::askToClose() {
    QMessageBox question(QMessageBox::Question, QApplication::applicationName(),
                         u"Exiting program, save the settings?"_s,
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect monitor = screen->geometry();
        // For example, on a 1920 x 1080 primary screen at (0, 0), the question is moved to (1280,
        // 720).
        question.move(monitor.left() + monitor.width() * 2 / 3, monitor.top() + monitor.height() * 2 / 3);
    }
    switch (question.exec()) {
    case QMessageBox::Yes:
        return saveToStore(); // settings that could not be saved keep the display running
    case QMessageBox::No:
        return true;
    default:
        // Cancel, or closing the box, keeps the display running.
        return false;
    }
}

void DisplayApplication::quitOnTerminationSignals() {
    // The signal handler object is parented to this display and ends with it.
    connect(new TerminationSignals(this), &TerminationSignals::received, this, [this](int signalNumber) {
        logEvent(LogCategory::Stop, u"SIG%1 received: the display ends without the save question"_s.arg(
                                        QLatin1StringView(sigabbrev_np(signalNumber))));
        // This is set before close(), so eventFilter skips the question.
        m_quittingWithoutQuestion = true;
        if (m_window)
            m_window->close();
        QApplication::exit(m_failed ? FatalExitStatus : 0);
    });
}

void DisplayApplication::setEventLog(EventLog& log) {
    // Any log set earlier is replaced.
    m_events = std::make_unique<DisplayEvents>(log);
}

void DisplayApplication::logEvent(LogCategory category, const QString& text) {
    if (m_events)
        m_events->write(category, text);
}

void DisplayApplication::connectEventLog() {
    // Without a log, nothing is watched or connected.
    if (!m_events)
        return;
    m_events->watch(m_feed, m_control);
    m_window->presenter().setEvents(m_events.get());
    connect(m_settingsCommands.get(), &SettingsCommands::saved, m_events.get(),
            [this](const QString& where) { logEvent(LogCategory::Settings, u"saved to \"%1\""_s.arg(where)); });
    connect(m_settingsCommands.get(), &SettingsCommands::loaded, m_events.get(), [this](const QString& fileName) {
        logEvent(LogCategory::Settings, u"loaded from \"%1\""_s.arg(fileName));
    });
    connect(m_settingsCommands.get(), &SettingsCommands::warning, m_events.get(),
            [this](const QString& message) { logEvent(LogCategory::Warning, message); });
    logEvent(LogCategory::Start,
             u"veltrinox-lcd %1 starting; settings store \"%2\""_s.arg(GetAppVersionStr(), m_store->fileName()));
    if (!m_platformNote.isEmpty())
        logEvent(LogCategory::Start, m_platformNote);
    for (const QScreen* screen : QGuiApplication::screens()) {
        // Monitor geometry is logged in device pixels, like the window figures.
        const QRect area = deviceGeometry(*screen);
        logEvent(LogCategory::Start, u"monitor \"%1\" %2 x %3 at (%4, %5)%6"_s.arg(screen->name())
                                         .arg(area.width())
                                         .arg(area.height())
                                         .arg(area.x())
                                         .arg(area.y())
                                         .arg(screen == QGuiApplication::primaryScreen() ? u", primary"_s : QString()));
    }
}

QString DisplayApplication::windowPlacementText() const {
    const QRect frame = m_window->deviceFrameGeometry();
    return u"window %1 x %2 at (%3, %4) on monitor \"%5\""_s.arg(frame.width())
        .arg(frame.height())
        .arg(frame.x())
        .arg(frame.y())
        .arg(m_geometry->monitorName());
}

void DisplayApplication::logStartUp() {
    const ListenOptions& listen = m_configuration.listen;
    const QString network = u"feed port %1, control port %2 on "_s.arg(m_feed.port()).arg(m_control.port()) +
                            listen.listenDescription() + u", allowed controllers: "_s +
                            listen.allowedPeers.description();
    const QString& name = m_configuration.instanceName;
    const QString instance = name.isEmpty() ? u"no instance name"_s : u"instance \""_s + name + u'"';
    // Mode texts begin with a comma and are empty when a mode is off.
    const QString modes = (m_geometry->fullScreen() ? u", full screen"_s : QString()) +
                          (m_window->transparentMode() ? u", transparent"_s : QString());
    logEvent(LogCategory::Start,
             u"running: "_s + network + u", "_s + instance + u"; "_s + windowPlacementText() + modes);
    // Monitors that come and go (a projector switched on after the PC) move the window: the log says
    // where it went once the window manager has placed it.
    const auto monitorsChanged = [this](QScreen* screen, const QString& change) {
        const QString name = screen->name();
        QTimer::singleShot(MonitorChangeLogMilliseconds, this, [this, name, change] {
            logEvent(LogCategory::Start, u"monitor \""_s + name + u"\" "_s + change + u": "_s + windowPlacementText());
        });
    };
    connect(qGuiApp, &QGuiApplication::screenAdded, this,
            [monitorsChanged](QScreen* screen) { monitorsChanged(screen, u"connected"_s); });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this,
            [monitorsChanged](QScreen* screen) { monitorsChanged(screen, u"disconnected"_s); });
}
