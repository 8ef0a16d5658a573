#pragma once

#include <QApplication>
#include <QString>

// The single application object and the state every subsystem shares.
class App : public QApplication
{
    Q_OBJECT
public:
    App(int& argc, char** argv);
    ~App() override;

    // The one application object; it lives for the whole run.
    static App& instance();

    // The Illustrator being served: bundle path, major version, "version.build".
    QString curentAppNativePath;
    double curentAppVersion = 0;
    QString curentAppVersionFull;

    bool IsShowPrefsWindow = false;
    bool IsShowShortcutWindow = false;
    bool IsShowSetting = false;

    // The several-copies warning; scheduled by name from the Illustrator link.
    Q_INVOKABLE void ShowAlertMultiBooted();
    // Retitles the Dock menu's show/hide entry from the hidden-panel setting.
    void setDockMenu();
};
