#include "app/App.h"

#include "app/AppTexts.h"
#include "app/ChangeLogHelper.h"
#include "app/MainMenuBar.h"
#include "app/MyApplicationDelegate.h"
#include "app/MyCocoaMenuItemMBS.h"
#include "common/Errors.h"
#include "common/FileTypes1.h"
#include "common/General.h"
#include "common/Localization.h"
#include "common/Localized.h"
#include "common/LocalizedMenu.h"
#include "common/WindowEx.h"
#include "common/forFinderLabel.h"
#include "illustrator/AppSwichedNotification.h"
#include "illustrator/HotkeyNEW.h"
#include "illustrator/forIllustrator.h"
#include "look/ControlStyle.h"
#include "look/PDF2Picture.h"
#include "look/SystemFonts.h"
#include "look/forUIColor.h"
#include "panel/PanelWindow.h"
#include "platform/Appearance.h"
#include "platform/Desktop.h"
#include "platform/Platform.h"
#include "prefs/Preferences.h"
#include "shortcuts/ShortcutContainer.h"
#include "shortcuts/ShortcutWindow.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

App::App(int& argc, char** argv)
    : QApplication(argc, argv)
{
    SystemFonts::setApplicationFont();
    ControlStyle::install();
}

App::~App() = default;

App& App::instance()
{
    return *static_cast<App*>(QCoreApplication::instance());
}

QString App::LongVersion()
{
    return QStringLiteral("© 2026 Velmora. All rights reserved.");
}

bool App::IsEventImplemented(const QString& eventName)
{
    static const QStringList events { QStringLiteral("Open"), QStringLiteral("Close"),
                                      QStringLiteral("EnableMenuItems"),
                                      QStringLiteral("AppearanceChanged") };
    return events.contains(eventName);
}

bool App::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const KelboError& e) {
        QMessageBox::critical(nullptr, applicationName(), e.message());
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, applicationName(), QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void App::_EarlyStartup()
{
    // High-resolution pictures are on by default in this toolkit; the dark appearance follows the platform
    // style. The platform layer stands for the plugin components and is installed before this runs.
    FileTypes1::_Initialize();
    setApplicationName(QStringLiteral("Kelbo"));
    setOrganizationName(QStringLiteral("Velmora"));
    setApplicationVersion(QStringLiteral("%1.%2.%3").arg(MajorVersion).arg(MinorVersion).arg(BugVersion));
    // Kelbo runs in the background beside Illustrator: hiding its last window must not end it.
    setQuitOnLastWindowClosed(false);
    setWindowIcon(KelboIcon());
    MainMenuBar::MainMenuBar();
    _ApplicationAddMenuHandlers();
    connect(MainMenuBar::MainMenuBar(), &MainMenuBar::MenuBar::enableMenuItems, this,
            &App::Event_EnableMenuItems, Qt::UniqueConnection);
    connect(&Platform::appearance(), &Appearance::changed, this, &App::Event_AppearanceChanged,
            Qt::UniqueConnection);
    Platform::desktop().setQuitHandler([this] { Quit(); });
    connect(this, &QCoreApplication::aboutToQuit, this, &App::Event_Close, Qt::UniqueConnection);
}

namespace {

// Kelbo's icon, read from its files only when a size of it is first drawn: the start-up draws none.
class KelboIconEngine : public QIconEngine
{
public:
    explicit KelboIconEngine(const QString& folder)
        : m_folder(folder)
    {
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int size : kSizes)
            sizes << QSize(size, size);
        return sizes;
    }
    QIconEngine* clone() const override { return new KelboIconEngine(m_folder); }
    QString key() const override { return QStringLiteral("KelboIconEngine"); }

private:
    // Rendered at build time at the sizes a desktop draws; every window sends them all to the X server, so
    // none is larger than the About panel needs.
    static constexpr int kSizes[] = { 16, 22, 24, 32, 48, 64 };

    const QIcon& icon()
    {
        if (m_icon.isNull()) {
            const QDir folder(m_folder);
            // Read by the built-in PNG reader alone: a file read as Qt reads it by default is first offered
            // to every image plugin installed, each loaded for it (a dozen libraries).
            for (const int size : kSizes) {
                QImageReader reader(folder.filePath(QStringLiteral("Kelbo_%1.png").arg(size)), "png");
                reader.setAutoDetectImageFormat(false);
                m_icon.addPixmap(QPixmap::fromImage(reader.read()));
            }
        }
        return m_icon;
    }

    QString m_folder;
    QIcon m_icon;
};

} // namespace

QIcon App::KelboIcon()
{
    return QIcon(new KelboIconEngine(Platform::desktop().resourcesFolder()));
}

void App::_ApplicationAddMenuHandlers()
{
    MainMenuBar::MenuBar* bar = MainMenuBar::MainMenuBar();
    bar->addMenuHandler(QStringLiteral("AppAbout"), [this] { return _AppAbout_Action(); });
    bar->addMenuHandler(QStringLiteral("HelpMenuHelp"), [this] { return _HelpMenuHelp_Action(); });
    bar->addMenuHandler(QStringLiteral("WindowShowScriptPanel"),
                        [this] { return _WindowShowScriptPanel_Action(); });
    bar->addMenuHandler(QStringLiteral("WindowResetScriptPanelPosition"),
                        [this] { return _WindowResetScriptPanelPosition_Action(); });
    bar->addMenuHandler(QStringLiteral("HelpChangeLog"), [this] { return _HelpChangeLog_Action(); });
}

void App::_LateStartup()
{
    PanelWindow::instance();
}

void App::_FinishLaunching()
{
    // Open comes first: a panel built before the settings are loaded opens from unset values, and its
    // first close writes its frame over the loaded one.
    Event_Open();
    // A settings store that could not be made has ended the start-up with its alert.
    if (Preferences::Prefs)
        _LateStartup();
}

void App::Quit()
{
    if (m_quitting)
        return;
    m_quitting = true;
    // Windows close first, so that what they store on closing is in the settings the Close handler saves.
    closeAllWindows();
    // The panel hidden while another application is in front still has its frame to store.
    if (PanelWindow* panel = PanelWindow::existing())
        panel->close();
    quit();
}

void App::Event_Open()
{
    WindowEx::DisableAutoTabbing();
    AppSwichedNotification::start();
    makeDockMenu();
    setMenuLocalText();
    forUIColor::setUIColorAll();
    Preferences::Raed();
    openAfterSettings();
}

void App::openAfterSettings()
{
    if (!Preferences::Prefs) {
        General::ShowAlertQuit(Localized::kMessageNotLoadPrefs(), Localized::kMessageQuitKelbo());
        return;
    }
    PDF2Picture::makeIconPicture();
    // What opening the shortcut window and closing it again leaves behind, the default "Shortcut.setting",
    // the hotkey table and the window's place fitted to the screen, without the window: its controls cost
    // the start-up more than all of that.
    ShortcutContainer::buildHotkeyTable();
    ShortcutWindow::StoreAdjustedGeometry();
    forFinderLabel::getFinderLabelColorArray();
    if (forIllustrator::countBootedIllustratorApp() != 0) {
        forIllustrator::setFrontAiApp();
    } else if (PanelWindow* panel = PanelWindow::instance()) {
        panel->setVisible(false);
    }
    Platform::desktop().askAccessibilityTrust();
}

void App::Event_Close()
{
    // Each step has its own guard: a watcher that fails to stop must not cost the user's settings.
    ChangeLogHelper::End();
    try {
        AppSwichedNotification::stop();
    } catch (...) {
    }
    try {
        Preferences::Save();
    } catch (...) {
    }
}

void App::Event_EnableMenuItems()
{
    showPanelMenuState(Preferences::pIsHidePanel);
}

void App::showPanelMenuState(bool hidden)
{
    if (QAction* show = MainMenuBar::WindowShowScriptPanel())
        show->setText(hidden ? Localized::kShowScriptPanel() : Localized::kHideScriptPanel());
    if (QAction* reset = MainMenuBar::WindowResetScriptPanelPosition())
        reset->setEnabled(!hidden);
}

void App::Event_AppearanceChanged()
{
    AppSwichedNotification::runAppSwiched();
    if (IsShowShortcutWindow)
        ShortcutWindow::instance()->ShortcutContainer1()->AdjustIcon();
}

bool App::_AppAbout_Action(std::function<void()> giveFocusBack)
{
    General::SetFrontMyself();
    ShowAboutWindow(std::move(giveFocusBack));
    return true;
}

bool App::_HelpMenuHelp_Action()
{
    Platform::desktop().openUrl(AppTexts::homePageUrl());
    return true;
}

bool App::_WindowShowScriptPanel_Action()
{
    if (Preferences::pIsHidePanel) {
        HotkeyNEW::ShowPanelWindow();
    } else if (PanelWindow* panel = PanelWindow::instance()) {
        // Closing records the panel as hidden.
        panel->close();
    }
    forIllustrator::setFrontAiApp();
    return true;
}

bool App::_WindowResetScriptPanelPosition_Action()
{
    if (Preferences::pIsHidePanel)
        return true;
    WindowEx::MoveToCenter(PanelWindow::instance());
    WindowEx::AdjustWindow(PanelWindow::instance());
    forIllustrator::setFrontAiApp();
    return true;
}

bool App::_HelpChangeLog_Action()
{
    // The window is the helper's: bringing Kelbo's own windows forward first would only compete with it.
    ChangeLogHelper::Show();
    return true;
}

void App::makeDockMenu()
{
    delete m;
    m = new MyApplicationDelegate(this);
}

void App::setDockMenu()
{
    if (!m || m->items.isEmpty())
        return;
    for (MyCocoaMenuItemMBS* item : std::as_const(m->items)) {
        if (item->tag() == 0) {
            item->setText(Preferences::pIsHidePanel ? Localized::kShowScriptPanel()
                                                    : Localized::kHideScriptPanel());
            return;
        }
    }
}

void App::setMenuLocalText()
{
    const QString local = LocalizedMenu::kLocal();
    Localization::loadQtTranslations(local);
    const QString fileName = AppTexts::applicationFileName();
    if (QAction* about = MainMenuBar::AppAbout())
        about->setText(AppTexts::aboutText(local, fileName));
    if (QAction* help = MainMenuBar::HelpMenuHelp())
        help->setText(AppTexts::websiteText(local));
}

void App::ShowAlertMultiBooted()
{
    QMessageBox box(QMessageBox::Warning, QString(), Localized::kMessageMultiBooted(), QMessageBox::NoButton);
    box.setObjectName(QStringLiteral("AlertMultiBooted"));
    box.setInformativeText(Localized::kMessageCannotRunScript());
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    General::SetFrontMyself();
    box.exec();
    forIllustrator::activateAiApp(curentAppNativePath);
}

void App::ShowAboutWindow(std::function<void()> giveFocusBack)
{
    if (!giveFocusBack) {
        QPointer<QWidget> focus = QApplication::focusWidget();
        giveFocusBack = [focus] {
            if (!focus || !focus->isVisible())
                return;
            focus->window()->activateWindow();
            focus->setFocus(Qt::ActiveWindowFocusReason);
        };
    }
    m_aboutGivesFocusBack = std::move(giveFocusBack);
    // One panel, brought forward again while it is open, like the system's standard one. It belongs to no
    // window: those that delete themselves when they close would take it with them.
    if (!m_about) {
        m_about = new QMessageBox(QMessageBox::Information, QString(), QString(), QMessageBox::Ok);
        m_about->setObjectName(QStringLiteral("AboutWindow"));
        m_about->setAttribute(Qt::WA_DeleteOnClose);
        m_about->setWindowModality(Qt::NonModal);
        m_about->setWindowTitle(
            AppTexts::aboutText(LocalizedMenu::kLocal(), AppTexts::applicationFileName()));
        m_about->setText(QStringLiteral("<b>%1</b>").arg(applicationName()));
        m_about->setInformativeText(QStringLiteral("Version %1 (%2)\n%3")
                                        .arg(applicationVersion())
                                        .arg(NonReleaseVersion)
                                        .arg(LongVersion()));
        if (!windowIcon().isNull())
            m_about->setIconPixmap(windowIcon().pixmap(64, 64));
        connect(m_about, &QDialog::finished, this, [this] {
            // Once the window system has seen the panel go.
            QTimer::singleShot(0, this, [back = std::exchange(m_aboutGivesFocusBack, {})] {
                if (back)
                    back();
            });
        });
    }
    // A modal window blocks every window but those that stand on it: chosen while one is open, the panel
    // stands on it (for the window manager too, which keeps it above), and so comes in front and takes the
    // keyboard. Only the window system's link, not a parent: the panel outlives that window.
    QWidget* modal = QApplication::activeModalWidget();
    m_about->winId();
    QWindow* over = modal && modal != m_about ? modal->windowHandle() : nullptr;
    if (m_about->windowHandle()->transientParent() != over) {
        // The window manager reads the link when the window is mapped.
        if (m_about->isVisible())
            m_about->hide();
        m_about->windowHandle()->setTransientParent(over);
    }
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void App::Restart()
{
    const QString companion
        = QDir(Platform::desktop().resourcesFolder()).filePath(QStringLiteral("restart.app"));
    if (!QFileInfo::exists(companion))
        return;
    if (!Platform::desktop().openApplicationInBackground(companion))
        throw IOException(QStringLiteral("Could not open \"%1\".").arg(companion));
}
