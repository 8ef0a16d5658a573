// How long Kelbo's quit takes with the change log open: Kelbo started as main starts it, in a home of its
// own, Help > Change Log chosen through its menu item, the helper's window shown, then Kelbo quits as File >
// Quit quits it. Timed from the quit to the end of the application object, with the helper as it is
// ("answering") and stopped by SIGSTOP ("stopped"): a helper that does not answer is killed once its grace
// has passed. Prints the median of the runs (first argument, default 5) for each, each run a process of its
// own, and exits 1 when a quit left the helper running. Runs on the Qt platform of its environment:
// offscreen, or X11 through bench/on-x11.sh.
#include "../BenchHome.h"
#include "../ChildProcesses.h"
#include "app/App.h"
#include "app/MainMenuBar.h"
#include "platform/Platform.h"
#include "platform/linux/LinuxPlatform.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 60000;


bool hasShownWindow(qint64 pid)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    QProcess p;
    p.start("xdotool", { "search", "--onlyvisible", "--pid", QString::number(pid) });
    return p.waitForFinished(kWaitMs) && p.exitCode() == 0 && !p.readAllStandardOutput().trimmed().isEmpty();
}

bool runs(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0;
}

// One Kelbo with the change log open, quit; the quit's time in ms, or -1 when the helper outlived it.
double quitOnce(int argc, char** argv, bool stopHelper)
{
    QTemporaryDir home;
    enterHomeOfItsOwn(home.path(), "kelbo-bench-changelog-quit-" + QString::number(::getpid()));
    qint64 helper = 0;
    QElapsedTimer quit;
    {
        App app(argc, argv);
        LinuxPlatform::install();
        app._EarlyStartup();
        QTimer::singleShot(0, &app, [&] {
            app._FinishLaunching();
            MainMenuBar::MainMenuBar()->item(QStringLiteral("HelpChangeLog"))->trigger();
            QDeadlineTimer deadline(kWaitMs);
            while (!deadline.hasExpired() && !(helper && hasShownWindow(helper))) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                helper = children().value(0);
            }
            // No helper (it did not start): pid 0 would stop the whole process group.
            if (stopHelper && helper > 0)
                ::kill(pid_t(helper), SIGSTOP);
            quit.start();
            MainMenuBar::MainMenuBar()->choose(QStringLiteral("FileQuit"));
        });
        app.exec();
        Platform::reset();
    }
    const double ms = quit.nsecsElapsed() / 1e6;
    if (helper && runs(helper)) {
        ::kill(pid_t(helper), SIGKILL);
        return -1;
    }
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--once") {
        const double ms = quitOnce(1, argv, QByteArray(argv[2]) == "stopped");
        std::printf("%.1f\n", ms);
        return ms < 0 ? 1 : 0;
    }
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    int rc = 0;
    for (const char* mode : { "answering", "stopped" }) {
        QList<double> times;
        for (int i = 0; i < count; ++i) {
            QProcess once;
            once.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            once.start(QString::fromLocal8Bit(argv[0]), { "--once", mode });
            if (!once.waitForFinished(kWaitMs) || once.exitCode() != 0) {
                std::fprintf(stderr, "a quit with the helper %s left it running or failed\n", mode);
                rc = 1;
                continue;
            }
            times << once.readAllStandardOutput().trimmed().toDouble();
        }
        if (times.isEmpty())
            continue;
        std::sort(times.begin(), times.end());
        std::printf("quit with the helper %s: median %.0f ms (%.0f-%.0f ms over %lld runs)\n", mode,
                    times.at(times.size() / 2), times.first(), times.last(), qint64(times.size()));
    }
    return rc;
}
