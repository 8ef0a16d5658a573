// Odd items in a Scripts folder: link loops, dangling links, folders and pipes named like scripts, a
// Scripts folder that is itself a loop or a file, names too long for the file system. Asking their kind
// and whether they are scripts answers at once, with no crash, and none of them is a script.
#include "illustrator/forIllustrator.h"
#include "platform/Platform.h"
#include "support/FakePlatform.h"
#include "support/FakeWorkspace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace forIllustrator;

class ScriptFolderFaultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kelbotest::installFakePlatform();
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const QString& relative) const { return QDir(dir.path()).filePath(relative); }
    void file(const QString& relative, const QByteArray& bytes = "FasdUAS 1.101.10")
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile f(path(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void link(const QString& target, const QString& relative)
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        ASSERT_EQ(
            ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path(relative)).constData()),
            0);
    }
    void loop(const QString& relative)
    {
        link(path(relative) + ".other", relative);
        link(path(relative), relative + ".other");
    }
    void fifo(const QString& relative)
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        ASSERT_EQ(::mkfifo(QFile::encodeName(path(relative)).constData(), 0600), 0);
        fifos << path(relative);
    }
    void package(const QString& relative)
    {
        QDir().mkpath(path(relative + "/Contents/Resources/Scripts"));
        static_cast<kelbotest::FakeWorkspace&>(Platform::workspace()).packages << path(relative);
    }
    // A reader blocked on a pipe is let go by a writer, so a failing test still ends.
    void releaseFifos() const
    {
        for (const QString& p : fifos) {
            const int fd = ::open(QFile::encodeName(p).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    }

    QTemporaryDir dir;
    QStringList fifos;
};

TEST_F(ScriptFolderFaultTest, OddItemsAreNoScriptsAndAnswerAtOnce)
{
    loop("loop.scpt");
    loop("loop.jsx");
    link(path("gone.scpt.target"), "dangling.scpt");
    QDir().mkpath(path("Folder.scpt"));
    fifo("pipe.scpt");
    fifo("pipe.txt");
    package("LoopMain.scptd");
    loop("LoopMain.scptd/Contents/Resources/Scripts/main.scpt");
    package("FolderMain.scptd");
    QDir().mkpath(path("FolderMain.scptd/Contents/Resources/Scripts/main.scpt"));
    package("PipeMain.app");
    fifo("PipeMain.app/Contents/Resources/Scripts/main.scpt");
    loop("LoopFolder");
    file("NotAFolder");

    const QStringList items = {
        "loop.scpt",
        "loop.jsx",
        "dangling.scpt",
        "Folder.scpt",
        "pipe.scpt",
        "pipe.txt",
        "LoopMain.scptd",
        "FolderMain.scptd",
        "PipeMain.app",
        "LoopFolder/a.jsx",
        "LoopFolder/a.scpt",
        "NotAFolder/a.scpt",
        "NotAFolder/a.jsx",
        QString(300, 'x') + ".scpt",
        QString(300, 'x') + "/a.scpt",
    };
    for (const QString& name : items) {
        SCOPED_TRACE(name.left(40).toStdString());
        const FolderItem item(path(name));
        auto answers = std::async(std::launch::async,
                                  [item] { return std::make_pair(getKindAS(item), isTargetFile(item)); });
        if (answers.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "blocked";
            while (answers.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
                releaseFifos();
            continue;
        }
        const auto [kind, target] = answers.get();
        EXPECT_EQ(kind, QString());
        EXPECT_FALSE(target);
    }
}

TEST_F(ScriptFolderFaultTest, ScriptsBesideOddItemsAreStillScripts)
{
    // The odd neighbours change nothing for the real scripts of the folder.
    loop("Scripts/loop.scpt");
    fifo("Scripts/pipe.scpt");
    file("Scripts/real.scpt", "FasdUAS 1.101.10");
    file("Scripts/jxa.scpt", "JsOsaDAS1.001.00");
    file("Scripts/tool.jsx", "alert(1);");
    EXPECT_EQ(getKindAS(FolderItem(path("Scripts/real.scpt"))), "AS");
    EXPECT_TRUE(isTargetFile(FolderItem(path("Scripts/real.scpt"))));
    EXPECT_EQ(getKindAS(FolderItem(path("Scripts/jxa.scpt"))), "JXA");
    EXPECT_TRUE(isTargetFile(FolderItem(path("Scripts/jxa.scpt"))));
    EXPECT_TRUE(isTargetFile(FolderItem(path("Scripts/tool.jsx"))));
}

} // namespace
