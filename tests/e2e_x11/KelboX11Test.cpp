// The real Kelbo and a stand-in Illustrator as separate programs on a real X server with a window manager:
// focus moved by the window manager, keys typed into the X server, the X clipboard read by Kelbo.
#include "platform/linux/LinuxAliasRecords.h"

#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "support/StandinLog.h"

namespace {

constexpr int kWait = 60000; // a loaded machine starts a Qt program slowly

const QString kProgram = QStringLiteral(KELBO_BUILD_DIR "/Kelbo.app/Contents/MacOS/Kelbo");
const QString kDemo = QStringLiteral(KELBO_SOURCE_DIR "/standin/demo");

// Runs a helper to its end; its standard output, or none when it failed.
std::optional<QString> run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(kWait) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList xdotoolSearch(const QStringList& args)
{
    const std::optional<QString> out = run("xdotool", QStringList { "search" } + args);
    return out ? out->split('\n', Qt::SkipEmptyParts) : QStringList();
}

void copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString target = to + "/" + QDir(from).relativeFilePath(info.filePath());
        if (info.isDir())
            QDir().mkpath(target);
        else
            QFile::copy(info.filePath(), target);
    }
}

using kelbotest::readLog;

void stop(QProcess& p, const QByteArray& quitLine = {})
{
    if (p.state() == QProcess::NotRunning)
        return;
    if (!quitLine.isEmpty()) {
        p.write(quitLine);
        if (p.waitForFinished(5000))
            return;
    }
    p.terminate();
    if (!p.waitForFinished(kWait)) {
        p.kill();
        p.waitForFinished(kWait);
    }
}

class KelboX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* tool : { "xdotool", "openbox" })
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ASSERT_TRUE(home.isValid() && work.isValid());

        // A window manager moves the focus as a desktop does; it says so on the root window once it runs.
        wm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        wm.start("openbox", { "--sm-disable" });
        ASSERT_TRUE(wm.waitForStarted(kWait));
        ASSERT_TRUE(QTest::qWaitFor(
            [] {
                const auto out = run("xprop", { "-root", "_NET_SUPPORTING_WM_CHECK" });
                return out && out->contains("window id");
            },
            kWait));

        env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
        env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("KELBO_STANDIN_WORKSPACE", "kelbo-x11-" + QFileInfo(home.path()).fileName());
        env.insert("PATH", QStringLiteral(KELBO_STANDIN_BIN_DIR) + ":" + env.value("PATH"));
        kelboFolder = home.filePath(".local/share/Velmora/Kelbo");

        copyTree(kDemo, work.path());
        base = work.filePath("Adobe Illustrator 2025");
        bundle = base + "/Adobe Illustrator 2025.app";
        scripts = base + "/Presets.localized/en_US/Scripts";
        aiLog = work.filePath("illustrator.log");
    }
    void TearDown() override
    {
        stop(kelbo);
        stop(ai, "quit\n");
        stop(other, "quit\n");
        stop(wm);
    }

    void startKelbo()
    {
        kelbo.setProcessEnvironment(env);
        kelbo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        kelbo.start(kProgram, {});
        ASSERT_TRUE(kelbo.waitForStarted(kWait));
        // The settings folder appears while start-up loads the settings.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(kelboFolder).isDir(); }, kWait));
    }
    // A stand-in application and its top-level window.
    QString startStandin(QProcess& p, const QString& bundlePath, const QString& bundleId, const QString& log)
    {
        QDir().mkpath(bundlePath + "/Contents");
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(KELBO_STANDIN_BIN_DIR "/illustrator-standin",
                { "--bundle", bundlePath, "--bundle-id", bundleId, "--log", log });
        EXPECT_TRUE(p.waitForStarted(kWait));
        const QString title = QFileInfo(bundlePath).completeBaseName() + " (stand-in)";
        QString window;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QStringList found = xdotoolSearch({ "--onlyvisible", "--pid",
                                                          QString::number(p.processId()), "--name", title });
                window = found.value(0);
                return !window.isEmpty();
            },
            kWait))
            << title.toStdString();
        return window;
    }
    void activate(const QString& window)
    {
        EXPECT_TRUE(run("xdotool", { "windowactivate", "--sync", window }))
            << "window " << window.toStdString();
    }
    void key(const QString& keys) { EXPECT_TRUE(run("xdotool", { "key", "--clearmodifiers", keys })); }

    // Kelbo's panel, as the X server shows it: a visible window of Kelbo's named "Script".
    QString visiblePanel() const
    {
        return xdotoolSearch({ "--onlyvisible", "--pid", QString::number(kelbo.processId()), "--name", "^Script$" })
            .value(0);
    }
    bool panelShown() const { return !visiblePanel().isEmpty(); }
    // What the X server shows of Kelbo, for a failure's message.
    std::string kelboWindows() const
    {
        QStringList out;
        for (const QString& w : xdotoolSearch({ "--pid", QString::number(kelbo.processId()) }))
            out << w + " " + run("xdotool", { "getwindowname", w }).value_or("?").trimmed();
        return out.join(", ").toStdString();
    }
    QString ops() const
    {
        QFile f(aiLog);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("(no log)");
    }
    // Stays true for a while: a negative can only be watched, not waited for.
    bool panelStaysShown(int ms) const
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (!panelShown())
                return false;
            QTest::qWait(50);
        }
        return true;
    }

    QTemporaryDir home;
    QTemporaryDir work;
    QProcessEnvironment env;
    QString kelboFolder, base, bundle, scripts, aiLog;
    QProcess wm, kelbo, ai, other;
};

} // namespace

TEST_F(KelboX11, PanelFollowsTheFocusAndTheDefaultHotkeysActOnce)
{
    startKelbo();
    const QString aiWindow = startStandin(ai, bundle, "com.adobe.illustrator", aiLog);
    ASSERT_FALSE(aiWindow.isEmpty());
    // The document's first word selected, long before the paste asks for it.
    ai.write("select 0 10\n"); // "Untitled-1"
    ASSERT_TRUE(ai.waitForBytesWritten(kWait));

    // The panel comes with Illustrator's focus and goes with it. The window manager focuses a new window,
    // so starting another application is the first switch away.
    activate(aiWindow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panelShown(); }, kWait))
        << "panel shown for Illustrator; Kelbo's windows: " << kelboWindows();
    const QString notesWindow =
        startStandin(other, work.filePath("Notes/Notes.app"), "com.example.notes", work.filePath("notes.log"));
    ASSERT_FALSE(notesWindow.isEmpty());
    activate(notesWindow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panelShown(); }, kWait)) << "panel hidden for another app";
    activate(aiWindow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panelShown(); }, kWait)) << "panel back with Illustrator";
    activate(notesWindow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panelShown(); }, kWait)) << "hidden again";
    activate(aiWindow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panelShown(); }, kWait)) << "and back again";

    // A click on the panel is no switch away from Illustrator.
    const QString panel = visiblePanel();
    EXPECT_TRUE(run("xdotool", { "mousemove", "--window", panel, "20", "40", "click", "1" }));
    EXPECT_TRUE(panelStaysShown(1500)) << "the panel stays after a click on it";

    // Show/Hide Script Panel: one press hides, the next shows (a press acting twice would leave it as it was).
    activate(aiWindow);
    key("super+alt+F11");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panelShown(); }, kWait)) << "hidden by the hotkey";
    key("super+alt+F11");
    ASSERT_TRUE(QTest::qWaitFor([&] { return panelShown(); }, kWait)) << "shown by the hotkey";

    // Paste Plain Text: the X clipboard goes into the stand-in's document at its selection, once.
    const QString text = QStringLiteral("Plain from the X clipboard");
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    activate(aiWindow);
    key("alt+v");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !readLog(aiLog, "event", "document").isEmpty(); }, kWait))
        << "the paste reached the stand-in; its requests: " << ops().toStdString();
    const QList<QJsonObject> documents = readLog(aiLog, "event", "document");
    EXPECT_TRUE(documents.last().value("text").toString().startsWith(text + "\n")) <<
        documents.last().value("text").toString().toStdString();
    // A later press proves the earlier one has been handled completely.
    key("super+alt+F11");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panelShown(); }, kWait));
    EXPECT_EQ(readLog(aiLog, "op", "doJavaScript").size(), 1);
}
