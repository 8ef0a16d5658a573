// Resident memory of Kelbo started as main starts it, with the panel shown for an Illustrator whose
// Scripts folder holds 1,000 scripts in 100 folders, every folder open. Prints VmRSS in MB, with the private
// dirty memory, the threads and the OpenGL or web libraries mapped; exits 1 when over the budget given as the
// first argument (MB, default 60). Runs on the Qt platform of its environment: offscreen, or X11 through
// bench/on-x11.sh.
#include "../BenchHome.h"
#include "MemoryBench.h"
#include "app/App.h"
#include "common/AliasConvert.h"
#include "illustrator/AppSwichedNotification.h"
#include "panel/PanelWindow.h"
#include "platform/Platform.h"
#include "platform/linux/LinuxPlatform.h"
#include "prefs/Preferences.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    enterHomeOfItsOwn(home.path(), "kelbo-bench-panel-memory-" + QString::number(::getpid()));
    App app(argc, argv);
    LinuxPlatform::install();
    const double budget = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 60.0;

    const QDir dir(home.path());
    const QString bundle = dir.filePath("Adobe Illustrator 2025/Adobe Illustrator 2025.app");
    const QString scripts = dir.filePath("Adobe Illustrator 2025/Presets.localized/en_US/Scripts");
    QDir().mkpath(bundle + "/Contents/MacOS");
    makeScripts(scripts, 100, 10);

    app._EarlyStartup();
    int rc = 0;
    QTimer::singleShot(0, &app, [&] {
        app._FinishLaunching();
        Preferences::pDisplayMode = 1;
        Preferences::pIsHierarchical = true;
        Preferences::pIsHidePanel = false;
        for (int f = 0; f < 100; ++f)
            Preferences::pArrExpandIArias
                << AliasConvert::toAliasString(FolderItem(scripts + QString("/Folder %1").arg(f)));
        AppSwichedNotification::MakePanelWindow(FolderItem(bundle));
        PanelWindow* panel = PanelWindow::instance();
        panel->setScriptAI(FolderItem(bundle));
        panel->show();
        QTimer::singleShot(200, &app, [&rc, budget, panel] {
            panel->repaint();
            const double mb = residentMegabytes();
            std::printf("%s: rows %d, resident %.1f MB (budget %.0f MB)\n%s\n",
                        qPrintable(QGuiApplication::platformName()), panel->list.Listbox1.RowCount(), mb,
                        budget, qPrintable(processFigures()));
            rc = mb > budget ? 1 : 0;
            QCoreApplication::exit(0);
        });
    });
    app.exec();
    Platform::reset();
    return rc;
}
