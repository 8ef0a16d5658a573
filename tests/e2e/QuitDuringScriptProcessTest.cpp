// The real Kelbo program asked to quit by the desktop while it waits for a script that never ends: it saves
// its settings and quits at once; the stand-in Illustrator goes on running the script.
#include "support/StandinIllustrator.h"
#include "support/TestTimeouts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace {

constexpr int kWait = 60000; // a loaded machine starts a Qt program slowly
// Only a wait that the quit never ended runs this long: far below the 120 s a script request waits, far
// above what a loaded machine takes to quit.
constexpr int kQuitWithinMs = 30000;

TEST(KelboQuitDuringScript, TheDesktopsQuitRequestEndsTheWaitAndSavesTheSettings)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QProcessEnvironment env = kelbotest::sessionEnvironment(home.path());
    const QString kelboFolder = home.filePath(".local/share/Velmora/Kelbo");

    // A script with a shortcut (Option-Command-F5) that keeps Illustrator busy for good.
    const QString script = home.filePath("endless.jsx");
    QFile endless(script);
    ASSERT_TRUE(endless.open(QIODevice::WriteOnly));
    endless.write("while (true) {}\n");
    endless.close();
    ASSERT_TRUE(
        kelbotest::writeShortcutSetting(kelboFolder, kelbotest::shortcutSettingWithScriptOnF5(script)));

    QProcess kelbo;
    ASSERT_TRUE(kelbotest::startKelbo(kelbo, env, kWait));
    kelbotest::StandinIllustrator illustrator;
    ASSERT_TRUE(kelbotest::startOnDemo(illustrator, env, home.path(), kWait));
    ASSERT_TRUE(illustrator.tell("activate"));
    ASSERT_TRUE(illustrator.tell("key 96 2304"));
    KTRY_VERIFY_WITH_TIMEOUT(!illustrator.log("op", "doJavaScriptFile").isEmpty(), kWait);

    const qint64 pid = kelbo.processId();
    ASSERT_GT(pid, 0) << "Kelbo ended by itself";
    QElapsedTimer clock;
    clock.start();
    ::kill(pid_t(pid), SIGTERM);
    const bool quit = kelbo.waitForFinished(kWait);
    const qint64 took = clock.elapsed();
    if (!quit)
        kelbo.kill();
    ASSERT_TRUE(quit);
    EXPECT_LT(took, kelbotest::scaledTimeout(kQuitWithinMs));
    EXPECT_EQ(kelbo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kelbo.exitCode(), 0);
    QFile prefs(QDir(kelboFolder).filePath("Kelbo.pref"));
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly)) << "the settings were saved";
    EXPECT_EQ(QJsonDocument::fromJson(prefs.readAll()).object().size(), 25);
    EXPECT_EQ(illustrator.process().state(), QProcess::Running) << "the script goes on";
    illustrator.process().kill(); // busy with the script, it would never read "quit"
    illustrator.process().waitForFinished(kWait);
}

} // namespace
