// "Kelbo.pref" under faults: a save that cannot write, something else in the file's place, and a Kelbo
// killed in the middle of a save. The previous file must always stay whole, and nothing is reported. The
// settings before a reset are kept as the backup; a file Kelbo could not read is kept apart from it.
#include "ChildProcess.h"
#include "platform/RegularFile.h"
#include "prefs/PrefsFixture.h"
#include "support/WarningCapture.h"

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
    static QByteArray contents(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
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

// A file Kelbo cannot use still holds what the user had: it is kept under a name of its own, in place of
// an earlier such copy alone, before anything is saved, and one line says where it and the backup are. The
// backup holds the settings from before a reset, which it never takes the place of: Kelbo meets the file
// at a start, to be kept at the first save, or at a reset, to be kept at once.
TEST_F(SettingsFileFaultTest, AFileThatCannotBeReadIsKeptApartFromTheBackup)
{
    QJsonObject large { { "DisplayMode", 2 } };
    large.insert("FromAnotherVersion", QString(5 * 1024 * 1024, 'x'));
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        { "valid but over the size cap", QJsonDocument(large).toJson() },
        { "cut short", QString::fromUtf8(R"({"DisplayMode": 2, "ｗindowSetting:Top": 1)").toUtf8() },
        { "not JSON", "{\"DisplayMode\": 2,,}" },
        { "JSON but no object", "[2, 1]" },
        { "not text", QByteArray("\xff\xfe\x00\x01", 4) },
    };
    const QByteArray backup = R"({"DisplayMode": 2, "ｗindowSetting:ShowIcon": false})";
    const QString unreadablePath = prefsFile() + ".unreadable";
    const QString backupPath = prefsFile() + ".bak";
    WarningCapture capture;
    for (const Case& c : cases) {
        for (const bool withBackup : { false, true }) {
            for (const bool reset : { false, true }) {
                SCOPED_TRACE(std::string(c.name) + (withBackup ? ", beside a backup" : ", no backup")
                             + (reset ? ", at a reset" : ", at a start"));
                for (const QString& path : { backupPath, unreadablePath })
                    QFile::remove(path);
                if (withBackup) {
                    writePrefsFile(backup);
                    ASSERT_TRUE(QFile::rename(prefsFile(), backupPath));
                    writePrefsFile("an earlier copy that could not be read");
                    ASSERT_TRUE(QFile::rename(prefsFile(), unreadablePath));
                }
                resetVariables();
                writePrefsFile(c.bytes);
                capture.clear();
                keyboard().commandDown = reset;
                P::Raed();
                keyboard().commandDown = false;
                EXPECT_EQ(P::pDisplayMode, 1) << "the defaults apply";
                if (!reset) {
                    EXPECT_EQ(readPrefsFile(), c.bytes) << "reading changes nothing";
                }
                P::pPanelTop = 4321;
                P::Save();

                EXPECT_EQ(contents(unreadablePath), c.bytes);
                EXPECT_EQ(contents(backupPath), withBackup ? backup : QByteArray("<missing>"))
                    << "the backup is left byte for byte";
                EXPECT_EQ(QJsonDocument::fromJson(readPrefsFile()).object().value(kPanelTop).toInteger(),
                          4321);
                ASSERT_EQ(capture.warnings().size(), 1);
                const QString said = capture.warnings().first();
                EXPECT_TRUE(said.contains(prefsFile() + " could not be read")) << said.toStdString();
                EXPECT_TRUE(said.contains(unreadablePath)) << said.toStdString();
                EXPECT_EQ(said.contains(backupPath), withBackup) << said.toStdString();

                // Said and kept once: the next save writes over what the first one wrote.
                P::pPanelTop = 1234;
                P::Save();
                EXPECT_EQ(QJsonDocument::fromJson(readPrefsFile()).object().value(kPanelTop).toInteger(),
                          1234);
                EXPECT_EQ(contents(unreadablePath), c.bytes);
                EXPECT_EQ(capture.warnings().size(), 1);
            }
        }
    }

    // A file that was read makes no copy, and a missing one neither.
    for (const QByteArray& bytes : { QByteArray(R"({"DisplayMode": 2})"), QByteArray() }) {
        for (const QString& path : { backupPath, unreadablePath, prefsFile() })
            QFile::remove(path);
        resetVariables();
        if (!bytes.isNull())
            writePrefsFile(bytes);
        capture.clear();
        P::Raed();
        P::Save();
        EXPECT_EQ(folderEntries(), QStringList { "Kelbo.pref" });
        EXPECT_TRUE(capture.warnings().isEmpty());
    }
}

// Held at start, the Command key moves the settings aside to "Kelbo.pref.bak". The file that a reset run
// leaves behind holds nothing the user chose, and a second reset must not put it over the first backup.
TEST_F(SettingsFileFaultTest, TheCommandKeyResetKeepsOneBackupOfWhatTheUserChose)
{
    const QByteArray chosen = R"({"DisplayMode": 2, "ｗindowSetting:ShowIcon": false})";
    struct Case {
        const char* name;
        std::function<void()> run; // what the reset run changes before Kelbo quits
        bool replacesBackup;
    };
    const Case cases[] = {
        { "nothing", [] {}, false },
        { "the panel moved and folders opened",
          [] {
              P::pPanelTop += 300;
              P::pPanelWidth = 420;
              P::pArrExpandIArias = { "alias of Scripts", "alias of a folder" };
          },
          false },
        { "a setting chosen", [] { P::pDisplayMode = 2; }, true },
        { "a folder registered", [] { P::pRegisteredFolderAliasString = "alias"; }, true },
        { "a member Kelbo does not write", [] { P::Prefs->Set("FromAnotherVersion", 1); }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(prefsFile() + ".bak");
        resetVariables();
        writePrefsFile(chosen);
        keyboard().commandDown = true;
        P::Raed(); // the first reset
        c.run();
        P::Save(); // at quit

        const QByteArray afterReset = readPrefsFile();
        resetVariables();
        P::Raed(); // the second
        EXPECT_FALSE(QFileInfo::exists(prefsFile()));
        QFile backup(prefsFile() + ".bak");
        ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
        EXPECT_EQ(backup.readAll(), c.replacesBackup ? afterReset : chosen);
        keyboard().commandDown = false;
    }
}

// What Kelbo saves, the next start reads: a save whose file would be past the read cap fails, before
// anything is moved aside, and the previous file stays to be read as before.
TEST_F(SettingsFileFaultTest, ASaveTooLargeToBeReadBackKeepsThePreviousFile)
{
    // A file of exactly the cap, in Kelbo's own layout; the members every save adds make it larger.
    QJsonObject atCap { { "DisplayMode", 2 }, { "FromAnotherVersion", QString() } };
    const qsizetype frame = QJsonDocument(atCap).toJson(QJsonDocument::Indented).trimmed().size();
    atCap.insert("FromAnotherVersion", QString(RegularFile::kMaxSize - frame, 'x'));
    const QByteArray atCapFile = QJsonDocument(atCap).toJson(QJsonDocument::Indented).trimmed();
    ASSERT_EQ(atCapFile.size(), RegularFile::kMaxSize);

    struct Case {
        const char* name;
        QByteArray file;
        std::function<void()> run;
        int displayMode; // as read at start
    };
    const Case cases[] = {
        { "a file of exactly the cap", atCapFile, [] { P::pPanelTop = 4321; }, 2 },
        { "a file that could not be read, and more expanded folders than fit", "{\"DisplayMode\": 2,,}",
          [] {
              for (int i = 0; i < 70000; ++i)
                  P::pArrExpandIArias << QByteArray(48, 'e') + QByteArray::number(i);
          },
          1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(prefsFile() + ".bak");
        resetVariables();
        writePrefsFile(c.file);
        P::Raed();
        EXPECT_EQ(P::pDisplayMode, c.displayMode);
        c.run();
        P::Save();
        EXPECT_FALSE(P::Prefs->Save()) << "the save fails";
        EXPECT_TRUE(readPrefsFile() == c.file) << "the previous file stays";
        EXPECT_EQ(folderEntries(), QStringList { "Kelbo.pref" }) << "nothing moved aside or left behind";

        resetVariables();
        P::Raed();
        EXPECT_EQ(P::pDisplayMode, c.displayMode) << "the next start reads what it read before";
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
