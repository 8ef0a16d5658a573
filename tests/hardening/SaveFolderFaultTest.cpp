// Reads and saves of "Kelbo.pref" and "Shortcut.setting" follow one rule at every level from HOME down:
// every folder and the file are the user's own, and a link is followed only when it is the user's and leads
// through folders of the user's (or the system's). Run as root with another user's HOME (as `sudo -E`
// leaves it), that user's links or folders on the way must not steer a read, a save, a backup or a made
// folder anywhere else; a save refused says why on standard error.
#include "TreeSnapshot.h"
#include "common/MsgBox.h"
#include "illustrator/ShortcutPrefs.h"
#include "platform/Platform.h"
#include "platform/RegularFile.h"
#include "prefs/Preferences.h"
#include "prefs/PrefsClass.h"
#include "prefs/PrefsFixture.h"
#include "support/WarningCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace kelbotest;
using hardeningtest::snapshot;
namespace P = Preferences;

namespace {

// Only the superuser can give files away.
constexpr uid_t kOtherUser = 65534;

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

bool makeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool giveAway(const QString& path)
{
    return ::lchown(native(path).constData(), kOtherUser, kOtherUser) == 0;
}

// Gives every entry under path to the other user, folders closed to everyone else, as a third user's home
// would be.
bool giveAwayTree(const QString& path)
{
    bool ok = giveAway(path);
    if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink()) {
        ok = ok && ::chmod(native(path).constData(), 0700) == 0;
        for (const QString& name :
             QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            ok = giveAwayTree(path + QLatin1Char('/') + name) && ok;
    }
    return ok;
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

mode_t modeOf(const QString& path)
{
    struct stat st {
    };
    return ::stat(native(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// HOME points at another folder while it lives.
class HomeAt
{
public:
    explicit HomeAt(const QString& path)
        : m_previous(qgetenv("HOME"))
    {
        qputenv("HOME", native(path));
    }
    ~HomeAt() { qputenv("HOME", m_previous); }
    HomeAt(const HomeAt&) = delete;
    HomeAt& operator=(const HomeAt&) = delete;

private:
    QByteArray m_previous;
};

const QString kPanelTop = QString::fromUtf8("ｗindowSetting:Top");

// Reading and saving one of the two files, each as Kelbo does it.
struct FileUse {
    const char* name;
    QString file;
    QByteArray content; // what a file of the user's holds
    std::function<bool()> read; // true when content was read
    std::function<bool()> save; // true when the file was written
    std::function<bool(const QByteArray&)> saved; // true for what save writes
};

QList<FileUse> fileUses()
{
    const QStringList savedLines = ShortcutPrefs::defaultLines() << "saved";
    return {
        { "Kelbo.pref", "Kelbo.pref", R"({"DisplayMode": 2})",
          [] {
              P::pDisplayMode = 0;
              P::Raed();
              return P::pDisplayMode == 2;
          },
          [] {
              P::pPanelTop = 4321;
              P::Save();
              return P::Prefs && P::Prefs->Save();
          },
          [](const QByteArray& bytes) {
              return QJsonDocument::fromJson(bytes).object().value(kPanelTop).toInteger() == 4321;
          } },
        { "Shortcut.setting", "Shortcut.setting", ShortcutPrefs::defaultLines().join('\n').toUtf8(),
          [] {
              ShortcutPrefs::pArrRegist.clear();
              return ShortcutPrefs::ShortcutSettingRead()
                  && ShortcutPrefs::pArrRegist == ShortcutPrefs::defaultLines();
          },
          [savedLines] {
              ShortcutPrefs::pArrRegist = savedLines;
              return ShortcutPrefs::ShortcutSettingWrite();
          },
          [savedLines](const QByteArray& bytes) { return bytes == savedLines.join('\n').toUtf8(); } },
    };
}

// A link at one level below the data folder, to the same place in a folder elsewhere.
struct Placement {
    const char* name;
    QString at; // below the data folder
};

QList<Placement> placements(const QString& file)
{
    return { { "the file", "Velmora/Kelbo/" + file },
             { "the Kelbo folder", "Velmora/Kelbo" },
             { "the Velmora folder", "Velmora" } };
}

struct Saver {
    const char* name;
    QString file;
    std::function<bool()> save; // true when the file was written
};

class SaveFolderFaultTest : public PrefsFixture
{
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        setMsgBoxPresenter([](const QString&) {});
        freshSupport(home().path());
    }
    void TearDown() override
    {
        setMsgBoxPresenter({});
        PrefsFixture::TearDown();
    }

    // A new temporary folder for each case, so that one case's links never reach the next.
    QTemporaryDir& home()
    {
        m_homes.push_back(std::make_unique<QTemporaryDir>());
        return *m_homes.back();
    }
    void freshSupport(const QString& path)
    {
        m_support = path;
        desktop().support = path;
        P::Prefs.reset();
    }
    QString support() const { return m_support; }
    QString velmora() const { return m_support + "/Velmora"; }
    QString kelbo() const { return m_support + "/Velmora/Kelbo"; }

    static QList<Saver> savers()
    {
        return {
            { "Kelbo.pref at quit", "Kelbo.pref",
              [] {
                  resetVariables();
                  P::Raed();
                  P::pPanelTop = 4321;
                  P::Save();
                  return P::Prefs && P::Prefs->Save();
              } },
            { "Kelbo.pref reset by the Command key, then at quit", "Kelbo.pref",
              [] {
                  resetVariables();
                  keyboard().commandDown = true;
                  P::Raed();
                  keyboard().commandDown = false;
                  P::Save();
                  return P::Prefs && P::Prefs->Save();
              } },
            { "Shortcut.setting", "Shortcut.setting",
              [] {
                  (void)ShortcutPrefs::getShortcutSettingFile();
                  ShortcutPrefs::pArrRegist = ShortcutPrefs::defaultLines();
                  return ShortcutPrefs::ShortcutSettingWrite();
              } },
        };
    }

private:
    std::vector<std::unique_ptr<QTemporaryDir>> m_homes;
    QString m_support;
};

// Where a user keeps the settings in a repository of their own and links them into place, as GNU Stow
// does: a link at any level, relative or not, is read and saved through, the file it leads to is replaced
// with its permissions, and the links stay as they are.
TEST_F(SaveFolderFaultTest, ALinkOfTheUsersOwnIsReadAndSavedThrough)
{
    for (const FileUse& use : fileUses()) {
        for (const Placement& p : placements(use.file)) {
            for (const bool relative : { true, false }) {
                SCOPED_TRACE(std::string(use.name) + ", a link at " + p.name
                             + (relative ? ", relative" : ", absolute"));
                P::Prefs.reset();
                const QString repository = home().path();
                const QString file = repository + "/Velmora/Kelbo/" + use.file;
                ASSERT_TRUE(QDir().mkpath(repository + "/Velmora/Kelbo"));
                ASSERT_TRUE(makeFile(file, use.content));
                ASSERT_EQ(::chmod(native(file).constData(), 0640), 0);

                const QString holder = home().path();
                const QString link = holder + "/share/" + p.at;
                ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
                const QString target = repository + "/" + p.at;
                ASSERT_TRUE(
                    QFile::link(relative ? QFileInfo(link).dir().relativeFilePath(target) : target, link));
                freshSupport(holder + "/share");
                const std::string oursBefore = snapshot(holder);

                EXPECT_TRUE(use.read()) << "read through the link";
                EXPECT_TRUE(use.save()) << "saved through the link";
                EXPECT_TRUE(use.saved(contents(file)));
                EXPECT_EQ(modeOf(file), 0640) << "the file keeps its permissions";
                EXPECT_EQ(snapshot(holder), oursBefore) << "the links stay, nothing is made beside them";
            }
        }
    }
}

// A link of the user's into another user's folder, or one that leads through another user's folder to a
// folder of the user's, is neither read nor saved through: that user could point it anywhere meanwhile.
TEST_F(SaveFolderFaultTest, ALinkThroughAnotherUsersFolderIsNeitherReadNorSavedThrough)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a folder to another user";
    QStringList messages;
    setMsgBoxPresenter([&](const QString& text) { messages << text; });
    WarningCapture capture;
    for (const FileUse& use : fileUses()) {
        for (const Placement& p : placements(use.file)) {
            for (const bool through : { false, true }) {
                SCOPED_TRACE(std::string(use.name) + ", a link at " + p.name
                             + (through ? ", through another user's folder to one of the user's"
                                        : ", into another user's folder"));
                P::Prefs.reset();
                const QString elsewhere = home().path();
                const QString repository = through ? elsewhere + "/mine" : elsewhere;
                ASSERT_TRUE(QDir().mkpath(repository + "/Velmora/Kelbo"));
                ASSERT_TRUE(makeFile(repository + "/Velmora/Kelbo/" + use.file, use.content));
                if (through) {
                    ASSERT_TRUE(giveAway(elsewhere));
                } else {
                    ASSERT_TRUE(giveAwayTree(elsewhere));
                }

                freshSupport(home().path());
                const QString link = support() + "/" + p.at;
                ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
                ASSERT_TRUE(QFile::link(repository + "/" + p.at, link));
                const std::string elsewhereBefore = snapshot(elsewhere);
                const std::string oursBefore = snapshot(support());
                messages.clear();
                capture.clear();

                EXPECT_FALSE(use.read()) << "nothing is read";
                EXPECT_EQ(messages.size(), use.file == "Shortcut.setting" ? 1 : 0)
                    << "as a file that cannot be read";
                EXPECT_FALSE(use.save()) << "the save fails";
                EXPECT_EQ(snapshot(elsewhere), elsewhereBefore);
                EXPECT_EQ(snapshot(support()), oursBefore);
                ASSERT_FALSE(capture.warnings().isEmpty());
                const QString said = capture.warnings().last();
                EXPECT_TRUE(said.contains(kelbo() + "/" + use.file + " was not saved: "))
                    << said.toStdString();
                EXPECT_TRUE(said.contains(elsewhere + " belongs to another user")) << said.toStdString();
            }
        }
    }
}

// The same rule from HOME down: a link above the data folder is followed only when it is the user's and
// leads through the user's folders alone. Run as root with another user's HOME (as `sudo -E` leaves it),
// nothing of that home is read, and nothing is made or saved through its links, even into a folder of
// root's left in a third user's home.
TEST_F(SaveFolderFaultTest, FromHomeDownALinkIsFollowedOnlyByTheSameRule)
{
    enum class Local { UsersLink, OthersLink, Folder };
    struct Layout {
        const char* name;
        bool othersHome = false;
        Local local = Local::UsersLink; // ~/.local
        bool throughThirdUser = false; // what ~/.local leads to lies in a third user's folder
        bool filled = true; // the settings are there already
        bool follows = false;
    };
    QList<Layout> layouts { { .name = "the user's ~/.local linked into their own repository",
                              .follows = true } };
    if (::geteuid() == 0)
        layouts << Layout { .name = "~/.local another user's link", .local = Local::OthersLink }
                << Layout { .name = "~/.local the user's link to root's folder in a third user's home",
                            .throughThirdUser = true }
                << Layout { .name
                            = "another user's HOME linking ~/.local to root's folder in a third user's home",
                            .othersHome = true,
                            .local = Local::OthersLink,
                            .throughThirdUser = true,
                            .filled = false }
                << Layout { .name = "another user's HOME holding root's settings, left by an earlier run",
                            .othersHome = true,
                            .local = Local::Folder };
    for (const FileUse& use : fileUses()) {
        for (const Layout& l : layouts) {
            SCOPED_TRACE(std::string(use.name) + ", " + l.name);
            P::Prefs.reset();
            const QString user = home().path();
            const QString third = home().path();
            const QString repository = l.local == Local::Folder ? user
                : l.throughThirdUser                            ? third + "/left"
                                                                : third;
            const QString settings = repository + "/.local/share/Velmora/Kelbo";
            ASSERT_TRUE(QDir().mkpath(l.filled ? settings : repository + "/.local/share"));
            if (l.filled) {
                ASSERT_TRUE(makeFile(settings + "/" + use.file, use.content));
            }
            if (l.throughThirdUser) {
                ASSERT_TRUE(giveAway(third));
            }
            if (l.local != Local::Folder) {
                ASSERT_TRUE(QFile::link(repository + "/.local", user + "/.local"));
            }
            if (l.local == Local::OthersLink) {
                ASSERT_TRUE(giveAway(user + "/.local"));
            }
            if (l.othersHome) {
                ASSERT_TRUE(giveAway(user));
            }
            const HomeAt homeAt(user);
            freshSupport(user + "/.local/share");
            const std::string thirdBefore = snapshot(third);
            const std::string userBefore = snapshot(user);

            EXPECT_EQ(use.read(), l.follows);
            EXPECT_EQ(use.save(), l.follows);
            if (l.follows) {
                EXPECT_TRUE(use.saved(contents(settings + "/" + use.file)));
            } else {
                EXPECT_EQ(snapshot(third), thirdBefore);
                EXPECT_EQ(snapshot(user), userBefore);
            }
        }
    }
}

// Held at start, the Command key moves the settings aside through a link of the user's too, and the start
// goes on with the defaults, not with the settings it was to reset. A linked file is moved aside as the
// link: the file in the repository stays as it was, and renaming the backup back restores the link.
TEST_F(SaveFolderFaultTest, TheCommandKeyResetWorksThroughALinkOfTheUsersOwn)
{
    const QByteArray chosen = R"({"DisplayMode": 2})";
    for (const Placement& p : placements("Kelbo.pref")) {
        SCOPED_TRACE(std::string("a link at ") + p.name);
        resetVariables();
        const QString repository = home().path();
        const QString file = repository + "/Velmora/Kelbo/Kelbo.pref";
        ASSERT_TRUE(QDir().mkpath(repository + "/Velmora/Kelbo"));
        ASSERT_TRUE(makeFile(file, chosen));
        freshSupport(home().path());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(support() + "/" + p.at).path()));
        ASSERT_TRUE(QFile::link(repository + "/" + p.at, support() + "/" + p.at));
        const bool fileLinked = p.at.endsWith("Kelbo.pref");

        keyboard().commandDown = true;
        P::Raed();
        keyboard().commandDown = false;
        EXPECT_EQ(P::pDisplayMode, 1) << "the defaults apply";
        EXPECT_FALSE(QFileInfo::exists(kelbo() + "/Kelbo.pref"));
        EXPECT_EQ(contents(kelbo() + "/Kelbo.pref.bak"), chosen);
        EXPECT_EQ(QFileInfo(kelbo() + "/Kelbo.pref.bak").isSymLink(), fileLinked);
        P::Save();
        EXPECT_EQ(QJsonDocument::fromJson(contents(kelbo() + "/Kelbo.pref")).object().value("DisplayMode"),
                  1);

        resetVariables();
        P::Raed();
        EXPECT_EQ(P::pDisplayMode, 1) << "the next start reads the reset settings";
        EXPECT_EQ(contents(fileLinked ? file : repository + "/Velmora/Kelbo/Kelbo.pref.bak"), chosen);
    }
}

// A save that is refused or fails says so in one line on standard error, naming the file and why; the
// shortcut window's Save still shows its own message. A save that goes through says nothing.
TEST_F(SaveFolderFaultTest, ARefusedSaveSaysWhyInOneLine)
{
    struct Case {
        const char* name;
        QString file;
        std::function<void()> prepare; // after a start that read the settings
        std::function<void()> save;
        QString why; // empty when the save goes through
    };
    const auto prefsSave = [] { P::Save(); };
    const auto shortcutSave = [] { (void)ShortcutPrefs::ShortcutSettingWrite(); };
    QList<Case> cases {
        { "Kelbo.pref saved", "Kelbo.pref", [] {}, prefsSave, {} },
        { "Shortcut.setting saved", "Shortcut.setting", [] {}, shortcutSave, {} },
        { "Kelbo.pref grown past the size read back", "Kelbo.pref",
          [] {
              for (int i = 0; i < 70000; ++i)
                  P::pArrExpandIArias << QByteArray(48, 'e') + QByteArray::number(i);
          },
          prefsSave, "MiB read back" },
        { "Shortcut.setting grown past the size read back", "Shortcut.setting",
          [] { ShortcutPrefs::pArrRegist = QStringList { QString(RegularFile::kMaxSize + 1, 'x') }; },
          shortcutSave, "MiB read back" },
    };
    if (::geteuid() == 0) {
        for (const QString file : { "Kelbo.pref", "Shortcut.setting" })
            cases << Case { "the Kelbo folder another user's", file,
                            [this] { ASSERT_TRUE(giveAway(kelbo())); },
                            file == "Kelbo.pref" ? std::function<void()>(prefsSave) : shortcutSave,
                            "Velmora/Kelbo belongs to another user" };
    }
    WarningCapture capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetVariables();
        freshSupport(home().path());
        P::Raed();
        (void)ShortcutPrefs::getShortcutSettingFile();
        ShortcutPrefs::pArrRegist = ShortcutPrefs::defaultLines();
        c.prepare();
        capture.clear();
        c.save();
        if (c.why.isEmpty()) {
            EXPECT_TRUE(capture.warnings().isEmpty());
            continue;
        }
        ASSERT_EQ(capture.warnings().size(), 1);
        const QString said = capture.warnings().first();
        EXPECT_FALSE(said.contains('\n'));
        EXPECT_TRUE(said.startsWith("Kelbo: " + kelbo() + "/" + c.file + " was not saved: "))
            << said.toStdString();
        EXPECT_TRUE(said.contains(c.why)) << said.toStdString() << " lacks " << c.why.toStdString();
    }
}

// A save keeps the permissions the user gave the file.
TEST_F(SaveFolderFaultTest, ASaveKeepsTheFilesPermissions)
{
    for (const FileUse& use : fileUses()) {
        for (const mode_t mode : { mode_t(0640), mode_t(0604), mode_t(0600) }) {
            SCOPED_TRACE(std::string(use.name) + ", mode " + QByteArray::number(mode, 8).toStdString());
            freshSupport(home().path());
            const QString file = kelbo() + "/" + use.file;
            ASSERT_TRUE(QDir().mkpath(kelbo()));
            ASSERT_TRUE(makeFile(file, use.content));
            ASSERT_EQ(::chmod(native(file).constData(), mode), 0);
            EXPECT_TRUE(use.read());
            EXPECT_TRUE(use.save());
            EXPECT_TRUE(use.saved(contents(file)));
            EXPECT_EQ(modeOf(file), mode);
        }
    }
}

// A folder or file of another user on the way, the Application Support folder itself included (the
// `sudo -E` case): nothing is written there and nothing is made in it, even where the folders and file
// below it are the user's.
TEST_F(SaveFolderFaultTest, NothingIsWrittenIntoAnotherUsersFolderOrFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a folder to another user";
    struct Owner {
        const char* name;
        QString below; // what is given away, below the support folder; empty for the folder itself
        bool filled; // the folders down to the file exist
    };
    for (const Saver& saver : savers()) {
        const Owner owners[] = {
            { "the Application Support folder", {}, true },
            { "the Application Support folder, empty", {}, false },
            { "the Velmora folder", "Velmora", true },
            { "the Velmora folder, empty", "Velmora", false },
            { "the Kelbo folder", "Velmora/Kelbo", true },
            { "the file", "Velmora/Kelbo/" + saver.file, true },
        };
        for (const Owner& o : owners) {
            SCOPED_TRACE(std::string(saver.name) + ", another user's: " + o.name);
            freshSupport(home().path());
            if (o.filled) {
                ASSERT_TRUE(QDir().mkpath(kelbo()));
                ASSERT_TRUE(makeFile(kelbo() + "/" + saver.file, "theirs"));
            } else if (!o.below.isEmpty()) {
                ASSERT_TRUE(QDir().mkpath(support() + "/" + o.below));
            }
            // That one alone: what lies inside it stays the user's.
            const QString given = o.below.isEmpty() ? support() : support() + "/" + o.below;
            ASSERT_TRUE(giveAway(given));
            const std::string before = snapshot(support());

            EXPECT_FALSE(saver.save()) << "the save fails";
            EXPECT_EQ(snapshot(support()), before);
        }
    }
}

// The Application Support folder itself may be a link, as a home laid out over several disks has it, but
// only one that nobody else could have put there.
TEST_F(SaveFolderFaultTest, TheApplicationSupportFolderMayBeALinkOfTheUsersOwn)
{
    struct Layout {
        const char* name;
        bool othersLink;
        bool othersHolder; // the folder that holds the link
        bool saves;
    };
    QList<Layout> layouts { { "the user's link in the user's folder", false, false, true } };
    if (::geteuid() == 0)
        layouts << Layout { "another user's link", true, false, false }
                << Layout { "a link in another user's folder", false, true, false };
    for (const Saver& saver : savers()) {
        for (const Layout& l : layouts) {
            SCOPED_TRACE(std::string(saver.name) + ", " + l.name);
            const QString disk = home().path();
            const QString holder = home().path();
            ASSERT_TRUE(QFile::link(disk, holder + "/share"));
            if (l.othersLink) {
                ASSERT_TRUE(giveAway(holder + "/share"));
            }
            if (l.othersHolder) {
                ASSERT_TRUE(giveAway(holder));
            }
            freshSupport(holder + "/share");
            const std::string before = snapshot(disk);

            EXPECT_EQ(saver.save(), l.saves);
            if (l.saves)
                EXPECT_TRUE(QFileInfo(disk + "/Velmora/Kelbo/" + saver.file).isFile());
            else
                EXPECT_EQ(snapshot(disk), before);
        }
    }
}

// Missing folders on the way to the Application Support folder are made, closed to others, but only inside
// a folder of the user's: run as root with another user's HOME that has no such folder yet, nothing is made
// in that user's home.
TEST_F(SaveFolderFaultTest, MissingFoldersAreMadeOnlyInsideAFolderOfTheUsers)
{
    for (const Saver& saver : savers()) {
        SCOPED_TRACE(saver.name);
        const QString own = home().path();
        freshSupport(own + "/.local/share");
        EXPECT_TRUE(saver.save());
        for (const char* made : { "/.local", "/.local/share", "/.local/share/Velmora/Kelbo" })
            EXPECT_EQ(QFileInfo(own + made).permissions() & 0x0077, 0) << made;
        EXPECT_TRUE(QFileInfo(own + "/.local/share/Velmora/Kelbo/" + saver.file).isFile());

        if (::geteuid() == 0) {
            const QString others = home().path();
            ASSERT_TRUE(giveAway(others));
            freshSupport(others + "/.local/share");
            const std::string before = snapshot(others);
            EXPECT_FALSE(saver.save());
            EXPECT_EQ(snapshot(others), before);
        }
    }
}

// The file and a link to a third user's file trade places again and again while Kelbo saves: no save ever
// writes through the link, whatever moment the swap falls on.
TEST_F(SaveFolderFaultTest, AFileSwappedForALinkDuringTheSaveIsNeverWrittenThrough)
{
    for (const Saver& saver : savers()) {
        SCOPED_TRACE(saver.name);
        const QString theirs = home().path();
        ASSERT_TRUE(makeFile(theirs + "/" + saver.file, "theirs"));
        if (::geteuid() == 0) {
            ASSERT_TRUE(giveAwayTree(theirs));
        }
        freshSupport(home().path());
        ASSERT_TRUE(QDir().mkpath(kelbo()));
        ASSERT_TRUE(makeFile(kelbo() + "/" + saver.file, "{}"));
        ASSERT_TRUE(QFile::link(theirs + "/" + saver.file, kelbo() + "/swap"));
        const std::string before = snapshot(theirs);
        // A start that reads the link's target finds no settings there, and says so when it keeps the file.
        WarningCapture quiet;

        std::atomic<bool> stop { false };
        std::thread swapper([&] {
            const QByteArray place = native(kelbo() + "/" + saver.file);
            const QByteArray other = native(kelbo() + "/swap");
            // One step each way, so the file and the link each stand there half of the time.
            while (!stop)
                ::renameat2(AT_FDCWD, place.constData(), AT_FDCWD, other.constData(), RENAME_EXCHANGE);
        });
        for (int i = 0; i < 200; ++i)
            saver.save();
        stop = true;
        swapper.join();

        EXPECT_EQ(snapshot(theirs), before);
    }
}

} // namespace
