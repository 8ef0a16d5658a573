// Saves of "Kelbo.pref" and "Shortcut.setting" stay in the user's own folders. Run as root with another
// user's HOME (as `sudo -E` leaves it), that user's links or folders on the way must not steer a save, a
// backup or a made folder anywhere else: every folder from Application Support down and the file must be
// the user's, and a link on the way is followed only by the rule that reads follow too.
#include "SaveFolderFixture.h"
#include "TreeSnapshot.h"
#include "illustrator/ShortcutPrefs.h"
#include "platform/Platform.h"
#include "prefs/Preferences.h"
#include "prefs/PrefsClass.h"
#include "support/WarningCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace kelbotest;
using namespace hardeningtest;
namespace P = Preferences;

namespace {

struct Saver {
    const char* name;
    QString file;
    std::function<bool()> save; // true when the file was written
};

class SaveFolderFaultTest : public SaveFolderFixture
{
protected:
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
};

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
    // A link to a file of the user's own is saved through.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a file to another user";
    for (const Saver& saver : savers()) {
        SCOPED_TRACE(saver.name);
        const QString theirs = home().path();
        ASSERT_TRUE(makeFile(theirs + "/" + saver.file, "theirs"));
        ASSERT_TRUE(giveAwayTree(theirs));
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
