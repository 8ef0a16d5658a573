// Resident memory over a long run of switches: Kelbo started as main starts it, on the Linux platform with
// the stand-in desktop; two peers join it, an Illustrator (with an icon of its own and a few scripts) and
// another application, and come to the front in turn. Each switch to Illustrator makes the panel anew. Prints
// VmRSS after the first 20 switches and after 2,000; exits 1 when it grew by more than the budget (MB, first
// argument, default 2).
#include "../BenchHome.h"
#include "MemoryBench.h"
#include "app/App.h"
#include "panel/PanelWindow.h"
#include "platform/Platform.h"
#include "platform/Workspace.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/StandinProtocol.h"
#include "prefs/Preferences.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QLocalSocket>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

// An application bundle as the stand-ins have it: Info.plist naming an .icns icon, and a Scripts folder.
QString makeIllustrator(const QString& root)
{
    // The Scripts folder is made later as a sibling of the .app, inside the same version folder.
    const QString bundle = root + "/Adobe Illustrator 2025/Adobe Illustrator 2025.app";
    QDir().mkpath(bundle + "/Contents/Resources");
    QFile plist(bundle + "/Contents/Info.plist");
    plist.open(QIODevice::WriteOnly);
    // CFBundleIconFile names the icon without its extension, matching the Illustrator.icns written
    // below.
    plist.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                "<key>CFBundleIdentifier</key><string>com.adobe.illustrator</string>"
                "<key>CFBundleVersion</key><string>29.0.0</string>"
                "<key>AdobeBuildNumber</key><string>64</string>"
                "<key>CFBundleIconFile</key><string>Illustrator</string></dict></plist>\n");
    // An ARGB image keeps the transparent margin around the filled square.
    QImage icon(256, 256, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter(&icon).fillRect(QRect(24, 24, 208, 208), QColor(255, 154, 0));
    QImageWriter(bundle + "/Contents/Resources/Illustrator.icns", "icns").write(icon);
    // 3 folders of 5 scripts give 15 empty .jsx files.
    makeScripts(root + "/Adobe Illustrator 2025/Presets.localized/en_US/Scripts", 3, 5);
    return bundle;
}

// One fake application on the desktop socket, living in the main thread alongside Kelbo.
struct Peer {
    QLocalSocket socket;
    void join(const QString& bundleId, const QString& bundlePath)
    {
        socket.connectToServer(StandinProtocol::socketName());
        // The result is not checked here; a failed join shows up as the wait for three running
        // applications timing out.
        socket.waitForConnected(10000);
        send({ { "type", "hello" },
               { "bundleId", bundleId },
               { "bundlePath", bundlePath },
               { "executablePath",
                 bundlePath + "/Contents/MacOS/" + QFileInfo(bundlePath).completeBaseName() },
               { "pid", double(::getpid()) } });
    }
    void send(const QJsonObject& m)
    {
        socket.write(StandinProtocol::encode(m));
        // The flush writes the bytes out at once; the message is then handled when the following
        // qWaitFor runs the event loop.
        socket.flush();
    }
};

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    enterHomeOfItsOwn(home.path(), "kelbo-bench-memory-" + QString::number(::getpid()));
    App app(argc, argv);
    LinuxPlatform::install();
    const double budget = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 2.0;
    const QString bundle = makeIllustrator(home.path());

    app._EarlyStartup();
    // rc starts at 1, so each early exit(0) below still makes main return failure.
    int rc = 1;
    // The work is deferred until app.exec runs the event loop, which the peers' messages and the
    // qWaitFor calls rely on.
    QTimer::singleShot(0, &app, [&] {
        app._LateStartup();
        app.Event_Open();
        Preferences::pIsHidePanel = false;
        Preferences::pIsHierarchical = true;

        Peer illustrator;
        Peer other;
        illustrator.join("com.adobe.illustrator", bundle);
        other.join("com.example.other", home.path() + "/Other.app");
        if (!QTest::qWaitFor([] { return Platform::workspace().runningApplications().size() == 3; }, 10000)) {
            std::fprintf(stderr, "the peers did not join the stand-in desktop\n");
            QCoreApplication::exit(0);
            return;
        }
        // One switch brings the first peer to the front and waits for the panel to show for its
        // bundle, then brings the other to the front and waits for the panel to hide.
        const auto switches = [&](int count) {
            for (int i = 0; i < count; ++i) {
                illustrator.send({ { "type", "activated" } });
                if (!QTest::qWaitFor(
                        [&] {
                            return App::instance().curentAppNativePath == bundle
                                && PanelWindow::instance()->isVisible();
                        },
                        10000))
                    return false;
                other.send({ { "type", "activated" } });
                if (!QTest::qWaitFor([] { return !PanelWindow::instance()->isVisible(); }, 10000))
                    return false;
                // With the path cleared, the check on the next round cannot pass on the value left
                // from this one.
                App::instance().curentAppNativePath.clear();
            }
            return true;
        };
        QElapsedTimer clock;
        clock.start();
        if (!switches(20)) {
            std::fprintf(stderr, "a switch was not handled\n");
            QCoreApplication::exit(0);
            return;
        }
        // The first 20 switches come before the baseline, so allocations made on the first
        // switches do not count as growth.
        const double early = trimmedResidentMegabytes();
        if (!switches(2000 - 20)) {
            std::fprintf(stderr, "a switch was not handled\n");
            QCoreApplication::exit(0);
            return;
        }
        const double late = trimmedResidentMegabytes();
        std::printf("resident after 20 switches %.1f MB, after 2,000 %.1f MB: %+.2f MB (budget %.1f MB), "
                    "%.1f ms a switch\n",
                    early, late, late - early, budget, clock.elapsed() / 2000.0);
        // For example, 80.0 MB early and 81.5 MB late is +1.50 MB, under the default 2 MB budget,
        // so rc is 0.
        rc = late - early > budget ? 1 : 0;
        QCoreApplication::exit(0);
    });
    app.exec();
    Platform::reset();
    return rc;
}
