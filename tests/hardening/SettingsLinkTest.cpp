// Reads and saves of "Kelbo.pref" and "Shortcut.setting" follow one rule at every level from HOME down:
// every folder and the file are the user's own, and a link is followed only when it is the user's and leads
// through folders of the user's (or the system's), as links into a repository of the user's, made by GNU
// Stow, do. Run as root with another user's HOME (as `sudo -E` leaves it), that user's links and folders
// steer neither a read nor a save; a save refused says why on standard error.
#include "SaveFolderFixture.h"
#include "TreeSnapshot.h"
#include "illustrator/ShortcutPrefs.h"
#include "platform/RegularFile.h"
#include "prefs/Preferences.h"
#include "prefs/PrefsClass.h"
#include "support/WarningCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kelbotest;
using namespace hardeningtest;
namespace P = Preferences;

namespace {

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

class SettingsLinkTest : public SaveFolderFixture
{
};

// Where a user keeps the settings in a repository of their own and links them into place, as GNU Stow
// does: a link at any level, relative or not, is read and saved through, the file it leads to is replaced
// with its permissions, and the links stay as they are.
TEST_F(SettingsLinkTest, ALinkOfTheUsersOwnIsReadAndSavedThrough)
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
TEST_F(SettingsLinkTest, ALinkThroughAnotherUsersFolderIsNeitherReadNorSavedThrough)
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
TEST_F(SettingsLinkTest, FromHomeDownALinkIsFollowedOnlyByTheSameRule)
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
TEST_F(SettingsLinkTest, TheCommandKeyResetWorksThroughALinkOfTheUsersOwn)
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

// A refused save says so in one line on standard error, naming the file and why; a save that goes through
// says nothing.
TEST_F(SettingsLinkTest, ARefusedSaveSaysWhyInOneLine)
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

// A link that loops on the way to the settings, or a chain longer than the system follows, is named once
// in the line that says why the save was refused, however many turns the walk took; links before it on
// the way are named as for any other refusal. Nothing is read from there.
TEST_F(SettingsLinkTest, ALinkLoopOnTheWayIsNamedOnce)
{
    struct Case {
        const char* name;
        std::function<void(const QString& file)> make; // after the settings folders were made
        std::function<QString(const QString& file)> why;
    };
    const auto link = [](const QString& target, const QString& at) {
        QDir(at).removeRecursively();
        QFile::remove(at);
        ASSERT_EQ(::symlink(native(target).constData(), native(at).constData()), 0);
    };
    const Case cases[] = {
        { "the Velmora folder a link to itself", [&](const QString&) { link("Velmora", velmora()); },
          [&](const QString&) { return velmora() + " is a link that loops"; } },
        { "two folder links leading to each other",
          [&](const QString&) {
              link("Ring", velmora());
              link(velmora(), support() + "/Ring");
          },
          [&](const QString&) { return velmora() + " is a link that loops"; } },
        { "a folder link into a loop further on",
          [&](const QString&) {
              link("Elsewhere/Velmora", velmora());
              link("Elsewhere", support() + "/Elsewhere");
          },
          [&](const QString&) {
              return velmora() + " is a link, and " + support() + "/Elsewhere is a link that loops";
          } },
        { "the file a link to itself", [&](const QString& file) { link(file, kelbo() + "/" + file); },
          [&](const QString& file) { return kelbo() + "/" + file + " is a link that loops"; } },
        { "a chain of folder links longer than the system follows",
          [&](const QString&) {
              ASSERT_TRUE(QDir().mkpath(support() + "/Real/Kelbo"));
              link("Chain1", velmora());
              for (int i = 1; i < 50; ++i)
                  link("Chain" + QString::number(i + 1), support() + "/Chain" + QString::number(i));
              link("Real", support() + "/Chain50");
          },
          [&](const QString&) { return velmora() + " leads through more than 40 links"; } },
    };
    QStringList messages;
    setMsgBoxPresenter([&](const QString& text) { messages << text; });
    WarningCapture capture;
    for (const FileUse& use : fileUses()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(use.name) + ", " + c.name);
            resetVariables();
            freshSupport(home().path());
            P::Raed();
            (void)ShortcutPrefs::getShortcutSettingFile();
            c.make(use.file);
            messages.clear();
            capture.clear();

            EXPECT_FALSE(use.read());
            EXPECT_TRUE(messages.isEmpty()) << "as a missing file";
            EXPECT_FALSE(use.save());
            ASSERT_FALSE(capture.warnings().isEmpty());
            for (const QString& said : capture.warnings())
                EXPECT_EQ(said, "Kelbo: " + kelbo() + "/" + use.file + " was not saved: " + c.why(use.file));
        }
    }
}

// A save keeps the permissions the user gave the file.
TEST_F(SettingsLinkTest, ASaveKeepsTheFilesPermissions)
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

} // namespace
