// A switch to another application made while a script runs. Kelbo waits for the run without an event loop,
// so the switch waits in the X server's queue and is handled once the run has ended: the panel then hides
// and the hotkeys go, as for any switch away from Illustrator.
#include "support/StandinLog.h"
#include "support/X11Session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using kelbotest::readLog;

class SwitchDuringScriptX11 : public kelbotest::X11Session
{
protected:
    bool panelShown() const { return !visibleKelboWindows("^Script$").isEmpty(); }
};

} // namespace

TEST_F(SwitchDuringScriptX11, ASwitchDuringASlowRunHidesThePanelAndEndsTheHotkeysOnceTheRunEnds)
{
    // A script that keeps Illustrator busy long enough for the switch to be made meanwhile.
    constexpr int kRunMs = 8000;
    const QString script = scripts + "/Slow.jsx";
    {
        QFile slow(script);
        ASSERT_TRUE(slow.open(QIODevice::WriteOnly));
        slow.write(QStringLiteral("var end = Date.now() + %1; while (Date.now() < end) {} alert('done');")
                       .arg(kRunMs)
                       .toUtf8());
    }
    ASSERT_TRUE(
        kelbotest::writeShortcutSetting(kelboFolder, kelbotest::shortcutSettingWithScriptOnF5(script)));

    const QString aiWindow = startStandin(ai, bundle, "com.adobe.illustrator", aiLog);
    ASSERT_FALSE(aiWindow.isEmpty());
    const QString notesLog = work.filePath("notes.log");
    const QString notesWindow
        = startStandin(other, work.filePath("Notes/Notes.app"), "com.example.notes", notesLog);
    ASSERT_FALSE(notesWindow.isEmpty());
    startKelbo();
    activate(aiWindow);
    KTRY_VERIFY_WITH_TIMEOUT(panelShown(), kWait);

    QElapsedTimer clock;
    clock.start();
    key("super+alt+F5");
    KTRY_VERIFY_WITH_TIMEOUT(!readLog(aiLog, "op", "doJavaScriptFile").isEmpty(), kWait);
    activate(notesWindow);
    const bool ranToItsEnd = !readLog(aiLog, "event", "alert").isEmpty();
    // The run started after the key: only a test kept off the processor that long may find it ended.
    if (clock.elapsed() < kRunMs)
        ASSERT_FALSE(ranToItsEnd) << "the switch came while the script still ran";

    KTRY_VERIFY_WITH_TIMEOUT(!readLog(aiLog, "event", "alert").isEmpty(), kWait);
    KTRY_VERIFY_WITH_TIMEOUT(!panelShown(), kWait); // once the run has ended
    // The script's key and Show/Hide Script Panel, typed in the other application, reach Kelbo no more.
    const qsizetype activations = readLog(aiLog, "op", "activate").size();
    key("super+alt+F5");
    key("super+alt+F11");
    EXPECT_TRUE(kelbotest::staysTrue(
        [&] { return readLog(aiLog, "op", "doJavaScriptFile").size() == 1 && !panelShown(); }, 3000));
    EXPECT_EQ(readLog(aiLog, "op", "activate").size(), activations) << "Illustrator was not brought back";
}
