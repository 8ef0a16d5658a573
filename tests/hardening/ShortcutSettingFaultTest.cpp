// "Shortcut.setting" under faults: a write that cannot finish, a folder in the file's place, and a Kelbo
// killed in the middle of a save. The previous file stays whole, the write answers false, and the shortcut
// window's Save says so and stays open; standard error says why.
#include "ChildProcess.h"
#include "SaveFolderFixture.h"
#include "common/MsgBox.h"
#include "illustrator/ShortcutPrefs.h"
#include "platform/RegularFile.h"
#include "shortcuts/ShortcutContainer.h"
#include "shortcuts/ShortcutFixture.h"
#include "shortcuts/ShortcutWindow.h"
#include "shortcuts/myListBox.h"
#include "support/WarningCapture.h"

#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kelbotest;
namespace S = ShortcutPrefs;

namespace {

const QString kReadError = QStringLiteral("Error accessing \u201CShortcut.setting\u201D file.");

// Two tables that differ in every line and in size, so a mix of their files shows.
QStringList table(int version)
{
    QStringList lines = S::defaultLines();
    const int entries = version == 1 ? 2000 : 900;
    for (int i = 0; i < entries; ++i)
        lines << QString::fromLatin1(QByteArray("alias:/s/" + QByteArray(40, char('a' + version))
                                                + QByteArray::number(i) + ".jsx")
                                         .toBase64())
                + "::4oylLG1hcF9W::1::0::2";
    return lines;
}

QByteArray fileOf(const QStringList& lines)
{
    return lines.join('\n').toUtf8();
}

// Lowers the file-size limit (root ignores permission bits, so this stands for a full disk) until it
// goes out of scope; writes past it fail with EFBIG instead of killing the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit r = m_old;
        r.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
};

class ShortcutSettingFaultTest : public ShortcutFixture
{
protected:
    void TearDown() override
    {
        if (window)
            delete window.data();
        setMsgBoxPresenter({});
    }
    QStringList folderEntries() const
    {
        return QDir(QFileInfo(settingPath()).path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    void writeTable(const QStringList& lines)
    {
        S::pArrRegist = lines;
        ASSERT_TRUE(S::ShortcutSettingWrite());
        ASSERT_EQ(readSetting(), fileOf(lines));
    }

    QPointer<ShortcutWindow> window;
};

TEST_F(ShortcutSettingFaultTest, AWriteCutShortAnywhereKeepsThePreviousFileAndAnswersFalse)
{
    writeTable(table(1));
    const QByteArray first = readSetting();
    const qint64 second = fileOf(table(2)).size();

    for (const qint64 limit : { qint64(0), qint64(1), qint64(4096), second / 2, second - 1 }) {
        const int status = hardeningtest::inChild([limit] {
            FileSizeLimit cap { rlim_t(limit) };
            S::pArrRegist = table(2);
            ::_exit(S::ShortcutSettingWrite() ? 1 : 0);
        });
        ASSERT_TRUE(WIFEXITED(status)) << limit;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the write answers false; limit " << limit;
        EXPECT_EQ(readSetting(), first) << "limit " << limit;
        EXPECT_EQ(folderEntries(), QStringList { "Shortcut.setting" })
            << "no temporary file is left; limit " << limit;
    }

    writeTable(table(2));
    S::pArrRegist.clear();
    EXPECT_TRUE(S::ShortcutSettingRead());
    EXPECT_EQ(S::pArrRegist, table(2));
}

// What is written reads back: a file up to the read cap is written, one byte more is refused and the
// previous file stays.
TEST_F(ShortcutSettingFaultTest, AWriteUpToTheReadCapReadsBackAndOnePastItIsRefused)
{
    QStringList messages;
    setMsgBoxPresenter([&](const QString& text) { messages << text; });
    for (const qint64 size : { RegularFile::kMaxSize, RegularFile::kMaxSize + 1 }) {
        SCOPED_TRACE(size);
        writeTable(table(1));
        const QByteArray first = readSetting();
        QStringList lines = S::defaultLines();
        lines << QString(size - fileOf(lines).size() - 1, 'x');
        ASSERT_EQ(fileOf(lines).size(), size);
        const bool fits = size <= RegularFile::kMaxSize;

        S::pArrRegist = lines;
        EXPECT_EQ(S::ShortcutSettingWrite(), fits);
        EXPECT_TRUE(readSetting() == (fits ? fileOf(lines) : first));
        EXPECT_EQ(folderEntries(), QStringList { "Shortcut.setting" }) << "no temporary file is left";
        S::pArrRegist.clear();
        EXPECT_TRUE(S::ShortcutSettingRead());
        EXPECT_TRUE(S::pArrRegist == (fits ? lines : table(1)));
    }
    EXPECT_TRUE(messages.isEmpty()) << "every file written was read back";
}

TEST_F(ShortcutSettingFaultTest, AFolderInTheFilesPlaceIsLeftAloneAndNothingIsRead)
{
    QDir().mkpath(settingPath());
    QFile inside(settingPath() + "/inside");
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.write("keep");
    inside.close();
    QStringList messages;
    setMsgBoxPresenter([&](const QString& text) { messages << text; });

    S::pArrRegist = { "earlier" };
    EXPECT_FALSE(S::ShortcutSettingRead());
    EXPECT_EQ(S::pArrRegist, QStringList { "earlier" }) << "the table stays as it was";
    EXPECT_EQ(messages, QStringList { kReadError });

    S::pArrRegist = table(1);
    EXPECT_FALSE(S::ShortcutSettingWrite());
    EXPECT_TRUE(QFileInfo(settingPath()).isDir());
    ASSERT_TRUE(inside.open(QIODevice::ReadOnly));
    EXPECT_EQ(inside.readAll(), "keep");
    EXPECT_EQ(folderEntries(), QStringList { "Shortcut.setting" });
}

// "Shortcut.setting" as a link that leads to no file, met at every start. A link of the user's into a folder
// of the user's is written through, as the default file, and the built-in hotkeys are registered from it;
// any other such link is left as it is and one line on standard error says why. Neither counts as a file
// that cannot be read.
TEST_F(ShortcutSettingFaultTest, ALinkToNoFileIsWrittenThroughOrSaysWhy)
{
    struct Case {
        const char* name;
        QString target; // what the link holds
        QString writtenAt; // where the default file is written; empty when the write is refused
        QString why; // the end of the line on standard error
    };
    const QString repository = scriptDir.path() + "/repository";
    ASSERT_TRUE(QDir().mkpath(repository));
    const QString link = settingPath();
    const QString folder = QFileInfo(link).path();
    QList<Case> cases {
        { "to a file not made yet in a folder of the user's",
          repository + "/Shortcut.setting",
          repository + "/Shortcut.setting",
          {} },
        { "relative, to a file not made yet in the same folder",
          "kept/../Shortcut.setting.real",
          folder + "/Shortcut.setting.real",
          {} },
        { "into a folder that is gone",
          repository + "/gone/Shortcut.setting",
          {},
          link + " is a link, and " + repository + "/gone: No such file or directory" },
        { "to itself", "Shortcut.setting", {}, link + " is a link that loops" },
        { "through a folder link that loops",
          "loop/Shortcut.setting",
          {},
          link + " is a link, and " + folder + "/loop is a link that loops" },
    };
    if (::geteuid() == 0)
        cases << Case { "into a folder of another user",
                        scriptDir.path() + "/other/Shortcut.setting",
                        {},
                        link + " is a link, and " + scriptDir.path() + "/other belongs to another user" };
    QStringList messages;
    setMsgBoxPresenter([&](const QString& text) { messages << text; });
    WarningCapture capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder + "/kept"));
        ASSERT_EQ(::symlink("loop", hardeningtest::native(folder + "/loop").constData()), 0);
        QFile::remove(repository + "/Shortcut.setting");
        ASSERT_TRUE(QDir().mkpath(scriptDir.path() + "/other"));
        if (::geteuid() == 0) {
            ASSERT_TRUE(hardeningtest::giveAway(scriptDir.path() + "/other"));
        }
        ASSERT_EQ(
            ::symlink(hardeningtest::native(c.target).constData(), hardeningtest::native(link).constData()),
            0);

        for (const int start : { 1, 2 }) {
            SCOPED_TRACE(start == 1 ? "the first start" : "the next start");
            messages.clear();
            capture.clear();
            S::pArrRegist.clear();
            S::pScriptDic.reset();
            ShortcutContainer::buildHotkeyTable();

            EXPECT_TRUE(messages.isEmpty()) << "no file that cannot be read";
            EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link stays";
            if (c.writtenAt.isEmpty()) {
                EXPECT_TRUE(!S::pScriptDic || S::pScriptDic->isEmpty()) << "no hotkey is registered";
                EXPECT_FALSE(QFileInfo::exists(link)) << "nothing is made";
                ASSERT_EQ(capture.warnings().size(), 1);
                EXPECT_EQ(capture.warnings().first(), "Kelbo: " + link + " was not saved: " + c.why);
            } else {
                ASSERT_TRUE(S::pScriptDic);
                EXPECT_EQ(S::pScriptDic->keys(), (QList<qint64> { 200, 300 }))
                    << "the built-in hotkeys are registered";
                QFile written(c.writtenAt);
                ASSERT_TRUE(written.open(QIODevice::ReadOnly));
                EXPECT_EQ(written.readAll(), kDefaultFile);
                EXPECT_TRUE(capture.warnings().isEmpty());
            }
        }
        QFile::remove(link);
    }
}

TEST_F(ShortcutSettingFaultTest, TheWindowsSaveSaysSoAndStaysOpenWhenTheFileCannotBeWritten)
{
    writeSetting(kDefaultFile);
    QStringList messages;
    setMsgBoxPresenter([&](const QString& text) { messages << text; });
    window = ShortcutWindow::instance();
    window->show();
    ShortcutContainer& container = *window->ShortcutContainer1();
    ShortcutList& scripts = container.Listbox1()->list();
    scripts.AddRow();
    container.addToRow(FolderItem(makeScript("Tool.jsx")), scripts.LastIndex());
    const QStringList linesBefore = S::pArrRegist;

    WarningCapture capture;
    {
        FileSizeLimit cap { 10 };
        container.PushButtonSave()->click();
    }
    EXPECT_EQ(messages, QStringList { kReadError });
    ASSERT_EQ(capture.warnings().size(), 1) << "and one line on standard error says why";
    EXPECT_TRUE(capture.warnings().first().contains("Shortcut.setting was not saved: "))
        << capture.warnings().first().toStdString();
    EXPECT_EQ(readSetting(), kDefaultFile) << "the previous file is whole";
    EXPECT_EQ(S::pArrRegist, linesBefore) << "the lines in memory are still the file's";
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(App::instance().IsShowShortcutWindow);
    EXPECT_EQ(scripts.RowCount(), 1) << "the user's edit is still there to save again";

    // With room on the disk again the same Save goes through and closes the window.
    container.PushButtonSave()->click();
    KTRY_VERIFY(!window);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(QString::fromUtf8(readSetting()).split('\n').size(), 3);
}

TEST_F(ShortcutSettingFaultTest, KelboKilledDuringASaveLeavesTheOldOrTheNewFile)
{
    writeTable(table(1));
    const QByteArray files[] = { fileOf(table(1)), fileOf(table(2)) };

    QSet<int> seen;
    for (int round = 0; round < 30; ++round) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Saves both tables in turn as fast as it can until it is killed.
            for (int i = 0;; ++i) {
                S::pArrRegist = table(i % 2 ? 1 : 2);
                (void)S::ShortcutSettingWrite();
            }
        }
        ASSERT_GT(pid, 0);
        // A random moment: before the first save, during one, or between two.
        ::usleep(useconds_t(QRandomGenerator::global()->bounded(1000, 60000)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        const QByteArray onDisk = readSetting();
        const int version = onDisk == files[0] ? 1 : onDisk == files[1] ? 2 : 0;
        ASSERT_NE(version, 0) << "round " << round << ": the file is a mix or cut short";
        seen << version;

        // A temporary file a killed save left behind never stands in for the file.
        S::pArrRegist.clear();
        ASSERT_TRUE(S::ShortcutSettingRead());
        EXPECT_EQ(S::pArrRegist, table(version));
    }
    EXPECT_FALSE(seen.isEmpty());
}

} // namespace
