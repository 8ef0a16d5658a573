// "Kelbo.pref" under faults: a save that cannot write, something else in the file's place, and a Kelbo
// killed in the middle of a save. The previous file must always stay whole, and nothing is reported.
#include "ChildProcess.h"
#include "prefs/PrefsFixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QRandomGenerator>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kelbotest;
namespace P = Preferences;

namespace {

const QString kPanelTop = QString::fromUtf8("ｗindowSetting:Top");

class SettingsFileFaultTest : public PrefsFixture
{
protected:
    // Two settings that differ in size and in every frame value, so a mix of them shows.
    static void setVersion(int version)
    {
        P::pPanelTop = version == 1 ? 111 : 222;
        P::pPanelLeft = version == 1 ? -5 : 5;
        P::pArrExpandIArias.clear();
        const int entries = version == 1 ? 3000 : 1500;
        for (int i = 0; i < entries; ++i)
            P::pArrExpandIArias << QByteArray(48, char('a' + version)) + QByteArray::number(i);
    }
    // 1 or 2 for a whole file of that version, 0 for anything else.
    int versionOnDisk() const
    {
        const QJsonDocument doc = QJsonDocument::fromJson(readPrefsFile());
        if (!doc.isObject())
            return 0;
        const QJsonObject o = doc.object();
        const qint64 top = o.value(kPanelTop).toInteger();
        const qsizetype entries = o.value("ExpandFolders").toArray().size();
        if (top == 111 && entries == 3000 && o.size() == 25)
            return 1;
        if (top == 222 && entries == 1500 && o.size() == 25)
            return 2;
        return 0;
    }
    QStringList folderEntries() const
    {
        return QDir(kelboFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    static bool aMessageWasShown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(w))
                return true;
        return false;
    }
};

TEST_F(SettingsFileFaultTest, ASaveCutShortAnywhereKeepsThePreviousFileWhole)
{
    P::Raed();
    setVersion(2);
    P::Save();
    const QByteArray second = readPrefsFile();
    setVersion(1);
    P::Save();
    const QByteArray first = readPrefsFile();
    ASSERT_NE(first, second);

    // The disk fills up at some point of writing the new text (root ignores permissions, so the limit
    // on file size stands for a full disk).
    for (const qint64 limit :
         { qint64(0), qint64(1), qint64(4096), qint64(second.size() / 2), qint64(second.size() - 1) }) {
        const int status = hardeningtest::inChild([limit] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit r {};
            ::getrlimit(RLIMIT_FSIZE, &r);
            r.rlim_cur = rlim_t(limit);
            ::setrlimit(RLIMIT_FSIZE, &r);
            setVersion(2);
            P::Save();
            ::_exit(P::Prefs->Save() ? 1 : 0);
        });
        ASSERT_TRUE(WIFEXITED(status)) << limit;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the store answers that the save failed; limit " << limit;
        EXPECT_EQ(readPrefsFile(), first) << "limit " << limit;
        EXPECT_EQ(folderEntries(), QStringList { "Kelbo.pref" })
            << "no temporary file is left; limit " << limit;
    }
    EXPECT_FALSE(aMessageWasShown());

    setVersion(2);
    P::Save();
    EXPECT_EQ(readPrefsFile(), second) << "the next save writes the file";
}

TEST_F(SettingsFileFaultTest, SomethingElseInTheFilesPlaceIsLeftAlone)
{
    struct Case {
        const char* name;
        std::function<void(const QString& folder)> make;
        std::function<bool(const QString& folder)> intact;
    };
    const Case cases[] = {
        { "a folder named Kelbo.pref, with a file in it",
          [](const QString& folder) {
              QDir().mkpath(folder + "/Kelbo.pref");
              QFile f(folder + "/Kelbo.pref/inside");
              f.open(QIODevice::WriteOnly);
              f.write("keep");
          },
          [](const QString& folder) {
              QFile f(folder + "/Kelbo.pref/inside");
              return QFileInfo(folder + "/Kelbo.pref").isDir() && f.open(QIODevice::ReadOnly)
                  && f.readAll() == "keep";
          } },
        { "a file named Kelbo where the folder should be",
          [](const QString& folder) {
              QDir().mkpath(QFileInfo(folder).path());
              QFile f(folder);
              f.open(QIODevice::WriteOnly);
              f.write("keep");
          },
          [](const QString& folder) {
              QFile f(folder);
              return QFileInfo(folder).isFile() && f.open(QIODevice::ReadOnly) && f.readAll() == "keep";
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(kelboFolder()).removeRecursively();
        QFile::remove(kelboFolder());
        resetVariables();
        c.make(kelboFolder());

        P::Raed();
        ASSERT_TRUE(P::Prefs);
        EXPECT_EQ(P::pDisplayMode, 1) << "the defaults apply";
        EXPECT_EQ(P::pPanelWidth, 300);
        P::pPanelTop = 4321;
        P::Save();
        EXPECT_TRUE(c.intact(kelboFolder()));
        EXPECT_FALSE(aMessageWasShown());
    }
}

TEST_F(SettingsFileFaultTest, KelboKilledDuringASaveLeavesTheOldOrTheNewFile)
{
    P::Raed();
    setVersion(1);
    P::Save();
    ASSERT_EQ(versionOnDisk(), 1);

    QSet<int> seen;
    for (int round = 0; round < 30; ++round) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Saves both versions in turn as fast as it can until it is killed.
            for (int i = 0;; ++i) {
                setVersion(i % 2 ? 1 : 2);
                P::Save();
            }
        }
        ASSERT_GT(pid, 0);
        // A random moment: before the first save, during one, or between two.
        ::usleep(useconds_t(QRandomGenerator::global()->bounded(1000, 60000)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        const int version = versionOnDisk();
        ASSERT_NE(version, 0) << "round " << round << ": the file is a mix or cut short";
        seen << version;

        // A killed save may leave its temporary file behind; it never stands in for the settings.
        resetVariables();
        P::Raed();
        EXPECT_EQ(P::pPanelTop, version == 1 ? 111 : 222);
        EXPECT_EQ(P::pArrExpandIArias.size(), version == 1 ? 3000 : 1500);
    }
    EXPECT_FALSE(seen.isEmpty());
}

} // namespace
