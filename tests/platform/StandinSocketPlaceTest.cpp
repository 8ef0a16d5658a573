// Where the stand-in desktop's socket lives when no test name is given: in a folder only this user can
// enter, never in a place another user could have taken first.
#include "platform/linux/StandinDesktop.h"
#include "platform/linux/StandinProtocol.h"
#include "support/WarningCapture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Sets an environment variable (or unsets it for a null value) until it goes out of scope.
class EnvOverride
{
public:
    EnvOverride(const char* name, const QByteArray& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvOverride()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

class StandinSocketPlaceTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    EnvOverride noTestName { "KELBO_STANDIN_WORKSPACE", QByteArray() };
    EnvOverride tmp { "TMPDIR", dir.path().toUtf8() };
    const QString ownFolder = dir.filePath(QStringLiteral("kelbo-%1").arg(::getuid()));

    struct FolderCase {
        const char* name;
        std::function<bool(const QString& folder)> make;
        const char* reason;
    };
    // Places a socket folder must not be: each made at the path given, with the reason Kelbo gives for it.
    std::vector<FolderCase> unsafeFolders()
    {
        return {
            { "shared like /tmp",
              [](const QString& f) { return QDir().mkdir(f) && ::chmod(qPrintable(f), 01777) == 0; },
              "others may enter it" },
            { "open to the group",
              [](const QString& f) { return QDir().mkdir(f) && ::chmod(qPrintable(f), 0750) == 0; },
              "others may enter it" },
            { "a link to a private folder",
              [this](const QString& f) {
                  const QString target = dir.filePath("private");
                  QDir(target).removeRecursively();
                  return QDir().mkdir(target) && ::chmod(qPrintable(target), 0700) == 0
                      && QFile::link(target, f);
              },
              "not a folder" },
            { "a file", [](const QString& f) { return QFile(f).open(QIODevice::WriteOnly); },
              "not a folder" },
            { "another user's",
              [](const QString& f) {
                  // Only the superuser can give a folder away.
                  return ::getuid() == 0 && QDir().mkdir(f) && ::chmod(qPrintable(f), 0700) == 0
                      && ::chown(qPrintable(f), 65534, 65534) == 0;
              },
              "belongs to user 65534" },
        };
    }
};

TEST_F(StandinSocketPlaceTest, TheRuntimeFolderHoldsTheSocket)
{
    QTemporaryDir runtime;
    EnvOverride xdg("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    EXPECT_EQ(StandinProtocol::socketName(), runtime.filePath("kelbo-standin-workspace"));

    StandinDesktop desktop;
    ASSERT_TRUE(desktop.isListening());
    EXPECT_TRUE(QFileInfo::exists(runtime.filePath("kelbo-standin-workspace")));
    EXPECT_FALSE(QFileInfo::exists(ownFolder)) << "no folder under the temporary folder is made";
}

// sudo -E, su and some containers leave XDG_RUNTIME_DIR at a folder others can write: a socket there could be
// taken first by another user, who would then get the user's Illustrator to join and see every request.
TEST_F(StandinSocketPlaceTest, ARuntimeFolderThatIsNotPrivateIsPassedOverWithTheReasonSaidOnce)
{
    std::vector<FolderCase> cases = unsafeFolders();
    cases.push_back({ "missing", [](const QString&) { return true; }, "No such file" });
    kelbotest::WarningCapture capture;
    int n = 0;
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString runtime = dir.filePath(QStringLiteral("runtime-%1").arg(++n));
        if (!c.make(runtime)) {
            EXPECT_STREQ(c.name, "another user's") << "only that case may be impossible here";
            continue;
        }
        EnvOverride xdg("XDG_RUNTIME_DIR", runtime.toUtf8());
        capture.clear();
        EXPECT_EQ(StandinProtocol::socketName(), ownFolder + "/kelbo-standin-workspace");
        EXPECT_EQ(StandinProtocol::socketName(), ownFolder + "/kelbo-standin-workspace");
        const QStringList warnings = capture.warnings();
        ASSERT_EQ(warnings.size(), 1) << "said once: " << warnings.join(" | ").toStdString();
        EXPECT_TRUE(warnings.first().contains(runtime)) << warnings.first().toStdString();
        EXPECT_TRUE(warnings.first().contains(c.reason)) << warnings.first().toStdString();

        StandinDesktop desktop;
        EXPECT_TRUE(desktop.isListening());
        EXPECT_EQ(desktop.serverName(), ownFolder + "/kelbo-standin-workspace");
        EXPECT_FALSE(QFileInfo::exists(runtime + "/kelbo-standin-workspace"));
    }
    // Relative, it names no folder at all.
    EnvOverride relative("XDG_RUNTIME_DIR", "run/user");
    capture.clear();
    EXPECT_EQ(StandinProtocol::socketName(), ownFolder + "/kelbo-standin-workspace");
    EXPECT_EQ(capture.warnings().size(), 1);
}

TEST_F(StandinSocketPlaceTest, WithoutARuntimeFolderAPrivateFolderOfTheUsersOwnIsMade)
{
    EnvOverride xdg("XDG_RUNTIME_DIR", QByteArray());
    QString error;
    EXPECT_EQ(StandinProtocol::socketName(&error), ownFolder + "/kelbo-standin-workspace");
    EXPECT_TRUE(error.isEmpty());
    struct stat st {
    };
    ASSERT_EQ(::lstat(QFile::encodeName(ownFolder).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());

    StandinDesktop desktop;
    EXPECT_TRUE(desktop.isListening());
    EXPECT_EQ(StandinProtocol::socketName(), ownFolder + "/kelbo-standin-workspace") << "and used again";
}

TEST_F(StandinSocketPlaceTest, AFolderTakenFirstIsRefusedWithTheReason)
{
    EnvOverride xdg("XDG_RUNTIME_DIR", QByteArray());
    for (const FolderCase& c : unsafeFolders()) {
        SCOPED_TRACE(c.name);
        QFile::remove(ownFolder);
        QDir(ownFolder).removeRecursively();
        if (!c.make(ownFolder)) {
            EXPECT_STREQ(c.name, "another user's") << "only that case may be impossible here";
            continue;
        }
        QString error;
        EXPECT_TRUE(StandinProtocol::socketName(&error).isEmpty());
        EXPECT_TRUE(error.contains(ownFolder)) << error.toStdString();
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();

        StandinDesktop desktop;
        EXPECT_FALSE(desktop.isListening());
        EXPECT_FALSE(QFileInfo::exists(ownFolder + "/kelbo-standin-workspace"));
    }
}

} // namespace
