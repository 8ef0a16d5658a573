// An application bundle whose Info.plist names an icon file holding any bytes (an .icns, a PNG, a drawing or
// none of them), under each name an icon is looked for, each read in its own format: reading it never fails
// on its own account, the application always shows an icon (its own or the generic one), and only bitmaps
// of the sizes shown are kept. A drawing, drawn by a helper process in Kelbo, is drawn here in place.
#include "FuzzPorts.h"
#include "platform/linux/IconFileReader.h"
#include "platform/linux/LinuxFinderInfo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <cstdio>
#include <cstdlib>

namespace {

QString g_bundle;
QStringList g_icons;
qint64 g_generic = 0; // the cache key of the icon an application without its own shows

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_icns: %s\n", what);
    std::abort();
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fail("cannot write an input file");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The pictures become pixmaps, which need the application object. It lives on to the end: destroyed
    // among the other statics at exit, it would find Qt's own gone before it.
    static QApplication* app = new QApplication(*argc, *argv);
    Q_UNUSED(app);
    const QString scratch = fuzzports::scratchFolder("icns");
    g_bundle = scratch + "/Fuzz.app";
    QDir().mkpath(g_bundle + "/Contents/Resources");
    write(g_bundle + "/Contents/Info.plist",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
          "<key>CFBundleIconFile</key><string>icon</string></dict></plist>\n");
    for (const char* name : { "icon", "icon.png", "icon.svg" })
        g_icons << g_bundle + "/Contents/Resources/" + name;
    // Also makes, before the first input, what lives for the run: the style, the theme, the fonts.
    const QString plain = scratch + "/Plain.app";
    QDir().mkpath(plain);
    g_generic = LinuxFinderInfo(QString()).fileIcon(plain, 16).cacheKey();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& icon : g_icons)
        write(icon, bytes);
    // A new one each time: a bundle's icon is kept for the run. No helper program: a drawing keeps the
    // generic icon, and is drawn below instead.
    const LinuxFinderInfo finder { QString() };
    for (const int n : { 16, 40 }) {
        const IconFileReader::BundleIcon own = IconFileReader::bundleIcon(g_bundle, n);
        if (!own.drawing.isNull())
            for (const QImage& picture : IconFileReader::drawingPictures(own.drawing, { 2 * n, n }))
                if (picture.width() > 2 * n || picture.height() > 2 * n)
                    fail("a drawing larger than the sizes shown is drawn");
        const QIcon icon = finder.fileIcon(g_bundle, n);
        if (icon.isNull())
            fail("an application shows no icon");
        if (icon.cacheKey() == g_generic)
            continue;
        for (const QSize& s : icon.availableSizes())
            if (s.width() > 2 * n || s.height() > 2 * n)
                fail("a bitmap larger than the sizes shown is kept");
    }
    return 0;
}
