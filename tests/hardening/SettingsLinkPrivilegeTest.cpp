// The link rule as a user other than root meets it. Run as root, the system's folders and links are also
// the user's own, so what the rule grants the system (passage, never a place of the user's) cannot show:
// these cases prepare the folders as root and read and save "Kelbo.pref" in a child holding a user's ids.
#include "ChildProcess.h"
#include "SaveFolderFixture.h"
#include "TreeSnapshot.h"
#include "prefs/Preferences.h"
#include "prefs/PrefsClass.h"
#include "support/WarningCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kelbotest;
using namespace hardeningtest;
namespace P = Preferences;

namespace {

// No account has it: nothing of the system's belongs to it by chance.
constexpr uid_t kUser = 4242;

// What the child answers, one bit each.
enum Answer { Read = 1, Saved = 2, NotTold = 4 };

const QString kPanelTop = QString::fromUtf8("ｗindowSetting:Top");

// A folder of root's under /tmp that anyone may pass through, removed with all it holds.
class SharedFolder
{
public:
    SharedFolder()
    {
        QByteArray name("/tmp/kelbo-linkroot-XXXXXX");
        if (::mkdtemp(name.data()) && ::chmod(name.constData(), 0755) == 0)
            m_path = QFile::decodeName(name);
    }
    ~SharedFolder()
    {
        if (!m_path.isEmpty())
            QDir(m_path).removeRecursively();
    }
    SharedFolder(const SharedFolder&) = delete;
    SharedFolder& operator=(const SharedFolder&) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }

private:
    QString m_path;
};

bool makeFolder(const QString& path, mode_t mode)
{
    return QDir().mkpath(path) && ::chmod(native(path).constData(), mode) == 0;
}

bool giveToUser(const QString& path)
{
    return ::lchown(native(path).constData(), kUser, kUser) == 0;
}

// Each folder of the path below top made and given to the user.
bool makeUsersFolders(const QString& top, const QString& below)
{
    QString path = top;
    for (const QString& name : below.split('/', Qt::SkipEmptyParts)) {
        path += '/' + name;
        if (!makeFolder(path, 0700) || !giveToUser(path))
            return false;
    }
    return true;
}

class SettingsLinkPrivilegeTest : public SaveFolderFixture
{
};

// The user's HOME holds a link into the user's repository, at the Velmora folder or at the file itself, and
// the way there passes folders and links of root's. Root's folders are passed through when nobody else can
// change them (writable by root alone, or sticky), never one others can write; root's links only above the
// user's own levels; and the folder a file link leads into, where the save writes, must be the user's.
TEST_F(SettingsLinkPrivilegeTest, TheSystemsFoldersAndLinksArePassedThroughButNeverHoldTheSettings)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can run a child as another user";
    struct Case {
        const char* name = nullptr;
        QString link; // below the Application Support folder
        QString target; // below the shared folder
        bool rootsLink = false;
        QString why {}; // of the refusal, after the shared folder's path; empty when the settings are used
    };
    const Case cases[] = {
        { .name = "a link of the user's through root's folders",
          .link = "Velmora",
          .target = "system/repo/Velmora" },
        { .name = "a link of the user's through a link of root's",
          .link = "Velmora",
          .target = "system/disk/Velmora" },
        { .name = "a link of the user's through a sticky folder anyone can write",
          .link = "Velmora",
          .target = "sticky/repo/Velmora" },
        { .name = "a link of the user's through root's folder anyone can write",
          .link = "Velmora",
          .target = "open/repo/Velmora",
          .why = "/open can be changed by other users" },
        { .name = "a link of the user's through root's folder its group can write",
          .link = "Velmora",
          .target = "shared/repo/Velmora",
          .why = "/shared can be changed by other users" },
        { .name = "root's link as the Velmora folder",
          .link = "Velmora",
          .target = "system/repo/Velmora",
          .rootsLink = true,
          .why = "/home/.local/share/Velmora is a link of another user" },
        { .name = "root's link as the file",
          .link = "Velmora/Kelbo/Kelbo.pref",
          .target = "system/repo/Velmora/Kelbo/Kelbo.pref",
          .rootsLink = true,
          .why = "/home/.local/share/Velmora/Kelbo/Kelbo.pref is a link of another user" },
        { .name = "a file link of the user's through root's folders",
          .link = "Velmora/Kelbo/Kelbo.pref",
          .target = "system/repo/Velmora/Kelbo/Kelbo.pref" },
        { .name = "a file link of the user's into root's folder",
          .link = "Velmora/Kelbo/Kelbo.pref",
          .target = "system/Kelbo.pref",
          .why = "/system belongs to another user" },
        { .name = "a file link of the user's into a sticky folder",
          .link = "Velmora/Kelbo/Kelbo.pref",
          .target = "sticky/Kelbo.pref",
          .why = "/sticky belongs to another user" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SharedFolder shared;
        ASSERT_TRUE(shared.isValid());
        const QString top = shared.path();
        // Root's folders: one only root can write, one anyone can write, one root's group can write, one
        // where each keeps to their own.
        ASSERT_TRUE(makeFolder(top + "/system", 0755));
        ASSERT_TRUE(makeFolder(top + "/open", 0777));
        ASSERT_TRUE(makeFolder(top + "/shared", 0775));
        ASSERT_TRUE(makeFolder(top + "/sticky", 01777));
        ASSERT_TRUE(QFile::link("repo", top + "/system/disk"));
        for (const char* holder : { "/system", "/open", "/shared", "/sticky" }) {
            ASSERT_TRUE(makeUsersFolders(top + holder, "repo/Velmora/Kelbo"));
            ASSERT_TRUE(makeFile(top + holder + "/repo/Velmora/Kelbo/Kelbo.pref", R"({"DisplayMode": 2})"));
            ASSERT_TRUE(giveToUser(top + holder + "/repo/Velmora/Kelbo/Kelbo.pref"));
        }
        for (const char* file : { "/system/Kelbo.pref", "/sticky/Kelbo.pref" }) {
            ASSERT_TRUE(makeFile(top + file, R"({"DisplayMode": 2})"));
            ASSERT_TRUE(giveToUser(top + file));
        }

        const QString home = top + "/home";
        const QString link = home + "/.local/share/" + c.link;
        ASSERT_TRUE(makeUsersFolders(top, "home/.local/share/" + c.link.section('/', 0, -2)));
        ASSERT_TRUE(QFile::link(top + "/" + c.target, link));
        if (!c.rootsLink) {
            ASSERT_TRUE(giveToUser(link));
        }
        freshSupport(home + "/.local/share");
        resetVariables();
        const std::string before = snapshot(top);

        const ChildAnswer answer = inChildAs(kUser, [&home](int pipe) {
            qputenv("HOME", native(home));
            const WarningCapture capture;
            P::Raed();
            const bool read = P::pDisplayMode == 2;
            P::pPanelTop = 4321;
            P::Save();
            const bool saved = P::Prefs && P::Prefs->Save();
            const QByteArray said = capture.warnings().join('\n').toUtf8();
            const bool told = ::write(pipe, said.constData(), size_t(said.size())) == said.size();
            return (read ? Read : 0) | (saved ? Saved : 0) | (told ? 0 : NotTold);
        });
        ASSERT_TRUE(WIFEXITED(answer.status)) << "status " << answer.status;
        const int status = WEXITSTATUS(answer.status);
        ASSERT_NE(status, kIdsNotTaken) << "the child could not take the user's ids";
        ASSERT_EQ(status & ~(Read | Saved), 0) << "status " << status;
        const std::string said = answer.written.toStdString();

        if (c.why.isEmpty()) {
            EXPECT_EQ(status, Read | Saved) << said;
            const QString file = top + "/" + c.target + (c.link == "Velmora" ? "/Kelbo/Kelbo.pref" : "");
            EXPECT_EQ(QJsonDocument::fromJson(contents(file)).object().value(kPanelTop).toInteger(), 4321);
            struct stat st {
            };
            ASSERT_EQ(::stat(native(file).constData(), &st), 0);
            EXPECT_EQ(st.st_uid, kUser);
            EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link stays";
        } else {
            EXPECT_EQ(status, 0) << "neither read nor saved";
            EXPECT_EQ(snapshot(top), before);
            EXPECT_NE(said.find("Kelbo.pref was not saved: "), std::string::npos) << said;
            EXPECT_NE(said.find((top + c.why).toStdString()), std::string::npos) << said;
        }
    }
}

} // namespace
