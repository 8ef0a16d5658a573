// The real Kelbo program: started with a fresh home, asked to quit the way a Linux desktop asks, and
// restarted by its companion.
#include "support/StandinIllustrator.h"

#include <QDir>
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

const QString kBundle = QStringLiteral(KELBO_BUILD_DIR "/Kelbo.app");
const QString kProgram = kBundle + "/Contents/MacOS/Kelbo";

class KelboProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        env = kelbotest::sessionEnvironment(home.path());
        env.insert("KELBO_STANDIN_LOG", home.filePath("scripts.log"));
        kelboFolder = home.filePath(".local/share/Velmora/Kelbo");
    }
    void TearDown() override
    {
        illustrator.stop();
        if (kelbo.state() != QProcess::NotRunning) {
            kelbo.kill();
            kelbo.waitForFinished(kWait);
        }
    }

    void startKelbo()
    {
        ASSERT_TRUE(kelbotest::startKelbo(kelbo, env, kWait));
        // The settings folder appears while the Open handler loads the settings: start-up is under way and
        // the quit request is heard from then on.
        KTRY_VERIFY_WITH_TIMEOUT(QFileInfo(kelboFolder).isDir(), kWait);
    }

    QJsonObject savedSettings() const
    {
        QFile file(QDir(kelboFolder).filePath("Kelbo.pref"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // The stand-in Illustrator serving a copy of the demo installation, joined to Kelbo's desktop.
    void startIllustrator()
    {
        ASSERT_TRUE(kelbotest::startOnDemo(illustrator, env, home.path(), kWait)) << "joined Kelbo's desktop";
    }

    QTemporaryDir home;
    QProcessEnvironment env;
    kelbotest::StandinIllustrator illustrator;
    QString kelboFolder;
    QProcess kelbo;
};

} // namespace

TEST_F(KelboProcessTest, TheDesktopsQuitRequestSavesTheSettings)
{
    for (const int sig : { SIGTERM, SIGINT }) {
        SCOPED_TRACE(sig);
        QDir(kelboFolder).removeRecursively();
        startKelbo();
        if (HasFatalFailure())
            return;
        const qint64 pid = kelbo.processId();
        // Never 0: that would signal this test's whole process group.
        ASSERT_GT(pid, 0) << "Kelbo ended by itself";
        ::kill(pid_t(pid), sig);
        ASSERT_TRUE(kelbo.waitForFinished(kWait));
        EXPECT_EQ(kelbo.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(kelbo.exitCode(), 0);
        EXPECT_EQ(savedSettings().size(), 25);
        EXPECT_EQ(savedSettings().value(QString::fromUtf8("\xEF\xBD\x97indowSetting:HidePanel")),
                  QJsonValue(false));
    }
}

TEST_F(KelboProcessTest, TheRestartCompanionQuitsKelboAndStartsItAgain)
{
    startKelbo();
    if (HasFatalFailure())
        return;
    const qint64 first = kelbo.processId();
    ASSERT_GT(first, 0) << "Kelbo ended by itself";
    QProcess companion;
    companion.setProcessEnvironment(env);
    companion.start(kBundle + "/Contents/Resources/restart.app", {});
    ASSERT_TRUE(companion.waitForFinished(kWait));
    EXPECT_EQ(companion.exitCode(), 0);
    ASSERT_TRUE(kelbo.waitForFinished(kWait)) << "the running Kelbo was asked to quit";
    EXPECT_EQ(savedSettings().size(), 25) << "and saved its settings on the way";

    // The new Kelbo is a child of the companion, not of this test: find it by its program.
    qint64 second = 0;
    const QString program = QFileInfo(kProgram).canonicalFilePath();
    const auto findSecond = [&] {
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const qint64 pid = entry.toLongLong();
            if (pid > 0 && pid != first && QFileInfo("/proc/" + entry + "/exe").symLinkTarget() == program) {
                QFile environ("/proc/" + entry + "/environ");
                if (environ.open(QIODevice::ReadOnly) && environ.readAll().contains(home.path().toUtf8()))
                    second = pid;
            }
        }
        return second != 0;
    };
    KTRY_VERIFY_WITH_TIMEOUT(findSecond(), kWait);
    ASSERT_GT(second, 0);
    ::kill(pid_t(second), SIGTERM);
    KTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists("/proc/" + QString::number(second) + "/exe"), kWait);
}

// Kelbo beside the stand-in Illustrator: the desktop's key press of the default Show/Hide Script Panel
// shortcut (Option-Command-F11) hides the panel the switch to Illustrator showed, and quitting writes the
// settings and the default shortcut file.
TEST_F(KelboProcessTest, StandinIllustratorHotkeyAndQuitLeaveTheDefaultFiles)
{
    startKelbo();
    if (HasFatalFailure())
        return;
    startIllustrator();
    if (HasFatalFailure())
        return;
    // Kelbo takes an application's messages in the order it sent them, so the switch to the stand-in comes
    // before the key typed into it, which the desktop hands on to Kelbo.
    ASSERT_TRUE(illustrator.tell("activate"));
    ASSERT_TRUE(illustrator.tell("key 103 2304")); // Option-Command-F11
    // The quit request comes another way. Paste Plain Text (Option-V) asks the stand-in whether its
    // document has a text selection: once it has asked, the earlier key has been handled.
    ASSERT_TRUE(illustrator.tell("key 9 2048"));
    KTRY_VERIFY_WITH_TIMEOUT(!illustrator.log("op", "documentHasTextSelection").isEmpty(), kWait);

    const qint64 pid = kelbo.processId();
    ASSERT_GT(pid, 0) << "Kelbo ended by itself";
    ::kill(pid_t(pid), SIGTERM);
    ASSERT_TRUE(kelbo.waitForFinished(kWait));
    EXPECT_EQ(kelbo.exitCode(), 0);

    const QJsonObject settings = savedSettings();
    EXPECT_EQ(settings.size(), 25);
    EXPECT_EQ(settings.value(QString::fromUtf8("\xEF\xBD\x97indowSetting:HidePanel")), QJsonValue(true))
        << "the key press hid the panel (quitting alone leaves the shown panel unhidden)";
    QFile shortcuts(QDir(kelboFolder).filePath("Shortcut.setting"));
    ASSERT_TRUE(shortcuts.open(QIODevice::ReadOnly));
    EXPECT_EQ(shortcuts.readAll(), QByteArray("::4oylLG1hcF9W::1::1::0\n::4oyl4oyYLG1hcF9GMTE=::1::1::1"));
}
