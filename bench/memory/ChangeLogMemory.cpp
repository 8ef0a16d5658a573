// Kelbo's own resident memory before and after the change log was opened and closed once: Kelbo started as
// main starts it, in a home of its own, then Help > Change Log chosen through its menu item. Prints VmRSS
// (freed memory handed back to the system before each reading) at rest, with the window open and after it
// closed; exits 1 when what stays after closing exceeds the budget (MB, first argument, default 2). The
// second argument is how long the window is left open to load its page (ms, default 5000).
//
// The window may be Kelbo's own or another process's that Kelbo starts: only Kelbo's memory is measured.
// Kelbo's own window is closed as its close button closes it; another process's through the window manager
// (Alt+F4 under openbox, on X11), or by ending that process where there is no display.
// Runs on the Qt platform of its environment: offscreen, or X11 through bench/on-x11.sh.
#include "../BenchHome.h"
#include "../ChildProcesses.h"
#include "MemoryBench.h"
#include "app/App.h"
#include "app/MainMenuBar.h"
#include "platform/Platform.h"
#include "platform/linux/LinuxPlatform.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 60000;

// Events handled for that long: the page loads, deferred deletions run.
void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool waitFor(const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(kWaitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The change-log window when it is Kelbo's own and shown.
QWidget* ownChangeLogWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("ChangeLogWindow") && w->isVisible())
            return w;
    return nullptr;
}


std::optional<QString> run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(kWaitMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The shown X11 windows of a process.
QStringList shownWindows(qint64 pid)
{
    return run("xdotool", { "search", "--onlyvisible", "--pid", QString::number(pid) })
        .value_or(QString())
        .split('\n', Qt::SkipEmptyParts);
}

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    enterHomeOfItsOwn(home.path(), "kelbo-bench-changelog-memory-" + QString::number(::getpid()));
    App app(argc, argv);
    LinuxPlatform::install();
    const double budget = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 2.0;
    const int openMs = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5000;

    app._EarlyStartup();
    int rc = 1;
    QTimer::singleShot(0, &app, [&] {
        app._FinishLaunching();
        settle(1000);
        const QList<qint64> before = children();
        const double atRest = trimmedResidentMegabytes();
        const QString atRestFigures = processFigures();

        QAction* item = MainMenuBar::MainMenuBar()->item(QStringLiteral("HelpChangeLog"));
        if (!item) {
            std::fprintf(stderr, "no Help > Change Log item\n");
            QCoreApplication::exit(0);
            return;
        }
        item->trigger();
        // Kelbo's own window, or the shown window of a process it started.
        QPointer<QWidget> own;
        qint64 helper = 0;
        QString helperWindow;
        const bool shown = waitFor([&] {
            own = ownChangeLogWindow();
            if (own)
                return true;
            for (const qint64 pid : children()) {
                if (before.contains(pid))
                    continue;
                helper = pid;
                if (!onX11())
                    return true;
                helperWindow = shownWindows(pid).value(0);
                if (!helperWindow.isEmpty())
                    return true;
            }
            return false;
        });
        if (!shown) {
            std::fprintf(stderr, "the change log did not show\n");
            QCoreApplication::exit(0);
            return;
        }
        const bool inKelbo = own;
        settle(openMs);
        const double open = trimmedResidentMegabytes();
        const QString openFigures = processFigures();

        if (own) {
            own->close();
        } else if (!helperWindow.isEmpty()) {
            run("xdotool", { "windowactivate", "--sync", helperWindow });
            run("xdotool", { "key", "alt+F4" });
        } else {
            ::kill(pid_t(helper), SIGTERM);
        }
        if (!waitFor(
                [&] { return !own && !ownChangeLogWindow() && (!helper || !children().contains(helper)); })) {
            std::fprintf(stderr, "the change log did not close\n");
            QCoreApplication::exit(0);
            return;
        }
        settle(1000);
        const double closed = trimmedResidentMegabytes();
        std::printf("%s, change log %s\nat rest: %s\nopen:    %s\nclosed:  %s\n"
                    "resident at rest %.1f MB, open %.1f MB, closed %.1f MB: %+.2f MB (budget %.1f MB)\n",
                    qPrintable(QGuiApplication::platformName()),
                    inKelbo ? "in Kelbo's process" : "in a process of its own", qPrintable(atRestFigures),
                    qPrintable(openFigures), qPrintable(processFigures()), atRest, open, closed,
                    closed - atRest, budget);
        rc = closed - atRest > budget ? 1 : 0;
        QCoreApplication::exit(0);
    });
    app.exec();
    Platform::reset();
    return rc;
}
