/*
 * Runs Kelbo and illustrator-standin copies in a real X11 session for end-to-end tests, with
 * openbox as the window manager and xdotool to find, activate and measure windows and to type
 * keys. SetUp skips when either tool is missing and requires the xcb platform. It then starts
 * openbox, waits for the end of its start-up, and prepares the session environment and a copy of
 * the demo installation. Helpers read /proc for process state and children. TearDown stops Kelbo,
 * then ai and other, and openbox last.
 */
#include "support/X11Session.h"

#include "support/TestTimeouts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace kelbotest {

namespace {

const QString kProgram = QStringLiteral(KELBO_BUILD_DIR "/Kelbo.app/Contents/MacOS/Kelbo");

} // namespace

int programWaitMs()
{
    // Sixty seconds, stretched by the time-out factor: factor 2 gives 120000 ms.
    return scaledTimeout(60000);
}

bool processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // A pid of 0 or below never counts as running, and a missing /proc entry means the process has
    // ended.
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    // The state follows the name, which may hold spaces.
    const QByteArray text = stat.readAll();
    // For "12 (a b) Z 1", the last ')' is at 7, so the state byte is at 9. A zombie, ended but not
    // yet reaped, counts as not running.
    return text.mid(text.lastIndexOf(')') + 2, 1) != "Z";
}

std::optional<QString> run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // A time-out, a crash or a non-zero exit all give nullopt, and standard error is never read.
    if (!p.waitForFinished(programWaitMs()) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList xdotoolSearch(const QStringList& args)
{
    // A window destroyed while xdotool looks at it ends xdotool with an X error, as if nothing matched:
    // only a search that ran to its end says what is on screen.
    for (int attempt = 0;; ++attempt) {
        QProcess p;
        p.start("xdotool", QStringList { "search" } + args);
        // A time-out or a crash ends the search at once with an empty list and no retry.
        if (!p.waitForFinished(programWaitMs()) || p.exitStatus() != QProcess::NormalExit)
            return {};
        if (p.exitCode() == 0)
            return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // There are at most five runs: a retry happens only when standard error reports an X
        // error, and any other failure is final.
        if (attempt == 4 || !p.readAllStandardError().contains("X Error"))
            return {};
    }
}

QRect windowGeometry(const QString& window)
{
    const std::optional<QString> out = run("xdotool", { "getwindowgeometry", "--shell", window });
    if (!out)
        return {};
    QHash<QString, int> v;
    for (const QString& line : out->split('\n', Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf('=');
        // eq > 0 skips lines without '=' and lines with an empty key. Keys that are missing read
        // as 0, so a failed run yields an empty QRect.
        if (eq > 0)
            v.insert(line.left(eq), line.mid(eq + 1).toInt());
    }
    return QRect(v.value("X"), v.value("Y"), v.value("WIDTH"), v.value("HEIGHT"));
}

void stopProgram(QProcess& p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    // Terminate first, then kill after programWaitMs; the outcome of the last wait is not checked.
    if (!p.waitForFinished(programWaitMs())) {
        p.kill();
        p.waitForFinished(programWaitMs());
    }
}

bool staysTrue(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer t;
    t.start();
    // The condition is polled every 50 ms. It is checked at least once when ms is positive, while
    // an ms of 0 or less returns true without checking it.
    while (t.elapsed() < ms) {
        if (!condition())
            return false;
        QTest::qWait(50);
    }
    return true;
}

QRect settledGeometry(const std::function<QString()>& find, QString* window)
{
    QString id;
    QRect seen;
    const auto look = [&] {
        id = find();
        seen = id.isEmpty() ? QRect() : windowGeometry(id);
    };
    // A window counts as settled when it is found with a non-empty geometry that keeps the same id
    // and rectangle for 300 ms; until then polling goes on, up to programWaitMs.
    [[maybe_unused]] const bool settled = QTest::qWaitFor(
        [&] {
            look();
            const QString firstId = id;
            const QRect first = seen;
            return !first.isEmpty()
                && staysTrue(
                    [&] {
                        look();
                        return id == firstId && seen == first;
                    },
                    300);
        },
        programWaitMs());
    // The id and geometry seen last are returned whether or not they settled, and an empty QRect
    // comes back when nothing was found.
    if (window)
        *window = id;
    return seen;
}

void startWindowManager(QProcess& wm)
{
    // openbox names itself on the root window and sets the work area there early in its start-up, but a
    // window mapped before that start-up ends can be missed by it for good. What it runs for --startup runs
    // at that end.
    QTemporaryDir marks;
    ASSERT_TRUE(marks.isValid());
    // The marks folder is removed when this function returns; it only needs to last until the wait
    // below is over.
    const QString ready = marks.filePath("ready");
    wm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    wm.start("openbox", { "--sm-disable", "--startup", "touch '" + ready + "'" });
    ASSERT_TRUE(wm.waitForStarted(programWaitMs()));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QFileInfo::exists(ready) || wm.state() == QProcess::NotRunning; }, programWaitMs()));
    ASSERT_EQ(wm.state(), QProcess::Running) << "the window manager did not start";
}

void X11Session::SetUp()
{
    // GTEST_SKIP returns from SetUp, so nothing below runs when a tool is missing.
    for (const char* tool : { "xdotool", "openbox" })
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    ASSERT_TRUE(home.isValid() && work.isValid());
    // The ASSERTs inside startWindowManager return only from that function, so their failure must
    // be checked again here.
    ASSERT_NO_FATAL_FAILURE(startWindowManager(wm));

    env = sessionEnvironment(home.path(), "xcb");
    kelboFolder = home.filePath(".local/share/Velmora/Kelbo");
    const DemoInstallation demo = copyDemoInstallation(work.path());
    bundle = demo.bundle;
    scripts = demo.scripts;
    aiLog = work.filePath("illustrator.log");
}

void X11Session::TearDown()
{
    stopProgram(kelbo);
    ai.stop();
    other.stop();
    stopProgram(wm);
}

bool X11Session::launchKelbo()
{
    kelbo.setProcessEnvironment(env);
    kelbo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    kelbo.start(kProgram, {});
    return kelbo.waitForStarted(kWait);
}

void X11Session::startKelbo()
{
    ASSERT_TRUE(launchKelbo());
    // Kelbo's settings folder appearing is taken as a sign that its start-up got far enough.
    ASSERT_TRUE(waitForSettingsFolder());
}

bool X11Session::waitForSettingsFolder() const
{
    return QTest::qWaitFor([&] { return QFileInfo(kelboFolder).isDir(); }, kWait);
}

QString X11Session::startStandin(StandinIllustrator& p, const QString& bundlePath, const QString& bundleId,
                                 const QString& log)
{
    EXPECT_TRUE(p.start(env, bundlePath, log, bundleId));
    return standinWindow(p, bundlePath);
}

QString X11Session::standinWindow(const StandinIllustrator& p, const QString& bundlePath) const
{
    const QString title = QFileInfo(bundlePath).completeBaseName() + " (stand-in)";
    QString window;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            window = xdotoolSearch({ "--onlyvisible", "--pid", QString::number(p.process().processId()),
                                     "--name", title })
                         .value(0);
            return !window.isEmpty();
        },
        kWait))
        << title.toStdString() << ": the stand-in "
        << (p.process().state() == QProcess::Running ? "runs" : "has ended") << ", its windows: "
        << xdotoolSearch({ "--pid", QString::number(p.process().processId()) }).join(",").toStdString()
        << "; the window manager " << (wm.state() == QProcess::Running ? "runs" : "has ended");
    return window;
}

void X11Session::activate(const QString& window)
{
    // With --sync, xdotool returns only once the window is active.
    EXPECT_TRUE(run("xdotool", { "windowactivate", "--sync", window })) << "window " << window.toStdString();
}

void X11Session::key(const QString& keys)
{
    // keys is split on spaces into separate key arguments, for example "ctrl+a Return", and
    // --clearmodifiers keeps modifiers already held from mixing in.
    EXPECT_TRUE(run("xdotool", QStringList { "key", "--clearmodifiers" } + keys.split(' ')));
}

QList<qint64> childProcesses(qint64 pid)
{
    QList<qint64> children;
    // Every thread of pid has its own children list in /proc, so all of them are read; an
    // unreadable one is skipped.
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks.filePath(task + "/children"));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // simplified() folds the trailing space and newline, so only an empty file leaves an empty
        // item, and that item is skipped.
        for (const QByteArray& child : file.readAll().simplified().split(' '))
            if (!child.isEmpty())
                children << child.toLongLong();
    }
    return children;
}

QStringList X11Session::visibleKelboWindows(const QString& namePattern) const
{
    QStringList windows;
    // The change log's window is Kelbo's too, shown by a helper process of its own.
    const QList<qint64> pids = QList<qint64> { kelbo.processId() } + childProcesses(kelbo.processId());
    for (const qint64 pid : pids) {
        // A Kelbo that was never started or has ended has pid 0 and is skipped.
        if (pid <= 0)
            continue;
        QStringList args { "--onlyvisible", "--pid", QString::number(pid) };
        // xdotool matches any one condition unless told to match them all.
        if (!namePattern.isEmpty())
            args << "--all"
                 << "--name" << namePattern;
        windows += xdotoolSearch(args);
    }
    return windows;
}

} // namespace kelbotest
