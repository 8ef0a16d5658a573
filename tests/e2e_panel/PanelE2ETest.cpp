// The panel against a real stand-in Illustrator serving the demo installation: the switch watcher shows
// the panel with the demo's scripts, a double-click runs one in the stand-in, another application hides it.
#include "app/App.h"
#include "illustrator/AppSwichedNotification.h"
#include "illustrator/HotkeyNEW.h"
#include "illustrator/ShortcutPrefs.h"
#include "illustrator/forIllustrator.h"
#include "panel/PanelListView.h"
#include "panel/PanelWindow.h"
#include "platform/Platform.h"
#include "platform/linux/LinuxScriptHost.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/StandinDesktop.h"
#include "prefs/Preferences.h"
#include "support/FakePlatform.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>

#include "support/StandinLog.h"

namespace {

constexpr int kWait = 30000; // a loaded machine starts a Qt program slowly

const QString kDemo = QStringLiteral(KELBO_SOURCE_DIR "/standin/demo");

using kelbotest::readLog;

// A copy of a folder tree, so that nothing the test does touches the sources.
void copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString target = to + "/" + QDir(from).relativeFilePath(info.filePath());
        if (info.isDir())
            QDir().mkpath(target);
        else
            QFile::copy(info.filePath(), target);
    }
}

class PanelE2E : public ::testing::Test
{
protected:
    struct App_ {
        QString bundle, log;
        std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
        void command(const QString& line)
        {
            process->write((line + "\n").toUtf8());
            process->waitForBytesWritten(kWait);
        }
    };

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        kelbotest::installFakePlatform();
        Platform::install(std::make_unique<LinuxWorkspace>(desktop));
        Platform::install(std::make_unique<LinuxScriptHost>(desktop));
        qputenv("PATH", QByteArray(KELBO_STANDIN_BIN_DIR) + ":" + qgetenv("PATH"));
        Preferences::SetDefault(QRect(0, 0, 1600, 1000));
        Preferences::pDisplayMode = 1;
        Preferences::pIsHidePanel = false;
        Preferences::pIsSingleClick = false;
        Preferences::pIsHierarchical = true;
        Preferences::pArrExpandIArias.clear();
        ShortcutPrefs::pArrRegist.clear();
        forIllustrator::IsScriptRunning = false;
        copyTree(kDemo, dir.path());
        AppSwichedNotification::start();
    }
    void TearDown() override
    {
        AppSwichedNotification::stop();
        AppSwichedNotification::isFrontIllustrator = false;
        HotkeyNEW::deactivate();
        if (PanelWindow* panel = PanelWindow::existing())
            panel->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (App_& app : apps) {
            app.command("quit");
            if (!app.process->waitForFinished(kWait))
                app.process->kill();
        }
        Platform::reset();
    }

    App_& start(const QString& bundle, const QString& bundleId)
    {
        App_ app;
        app.bundle = bundle;
        QDir().mkpath(bundle + "/Contents");
        app.log = dir.filePath(QFileInfo(bundle).completeBaseName() + ".log");
        QSignalSpy launched(&Platform::workspace(), &Workspace::applicationLaunched);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("KELBO_STANDIN_WORKSPACE", desktop->serverName());
        app.process->setProcessEnvironment(env);
        app.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.process->start(KELBO_STANDIN_BIN_DIR "/illustrator-standin",
                           { "--bundle", bundle, "--bundle-id", bundleId, "--log", app.log });
        EXPECT_TRUE(app.process->waitForStarted(kWait));
        EXPECT_TRUE(QTest::qWaitFor([&] { return launched.count() == 1; }, kWait));
        apps.push_back(std::move(app));
        return apps.back();
    }

    static PanelWindow* panel() { return PanelWindow::existing(); }
    static QStringList rowNames()
    {
        QStringList out;
        if (panel())
            for (int i = 0; i < panel()->list.Listbox1.RowCount(); ++i)
                out << panel()->list.Listbox1.row(i).text[0];
        return out;
    }

    QTemporaryDir dir;
    std::shared_ptr<StandinDesktop> desktop = std::make_shared<StandinDesktop>();
    std::deque<App_> apps; // references to started copies stay valid
};

TEST_F(PanelE2E, TheDemoIllustratorShowsItsScriptsRunsADoubleClickedOneAndHidesForAnotherApp)
{
    const QString base = dir.filePath("Adobe Illustrator 2025");
    const QString scripts = base + "/Presets.localized/en_US/Scripts";
    App_& ai = start(base + "/Adobe Illustrator 2025.app", "com.adobe.illustrator");
    ai.command("activate");
    ASSERT_TRUE(QTest::qWaitFor([] { return panel() && panel()->isVisible(); }, kWait));
    EXPECT_EQ(rowNames(), (QStringList { "Hello", "Selection Length", "Text Tools" }));
    EXPECT_EQ(App::instance().curentAppNativePath, ai.bundle);

    // A double-click on the "Selection Length" row runs that file in the stand-in.
    PanelListView* view = panel()->Listbox1;
    const int row = 1;
    const QPoint at(view->viewport()->width() / 2, view->rowViewportPosition(row) + view->rowHeight(row) / 2);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !readLog(ai.log, "op", "doJavaScriptFile").isEmpty(); }, kWait));
    const QList<QJsonObject> runs = readLog(ai.log, "op", "doJavaScriptFile");
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].value("path").toString(), scripts + "/Selection Length.jsx");

    // Another application in front hides the panel.
    App_& other = start(dir.filePath("Notes/Notes.app"), "com.example.notes");
    other.command("activate");
    EXPECT_TRUE(QTest::qWaitFor([] { return panel() && !panel()->isVisible(); }, kWait));
    EXPECT_FALSE(Preferences::pIsHidePanel);
}

} // namespace
