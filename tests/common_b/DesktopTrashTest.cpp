// The freedesktop trash counts as a trash beside the ".Trash" and ".Trashes" folders.
#include "../common/TempTree.h"
#include "common/General.h"
#include "platform/Platform.h"
#include "platform/linux/LinuxFinderInfo.h"
#include "support/FakePlatform.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace kelbotest;

namespace {

// Sets XDG_DATA_HOME (or unsets it for a null value) until it goes out of scope.
class DataHome
{
public:
    // The constructor reads the current value before changing it, so the destructor can put that
    // value back.
    explicit DataHome(const QByteArray& value)
        : m_old(qgetenv("XDG_DATA_HOME"))
    {
        // Only a null array removes the variable. An empty but non-null array is set as an empty
        // value, which lets the second test try null and empty as two separate cases.
        if (value.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", value);
    }
    // Puts back the value that was read when the object was built.
    ~DataHome() { qputenv("XDG_DATA_HOME", m_old); }

private:
    QByteArray m_old;
};

// Under the data home, only Trash/files and what lies inside it count. On a mount, only this
// user's .Trash-<uid>/files or .Trash/<uid>/files count. Doubled slashes and "." are tidied away.
// Info folders, look-alike names, another user's id and a ".." that climbs out of files all give
// false.
TEST(DesktopTrash, TheHomeTrashAndTheTrashOfEveryMount)
{
    const QString uid = QString::number(::getuid());
    // One above our own user id stands for another user, whose trash must not match.
    const QString other = QString::number(::getuid() + 1);
    struct Case {
        QString path;
        bool inTrash;
    };
    const Case cases[] = {
        { "/data/me/Trash/files/a.jsx", true },
        { "/data/me/Trash/files/Deep/Folder/b.js", true },
        { "/data/me/Trash/files", true },
        { "/data/me/Trash/files/", true },
        { "/data/me//Trash/./files/a.jsx", true },
        { "/data/me/Trash", false },
        { "/data/me/Trash/info/a.jsx.trashinfo", false },
        { "/data/me/Trash/filesX/a.jsx", false },
        { "/data/me/Trash/files/../a.jsx", false },
        { "/data/me/Other/Trash/files/a.jsx", false },
        { "/elsewhere/Trash/files/a.jsx", false },
        { "/media/usb/.Trash-" + uid + "/files/a.jsx", true },
        { "/media/usb/.Trash-" + uid + "/files", true },
        { "/.Trash-" + uid + "/files/a.jsx", true },
        { "/media/usb/.Trash/" + uid + "/files/a.jsx", true },
        { "/media/usb/.Trash-" + uid + "/info/a.jsx.trashinfo", false },
        { "/media/usb/.Trash-" + uid + "0/files/a.jsx", false },
        { "/media/usb/.Trash-" + other + "/files/a.jsx", false },
        { "/media/usb/.Trash-" + uid + "/filesX/a.jsx", false },
        { "/media/usb/Trash-" + uid + "/files/a.jsx", false },
        { "/home/me/scripts/a.jsx", false },
    };
    // The paths are only strings to check and nothing is created on disk, so "/data/me" need not
    // exist.
    const DataHome data("/data/me");
    const LinuxFinderInfo finder;
    for (const Case& c : cases)
        EXPECT_EQ(finder.isInDesktopTrash(c.path), c.inTrash) << c.path.toStdString();
}

TEST(DesktopTrash, WithoutAValidDataHomeTheHomeTrashIsUnderTheHomeFolder)
{
    const LinuxFinderInfo finder;
    const QString trash = QDir::homePath() + "/.local/share/Trash/files/a.jsx";
    // Null, empty and relative values are each not a usable data home. The trash then falls back
    // to ~/.local/share/Trash, and the "/data/me" location stops matching.
    for (const QByteArray& value : { QByteArray(), QByteArray(""), QByteArray("relative/share") }) {
        const DataHome data(value);
        EXPECT_TRUE(finder.isInDesktopTrash(trash)) << value.constData();
        EXPECT_FALSE(finder.isInDesktopTrash("/data/me/Trash/files/a.jsx")) << value.constData();
    }
}

TEST(DesktopTrash, AnItemInTheDesktopsTrashIsInTheTrash)
{
    // General::IsInTrash asks the installed platform, so the real Linux finder info is installed
    // in place of the fake one first.
    installFakePlatform();
    Platform::install(std::make_unique<LinuxFinderInfo>());
    TempTree tree;
    const DataHome data(tree.path("share").toUtf8());
    EXPECT_TRUE(General::IsInTrash(FolderItem(tree.file("share/Trash/files/a.jsx"))));
    EXPECT_TRUE(General::IsInTrash(FolderItem(tree.folder("share/Trash/files/Folder"))));
    // tree.path only names this file and never creates it, so an item that does not exist is not
    // in the trash, even under Trash/files.
    EXPECT_FALSE(General::IsInTrash(FolderItem(tree.path("share/Trash/files/gone.jsx"))));
    EXPECT_FALSE(General::IsInTrash(FolderItem(tree.file("share/Scripts/a.jsx"))));
    EXPECT_TRUE(General::IsInTrash(FolderItem(tree.file("Users/x/.Trash/a.jsx")))) << "the rule of old stays";
}

} // namespace
