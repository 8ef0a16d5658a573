/*
 * Tests the label colour list and the icon helpers against a fake platform, and the Linux finder
 * info, which reads labels from the freedesktop tags attribute, gives names and visibility, and
 * draws icons. fakeFinder casts the installed finder info back to the fake, so a test can change
 * what it returns and read what it was asked for. Later tests install a real LinuxFinderInfo
 * through Platform::install, to see that Icon builds its pictures the same way through it.
 */
#include "common/Icon.h"
#include "common/forFinderLabel.h"
#include "look/ControlStyle.h"
#include "platform/Platform.h"
#include "platform/linux/LinuxFinderInfo.h"
#include "support/FakeFinderInfo.h"
#include "support/FakePlatform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QProxyStyle>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/xattr.h>

using namespace kelbotest;

namespace {

// Valid only after installFakePlatform, because the static_cast assumes the installed finder info
// is a FakeFinderInfo.
FakeFinderInfo& fakeFinder()
{
    return static_cast<FakeFinderInfo&>(Platform::finderInfo());
}

TEST(forFinderLabel, RefreshReplacesTheListWithTheSystemColours)
{
    installFakePlatform();
    // Clearing the list first shows that the call fills it from the finder info and does not keep
    // an older list.
    forFinderLabel::arrFinderLabelColor.clear();
    forFinderLabel::getFinderLabelColorArray();
    EXPECT_EQ(forFinderLabel::arrFinderLabelColor, fakeFinder().colors);
    // One colour of the fake is changed before a second call, to show that the call refreshes the
    // list; the size stays at eight.
    fakeFinder().colors[6] = QColor(1, 2, 3);
    forFinderLabel::getFinderLabelColorArray();
    ASSERT_EQ(forFinderLabel::arrFinderLabelColor.size(), 8);
    EXPECT_EQ(forFinderLabel::arrFinderLabelColor[6], QColor(1, 2, 3));
}

TEST(Icon, PicturesCarryOneAndTwoTimesBitmaps)
{
    installFakePlatform();
    QTemporaryDir dir;
    const QString file = dir.filePath("a.jsx");
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));

    const QIcon stop = Icon::GetAlertStop(16);
    // Both bitmaps come from a single type-icon request for the quoted name 'stop'.
    EXPECT_EQ(fakeFinder().typeIconRequests, QStringList { "'stop'" });
    QList<QSize> sizes = stop.availableSizes();
    // availableSizes gives no fixed order, so the sizes are sorted by width before they are
    // compared.
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    EXPECT_EQ(sizes, (QList<QSize> { QSize(16, 16), QSize(32, 32) }));
    // The 2x bitmap is the icon drawn at twice the size, not an upscaled 1x one.
    const QImage big = stop.pixmap(QSize(32, 32)).toImage();
    EXPECT_EQ(big.size(), QSize(32, 32));
    EXPECT_EQ(big.pixelColor(31, 31), QColor(Qt::red));

    const QIcon icon = Icon::GetIcon(FolderItem(file), 16);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixmap(QSize(16, 16)).toImage().pixelColor(0, 0), QColor(Qt::blue));

    // A null item and a deleted file both give a null icon without asking the finder info, so the
    // request list holds only the existing file.
    EXPECT_TRUE(Icon::GetIcon(FolderItem(), 16).isNull());
    EXPECT_TRUE(Icon::GetIcon(FolderItem(dir.filePath("deleted")), 16).isNull());
    EXPECT_EQ(fakeFinder().iconRequests, QStringList { file });
}

TEST(LinuxFinderInfo, LabelFromTheFreedesktopTagAttribute)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("tagged.jsx");
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    LinuxFinderInfo finder;
    // A new file has no tags attribute, and a missing file has nothing to read; both give label 0.
    EXPECT_EQ(finder.labelIndex(file), 0);
    EXPECT_EQ(finder.labelIndex(dir.filePath("missing")), 0);

    const QByteArray native = QFile::encodeName(file);
    const QByteArray tags = "project, Red";
    // When the temporary folder's file system refuses user attributes, the test is skipped, not
    // failed.
    if (::setxattr(native.constData(), "user.xdg.tags", tags.constData(), size_t(tags.size()), 0) != 0)
        GTEST_SKIP() << "this file system refuses user extended attributes (errno " << errno << ")";
    // "project" names no colour, so the tag Red decides, giving index 6.
    EXPECT_EQ(finder.labelIndex(file), 6);

    // A value longer than the first read buffer.
    const QByteArray longTags = QByteArray(400, 'x') + ",orange";
    // An ASSERT here, not a skip, because the first setxattr already showed that this file system
    // takes the attribute.
    ASSERT_EQ(
        ::setxattr(native.constData(), "user.xdg.tags", longTags.constData(), size_t(longTags.size()), 0), 0);
    EXPECT_EQ(finder.labelIndex(file), 7);
}

// A tag must match a colour name whole, in any case, with the spaces around commas ignored. Both
// "gray" and "grey" give 1, and "reddish" gives 0. In a list the first tag that names a colour
// wins, so "important, Blue ,Red" gives Blue's 4 and not Red's 6.
TEST(LinuxFinderInfo, TagNamesAndColours)
{
    const struct {
        const char* tags;
        int index;
    } cases[] = {
        { "", 0 },
        { "work", 0 },
        { "Gray", 1 },
        { "grey", 1 },
        { "GREEN", 2 },
        { "Purple", 3 },
        { "blue", 4 },
        { "Yellow", 5 },
        { "red", 6 },
        { "Orange", 7 },
        { "important, Blue ,Red", 4 },
        { "reddish", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinuxFinderInfo::labelIndexOfTags(c.tags), c.index) << c.tags;

    LinuxFinderInfo finder;
    const QList<QColor> colors = finder.labelColors();
    // Eight colours, one for each index from 0 to 7 in the table above.
    ASSERT_EQ(colors.size(), 8);
    for (const QColor& color : colors)
        EXPECT_TRUE(color.isValid());
}

TEST(LinuxFinderInfo, IconsNamesAndVisibility)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("run.me.jsx");
    const QString hidden = dir.filePath(".hidden");
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile(hidden).open(QIODevice::WriteOnly));
    LinuxFinderInfo finder;

    EXPECT_EQ(finder.displayName(file), "run.me.jsx");
    EXPECT_TRUE(finder.isVisible(file));
    EXPECT_TRUE(finder.isVisible(dir.path()));
    // A name that starts with a dot is hidden. Dots inside a name, as in run.me.jsx, and the
    // folder itself stay visible.
    EXPECT_FALSE(finder.isVisible(hidden));

    // A missing path gives a null icon, while a folder and the quoted type name 'stop' both give a
    // real one.
    EXPECT_TRUE(finder.fileIcon(dir.filePath("missing"), 16).isNull());
    EXPECT_FALSE(finder.fileIcon(dir.path(), 16).isNull());
    EXPECT_FALSE(finder.fileTypeIcon("'stop'").isNull());

    // Through the real port, pictures still come out at both sizes.
    Platform::install(std::make_unique<LinuxFinderInfo>());
    const QIcon stop = Icon::GetAlertStop(16);
    EXPECT_EQ(stop.pixmap(QSize(32, 32)).size(), QSize(32, 32));
    EXPECT_EQ(stop.availableSizes().size(), 2);
}

// The same picture: compared at 16 pixels.
bool samePicture(const QIcon& a, const QIcon& b)
{
    // Both images are converted to one pixel format, so a difference in format alone does not make
    // them unequal.
    return a.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32)
        == b.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// A style whose plain-file icon is all green.
class GreenFileStyle : public QProxyStyle
{
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override
    {
        // All other standard icons are left to the base style, so only the plain-file icon turns
        // green.
        if (icon != SP_FileIcon)
            return QProxyStyle::standardIcon(icon, option, widget);
        QPixmap green(32, 32);
        green.fill(Qt::green);
        return QIcon(green);
    }
};

// A file's icon is the one a file icon provider gives it, by its kind (file, link, folder): the icon of a
// kind is made once and shared by every file of that kind, until the application's style changes.
TEST(LinuxFinderInfo, FileIconsAreTheProvidersOnePerKindAndStyle)
{
    QTemporaryDir dir;
    const QString first = dir.filePath("a.jsx");
    const QString second = dir.filePath("b.scpt");
    const QString link = dir.filePath("link.jsx");
    const QString folder = dir.filePath("Folder");
    ASSERT_TRUE(QFile(first).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile(second).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(first, link));
    ASSERT_TRUE(QDir().mkpath(folder));
    const LinuxFinderInfo finder;

    // The two plain files, the link and the folder must each show the icon that a fresh
    // QFileIconProvider gives for that path.
    for (const QString& path : { first, second, link, folder }) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(samePicture(finder.fileIcon(path, 16), QFileIconProvider().icon(QFileInfo(path))));
    }
    // Equal cache keys show that the two plain files share one QIcon, not only equal pixels.
    EXPECT_EQ(finder.fileIcon(first, 16).cacheKey(), finder.fileIcon(second, 16).cacheKey());
    EXPECT_FALSE(samePicture(finder.fileIcon(first, 16), finder.fileIcon(link, 16)));
    EXPECT_FALSE(samePicture(finder.fileIcon(first, 16), finder.fileIcon(folder, 16)));

    // The pictures made from them too: one for all the files of a kind, and the link's its own.
    Platform::install(std::make_unique<LinuxFinderInfo>());
    const QIcon picture = Icon::GetIcon(FolderItem(first), 16);
    EXPECT_EQ(Icon::GetIcon(FolderItem(second), 16).cacheKey(), picture.cacheKey());
    EXPECT_FALSE(samePicture(Icon::GetIcon(FolderItem(link), 16), picture));

    // Both centre pixels, at (8, 8) of the 16 pixel image, are read while the green style is set
    // and before ControlStyle::install replaces it. Green in both shows that an icon made under
    // the earlier style was not kept past the style change.
    QApplication::setStyle(new GreenFileStyle);
    const QColor centre = finder.fileIcon(first, 16).pixmap(QSize(16, 16)).toImage().pixelColor(8, 8);
    const QColor pictureCentre
        = Icon::GetIcon(FolderItem(second), 16).pixmap(QSize(16, 16)).toImage().pixelColor(8, 8);
    ControlStyle::install();
    EXPECT_EQ(centre, QColor(Qt::green));
    EXPECT_EQ(pictureCentre, QColor(Qt::green));
}

} // namespace
