/*
 * Starts the display process. The allocator is set up first, then any information request is
 * answered without starting, and the instance name and start configuration are read and checked.
 * The Qt platform is chosen next, and only then are the QApplication, the event log and the
 * DisplayApplication created. Each failure before the application exists prints one prefixed line
 * on stderr and returns its exit status. Readiness is announced through ServiceNotifier only when
 * start() succeeds; the event loop runs either way.
 */
#include "DisplayApplication.h"
#include "app/configuration/InformationRequest.h"
#include "app/configuration/SettingsStore.h"
#include "app/configuration/StartConfiguration.h"
#include "app/eventlog/EventLog.h"
#include "app/process/AllocatorSetup.h"
#include "app/process/IdleMemoryReturn.h"
#include "app/process/PlatformChoice.h"
#include "app/process/ServiceNotifier.h"

#include <QApplication>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Every controller connection takes a file descriptor: a display on a busy venue network takes as
// many as the system lets it, rather than the small default meant for interactive programs.
void raiseDescriptorLimit() {
    rlimit limit{};
    // Only the soft limit is raised, and only up to the hard limit; a failed query or set leaves
    // the limit as it was.
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

// veltrinox-lcd: the surtitle display.
int main(int argc, char* argv[]) {
    // The allocator is set up before the parameters or any Qt object are built.
    StartWithHugePagesForLargeBlocks(argv);
    KeepAllocationsInOneArena();
    QStringList parameters;
    for (int i = 0; i < argc; ++i)
        parameters.append(QString::fromLocal8Bit(argv[i]));
    if (const auto answer = AnswerInformationRequest(parameters, QStringLiteral(VELTRINOX_VERSION))) {
        std::fputs(answer->output.toLocal8Bit().constData(), stdout);
        std::fputs(answer->error.toLocal8Bit().constData(), stderr);
        return answer->exitStatus;
    }
    // The configuration is read once, here; a bad name, listen address or allow list ends the start
    // before anything is shown or opened.
    const CommandLine commandLine(parameters);
    const InstanceNameRead instance = ReadInstanceName(commandLine);
    if (instance.error) {
        std::fprintf(stderr, "veltrinox-lcd: %s\n", instance.error->toLocal8Bit().constData());
        return BadStartOptionStatus;
    }
    std::unique_ptr<SettingsStore> store = SettingsStore::forInstance(instance.name);
    StartConfigurationRead configuration = ReadStartConfiguration(commandLine, instance.name, *store);
    if (configuration.error) {
        std::fprintf(stderr, "veltrinox-lcd: %s\n", configuration.error->toLocal8Bit().constData());
        return BadStartOptionStatus;
    }

    const PlatformChoice platform = ChoosePlatform(CurrentDisplayEnvironment(parameters));
    if (platform.kind == PlatformChoice::Kind::NoDisplayServer) {
        std::fprintf(stderr, "veltrinox-lcd: %s\n", platform.note.toLocal8Bit().constData());
        return DisplayApplication::FatalExitStatus;
    }
    // Set before the QApplication is constructed, which is when Qt reads it to pick the platform
    // plugin.
    if (!platform.platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform.platform);
    raiseDescriptorLimit();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltrinox LCD output."));
    QApplication::setApplicationVersion(QStringLiteral(VELTRINOX_VERSION));
    // Closing the last window does not by itself quit; the process ends when the event loop is
    // told to quit.
    QApplication::setQuitOnLastWindowClosed(false);

    EventLog eventLog(STDERR_FILENO, configuration.configuration.logFile);
    eventLog.setTag(instance.name);
    DisplayApplication display(std::move(configuration.configuration), std::move(store));
    display.setEventLog(eventLog);
    display.setPlatformNote(platform.note);
    display.quitOnTerminationSignals();
    ServiceNotifier service;
    if (display.start())
        service.notifyReady();
    // Constructed after start() and kept until exec() returns, so it covers the whole running
    // period.
    const IdleMemoryReturn memory(display.window().presenter());
    return QApplication::exec();
}
