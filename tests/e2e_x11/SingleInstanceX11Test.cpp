// Kelbo started again in the same session, as a user does from a launcher: the second start brings the
// running Kelbo forward and ends, touching nothing of it; a Kelbo killed outright never blocks the next.
#include "KelboTrayX11.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using kelbotest::run;

const QString kProgram = QStringLiteral(KELBO_BUILD_DIR "/Kelbo.app/Contents/MacOS/Kelbo");

class SingleInstanceX11 : public kelbotest::KelboTrayX11
{
protected:
    void TearDown() override
    {
        kelbotest::stopProgram(again);
        KelboTrayX11::TearDown();
    }

    // Kelbo started once more in the session; its exit code once it has ended by itself, -1 when it still
    // runs or crashed.
    int startAgain()
    {
        again.setProcessEnvironment(env);
        again.start(kProgram, {});
        if (!again.waitForFinished(kWait) || again.exitStatus() != QProcess::NormalExit)
            return -1;
        return again.exitCode();
    }
    QString saidAgain() { return QString::fromLocal8Bit(again.readAllStandardError()); }
    static QString expectedLine(qint64 pid)
    {
        return QStringLiteral("Kelbo is already running (process %1); asked it to come to the front.\n")
            .arg(pid);
    }

    // Every file under Kelbo's settings folder with its bytes.
    QMap<QString, QByteArray> settingsFiles() const
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(kelboFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            files.insert(it.filePath(), file.open(QIODevice::ReadOnly) ? file.readAll() : "(unreadable)");
        }
        return files;
    }
    // The stand-in desktop's socket file, by its inode: a second start that took it over would make a new
    // one.
    ino_t standinSocket() const
    {
        const QString name = env.value("KELBO_STANDIN_WORKSPACE");
        struct stat st {
        };
        const QString path = name.startsWith('/') ? name : QDir::tempPath() + '/' + name;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode) ? st.st_ino : 0;
    }

    QProcess again;
};

} // namespace

// The running Kelbo has its preferences open behind Illustrator; the second start brings them to the front,
// says so and ends. The first goes on as before: its files and its desktop's socket as they were, stand-ins
// still joining it, its panel still shown beside Illustrator.
TEST_F(SingleInstanceX11, ASecondStartBringsTheRunningKelboForwardAndEnds)
{
    if (QStandardPaths::findExecutable("trayer").isEmpty())
        GTEST_SKIP() << "trayer is not installed";
    startKelboBesideTheTray();
    bringIllustrator();
    if (HasFatalFailure())
        return;
    chooseFromTrayMenu(6);
    if (HasFatalFailure())
        return;
    const QString preferences = waitForKelboWindow("Preferences$");
    ASSERT_FALSE(preferences.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            run("xdotool", { "windowactivate", "--sync", aiWindow });
            return activeWindow() == aiWindow;
        },
        kWait))
        << "Illustrator in front of the preferences";

    const QMap<QString, QByteArray> files = settingsFiles();
    ASSERT_FALSE(files.isEmpty());
    const ino_t socket = standinSocket();
    ASSERT_NE(socket, ino_t(0));

    ASSERT_EQ(startAgain(), 0) << "the second start ended by itself";
    EXPECT_EQ(saidAgain(), expectedLine(kelbo.processId())) << "one line on standard error";
    EXPECT_TRUE(QTest::qWaitFor([&] { return activeWindow() == preferences; }, kWait))
        << "the running Kelbo's window came to the front";

    ASSERT_EQ(kelbo.state(), QProcess::Running);
    EXPECT_EQ(settingsFiles(), files);
    EXPECT_EQ(standinSocket(), socket);
    const QString notes = startStandin(other, work.filePath("Notes/Notes.app"), "com.example.notes",
                                       work.filePath("notes.log"));
    EXPECT_FALSE(notes.isEmpty());
    EXPECT_TRUE(other.waitUntilJoined()) << "a stand-in still joins the running Kelbo's desktop";

    // Done with the preferences, the user goes back to Illustrator: the panel shows there as before.
    ASSERT_TRUE(run("xdotool", { "windowactivate", "--sync", preferences }));
    ASSERT_TRUE(run("xdotool", { "key", "--clearmodifiers", "alt+F4" }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return kelboWindow("Preferences$").isEmpty(); }, kWait));
    bringIllustrator();
}

// A Kelbo killed outright leaves its files behind but holds nothing: the next start runs, and is the one a
// later start finds.
TEST_F(SingleInstanceX11, AKelboKilledOutrightDoesNotBlockTheNextStart)
{
    startKelbo();
    bringIllustrator();
    if (HasFatalFailure())
        return;
    ::kill(pid_t(kelbo.processId()), SIGKILL);
    ASSERT_TRUE(kelbo.waitForFinished(kWait));

    startKelbo();
    if (HasFatalFailure())
        return;
    bringIllustrator();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(kelbo.state(), QProcess::Running);

    ASSERT_EQ(startAgain(), 0);
    EXPECT_EQ(saidAgain(), expectedLine(kelbo.processId()));
    EXPECT_EQ(kelbo.state(), QProcess::Running);
}
