#pragma once

#include <QApplication>
#include <QPointer>
#include <QString>
#include <functional>

class MyApplicationDelegate;
class QIcon;
class QMessageBox;

// The single application object and the state every subsystem shares.
class App : public QApplication
{
    Q_OBJECT
public:
    App(int& argc, char** argv);
    ~App() override;

    // The one application object; it lives for the whole run.
    static App& instance();

    // Version data.
    static constexpr int MajorVersion = 3;
    static constexpr int MinorVersion = 8;
    static constexpr int BugVersion = 0;
    static constexpr int NonReleaseVersion = 182;
    static constexpr int StageCode = 0;
    static QString LongVersion();
    // Kelbo's own icon, from the Resources folder: the windows', the tray's and the About panel's.
    static QIcon KelboIcon();

    // The Dock-menu delegate; created by the Open handler.
    MyApplicationDelegate* m = nullptr;

    // The Illustrator being served: bundle path, major version, "version.build".
    QString curentAppNativePath;
    double curentAppVersion = 0;
    QString curentAppVersionFull;

    bool IsShowPrefsWindow = false;
    bool IsShowShortcutWindow = false;
    bool IsShowSetting = false;

    // The start-up before the event loop: file types, version data, the menu bar and its handlers, the
    // desktop's quit request and appearance changes. Called once by main.
    void _EarlyStartup();
    // While launching: builds the script panel (invisible) as the default window, unless it exists.
    void _LateStartup();
    // What the toolkit does once the event loop runs: Open, then the default window. Called once by main.
    void _FinishLaunching();

    // True from the moment the application starts quitting: windows closing then are not just hidden.
    bool isQuitting() const { return m_quitting; }
    // The application's one quit, whatever asks for it (menus, the tray, the desktop): windows close, the
    // Close handler runs, the event loop ends.
    Q_INVOKABLE void Quit();

    void Event_Open();
    void Event_Close();
    void Event_EnableMenuItems();
    // The menu items that follow whether the script panel is hidden.
    static void showPanelMenuState(bool panelHidden);
    void Event_AppearanceChanged();

    // Menu handlers bound by item name; true when the choice was handled.
    bool _AppAbout_Action(std::function<void()> giveFocusBack = {});
    bool _HelpMenuHelp_Action();
    bool _WindowShowScriptPanel_Action();
    bool _WindowResetScriptPanelPosition_Action();
    bool _HelpChangeLog_Action();

    void makeDockMenu();
    void setDockMenu();

    // The warning that several copies of Illustrator run; called by name from a deferred call.
    Q_INVOKABLE void ShowAlertMultiBooted();
    // The standard About panel, in front with the keyboard. When it closes the keyboard goes back to where
    // it was chosen: the widget that had it, or what giveFocusBack does for a window of another process.
    void ShowAboutWindow(std::function<void()> giveFocusBack = {});
    // Starts the restart companion "restart.app" of the Resources folder, when it is there.
    void Restart();

    void setMenuLocalText();

    static bool IsEventImplemented(const QString& eventName);

    // Open steps 7 to 12, after the settings were loaded; split out so the start-up's verdict on the
    // settings store can be checked on its own.
    void openAfterSettings();

    // What escapes an event handler is shown to the user; the application keeps running.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    void _ApplicationAddMenuHandlers();

    bool m_quitting = false;
    QPointer<QMessageBox> m_about;
    std::function<void()> m_aboutGivesFocusBack;
};
