// Something other than a regular file where Kelbo expects one of the files others may put in place: a pipe,
// a link to a device, a folder, a huge file. Each reader answers at once, as for an unreadable file, without
// filling memory; a save leaves what stands there as it is.
#include "ChildProcess.h"
#include "common/MsgBox.h"
#include "illustrator/ShortcutPrefs.h"
#include "illustrator/forIllustrator.h"
#include "platform/Platform.h"
#include "platform/RegularFile.h"
#include "platform/linux/LinuxFinderInfo.h"
#include "prefs/Preferences.h"
#include "prefs/PrefsClass.h"
#include "support/FakeDesktop.h"
#include "support/FakePlatform.h"
#include "support/TestTimeouts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kelbotest;
namespace P = Preferences;

namespace {

// The one message the shortcut reader is expected to show when its file can't be read, with curly
// quotes around the name.
const QString kReadError = QStringLiteral("Error accessing \u201CShortcut.setting\u201D file.");

// These are exit codes of the guarded child. A child killed by a signal comes back as the negative
// signal number, so it never collides with these.
enum Outcome { Answered = 0, WrongAnswer = 1, MemoryGrew = 2 };

// What stands in a file's place.
struct StandIn {
    const char* name;
    std::function<bool(const QString& place, const QString& scratch)> make;
};

// A pipe with no writer makes an open for reading wait; the alarm in inGuardedChild catches a
// reader that does.
const StandIn kFifo { "a pipe", [](const QString& place, const QString&) {
                         return ::mkfifo(QFile::encodeName(place).constData(), 0600) == 0;
                     } };
// /dev/zero never ends, so a reader that reads to the end would run or grow until stopped.
const StandIn kZeroLink { "a link to /dev/zero", [](const QString& place, const QString&) {
                             return QFile::link("/dev/zero", place);
                         } };
const StandIn kFolder { "a folder", [](const QString& place, const QString&) {
                           // The folder holds one file, so a save that emptied or replaced the
                           // folder changes describe's listing. The QFile is destroyed at once,
                           // leaving an empty file.
                           return QDir().mkpath(place) && QFile(place + "/inside").open(QIODevice::WriteOnly);
                       } };
const StandIn kHuge { "a 200 MB file", [](const QString& place, const QString&) {
                         QFile f(place);
                         // resize sets the length to 200 << 20 = 209,715,200 bytes without writing
                         // them.
                         return f.open(QIODevice::WriteOnly) && f.resize(qint64(200) << 20);
                     } };
// A device node of the test's own where the process may make one, so that a save that wrongly replaces it
// harms nothing of the machine's; /dev/zero otherwise (a process that cannot make nodes cannot replace it).
const StandIn kDeviceLink { "a link to a device", [](const QString& place, const QString& scratch) {
                               const QString node = scratch + "/zero";
                               // The existence check skips mknod when an earlier saver's case
                               // already made the node, since scratch outlives each case and mknod
                               // on an existing path fails.
                               const bool own = QFileInfo::exists(node)
                                   || ::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0600,
                                              makedev(1, 5))
                                       == 0;
                               // Where mknod was refused, the link falls back to the system's
                               // /dev/zero.
                               return QFile::link(own ? node : QStringLiteral("/dev/zero"), place);
                           } };
// Only the superuser can give files away; run as root in another user's folder, a save must not write
// through that user's links.
constexpr uid_t kOtherUser = 65534;
const StandIn kOthersFileLink { "a link to another user's file",
                                [](const QString& place, const QString& scratch) {
                                    const QString file = scratch + "/others";
                                    QFile f(file);
                                    return f.open(QIODevice::WriteOnly) && f.write("theirs") == 6
                                        && ::chown(QFile::encodeName(file).constData(), kOtherUser,
                                                   kOtherUser)
                                        == 0
                                        && QFile::link(file, place);
                                } };
const StandIn kOthersLink { "another user's link to a file of this user's",
                            [](const QString& place, const QString& scratch) {
                                const QString file = scratch + "/mine";
                                QFile f(file);
                                // lchown changes the owner of the link itself; "mine", the file it
                                // leads to, stays this user's.
                                return f.open(QIODevice::WriteOnly) && f.write("mine") == 4
                                    && QFile::link(file, place)
                                    && ::lchown(QFile::encodeName(place).constData(), kOtherUser, kOtherUser)
                                    == 0;
                            } };

// What a path holds, link target and what that leads to included, and a folder's entries.
QString describe(const QString& path)
{
    struct stat st {
    };
    // lstat describes a link as a link rather than following it. Its target is then described in
    // turn, so a chain unfolds, and a dangling target reads "nothing".
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "nothing";
    // Mode in octal plus inode: a save that puts a new entry of the same type in place still
    // changes the inode, so the before and after strings differ.
    QString d = QString::number(st.st_mode, 8) + " ino " + QString::number(st.st_ino);
    if (S_ISLNK(st.st_mode)) {
        const QString target = QFile::symLinkTarget(path);
        d += " -> " + target + " (" + describe(target) + ")";
    }
    if (S_ISDIR(st.st_mode))
        d += " [" + QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(',')
            + "]";
    return d;
}

long peakResidentKb()
{
    rusage u {};
    ::getrusage(RUSAGE_SELF, &u);
    // ru_maxrss is the peak resident size, in kilobytes on Linux. Because a peak never falls, the
    // difference around a call gives how far that call raised it.
    return u.ru_maxrss;
}

class OutsideFileFaultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fake platform goes in first, because the cast below assumes desktop() is a
        // FakeDesktop. Pointing its support folder at this test's temporary folder makes
        // kelboFolder, and every reader and saver, work there.
        installFakePlatform();
        Platform::install(std::make_unique<LinuxFinderInfo>());
        static_cast<FakeDesktop&>(Platform::desktop()).support = support.path();
        QDir().mkpath(kelboFolder());
    }
    void TearDown() override
    {
        // Prefs and the message-box presenter are global, so they are cleared to keep one test
        // from seeing another's state.
        P::Prefs.reset();
        setMsgBoxPresenter({});
    }
    QString kelboFolder() const { return support.filePath("Velmora/Kelbo"); }
    QStringList kelboEntries() const
    {
        return QDir(kelboFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Runs read in a child process under an alarm: a reader that blocks (or reads an endless device to its
    // end) is killed, one that fills memory says so.
    static int inGuardedChild(const std::function<bool()>& read)
    {
        // In a child, a blocked read or runaway memory harms only the child, and the alarm kills
        // only it. alarm takes whole seconds: scaledTimeout(60000) milliseconds divided by 1000.
        // Growth past 32 × 1024 KB (32 MB) counts as MemoryGrew.
        const int status = hardeningtest::inChild([&read] {
            ::alarm(unsigned(kelbotest::scaledTimeout(60000) / 1000));
            const long before = peakResidentKb();
            const bool right = read();
            if (!right)
                ::_exit(WrongAnswer);
            ::_exit(peakResidentKb() - before > 32 * 1024 ? MemoryGrew : Answered);
        });
        // A kill by SIGALRM thus returns -SIGALRM, which the test reports as a blocked reader.
        if (WIFSIGNALED(status))
            return -WTERMSIG(status);
        return WEXITSTATUS(status);
    }

    // support holds the Kelbo folder; scratch holds bundles, link targets and device nodes, so
    // links never lead into the folder being checked.
    QTemporaryDir support;
    QTemporaryDir scratch;
};

TEST_F(OutsideFileFaultTest, ReadersAnswerAsForAnUnreadableFile)
{
    struct Reader {
        const char* name;
        QString place;
        std::function<bool()> readsAsUnreadable;
    };
    const QString bundle = scratch.filePath("Adobe Illustrator 2025.app");
    const QString scriptBundle = scratch.filePath("Tool.app");
    const QString compiled = scratch.filePath("Run.scpt");
    QDir().mkpath(bundle + "/Contents");
    QDir().mkpath(scriptBundle + "/Contents");
    const Reader readers[] = {
        { "Shortcut.setting", kelboFolder() + "/Shortcut.setting",
          [] {
              QStringList messages;
              setMsgBoxPresenter([&](const QString& text) { messages << text; });
              // Presetting the list shows that a failed read leaves the earlier list as it was.
              ShortcutPrefs::pArrRegist = { "earlier" };
              return !ShortcutPrefs::ShortcutSettingRead() && messages == QStringList { kReadError }
              && ShortcutPrefs::pArrRegist == QStringList { "earlier" };
          } },
        { "Kelbo.pref", kelboFolder() + "/Kelbo.pref",
          [] {
              // Zeroing the width first means 300 can only come from Raed falling back to the
              // defaults.
              P::pPanelWidth = 0;
              P::Raed();
              return P::Prefs && P::pPanelWidth == 300; // the defaults
          } },
        { "Illustrator's Info.plist", bundle + "/Contents/Info.plist",
          [bundle] { return forIllustrator::CheckAIVersionFull(FolderItem(bundle)).isNull(); } },
        { "a script bundle's Info.plist", scriptBundle + "/Contents/Info.plist",
          [scriptBundle] { return !LinuxFinderInfo().fileIcon(scriptBundle, 16).isNull(); } },
        { "a compiled script", compiled,
          [compiled] { return forIllustrator::getKindAS(FolderItem(compiled)).isEmpty(); } },
    };
    for (const Reader& r : readers) {
        for (const StandIn& s : { kFifo, kZeroLink, kFolder, kHuge }) {
            SCOPED_TRACE(std::string(r.name) + " as " + s.name);
            QFile::remove(r.place);
            QDir(r.place).removeRecursively();
            ASSERT_TRUE(s.make(r.place, scratch.path()));
            const QString before = describe(r.place);
            const int outcome = inGuardedChild(r.readsAsUnreadable);
            EXPECT_NE(outcome, -SIGALRM) << "the reader blocked";
            EXPECT_EQ(outcome, Answered);
            EXPECT_EQ(describe(r.place), before) << "reading changes nothing";
        }
        QFile::remove(r.place);
        QDir(r.place).removeRecursively();
    }
}

TEST_F(OutsideFileFaultTest, SavesLeaveWhatStandsInTheFilesPlaceAlone)
{
    struct Saver {
        const char* name;
        QString place;
        std::function<bool()> save;
    };
    const Saver savers[] = {
        { "Kelbo.pref", kelboFolder() + "/Kelbo.pref",
          [] {
              P::Raed();
              P::pPanelTop = 4321;
              P::Save();
              return P::Prefs->Save();
          } },
        { "Shortcut.setting", kelboFolder() + "/Shortcut.setting",
          [] {
              ShortcutPrefs::pArrRegist = ShortcutPrefs::defaultLines();
              return ShortcutPrefs::ShortcutSettingWrite();
          } },
    };
    setMsgBoxPresenter([](const QString&) {});
    QList<StandIn> standIns { kFifo, kDeviceLink, kFolder };
    if (::geteuid() == 0)
        standIns << kOthersFileLink << kOthersLink;
    for (const Saver& v : savers) {
        for (const StandIn& s : standIns) {
            SCOPED_TRACE(std::string(v.name) + " as " + s.name);
            QFile::remove(v.place);
            QDir(v.place).removeRecursively();
            ASSERT_TRUE(s.make(v.place, scratch.path()));
            const QString before = describe(v.place);
            const QStringList entries = kelboEntries();
            EXPECT_FALSE(v.save()) << "the save fails";
            EXPECT_EQ(describe(v.place), before);
            // Comparing the folder's entries catches a temporary file left beside the place after
            // a failed save.
            EXPECT_EQ(kelboEntries(), entries) << "no temporary file is left";
            EXPECT_FALSE(QFileInfo::exists(scratch.filePath("nothing-here")))
                << "nothing made where a link leads";
        }
        // With nothing in its place the first save makes the file, and later saves replace it.
        QFile::remove(v.place);
        QDir(v.place).removeRecursively();
        // With the place emptied, the first save must create a regular file and the second must
        // replace it.
        EXPECT_TRUE(v.save());
        EXPECT_TRUE(QFileInfo(v.place).isFile());
        EXPECT_TRUE(v.save());
        // A link of the user's own into a folder of the user's is saved through, whether its file is there
        // yet or not; the link stays.
        const QString real = scratch.filePath(QString(v.name) + ".real");
        // The saved file moves into scratch and a link to it takes its place, so later saves go
        // through the link.
        ASSERT_TRUE(QFile::rename(v.place, real));
        ASSERT_TRUE(QFile::link(real, v.place));
        for (const bool fileThere : { true, false }) {
            SCOPED_TRACE(std::string(v.name)
                         + (fileThere ? " as a link" : " as a link that leads nowhere yet"));
            if (!fileThere) {
                // On the second pass the target is removed, so the link dangles and the save must
                // create the file where the link leads.
                ASSERT_TRUE(QFile::remove(real));
            }
            const QString linkBefore = QFile::symLinkTarget(v.place);
            EXPECT_TRUE(v.save());
            EXPECT_EQ(QFile::symLinkTarget(v.place), linkBefore);
            EXPECT_TRUE(QFileInfo(real).isFile());
            // The Kelbo folder must hold only the link: no temporary file left, and the link not
            // replaced by a file.
            EXPECT_EQ(kelboEntries(), QStringList { QFileInfo(v.place).fileName() });
        }
        QFile::remove(v.place);
        QFile::remove(real);
    }
}

TEST(RegularFile, ReadsWholeFilesUpToTheCapAndHeadsOfAnySize)
{
    QTemporaryDir dir;
    const auto make = [&dir](const char* name, qint64 size) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_EQ(f.write(QByteArray(size, 'k')), size);
        return f.fileName();
    };
    // An empty file reads as an empty array, not as nullopt, so empty and unreadable stay
    // distinguishable.
    EXPECT_EQ(RegularFile::read(make("empty", 0)), QByteArray());
    // A file of exactly kMaxSize is read whole; one byte more is refused.
    EXPECT_EQ(RegularFile::read(make("atCap", RegularFile::kMaxSize))->size(), RegularFile::kMaxSize);
    EXPECT_FALSE(RegularFile::read(make("overCap", RegularFile::kMaxSize + 1)));
    // The second argument lowers the cap: 10 bytes against a cap of 9 is refused.
    EXPECT_EQ(RegularFile::read(make("small", 10), 9), std::nullopt);
    // readHead takes the first bytes even of a file over the cap; here 2 bytes of kMaxSize + 1.
    EXPECT_EQ(RegularFile::readHead(dir.filePath("overCap"), 2), QByteArray("kk"));
    // A file shorter than asked gives what it has: 1 byte when 2 are requested.
    EXPECT_EQ(RegularFile::readHead(make("one", 1), 2), QByteArray("k"));
    EXPECT_FALSE(RegularFile::read(dir.filePath("missing")));
    // A folder gives nothing, as a missing file does.
    EXPECT_FALSE(RegularFile::readHead(dir.path(), 2));
}

} // namespace
