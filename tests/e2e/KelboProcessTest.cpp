// The real Kelbo program: started with a fresh home, asked to quit the way a Linux desktop asks, and
// restarted by its companion.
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
        env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
        env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("KELBO_STANDIN_WORKSPACE", "kelbo-e2e-" + QFileInfo(home.path()).fileName());
        env.insert("PATH", QStringLiteral(KELBO_STANDIN_BIN_DIR) + ":" + env.value("PATH"));
        kelboFolder = home.filePath(".local/share/Velmora/Kelbo");
    }
    void TearDown() override
    {
        if (kelbo.state() != QProcess::NotRunning) {
            kelbo.kill();
            kelbo.waitForFinished(kWait);
        }
    }

    void startKelbo()
    {
        kelbo.setProcessEnvironment(env);
        kelbo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        kelbo.start(kProgram, {});
        ASSERT_TRUE(kelbo.waitForStarted(kWait));
        // The settings folder appears while the Open handler loads the settings: start-up is under way and
        // the quit request is heard from then on.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(kelboFolder).isDir(), kWait);
    }

    QJsonObject savedSettings() const
    {
        QFile file(QDir(kelboFolder).filePath("Kelbo.pref"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    QTemporaryDir home;
    QProcessEnvironment env;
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
    QTRY_VERIFY_WITH_TIMEOUT(findSecond(), kWait);
    ASSERT_GT(second, 0);
    ::kill(pid_t(second), SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists("/proc/" + QString::number(second) + "/exe"), kWait);
}
