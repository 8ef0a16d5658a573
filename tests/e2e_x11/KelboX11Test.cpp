// The real Kelbo and a stand-in Illustrator as separate programs on a real X server with a window manager:
// focus moved by the window manager, keys typed into the X server, the X clipboard read by Kelbo.
#include "support/StandinLog.h"
#include "support/X11Session.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using kelbotest::readLog;
using kelbotest::run;
using kelbotest::xdotoolSearch;

class KelboX11 : public kelbotest::X11Session
{
protected:
    // Kelbo's panel, as the X server shows it: a visible window of Kelbo's named "Script".
    QString visiblePanel() const { return visibleKelboWindows("^Script$").value(0); }
    bool panelShown() const { return !visiblePanel().isEmpty(); }
    // What the X server shows of Kelbo, for a failure's message.
    std::string kelboWindows() const
    {
        if (kelbo.state() != QProcess::Running)
            return "none: Kelbo has ended (exit code " + std::to_string(kelbo.exitCode()) + ")";
        QStringList out;
        for (const QString& w : xdotoolSearch({ "--pid", QString::number(kelbo.processId()) }))
            out << w + " " + run("xdotool", { "getwindowname", w }).value_or("?").trimmed();
        return out.join(", ").toStdString();
    }
    QString ops() const
    {
        QFile f(aiLog);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("(no log)");
    }
    // Stays true for a while: a negative can only be watched, not waited for.
    bool panelStaysShown(int ms) const
    {
        return kelbotest::staysTrue([this] { return panelShown(); }, ms);
    }
};

} // namespace

TEST_F(KelboX11, PanelFollowsTheFocusAndTheDefaultHotkeysActOnce)
{
    startKelbo();
    const QString aiWindow = startStandin(ai, bundle, "com.adobe.illustrator", aiLog);
    ASSERT_FALSE(aiWindow.isEmpty());
    // The document's first word selected, long before the paste asks for it.
    ASSERT_TRUE(ai.tell("select 0 10")); // "Untitled-1"

    // The panel comes with Illustrator's focus and goes with it. The window manager focuses a new window,
    // so starting another application is the first switch away.
    activate(aiWindow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panelShown(); }, kWait))
        << "panel shown for Illustrator; Kelbo's windows: " << kelboWindows();
    const QString notesWindow = startStandin(other, work.filePath("Notes/Notes.app"), "com.example.notes",
                                             work.filePath("notes.log"));
    ASSERT_FALSE(notesWindow.isEmpty());
    activate(notesWindow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panelShown(); }, kWait)) << "panel hidden for another app";
    activate(aiWindow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panelShown(); }, kWait)) << "panel back with Illustrator";
    activate(notesWindow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panelShown(); }, kWait)) << "hidden again";
    activate(aiWindow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panelShown(); }, kWait)) << "and back again";

    // A click on the panel is no switch away from Illustrator.
    const QString panel = visiblePanel();
    EXPECT_TRUE(run("xdotool", { "mousemove", "--window", panel, "20", "40", "click", "1" }));
    EXPECT_TRUE(panelStaysShown(1500)) << "the panel stays after a click on it";

    // Show/Hide Script Panel: one press hides, the next shows (a press acting twice would leave it as it
    // was).
    activate(aiWindow);
    key("super+alt+F11");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panelShown(); }, kWait)) << "hidden by the hotkey";
    key("super+alt+F11");
    ASSERT_TRUE(QTest::qWaitFor([&] { return panelShown(); }, kWait)) << "shown by the hotkey";

    // Paste Plain Text: the X clipboard goes into the stand-in's document at its selection, once.
    const QString text = QStringLiteral("Plain from the X clipboard");
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    activate(aiWindow);
    key("alt+v");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !readLog(aiLog, "event", "document").isEmpty(); }, kWait))
        << "the paste reached the stand-in; its requests: " << ops().toStdString();
    const QList<QJsonObject> documents = readLog(aiLog, "event", "document");
    EXPECT_TRUE(documents.last().value("text").toString().startsWith(text + "\n"))
        << documents.last().value("text").toString().toStdString();
    // A later press proves the earlier one has been handled completely.
    key("super+alt+F11");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panelShown(); }, kWait));
    EXPECT_EQ(readLog(aiLog, "op", "doJavaScript").size(), 1);
}

// A script's shortcut from the user's shortcut file, typed while Illustrator is in front: the script runs in
// that Illustrator, once.
TEST_F(KelboX11, AScriptHotkeyRunsItsScriptInTheFrontIllustratorOnce)
{
    const QString script = scripts + "/Hello.jsx";
    ASSERT_TRUE(
        kelbotest::writeShortcutSetting(kelboFolder, kelbotest::shortcutSettingWithScriptOnF5(script)));

    // Illustrator runs first here: its window is up, so it has knocked at a desktop that is not there yet.
    const QString aiWindow = startStandin(ai, bundle, "com.adobe.illustrator", aiLog);
    ASSERT_FALSE(aiWindow.isEmpty());
    startKelbo();
    activate(aiWindow);
    // The panel shows once Kelbo has seen Illustrator come to the front, which also turns its shortcuts on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panelShown(); }, kWait))
        << "Kelbo's windows: " << kelboWindows();

    key("super+alt+F5");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !readLog(aiLog, "op", "doJavaScriptFile").isEmpty(); }, kWait))
        << "the script reached the stand-in; its requests: " << ops().toStdString();
    const QList<QJsonObject> runs = readLog(aiLog, "op", "doJavaScriptFile");
    EXPECT_EQ(runs.first().value("path").toString(), script);
    // A later press proves the earlier one has been handled completely.
    key("super+alt+F11");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panelShown(); }, kWait));
    EXPECT_EQ(readLog(aiLog, "op", "doJavaScriptFile").size(), 1);
    EXPECT_EQ(readLog(aiLog, "event", "alert").size(), 1);
}
