/*
 * Tests how the shortcut table in ShortcutPrefs::pScriptDic becomes global hotkeys through
 * HotkeyNEW, and what a press runs. SetUp starts an Illustrator to serve and points
 * curentAppNativePath at its bundle. Each test then fills the table, calls activate, and reads
 * back what the recording hotkey port registered, or calls run with an id and reads what the
 * script recorder ran. The expected lists show the modifiers as Cmd 256, Option 2048 and both
 * 2304, and show some keys and the built-ins also answering at their id plus 400.
 */
#include "LinkFixture.h"
#include "common/AliasConvert.h"
#include "illustrator/AppleScriptTemplates.h"
#include "illustrator/Mapping.h"
#include "prefs/Preferences.h"

using Registration = linktest::RecordingHotkeys::Registration;
using ShortcutPrefs::HotkeyEntry;

namespace {

const QString kOpt = Mapping::kOptionSymbol;
const QString kCmd = Mapping::kCmdSymbol;

class GlobalHotkeys : public linktest::LinkFixture
{
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        served = runIllustrator("com.adobe.illustrator", "Adobe Illustrator 2025.app");
        // The generated scripts target this bundle, as the selection test text in
        // BuiltInsAlsoAnswerAboveTheOffset shows.
        App::instance().curentAppNativePath = served.bundlePath;
        // Kept so TearDown can restore it, since some tests change the panel setting.
        savedHidden = Preferences::pIsHidePanel;
    }
    void TearDown() override
    {
        Preferences::pIsHidePanel = savedHidden;
        LinkFixture::TearDown();
    }

    HotkeyEntry scriptEntry(const QString& hotkey, const QString& file)
    {
        return { hotkey, AliasConvert::toAliasString(FolderItem(file)) };
    }

    // Sorted by id, then keyCode, so the comparison does not depend on the order in which the port
    // recorded them.
    QList<Registration> registered() const
    {
        QList<Registration> list = hotkeys->registrations();
        std::sort(list.begin(), list.end(), [](const Registration& a, const Registration& b) {
            return std::tie(a.id, a.keyCode) < std::tie(b.id, b.keyCode);
        });
        return list;
    }

    RunningApp served;
    bool savedHidden = false;
};

TEST_F(GlobalHotkeys, DefaultTableRegistersTheTwoBuiltIns)
{
    ShortcutPrefs::pScriptDic = ShortcutPrefs::ScriptDic { { 200, { kOpt + ",map_V", {} } },
                                                           { 300, { kOpt + kCmd + ",map_F11", {} } } };
    HotkeyNEW::activate();
    // Option alone gives 2048; Option with Cmd gives 2048 + 256 = 2304.
    EXPECT_EQ(registered(), (QList<Registration> { { 9, 2048, 200 }, { 103, 2304, 300 } }));
    EXPECT_EQ(HotkeyNEW::items.size(), 2u);
}

TEST_F(GlobalHotkeys, EntriesToKeys)
{
    const QString file = writeFile("a.jsx", "");
    ShortcutPrefs::pScriptDic = ShortcutPrefs::ScriptDic {
        { 0, scriptEntry(kCmd + ",map_A", file) },
        { 1, scriptEntry("", file) },
        { 2, scriptEntry(",", file) },
        { 3, scriptEntry(kCmd + ",map_1", file) },
        { 4, scriptEntry(kOpt + kCmd + ",", file) },
        { 5, scriptEntry(",map_F5", file) },
        { 6, scriptEntry(kCmd + ",map_Comma", file) },
        { 7, scriptEntry(kCmd + ",map_PadPlus", file) },
    };
    HotkeyNEW::activate();
    // Entries 1, 2 and 4 name no key and get nothing; entry 5 has no modifier and gets 0. Entries
    // 3 and 6 also get a second key at 403 and 406, with codes 18 and 95 in place of 83 and 43.
    EXPECT_EQ(registered(),
              (QList<Registration> { { 0, 256, 0 },
                                     { 83, 256, 3 },
                                     { 96, 0, 5 },
                                     { 43, 256, 6 },
                                     { 69, 256, 7 },
                                     { 18, 256, 403 },
                                     { 95, 256, 406 } }));
}

TEST_F(GlobalHotkeys, ActivateReplacesAndDeactivateEnds)
{
    ShortcutPrefs::pScriptDic = ShortcutPrefs::ScriptDic { { 200, { kOpt + ",map_V", {} } } };
    HotkeyNEW::activate();
    // A second activate replaces the registrations instead of adding to them.
    HotkeyNEW::activate();
    EXPECT_EQ(registered(), (QList<Registration> { { 9, 2048, 200 } }));

    // A change of the table counts at the next activate.
    ShortcutPrefs::pScriptDic = ShortcutPrefs::ScriptDic { { 300, { kCmd + ",map_F1", {} } } };
    EXPECT_EQ(registered(), (QList<Registration> { { 9, 2048, 200 } }));
    HotkeyNEW::activate();
    EXPECT_EQ(registered(), (QList<Registration> { { 122, 256, 300 } }));

    HotkeyNEW::deactivate();
    EXPECT_TRUE(hotkeys->live.isEmpty());
    EXPECT_TRUE(HotkeyNEW::items.empty());

    // An empty table and a table that was reset both register nothing.
    ShortcutPrefs::pScriptDic = ShortcutPrefs::ScriptDic {};
    HotkeyNEW::activate();
    EXPECT_TRUE(hotkeys->live.isEmpty());
    ShortcutPrefs::pScriptDic.reset();
    HotkeyNEW::activate();
    EXPECT_TRUE(hotkeys->live.isEmpty());
}

TEST_F(GlobalHotkeys, ScriptIdsOutsideTheirRangeAreNeverRegistered)
{
    const QString file = writeFile("a.jsx", "");
    ShortcutPrefs::pScriptDic = ShortcutPrefs::ScriptDic {
        { 199, scriptEntry(kCmd + ",map_B", file) }, { 200, scriptEntry(kCmd + ",map_C", file) },
        { 300, scriptEntry(kCmd + ",map_D", file) }, { 400, scriptEntry(kCmd + ",map_E", file) },
        { 450, scriptEntry(kCmd + ",map_F", file) }, { -1, scriptEntry(kCmd + ",map_G", file) },
    };
    HotkeyNEW::activate();
    // Of these ids only 199 gets a key; 200 and 300 carrying a script file, and 400, 450 and -1,
    // are all left out.
    EXPECT_EQ(registered(), (QList<Registration> { { 11, 256, 199 } }));
}

TEST_F(GlobalHotkeys, BothKeysOfATwinRunTheSameEntry)
{
    const QString file = writeFile("Tool.JSX", "");
    ShortcutPrefs::pScriptDic = ShortcutPrefs::ScriptDic { { 3, scriptEntry(kCmd + ",map_1", file) } };
    HotkeyNEW::activate();
    hotkeys->press(3);
    hotkeys->press(403);
    // The key at 403 runs entry 3, the same as the key at 3.
    ASSERT_EQ(scripts->executions.size(), 2);
    for (const auto& run : scripts->executions) {
        EXPECT_TRUE(run.source.contains("do javascript file \"" + file + "\""));
        EXPECT_TRUE(run.scriptRunning);
    }
    // The running flag is set during each run and cleared after it.
    EXPECT_FALSE(forIllustrator::IsScriptRunning);

    // After deactivate the port reports no presses, and an unknown id does nothing.
    HotkeyNEW::run(17);
    // Id 17 is not in the table, so nothing more runs.
    EXPECT_EQ(scripts->executions.size(), 2);
}

TEST_F(GlobalHotkeys, DispatchByExtension)
{
    const QString as = writeFile("a.applescript", "whatever");
    const QString jxa = writeFile("b.scpt", "JsOsaDAS");
    const QString asc = writeFile("c.SCPT", "FasdUAS");
    const QString none = writeFile("d.scpt", "????");
    const QString txt = writeFile("e.txt", "Fa");
    const QString gone = writeFile("f.jsx", "");
    ShortcutPrefs::pScriptDic = ShortcutPrefs::ScriptDic {
        { 0, scriptEntry(kCmd + ",map_A", as) },  { 1, scriptEntry(kCmd + ",map_B", jxa) },
        { 2, scriptEntry(kCmd + ",map_C", asc) }, { 3, scriptEntry(kCmd + ",map_D", none) },
        { 4, scriptEntry(kCmd + ",map_E", txt) }, { 5, scriptEntry(kCmd + ",map_F", gone) },
    };
    QFile::remove(gone);
    scripts->fileAnswer = "ok";
    // Every entry is run once, including the one whose file was removed.
    for (qint64 id = 0; id <= 5; ++id)
        HotkeyNEW::run(id);
    EXPECT_EQ(scripts->fileRuns.size(), 2);
    // The second argument of each file run is the script path.
    EXPECT_EQ(scripts->fileRuns.value(0).value(1), as);
    EXPECT_EQ(scripts->fileRuns.value(1).value(1), asc);
    EXPECT_EQ(scripts->jxaRuns, QStringList { jxa });
    // Neither the unknown header, the .txt file nor the missing file leads to anything being
    // compiled.
    EXPECT_TRUE(scripts->compiled.isEmpty());
    EXPECT_FALSE(forIllustrator::IsScriptRunning);
}

TEST_F(GlobalHotkeys, BuiltInsAlsoAnswerAboveTheOffset)
{
    // Paste Plain Text asks the served copy for a text selection; without one it stops there.
    HotkeyNEW::run(200);
    // 600 is 200 plus the offset of 400 and sends the same selection test.
    HotkeyNEW::run(600);
    const QString selectionTest = forIllustrator::fillTemplate(
        forIllustrator::kSelectionTestTemplate, { { forIllustrator::kPlaceholderApp, served.bundlePath } });
    ASSERT_EQ(scripts->executions.size(), 2);
    EXPECT_EQ(scripts->executions[0].source, selectionTest);
    EXPECT_EQ(scripts->executions[1].source, selectionTest);
    scripts->executions.clear();

    // Hidden panel: a press shows it, which brings Illustrator to the front when it is not there.
    Preferences::pIsHidePanel = true;
    // 700 is 300 plus 400 and shows the panel.
    HotkeyNEW::run(700);
    EXPECT_FALSE(Preferences::pIsHidePanel);
    ASSERT_EQ(scripts->executions.size(), 1);
    EXPECT_TRUE(scripts->executions[0].source.contains("activate"));
}

TEST_F(GlobalHotkeys, ShowPanelWithIllustratorInFrontActivatesNothing)
{
    workspace->front = served;
    Preferences::pIsHidePanel = true;
    // With the served copy already in front, showing the panel compiles no script and sends no
    // activation.
    HotkeyNEW::ShowPanelWindow();
    EXPECT_FALSE(Preferences::pIsHidePanel);
    EXPECT_TRUE(scripts->compiled.isEmpty());
    EXPECT_TRUE(workspace->activationEvents.isEmpty());
}

} // namespace
