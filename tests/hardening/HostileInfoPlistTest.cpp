// A bundle's Info.plist made costly to read (many attributes on one element, entities referenced many times,
// deep nesting, more bytes than a real one has) is refused before any XML reader runs: the bundle shows as
// one without an Info.plist, with the generic icon and no version, whichever reader asks.
#include "illustrator/forIllustrator.h"
#include "platform/PropertyList.h"
#include "platform/linux/LinuxFinderInfo.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Names the icon "ai", with a version and a display name; extra goes before the dictionary's end, and the
// document type in its place.
QByteArray infoPlist(const QByteArray& doctype, const QByteArray& dictAttributes, const QByteArray& iconName,
                     const QByteArray& extra)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + doctype + "\n<plist version=\"1.0\"><dict"
        + dictAttributes + ">"
        + "<key>CFBundleVersion</key><string>29.0.0</string>"
          "<key>AdobeBuildNumber</key><string>64</string>"
          "<key>CFBundleDisplayName</key><string>Adobe Illustrator 2025</string>"
          "<key>CFBundleIconFile</key><string>"
        + iconName + "</string>" + extra + "</dict></plist>\n";
}

// Both icons are rendered at 16×16 and converted to ARGB32, so two icons compare pixel for pixel
// whatever format each pixmap came in, and pixelColor(8, 8) reads the centre.
QImage bitmap(const QIcon& icon)
{
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Each case builds two bundles side by side, one with the plist and one without, both holding the
// same red ai.png. A refused plist must give exactly the bare bundle's icon, so the test need not
// know what the generic icon looks like.
TEST(HostileInfoPlist, ARefusedInfoPlistShowsAsNoneAtAll)
{
    QTemporaryDir dir;
    // The readable case uses this ordinary external DOCTYPE, which shows that a document type
    // alone is not a reason to refuse.
    const QByteArray apple = "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">";
    // A 4,000-byte entity: the text case references it 100 times, about 400,000 bytes of expansion
    // from a file of a few kilobytes.
    const QByteArray entity = "<!DOCTYPE plist [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]>";
    QByteArray manyAttributes;
    // Builds " a0=\"1\" a1=\"1\" … a999=\"1\"", each pair with its leading space, so the result
    // can follow "<dict" directly.
    for (int i = 0; i < 1000; ++i)
        manyAttributes += " a" + QByteArray::number(i) + "=\"1\"";
    // Every opening tag has its closing one, so the document stays well-formed and only its depth
    // of 100 is at issue.
    const QByteArray deep = "<key>Deep</key>" + QByteArray("<array xmlns:n=\"urn:n\">").repeated(100)
        + QByteArray("</array>").repeated(100);
    struct Case {
        const char* name;
        QByteArray plist;
        bool read;
    };
    // In the case of entities referencing others, &b; expands to "xxxx" and appears twice, only
    // eight characters in all. It is still refused, so size of expansion is not the only test. The
    // last case pads with kMaxFileSize bytes, so with the markup around them the file is surely
    // over the limit.
    const Case cases[] = {
        { "a property list as written", infoPlist(apple, "", "ai", ""), true },
        { "1,000 attributes on the dictionary", infoPlist(apple, manyAttributes, "ai", ""), false },
        { "an entity referenced in text",
          infoPlist(entity, "", "ai", "<key>T</key><string>" + QByteArray("&e;").repeated(100) + "</string>"),
          false },
        { "an entity referenced in a value", infoPlist(entity, " a=\"&e;&e;&e;\"", "ai", ""), false },
        { "entities referencing others",
          infoPlist("<!DOCTYPE plist [<!ENTITY a \"xx\"><!ENTITY b \"&a;&a;\">]>", "", "ai",
                    "<key>T</key><string>&b;&b;</string>"),
          false },
        { "values nested 100 deep, each declaring a namespace", infoPlist(apple, "", "ai", deep), false },
        { "larger than an Info.plist may be",
          infoPlist(apple, "", "ai",
                    "<key>T</key><string>" + QByteArray(PropertyList::kMaxFileSize, 'x') + "</string>"),
          false },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Incrementing n numbers each case's folders ("Bundle 1.app", "Bare 1.app", …), so no case
        // sees another's files in the shared temporary folder.
        const QString path = dir.filePath(QStringLiteral("Bundle %1.app").arg(++n));
        const QString bare = dir.filePath(QStringLiteral("Bare %1.app").arg(n));
        ASSERT_TRUE(QDir().mkpath(path + "/Contents/Resources"));
        ASSERT_TRUE(QDir().mkpath(bare + "/Contents/Resources"));
        QFile plist(path + "/Contents/Info.plist");
        ASSERT_TRUE(plist.open(QIODevice::WriteOnly));
        plist.write(c.plist);
        plist.close();
        QImage red(32, 32, QImage::Format_ARGB32);
        red.fill(Qt::red);
        ASSERT_TRUE(red.save(path + "/Contents/Resources/ai.png"));
        ASSERT_TRUE(red.save(bare + "/Contents/Resources/ai.png"));

        // Both the icon reader and the version reader are asked, because the refusal must hold
        // whichever reader asks.
        const QIcon icon = LinuxFinderInfo().fileIcon(path, 16);
        const QIcon without = LinuxFinderInfo().fileIcon(bare, 16);
        const forIllustrator::AIVersion version = forIllustrator::CheckAIVersions(FolderItem(path));
        if (c.read) {
            EXPECT_EQ(bitmap(icon).pixelColor(8, 8), QColor(Qt::red));
            EXPECT_EQ(version.major, 29);
            EXPECT_EQ(version.full, "29.0.0.64");
            EXPECT_EQ(version.displayName, "Adobe Illustrator 2025");
        } else {
            EXPECT_TRUE(bitmap(icon) == bitmap(without)) << "the icon of a bundle without an Info.plist";
            EXPECT_EQ(version.major, 0);
            // isNull rather than isEmpty: a refused bundle's version strings are expected never to
            // have been set at all.
            EXPECT_TRUE(version.full.isNull());
            EXPECT_TRUE(version.displayName.isNull());
        }
    }
}
