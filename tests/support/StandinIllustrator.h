#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <memory>

class StandinDesktop;
class Workspace;

namespace kelbotest {

// The demo Illustrator installation that comes with the stand-ins (standin/demo), as copied for a test.
struct DemoInstallation {
    QString folder; // "Adobe Illustrator 2025"
    QString bundle; // its "Adobe Illustrator 2025.app"
    QString scripts; // its Presets.localized/en_US/Scripts
};

// Copies the tree at from into to, hidden files included; false when something could not be copied.
bool copyTree(const QString& from, const QString& to);

// A copy of the demo installation in that folder, so that nothing a test does touches the sources.
DemoInstallation copyDemoInstallation(const QString& into);

// The environment of a program in a session of its own: home and XDG folders under home, a stand-in desktop
// socket named after home, the stand-in programs (osascript, illustrator-standin) first on PATH.
QProcessEnvironment sessionEnvironment(const QString& home,
                                       const QString& platform = QStringLiteral("offscreen"));

// Starts the built Kelbo in env, its errors passed on to the test's; false when it did not start in time.
bool startKelbo(QProcess& kelbo, const QProcessEnvironment& env, int timeoutMs);

class StandinIllustrator;
// Illustrator played on a copy of the demo installation under home, joined to the desktop of env; false when
// it did not join in time.
bool startOnDemo(StandinIllustrator& illustrator, const QProcessEnvironment& env, const QString& home,
                 int timeoutMs);

// A "Shortcut.setting" holding the two built-in lines and script on Option-Command-F5; empty when no alias
// could be made for the script.
QByteArray shortcutSettingWithScriptOnF5(const QString& script);

// Writes that file into Kelbo's settings folder (made when missing); false when it could not be written.
bool writeShortcutSetting(const QString& kelboFolder, const QByteArray& contents);

// A fresh fake of every port, but the workspace and the script host of the Linux platform, served by desktop:
// the Illustrator copies that join it are real programs.
void installStandinDesktopPorts(const std::shared_ptr<StandinDesktop>& desktop);

// This process's environment for a program that joins the stand-in desktop listening on socketName.
QProcessEnvironment desktopEnvironment(const QString& socketName);

// One running illustrator-standin playing an Illustrator copy: it joins the stand-in desktop named in its
// environment, takes commands on its standard input and logs each request it gets, one JSON object a line.
// Ended when it goes out of scope.
class StandinIllustrator
{
public:
    static constexpr int kWait = 60000; // a loaded machine starts a Qt program slowly

    StandinIllustrator() = default;
    ~StandinIllustrator();
    StandinIllustrator(const StandinIllustrator&) = delete;
    StandinIllustrator& operator=(const StandinIllustrator&) = delete;

    // Starts it for that bundle folder (made if missing, with its Contents folder). An empty bundle id
    // plays Adobe Illustrator itself.
    bool start(const QProcessEnvironment& environment, const QString& bundle, const QString& log,
               const QString& bundleId = {});
    // Starts it on the stand-in desktop this process serves on socketName and waits until workspace, a
    // workspace of that desktop, has reported its launch.
    bool startJoined(const QString& socketName, Workspace& workspace, const QString& bundle,
                     const QString& log, const QString& bundleId = {});

    // One command line: activate, deactivate, select START LENGTH, select none, key CODE MODIFIERS, quit.
    bool tell(const QString& line);
    // Until it has joined a desktop (one served by another process, such as Kelbo's): its log says so.
    bool waitUntilJoined(int timeoutMs = kWait) const;
    // Asks it to quit and waits; ends it when it does not.
    void stop();

    // Its log's entries whose value at key is value ("op", "doJavaScriptFile").
    QList<QJsonObject> log(const QString& key, const QString& value) const;

    const QString& bundle() const { return m_bundle; }
    const QString& logPath() const { return m_log; }
    QProcess& process() { return m_process; }
    const QProcess& process() const { return m_process; }

private:
    QString m_bundle;
    QString m_log;
    QProcess m_process;
};

} // namespace kelbotest
