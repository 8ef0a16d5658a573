/*
 * Reacts to workspace notifications by checking which application is in front, then either dresses
 * the panel for an Illustrator bundle or hides it. start hangs three connections off one receiver
 * object, and stop deletes that receiver. Each notification goes through GotNotification into
 * runAppSwiched, which reads the front bundle's version once and hands it to MakePanelWindow.
 * MakePanelWindow writes the served path and version into App and restyles the panel.
 */
#include "illustrator/AppSwichedNotification.h"

#include "app/App.h"
#include "common/Icon.h"
#include "common/forFinderLabel.h"
#include "illustrator/HotkeyNEW.h"
#include "illustrator/forIllustrator.h"
#include "look/AdvancedButton.h"
#include "look/BackdropCanvas.h"
#include "look/PDF2Picture.h"
#include "look/forUIColor.h"
#include "panel/PanelWindow.h"
#include "platform/Appearance.h"
#include "platform/Platform.h"
#include "platform/Workspace.h"
#include "prefs/Preferences.h"

#include <QFileInfo>
#include <QLabel>
#include <QPointer>

namespace AppSwichedNotification {

// Flipped only by runAppSwiched, and only on a change, so HotkeyNEW::activate and deactivate run
// once per transition rather than on every notification.
bool isFrontIllustrator = false;

namespace {

// The observer: one receiver object whose connections are the three registrations.
QPointer<QObject> n;

void GotNotification()
{
    // Notifications arriving while a script runs are not replayed later; the panel and the hotkeys
    // stay as they were.
    if (forIllustrator::IsScriptRunning)
        return;
    try {
        runAppSwiched();
    } catch (...) {
        // A failed switch is dropped; the next notification is handled afresh.
    }
}

} // namespace

void start()
{
    if (n)
        return;
    Workspace& c = Platform::workspace();
    // Parented to the workspace, so the receiver and its connections go with it; the QPointer then
    // reads null, and start can register again.
    n = new QObject(&c);
    QObject::connect(&c, &Workspace::applicationActivated, n, [](const RunningApp&) { GotNotification(); });
    QObject::connect(&c, &Workspace::applicationLaunched, n, [](const RunningApp&) { GotNotification(); });
    QObject::connect(&c, &Workspace::applicationTerminated, n, [](const RunningApp&) { GotNotification(); });
}

void stop()
{
    delete n.data();
    n = nullptr;
}

void runAppSwiched()
{
    const RunningApp front = Platform::workspace().frontApplication();
    if (!forIllustrator::isIllustratorBundleId(front.bundleId)) {
        if (!Preferences::pIsHidePanel)
            PanelWindow::instance()->setVisible(false);
        if (isFrontIllustrator) {
            isFrontIllustrator = false;
            HotkeyNEW::deactivate();
        }
        return;
    }

    const bool wasHidden = Preferences::pIsHidePanel;
    // Closing marks the panel hidden, so the flag is saved before and put back after; otherwise
    // each switch to Illustrator would record the panel as hidden.
    PanelWindow::instance()->close();
    Preferences::pIsHidePanel = wasHidden;

    const FolderItem bundle(front.bundlePath);
    const forIllustrator::AIVersion version = forIllustrator::CheckAIVersions(bundle);
    App::instance().curentAppVersion = version.major;
    // Switching straight from one Illustrator to another keeps the flag true, so the registrations
    // made for the first one stay.
    if (!isFrontIllustrator) {
        isFrontIllustrator = true;
        HotkeyNEW::activate();
    }
    if (Preferences::pIsSetFinderLabelColor)
        forFinderLabel::getFinderLabelColorArray();
    if (Preferences::pIsHidePanel)
        PanelWindow::instance()->setVisible(false);
    MakePanelWindow(bundle, version);
    // The folder three levels above the executable: the one whose name ends in ".app".
    const FolderItem app = FolderItem(front.executablePath).Parent().Parent().Parent();
    QPointer<PanelWindow> panel = PanelWindow::instance();
    panel->setScriptAI(app);
    if (!Preferences::pIsHidePanel && panel) {
        panel->show();
        panel->raise();
        panel->RefleshMe();
    }
}

void MakePanelWindow(const FolderItem& bundle)
{
    MakePanelWindow(bundle, forIllustrator::CheckAIVersions(bundle));
}

void MakePanelWindow(const FolderItem& bundle, const forIllustrator::AIVersion& version)
{
    PanelWindow* panel = PanelWindow::instance();
    panel->CanvasAppIcon->setBackdrop(Icon::GetIcon(bundle, 16));
    // The served application's icon may come a moment later: a drawing is drawn elsewhere.
    static QPointer<PanelWindow> listening;
    // The static remembers which panel already listens, so each panel instance gets one connection
    // however often it is dressed. The panel is the connection's context, so the connection ends
    // with it.
    if (listening != panel) {
        listening = panel;
        QObject::connect(&Icon::changes(), &Icon::Changes::iconChanged, panel, [panel](const QString& path) {
            const QString served = App::instance().curentAppNativePath;
            if (!served.isEmpty() && QFileInfo(served).absoluteFilePath() == path)
                panel->CanvasAppIcon->setBackdrop(Icon::GetIcon(FolderItem(served), 16));
        });
    }

    App& app = App::instance();
    app.curentAppNativePath = bundle.NativePath();
    app.curentAppVersion = version.major;
    app.curentAppVersionFull = version.full;

    QString name = bundle.DisplayName();
    // The name may show its extension (a Finder set to show them all, or a file system without hidden
    // extensions); the plain application name still says nothing of the version.
    if (name.compare(QLatin1String("Adobe Illustrator"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("Adobe Illustrator.app"), Qt::CaseInsensitive) == 0)
        name = version.displayName;
    panel->LabelAdobeAppName->setText(AdobeAppShortName(name) + QStringLiteral(" (")
                                      + app.curentAppVersionFull + QLatin1Char(')'));
    // With an empty name the panel keeps its width. Otherwise it grows to its minimum, and the
    // stored panel width is raised, never lowered, to match.
    if (!name.isEmpty()) {
        panel->setMinimumWidth(panel->getMinimamPanelWidth());
        if (panel->width() < panel->minimumWidth())
            panel->resize(panel->minimumWidth(), panel->height());
        if (Preferences::pPanelWidth < panel->width())
            Preferences::pPanelWidth = panel->width();
    }

    panel->SetAppearanceDark();
    panel->update();
    // A major version above 20 picks the newer colour set: 21 does, 20 does not.
    const bool newUI = app.curentAppVersion > 20;
    forUIColor::setNowUIColor(newUI);
    const bool dark = Platform::appearance().isDark();
    // Dark appearance always gets light grey text. Light appearance gets black with the newer
    // colour set and near-white with the older one.
    if (dark)
        panel->setLabelTextColor(QColor(0xCC, 0xCC, 0xCC));
    else
        panel->setLabelTextColor(newUI ? QColor(0, 0, 0) : QColor(0xF2, 0xF2, 0xF2));
    panel->AdvancedButton1->setUiMode();
    panel->CanvasResize->setBackdrop(dark ? PDF2Picture::picResizeDark : PDF2Picture::picResizeNormal);
    panel->RefleshMe();
}

// Each removal takes only the first match and is case-sensitive, so "Adobe Illustrator.app"
// becomes "Illustrator" while "adobe x" stays as it is.
QString AdobeAppShortName(const QString& name)
{
    QString out = name;
    const int adobe = out.indexOf(QLatin1String("Adobe "));
    if (adobe >= 0)
        out.remove(adobe, 6);
    const int app = out.indexOf(QLatin1String(".app"));
    if (app >= 0)
        out.remove(app, 4);
    return out;
}

} // namespace AppSwichedNotification
