// A bundle's icon: the picture its Info.plist names in Contents/Resources (an .icns read by Qt's image
// plugin), a generic application icon for an application without one, never a folder; made once a run.
#include "common/Icon.h"
#include "platform/Platform.h"
#include "platform/linux/LinuxFinderInfo.h"
#include "support/FakeFinderInfo.h"
#include "support/FakePlatform.h"
#include "support/FakeWorkspace.h"
#include "support/X11Session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileIconProvider>
#include <QImageWriter>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace kelbotest;

namespace {

const QByteArray kPlistNaming = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                "<key>CFBundleVersion</key><string>29.0.0</string>"
                                "<key>CFBundleIconFile</key><string>%1</string></dict></plist>\n";

QImage solid(int size, QColor colour)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

QColor centre(const QIcon& icon, int size = 16)
{
    return icon.pixmap(QSize(size, size)).toImage().pixelColor(size / 2, size / 2);
}

// The same picture: compared at 16 pixels.
bool samePicture(const QIcon& a, const QIcon& b)
{
    return a.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32)
        == b.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

class BundleIconTest : public ::testing::Test
{
protected:
    QString bundle(const QString& name, const QByteArray& iconFile = {})
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path + "/Contents/Resources"));
        if (!iconFile.isNull()) {
            QFile plist(path + "/Contents/Info.plist");
            EXPECT_TRUE(plist.open(QIODevice::WriteOnly));
            plist.write(QByteArray(kPlistNaming).replace("%1", iconFile));
        }
        return path;
    }
    QTemporaryDir dir;
    LinuxFinderInfo finder;
    const QIcon folderIcon = QFileIconProvider().icon(QFileIconProvider::Folder);
};

} // namespace

TEST_F(BundleIconTest, TheIconNamedInInfoPlistElseAGenericApplicationNeverAFolder)
{
    ASSERT_TRUE(QImageWriter::supportedImageFormats().contains("icns"))
        << "Qt's image format plugins (qt6-image-formats-plugins) are needed";
    const QIcon generic = finder.fileIcon(bundle("Plain.app"), 16);
    ASSERT_FALSE(generic.isNull());
    EXPECT_FALSE(samePicture(generic, folderIcon));

    struct Case {
        const char* name;
        QByteArray iconFile; // as Info.plist names it; null: no Info.plist
        std::function<void(const QString& resources)> make;
        QColor expected; // invalid: the generic application icon
    };
    const Case cases[] = {
        { "an .icns named without its extension", "ai",
          [](const QString& r) { QImageWriter(r + "/ai.icns", "icns").write(solid(64, Qt::green)); },
          Qt::green },
        { "an .icns named with it", "ai.icns",
          [](const QString& r) { QImageWriter(r + "/ai.icns", "icns").write(solid(128, Qt::blue)); },
          Qt::blue },
        { "a PNG", "ai", [](const QString& r) { solid(32, Qt::red).save(r + "/ai.png"); }, Qt::red },
        { "no Info.plist", QByteArray(), [](const QString&) {}, QColor() },
        { "no icon named", "", [](const QString&) {}, QColor() },
        { "a missing icon", "ai", [](const QString&) {}, QColor() },
        { "an icon that is no picture", "ai",
          [](const QString& r) {
              QFile f(r + "/ai.icns");
              f.open(QIODevice::WriteOnly);
              f.write("icns but not really");
          },
          QColor() },
        { "an icon outside Resources", "../../../outside.png",
          [this](const QString&) { solid(32, Qt::red).save(dir.filePath("outside.png")); }, QColor() },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = bundle(QString("App %1.app").arg(++n), c.iconFile);
        c.make(path + "/Contents/Resources");
        const QIcon icon = finder.fileIcon(path, 16);
        ASSERT_FALSE(icon.isNull());
        if (c.expected.isValid())
            EXPECT_EQ(centre(icon), c.expected);
        else
            EXPECT_TRUE(samePicture(icon, generic));
    }

    // A folder that is no application keeps the folder icon, unless it names an icon of its own.
    const QString plain = bundle("Folder");
    EXPECT_TRUE(samePicture(finder.fileIcon(plain, 16), folderIcon));
    const QString scriptBundle = bundle("Tool.scptd", "tool");
    solid(32, Qt::yellow).save(scriptBundle + "/Contents/Resources/tool.png");
    EXPECT_EQ(centre(finder.fileIcon(scriptBundle, 16)), QColor(Qt::yellow));
}

TEST_F(BundleIconTest, ABundlesIconIsMadeOnceARun)
{
    const QString path = bundle("Once.app", "ai");
    QImageWriter(path + "/Contents/Resources/ai.icns", "icns").write(solid(64, Qt::green));
    const QIcon first = finder.fileIcon(path, 16);
    QFile::remove(path + "/Contents/Resources/ai.icns");
    EXPECT_EQ(finder.fileIcon(path, 16).cacheKey(), first.cacheKey()) << "the disk is not read again";

    // The pictures made of it too, at each size.
    installFakePlatform();
    auto& fake = static_cast<FakeFinderInfo&>(Platform::finderInfo());
    const QString app = bundle("Counted.app");
    static_cast<FakeWorkspace&>(Platform::workspace()).packages << app;
    const QIcon at16 = Icon::GetIcon(FolderItem(app), 16);
    EXPECT_EQ(Icon::GetIcon(FolderItem(app), 16).cacheKey(), at16.cacheKey());
    EXPECT_NE(Icon::GetIcon(FolderItem(app), 32).cacheKey(), at16.cacheKey());
    EXPECT_EQ(fake.iconRequests.count(app), 2) << "once for each size";
    EXPECT_TRUE(Icon::GetIcon(FolderItem(dir.filePath("Missing.app")), 16).isNull());
}

TEST_F(BundleIconTest, TheDemoIllustratorShowsTheIconMadeForIt)
{
    const QString demo
        = QStringLiteral(KELBO_BUILD_DIR "/standin/demo/Adobe Illustrator 2025/Adobe Illustrator 2025.app");
    ASSERT_TRUE(QFileInfo(demo + "/Contents/Resources/Illustrator.icns").isFile());
    const QIcon icon = finder.fileIcon(demo, 16);
    EXPECT_FALSE(samePicture(icon, folderIcon));
    EXPECT_FALSE(samePicture(icon, finder.fileIcon(bundle("Generic.app"), 16)));
    // The orange of its pen nib.
    const QImage image = icon.pixmap(QSize(32, 32)).toImage();
    int orange = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            orange += c.red() > 220 && c.green() > 120 && c.green() < 180 && c.blue() < 60;
        }
    EXPECT_GT(orange, 32);
}

namespace {

const QString kKelbo = QStringLiteral(KELBO_BUILD_DIR "/Kelbo.app/Contents/MacOS/Kelbo");
const QByteArray kRedDrawing = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
                               "<rect width=\"64\" height=\"64\" fill=\"red\"/></svg>";

// A shell script standing in for the drawing helper.
QString helperScript(const QString& folder, const QString& name, const QByteArray& body)
{
    const QString path = folder + "/" + name;
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n" + body + "\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// What a helper asked for 32 and 16 pixels answers when all is well: white squares. Shell printf takes
// octal escapes.
const QByteArray kWhite32
    = "printf '\\0\\0\\0\\040\\0\\0\\0\\040'; head -c 4096 /dev/zero | tr '\\0' '\\377'";
const QByteArray kWhite24
    = "printf '\\0\\0\\0\\030\\0\\0\\0\\030'; head -c 2304 /dev/zero | tr '\\0' '\\377'";
const QByteArray kWhite16
    = "printf '\\0\\0\\0\\020\\0\\0\\0\\020'; head -c 1024 /dev/zero | tr '\\0' '\\377'";

// A script that writes its process id to pidFile before the body.
QString helperScriptTelling(const QString& folder, const QString& name, const QString& pidFile,
                            const QByteArray& body)
{
    return helperScript(folder, name, "echo $$ > '" + pidFile.toUtf8() + "'; " + body);
}

// The process id a helper wrote, 0 before it has.
pid_t toldPid(const QString& pidFile)
{
    QFile file(pidFile);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = file.readAll();
    return text.endsWith('\n') ? pid_t(text.trimmed().toInt()) : 0;
}

void writeDrawing(const QString& bundle)
{
    QFile svg(bundle + "/Contents/Resources/ai.svg");
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write(kRedDrawing);
}

} // namespace

// A drawing is drawn by a helper process: the bundle has the icon it has without one until the picture comes,
// checked to the byte; whatever else the helper does or sends leaves that icon, for the run.
TEST_F(BundleIconTest, ADrawingComesFromItsHelperAndAnythingElseKeepsTheGenericIcon)
{
    const QString generic = bundle("Generic.app");
    const QIcon genericIcon = LinuxFinderInfo().fileIcon(generic, 16);
    const QString scripts = dir.filePath("helpers");
    ASSERT_TRUE(QDir().mkpath(scripts));
    const QByteArray drain = "cat >/dev/null; ";
    // Each script tells its process id first: whatever it did, it is gone once nothing is pending.
    const auto script = [&scripts](const char* name, const QByteArray& body) {
        return helperScriptTelling(scripts, name, scripts + "/" + name + ".pid", body);
    };
    // A white square written by the shell alone: only a helper's own CPU time counts as work, not its
    // children's.
    const auto whiteFromShell = [](int size) {
        const QByteArray side = "\\" + QByteArray::number(size, 8).rightJustified(3, '0');
        return "printf '\\0\\0\\0" + side + "\\0\\0\\0" + side + "'; i=0; while [ $i -lt "
            + QByteArray::number(size * size / 2)
            + " ]; do printf '\\377\\377\\377\\377\\377\\377\\377\\377'; i=$((i+1)); done; ";
    };
    // Busy in the shell itself for about half a second here.
    const QByteArray burn = "i=0; while [ $i -lt 300000 ]; do i=$((i+1)); done; ";
    struct Case {
        const char* name;
        QString program;
        QColor expected; // invalid: the generic application icon
        int stallMs = 20000;
    };
    const Case cases[] = {
        { "Kelbo's own helper, with a display that is not there", kKelbo, Qt::red },
        { "a helper answering in the right layout", script("right", drain + kWhite32 + "; " + kWhite16),
          Qt::white },
        { "garbage", script("garbage", drain + "echo garbage"), QColor() },
        { "a picture smaller than asked", script("smaller", drain + kWhite24 + "; " + kWhite16), Qt::white },
        { "a picture smaller than asked and a byte more",
          script("more", drain + kWhite24 + "; " + kWhite16 + "; printf x"), QColor() },
        { "a byte short",
          script("short",
                 drain + kWhite32
                     + "; printf '\\0\\0\\0\\020\\0\\0\\0\\020'; head -c 1023 /dev/zero | tr '\\0' '\\377'"),
          QColor() },
        { "a picture wider than asked, in fewer bytes than asked",
          script("wide",
                 drain + "printf '\\0\\0\\0\\050\\0\\0\\0\\010'; head -c 1280 /dev/zero | tr '\\0' '\\377'; "
                     + kWhite16),
          QColor() },
        { "megabytes without end", script("flood", drain + "exec cat /dev/zero"), QColor() },
        { "the right layout, then a failure",
          script("fails", drain + kWhite32 + "; " + kWhite16 + "; exit 3"), QColor() },
        { "crashing", script("crashes", drain + "kill -SEGV $$"), QColor() },
        { "no answer ever", script("silent", "exec sleep 600"), QColor(), 300 },
        { "stopped", script("stopped", "kill -STOP $$"), QColor(), 300 },
        { "working on long past the time it may stall",
          script("working", burn + whiteFromShell(32) + whiteFromShell(16)), Qt::white, 50 },
        { "no program", dir.filePath("missing"), QColor() },
    };
    // The helper draws offscreen whatever its environment says.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("DISPLAY", ":97");
    qputenv("QT_QPA_PLATFORM", "xcb");
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinuxFinderInfo drawing(c.program, kelbotest::scaledTimeout(c.stallMs));
        const QString path = bundle(QString("Drawn %1.app").arg(++made), "ai.svg");
        QFile svg(path + "/Contents/Resources/ai.svg");
        ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
        svg.write(kRedDrawing);
        svg.close();
        QStringList told;
        drawing.setIconChangedHandler([&told](const QString& changed) { told << changed; });
        EXPECT_TRUE(samePicture(drawing.fileIcon(path, 16), genericIcon)) << "at once";
        KTRY_VERIFY_WITH_TIMEOUT(!drawing.drawingsPending(), 30000);
        const QIcon icon = drawing.fileIcon(path, 16);
        if (c.expected.isValid()) {
            EXPECT_EQ(told, QStringList { path });
            EXPECT_EQ(centre(icon, 16), c.expected);
            EXPECT_EQ(centre(icon, 32), c.expected);
        } else {
            EXPECT_TRUE(told.isEmpty());
            EXPECT_TRUE(samePicture(icon, genericIcon));
            EXPECT_FALSE(drawing.drawingsPending()) << "not drawn again";
        }
        if (const pid_t helper = toldPid(c.program + ".pid"))
            KTRY_VERIFY(!kelbotest::processRuns(helper));
    }
    qunsetenv("DISPLAY");
    qputenv("QT_QPA_PLATFORM", platform);
}

// Kelbo's quit destroys the platform: a helper still drawing is killed, not waited for.
TEST_F(BundleIconTest, AHelperStillDrawingIsKilledWithTheFinderInfo)
{
    const QString pidFile = dir.filePath("helper.pid");
    const QString program
        = helperScript(dir.path(), "drawing", "echo $$ > '" + pidFile.toUtf8() + "'; exec sleep 600");
    auto drawing = std::make_unique<LinuxFinderInfo>(program, 600000);
    const QString path = bundle("Slow.app", "ai.svg");
    QFile svg(path + "/Contents/Resources/ai.svg");
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write(kRedDrawing);
    svg.close();
    drawing->fileIcon(path, 16);
    KTRY_VERIFY(QFileInfo(pidFile).size() > 0);
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const pid_t helper = pid.readAll().trimmed().toInt();
    ASSERT_GT(helper, 0);
    ASSERT_EQ(::kill(helper, 0), 0);
    QElapsedTimer quitting;
    quitting.start();
    drawing.reset();
    EXPECT_LT(quitting.elapsed(), kelbotest::scaledTimeout(10000)) << "not waited for";
    EXPECT_EQ(::kill(helper, 0), -1) << "gone, and its exit collected";
}

// One helper at a time, each drawing in its turn: with a helper that fails beside a second copy of itself,
// both drawings come.
TEST_F(BundleIconTest, DrawingsAreDrawnOneHelperAtATime)
{
    const QByteArray lock = dir.filePath("lock").toUtf8();
    // Holding the lock a while, so that a second copy started beside it finds it held.
    const QString program = helperScript(dir.path(), "alone",
                                         "mkdir '" + lock + "' || exit 1; cat >/dev/null; sleep 1; "
                                             + kWhite32 + "; " + kWhite16 + "; rmdir '" + lock + "'");
    LinuxFinderInfo drawing(program, kelbotest::scaledTimeout(20000));
    QStringList told;
    drawing.setIconChangedHandler([&told](const QString& changed) { told << changed; });
    const QStringList paths { bundle("First.app", "ai.svg"), bundle("Second.app", "ai.svg") };
    for (const QString& path : paths) {
        writeDrawing(path);
        drawing.fileIcon(path, 16);
    }
    KTRY_VERIFY_WITH_TIMEOUT(!drawing.drawingsPending(), 30000);
    EXPECT_EQ(told.join(", "), paths.join(", "));
    for (const QString& path : paths)
        EXPECT_EQ(centre(drawing.fileIcon(path, 16)), Qt::white) << path.toStdString();
}

// Kelbo busy past the time a helper may stall (here without events, until the helper has done what it can
// alone) does not make the helper late: what it answered, or answers once its drawing is written, comes.
TEST_F(BundleIconTest, ADrawingComesAfterKelboWasBusyPastTheTimeAHelperMayStall)
{
    const QString pidFile = dir.filePath("helper.pid");
    struct Case {
        const char* name;
        QByteArray body;
        int n;
        bool endsAlone; // answers without its drawing, and ends
    };
    const Case cases[] = {
        { "answered and ended", kWhite32 + "; " + kWhite16, 16, true },
        { "answering once its drawing is written", "cat >/dev/null; " + kWhite32 + "; " + kWhite16, 16,
          false },
        { "an answer larger than the pipe holds",
          "printf '\\0\\0\\1\\0\\0\\0\\1\\0'; head -c 262144 /dev/zero | tr '\\0' '\\377'; "
          "printf '\\0\\0\\0\\200\\0\\0\\0\\200'; head -c 65536 /dev/zero | tr '\\0' '\\377'",
          128, false },
    };
    // Long enough for the script's children, whose work is not the script's own, to answer within it.
    const int stallMs = kelbotest::scaledTimeout(500);
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(pidFile);
        LinuxFinderInfo drawing(helperScriptTelling(dir.path(), QString("h%1").arg(made), pidFile, c.body),
                                stallMs);
        const QString path = bundle(QString("Busy %1.app").arg(++made), "ai.svg");
        writeDrawing(path);
        QStringList told;
        drawing.setIconChangedHandler([&told](const QString& changed) { told << changed; });
        QElapsedTimer busy;
        busy.start();
        drawing.fileIcon(path, c.n);
        const auto doneAlone = [&] {
            const pid_t helper = toldPid(pidFile);
            return helper > 0 && (!c.endsAlone || !kelbotest::processRuns(helper));
        };
        while (!doneAlone() || busy.elapsed() < 2 * stallMs) {
            ASSERT_LT(busy.elapsed(), kelbotest::scaledTimeout(30000));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        KTRY_VERIFY_WITH_TIMEOUT(!drawing.drawingsPending(), 30000);
        EXPECT_EQ(told.join(", "), path);
        EXPECT_EQ(centre(drawing.fileIcon(path, c.n), c.n), Qt::white);
    }
}

// A helper ends with the Kelbo that started it, even one killed while the helper's input is still open.
TEST_F(BundleIconTest, AHelperWhoseKelboIsKilledEnds)
{
    int input[2];
    int report[2];
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
    QByteArray program = kKelbo.toLocal8Bit();
    char helperArgument[] = "--draw-icon";
    char large[] = "32";
    char small[] = "16";
    char* argv[] = { program.data(), helperArgument, large, small, nullptr };
    // A Kelbo of its own: starts the helper with its input from the pipe this test also holds open, tells its
    // process id and waits to be killed. Only calls safe after fork in a process with threads.
    const pid_t kelbo = ::fork();
    ASSERT_GE(kelbo, 0);
    if (kelbo == 0) {
        const pid_t helper = ::fork();
        if (helper == 0) {
            ::dup2(input[0], STDIN_FILENO);
            ::execv(argv[0], argv);
            ::_exit(127);
        }
        if (::write(report[1], &helper, sizeof helper) != sizeof helper)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(input[0]);
    ::close(report[1]);
    pid_t helper = 0;
    const bool reported = ::read(report[0], &helper, sizeof helper) == sizeof helper;
    ::close(report[0]);
    // The helper asks for its end with Kelbo's before it limits itself.
    const auto limited = [&helper] {
        QFile limits(QStringLiteral("/proc/%1/limits").arg(helper));
        if (!limits.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : limits.readAll().split('\n'))
            if (line.startsWith("Max cpu time"))
                return !line.contains("unlimited");
        return false;
    };
    const bool started = reported && helper > 0 && QTest::qWaitFor(limited, kelbotest::scaledTimeout(30000));
    ::kill(kelbo, SIGKILL);
    ::waitpid(kelbo, nullptr, 0);
    const bool ended
        = started
        && QTest::qWaitFor([&] { return !kelbotest::processRuns(helper); }, kelbotest::scaledTimeout(10000));
    ::close(input[1]);
    if (kelbotest::processRuns(helper))
        ::kill(helper, SIGKILL);
    // Orphaned to this process, when it is the subreaper.
    ::waitpid(helper, nullptr, WNOHANG);
    ASSERT_TRUE(started) << "the helper did not start";
    EXPECT_TRUE(ended) << "the helper outlived its Kelbo";
}
