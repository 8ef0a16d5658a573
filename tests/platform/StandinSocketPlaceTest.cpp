// Where the stand-in desktop's socket lives when no test name is given: in a folder only this user can
// enter, never in a place another user could have taken first.
#include "platform/linux/StandinDesktop.h"
#include "platform/linux/StandinProtocol.h"
#include "support/WarningCapture.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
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

    // Where the socket meant to be at path is: there, unless the path is too long for a socket.
    static QString placed(const QString& path) { return StandinProtocol::socketPath(path); }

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
    const QString socket = placed(runtime.filePath("kelbo-standin-workspace"));
    EXPECT_EQ(StandinProtocol::socketName(), socket);

    StandinDesktop desktop;
    ASSERT_TRUE(desktop.isListening());
    EXPECT_TRUE(QFileInfo::exists(socket));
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
        EXPECT_EQ(StandinProtocol::socketName(), placed(ownFolder + "/kelbo-standin-workspace"));
        EXPECT_EQ(StandinProtocol::socketName(), placed(ownFolder + "/kelbo-standin-workspace"));
        const QStringList warnings = capture.warnings();
        ASSERT_EQ(warnings.size(), 1) << "said once: " << warnings.join(" | ").toStdString();
        EXPECT_TRUE(warnings.first().contains(runtime)) << warnings.first().toStdString();
        EXPECT_TRUE(warnings.first().contains(c.reason)) << warnings.first().toStdString();

        StandinDesktop desktop;
        EXPECT_TRUE(desktop.isListening());
        EXPECT_EQ(desktop.serverName(), placed(ownFolder + "/kelbo-standin-workspace"));
        EXPECT_FALSE(QFileInfo::exists(placed(runtime + "/kelbo-standin-workspace")));
    }
    // Relative, it names no folder at all.
    EnvOverride relative("XDG_RUNTIME_DIR", "run/user");
    capture.clear();
    EXPECT_EQ(StandinProtocol::socketName(), placed(ownFolder + "/kelbo-standin-workspace"));
    EXPECT_EQ(capture.warnings().size(), 1);
}

TEST_F(StandinSocketPlaceTest, WithoutARuntimeFolderAPrivateFolderOfTheUsersOwnIsMade)
{
    EnvOverride xdg("XDG_RUNTIME_DIR", QByteArray());
    QString error;
    EXPECT_EQ(StandinProtocol::socketName(&error), placed(ownFolder + "/kelbo-standin-workspace"));
    EXPECT_TRUE(error.isEmpty());
    struct stat st {
    };
    ASSERT_EQ(::lstat(QFile::encodeName(ownFolder).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());

    StandinDesktop desktop;
    EXPECT_TRUE(desktop.isListening());
    EXPECT_EQ(StandinProtocol::socketName(), placed(ownFolder + "/kelbo-standin-workspace"))
        << "and used again";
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
        EXPECT_FALSE(QFileInfo::exists(placed(ownFolder + "/kelbo-standin-workspace")));

        // The same folder, where a socket too long for its own place would go.
        error.clear();
        EXPECT_TRUE(
            StandinProtocol::socketPathIn(dir.path(), dir.filePath(QString(110, QLatin1Char('l'))), &error)
                .isEmpty());
        EXPECT_TRUE(error.contains(ownFolder)) << error.toStdString();
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
    }
}

// A socket's path holds 107 bytes. A longer one, under a long TMPDIR or runtime folder, is stood for by a
// socket in a short folder of the user's own, the same for every process that means that path.
TEST_F(StandinSocketPlaceTest, APathTooLongForASocketIsStoodForByOneInAShortPrivateFolder)
{
    const QString longPath = dir.filePath(QString(110, QLatin1Char('l')));
    const QString place = StandinProtocol::socketPath(longPath);
    ASSERT_FALSE(place.isEmpty());
    EXPECT_TRUE(place.startsWith(QStringLiteral("/tmp/kelbo-%1/").arg(::getuid()))) << place.toStdString();
    EXPECT_EQ(StandinProtocol::socketPath(longPath), place);
    EXPECT_EQ(StandinProtocol::socketPath(place), place) << "the place stands for itself";
    EXPECT_NE(StandinProtocol::socketPath(longPath + "2"), place);

    EnvOverride name("KELBO_STANDIN_WORKSPACE", longPath.toUtf8());
    StandinDesktop desktop;
    ASSERT_TRUE(desktop.isListening());
    EXPECT_EQ(desktop.serverName(), place);
    QLocalSocket peer;
    peer.connectToServer(StandinProtocol::socketName());
    EXPECT_TRUE(peer.waitForConnected(5000)) << peer.errorString().toStdString();
}

// Every path said to fit takes a socket, the toolkit's own temporary one beside it included.
TEST_F(StandinSocketPlaceTest, EveryPathThatFitsTakesAListeningSocket)
{
    QTemporaryDir shortDir(QStringLiteral("/tmp/kelbo-edge-XXXXXX"));
    ASSERT_TRUE(shortDir.isValid());
    for (const int folderBytes : { 96, 97, 98 }) {
        const QString folder
            = shortDir.filePath(QString(folderBytes - shortDir.path().size() - 1, QLatin1Char('f')));
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const int pathBytes : { folderBytes + 2, 105, 106, 107 }) {
            const QString path = folder + '/' + QString(pathBytes - folderBytes - 1, QLatin1Char('n'));
            SCOPED_TRACE(path.toStdString());
            const bool fits = StandinProtocol::fitsAsSocket(path);
            EXPECT_EQ(fits, pathBytes <= 106 && folderBytes <= 97);
            if (!fits)
                continue;
            QLocalServer server;
            server.setSocketOptions(QLocalServer::UserAccessOption);
            EXPECT_TRUE(server.listen(path)) << server.errorString().toStdString();
        }
    }
}

} // namespace
