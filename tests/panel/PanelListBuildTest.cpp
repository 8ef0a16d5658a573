/*
 * Checks how setScriptAI builds the panel's script list for an Illustrator application. It covers
 * which folder each display mode lists, which files become rows, and how names, shortcut texts and
 * kinds are shown. It also covers the warning rows, folder expansion kept across rebuilds,
 * restored selection and scroll, and running rows by click or by menu. rows() gives each row as
 * name|shortcut|kind, indented two spaces per level, and ran records each script the list ran.
 */
#include "PanelFixture.h"
#include "common/Localized.h"
#include "common/MsgBox.h"
#include "panel/PanelListView.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>

using Rows = QStringList;

TEST_F(PanelFixture, ListsAFolderInFinderOrderWithItsFilters)
{
    file(scripts("Script 10.jsx"));
    file(scripts("Script 2.jsx"));
    file(scripts("A.jsx"));
    file(scripts("C.jsx"));
    folder(scripts("B"));
    file(scripts("readme.txt"));
    file(scripts(".hidden.jsx"));
    file(scripts("PLUGIN.JSX"));
    file(scripts("Tool.beta.jsx"));
    folder(scripts("Set.js"));
    package(scripts("Run.scptd"));
    // This .scpt is left out, while Talk.scpt below lists as AS; files ending in .scpt are told
    // apart by their contents.
    file(scripts("plain.scpt"), "not a compiled script");
    file(scripts("Talk.scpt"), "FasdUAS");
    // A file named just js, with no extension, still lists as a JS row.
    file(scripts("js"));
    // Hidden by the Finder without a leading dot.
    finder().hidden << file(scripts("Hidden.jsx")) << folder(scripts("Hidden folder"));

    list.setScriptAI(app());

    // Folders sort among files by name (B between A and C). Set.js stays a folder and keeps its
    // dot. Dot files, readme.txt, plain.scpt and whatever the Finder hides are left out.
    EXPECT_EQ(rows(),
              (Rows { "A||JS", "B||fold", "C||JS", "js||JS", "PLUGIN||JS", "Run||AS", "Script 2||JS",
                      "Script 10||JS", "Set.js||fold", "Talk||AS", "Tool.beta||JS" }));
}

TEST_F(PanelFixture, ShowsWholeNamesWithExtensionsOn)
{
    Preferences::pShowNameExt = true;
    file(scripts("Tool.beta.jsx"));
    package(scripts("Run.scptd"));
    list.setScriptAI(app());
    // With extensions shown, the package keeps .scptd and the script keeps both of its dots.
    EXPECT_EQ(rows(), (Rows { "Run.scptd||AS", "Tool.beta.jsx||JS" }));
}

TEST_F(PanelFixture, ShownNamesLoseTheirExtensionEvenAroundLineBreaks)
{
    // A word-character extension at the end of any line of a name goes; other dots stay.
    const struct {
        const char* file;
        const char* shown;
    } cases[] = {
        { "Tool.beta.jsx", "Tool.beta" },
        { "v1.2.3_x.jsxbin", "v1.2.3_x" },
        { "\u00dcber.\u00f1.jsx", "\u00dcber.\u00f1" },
        { "Line.one\nTwo.jsx", "Line\nTwo" },
        { "two\nlines\r.jsx", "two\nlines\r" },
        { "Para.x\u2029y.jsx", "Para\u2029y" },
    };
    QStringList expected;
    for (const auto& c : cases) {
        file(scripts(QString::fromUtf8(c.file)));
        expected << QString::fromUtf8(c.shown) + "||JS";
    }
    list.setScriptAI(app());
    QStringList shown = rows();
    // Both sides are sorted so that the check is about the shown names only, not their order.
    shown.sort();
    expected.sort();
    EXPECT_EQ(shown, expected);
}

TEST_F(PanelFixture, LinksToFilesListTheTargetLinksToFoldersAndDeadLinksAreLeftOut)
{
    const QString target = file(path("elsewhere/a.jsx"));
    folder(path("elsewhere/Folder"));
    folder(scripts());
    QFile::link(target, scripts("b.jsx"));
    QFile::link(path("elsewhere/Folder"), scripts("Linked Folder"));
    QFile::link(path("elsewhere/gone.jsx"), scripts("dead.jsx"));
    // A file in a trash, reached through a link.
    QFile::link(file(path(".Trash/old.jsx")), scripts("old.jsx"));

    list.setScriptAI(app());

    // Only the link to a file is listed, under its target's name. The folder link, the dead link
    // and the link into a trash give no row.
    ASSERT_EQ(rows(), (Rows { "a||JS" }));
    // The row's alias resolves to the target, not to the link b.jsx.
    EXPECT_EQ(AliasConvert::toFolderitem(list.Listbox1.row(0).aliasString()).NativePath(), target);
}

TEST_F(PanelFixture, RowsCarryAliasLabelShortcutAndActiveFlag)
{
    const QString a = file(scripts("a.jsx"));
    const QString b = file(scripts("b.jsx"));
    finder().labels.insert(a, 6);
    ShortcutPrefs::pArrRegist = { line(a, "\u2325\u2318,map_F11", "0"), line(b, "\u2303\u21E7,map_A") };

    list.setScriptAI(app());

    // The shortcut column shows the stored symbols and key name without the ",map_" separator.
    ASSERT_EQ(rows(), (Rows { "a|\u2325\u2318F11|JS", "b|\u2303\u21E7A|JS" }));
    const PanelRow& r = list.Listbox1.row(0);
    EXPECT_EQ(AliasConvert::toFolderitem(r.aliasString()).NativePath(), a);
    EXPECT_EQ(r.labelIndex(), 6);
    // The "0" flag in a's line makes its shortcut inactive; b's line leaves the flag at its
    // default, and that row is active.
    EXPECT_FALSE(r.shortcutActive());
    EXPECT_TRUE(list.Listbox1.row(1).shortcutActive());
    EXPECT_TRUE(list.IsVisibleHotkey);
    EXPECT_GT(list.Listbox1.column1Width(), 10);
}

TEST_F(PanelFixture, NoShortcutTextGivesAZeroWideShortcutColumn)
{
    file(scripts("a.jsx"));
    list.setScriptAI(app());
    // With no row carrying shortcut text, the shortcut column gets zero width.
    EXPECT_EQ(list.Listbox1.ColumnWidths, "*,0,0");
    EXPECT_FALSE(list.IsVisibleHotkey);
}

TEST_F(PanelFixture, EveryWarningRowStandsAlone)
{
    const QList<std::pair<std::function<void()>, QString>> cases = {
        { [&] {
             Preferences::pDisplayMode = 2;
             Preferences::pRegisteredFolderAliasString.clear();
         },
          Localized::kMessageNoRegisteredFolder() },
        { [&] {
             Preferences::pDisplayMode = 2;
             Preferences::pRegisteredFolderAliasString
                 = AliasConvert::toAliasString(FolderItem(folder(path("home/.Trash/Mine"))));
         },
          Localized::kMessageRegisteredFolderInTrash() },
        { [&] {
             Preferences::pDisplayMode = 1;
             QDir(path("Adobe Illustrator 2025/Presets.localized")).removeRecursively();
         },
          Localized::kMessageNoScriptFolder() },
        { [&] {
             Preferences::pDisplayMode = 0;
             file(ShortcutPrefs::getShortcutSettingFile().NativePath(), "");
             // An empty shortcut file, plus a dictionary reset to hold nothing, gives the "no
             // keyboard shortcut" warning.
             ShortcutPrefs::pScriptDic = ShortcutPrefs::ScriptDic {};
         },
          Localized::kMessageNoKeyboardShortcut() },
    };
    for (const auto& [arrange, message] : cases) {
        SCOPED_TRACE(message.toStdString());
        // Clears the rows left by the previous case, so the row count checks only this build.
        list.Listbox1.DeleteAllRows();
        arrange();
        list.setScriptAI(app());
        ASSERT_EQ(list.Listbox1.RowCount(), 1);
        const PanelRow& r = list.Listbox1.row(0);
        EXPECT_EQ(r.text[0], message);
        EXPECT_EQ(r.kind(), "Warning");
        EXPECT_FALSE(r.picture.isNull());
        EXPECT_FALSE(r.tag[0].isValid());
        EXPECT_EQ(r.labelIndex(), 0);
        EXPECT_FALSE(r.shortcutActive());
    }
    // The empty dictionary set in the last case no longer has a value after that build.
    EXPECT_FALSE(ShortcutPrefs::pScriptDic.has_value());
}

TEST_F(PanelFixture, ScriptsFolderInTheTrashWarnsAndStillSetsTheColumns)
{
    const QString trashed = path(".Trash/Adobe Illustrator 2025");
    QDir().mkpath(trashed + "/Adobe Illustrator 2025.app");
    file(trashed + "/Presets.localized/en_US/Scripts/a.jsx");
    list.Listbox1.ColumnWidths = "*,40,0";
    list.setScriptAI(FolderItem(trashed + "/Adobe Illustrator 2025.app"));
    EXPECT_EQ(rows(), (Rows { Localized::kMessageScriptsFolderInTrash() + "||Warning" }));
    // The warning build still resets the column widths, dropping the 40 set above.
    EXPECT_EQ(list.Listbox1.ColumnWidths, "*,0,0");
}

TEST_F(PanelFixture, TheThreeScriptsFolderCandidatesInOrder)
{
    const QString presets = path("Adobe Illustrator 2025/Presets.localized/");
    file(presets + "en_US/Scripts/english.jsx");
    list.setScriptAI(app());
    EXPECT_EQ(rows(), (Rows { "english||JS" }));

    // Once the ja_JP folder exists it is listed instead of en_US.
    file(presets + "ja_JP/スクリプト/japanese.jsx");
    list.setScriptAI(app());
    EXPECT_EQ(rows(), (Rows { "japanese||JS" }));

    // Scripts.localized in turn replaces both, so it comes first of the three candidates.
    file(presets + "Scripts.localized/localized.jsx");
    list.setScriptAI(app());
    EXPECT_EQ(rows(), (Rows { "localized||JS" }));
}

TEST_F(PanelFixture, DisplayModeZeroWithoutAShortcutFileListsTheScriptsFolder)
{
    Preferences::pDisplayMode = 0;
    file(scripts("a.jsx"));
    list.setScriptAI(app());
    // Display mode 0 with no shortcut file falls back to Illustrator's Scripts folder.
    EXPECT_EQ(rows(), (Rows { "a||JS" }));
}

TEST_F(PanelFixture, RegisteredFolderLeavesItselfOut)
{
    const QString mine = folder(path("Mine"));
    file(mine + "/a.jsx");
    Preferences::pDisplayMode = 2;
    Preferences::pRegisteredFolderAliasString = AliasConvert::toAliasString(FolderItem(mine));
    list.setScriptAI(app());
    // The registered folder's contents are listed at top level, with no row for the folder itself.
    EXPECT_EQ(rows(), (Rows { "a||JS" }));
    EXPECT_EQ(list.RegisteredFolder.NativePath(), mine);
}

TEST_F(PanelFixture, ExpandCollapseRebuildRestoresTheOpenFolders)
{
    file(scripts("A/B/deep.jsx"));
    file(scripts("A/inner.jsx"));
    file(scripts("top.jsx"));

    list.setScriptAI(app());
    ASSERT_EQ(rows(), (Rows { "A||fold", "top||JS" }));
    list.Listbox1.setExpanded(rowNamed("A"), true);
    list.Listbox1.setExpanded(rowNamed("B"), true);
    EXPECT_EQ(rows(), (Rows { "A||fold", "  B||fold", "    deep||JS", "  inner||JS", "top||JS" }));

    // Collapsing A also hides B's rows, but B's open state is kept: reopening A below shows B open
    // again.
    list.Listbox1.setExpanded(rowNamed("A"), false);
    EXPECT_EQ(rows(), (Rows { "A||fold", "top||JS" }));
    list.setScriptAI(app());
    EXPECT_EQ(rows(), (Rows { "A||fold", "top||JS" }));

    list.Listbox1.setExpanded(rowNamed("A"), true);
    EXPECT_EQ(rows(), (Rows { "A||fold", "  B||fold", "    deep||JS", "  inner||JS", "top||JS" }));

    // A rebuild re-opens both, nested, in one pass.
    list.setScriptAI(app());
    EXPECT_EQ(rows(), (Rows { "A||fold", "  B||fold", "    deep||JS", "  inner||JS", "top||JS" }));
}

TEST_F(PanelFixture, TheViewSeesEveryRebuildExpansionAndCollapse)
{
    file(scripts("A/B/deep.jsx"));
    file(scripts("A/inner.jsx"));
    file(scripts("top.jsx"));
    // The model checker reports a signal out of step with the rows as a warning of its own category.
    static QStringList failures;
    failures.clear();
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& message) {
              if (QLatin1String(context.category) == QLatin1String("qt.modeltest"))
                  failures << message;
          });
    PanelListView view(list);
    QAbstractItemModelTester tester(view.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    const auto shown = [&] {
        QStringList out;
        const QAbstractItemModel& model = *view.model();
        for (int i = 0; i < model.rowCount(); ++i)
            out << model.index(i, 0).data().toString() + "|" + model.index(i, 2).data().toString();
        return out;
    };

    list.setScriptAI(app());
    EXPECT_EQ(shown(), (Rows { "A|fold", "top|JS" }));
    list.Listbox1.setExpanded(rowNamed("A"), true);
    list.Listbox1.setExpanded(rowNamed("B"), true);
    EXPECT_EQ(shown(), (Rows { "A|fold", "B|fold", "deep|JS", "inner|JS", "top|JS" }));
    file(scripts("A/B/more.jsx"));
    list.setScriptAI(app());
    // The rebuild picks up more.jsx inside the still-open B, and the checker sees every change.
    EXPECT_EQ(shown(), (Rows { "A|fold", "B|fold", "deep|JS", "more|JS", "inner|JS", "top|JS" }));
    list.Listbox1.setExpanded(rowNamed("A"), false);
    EXPECT_EQ(shown(), (Rows { "A|fold", "top|JS" }));
    Preferences::pDisplayMode = 2;
    list.setScriptAI(app());
    // Display mode 2 here leaves a single warning row in the view.
    EXPECT_EQ(shown().size(), 1);
    EXPECT_EQ(list.Listbox1.row(0).kind(), PanelRowKind::Warning);

    // The previous handler is restored before the check, so that only this test's model messages
    // were captured.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

TEST_F(PanelFixture, FlatListsHaveOnlyTheTopFolder)
{
    Preferences::pIsHierarchical = false;
    file(scripts("A/B/deep.jsx"));
    file(scripts("top.jsx"));
    list.setScriptAI(app());
    EXPECT_EQ(rows(), (Rows { "A||fold", "top||JS" }));
    // In a flat list the folder row cannot be opened.
    EXPECT_FALSE(list.Listbox1.row(0).expandable);
}

TEST_F(PanelFixture, RestoresSelectionAndScrollUnlessSingleClick)
{
    for (int i = 0; i < 30; ++i)
        file(scripts(QString("s%1.jsx").arg(i)));
    Preferences::pPanelListIndex = 4;
    Preferences::pPanelScrollPosition = 3;
    list.setScriptAI(app());
    EXPECT_EQ(list.Listbox1.ListIndex(), 4);
    EXPECT_EQ(list.ScrollBarValue, 3);
    EXPECT_EQ(list.Listbox1.ScrollPosition(), 3);
    EXPECT_TRUE(ran.isEmpty());

    Preferences::pIsSingleClick = true;
    list.setScriptAI(app());
    // In single-click mode the stored selection is not restored, since selecting a row would run
    // it; nothing runs.
    EXPECT_EQ(list.Listbox1.ListIndex(), -1);
    EXPECT_TRUE(ran.isEmpty());

    // A position past the range is limited to it.
    Preferences::pPanelScrollPosition = 500;
    list.setScriptAI(app());
    // 500 exceeds the maximum, so the scroll value is held at ScrollBarMaximum.
    EXPECT_EQ(list.ScrollBarValue, list.ScrollBarMaximum);
}

TEST_F(PanelFixture, SingleClickAndDoubleClick)
{
    const QString a = file(scripts("a.jsx"));
    const QString b = file(scripts("b.jsx"));
    list.setScriptAI(app());

    list.Listbox1.setListIndex(0);
    EXPECT_TRUE(ran.isEmpty());
    list.Listbox1_DoubleClick();
    EXPECT_EQ(ran, QStringList { "JS " + a });

    ran.clear();
    Preferences::pIsSingleClick = true;
    list.Listbox1.setListIndex(1);
    EXPECT_EQ(ran, QStringList { "JS " + b });
    // Selecting the already-selected row again runs nothing more, and in single-click mode a
    // double-click runs nothing either.
    list.Listbox1.setListIndex(1);
    list.Listbox1_DoubleClick();
    EXPECT_EQ(ran, QStringList { "JS " + b });
    list.Listbox1.setListIndex(-1);
    // Clearing the selection runs nothing.
    EXPECT_EQ(ran.size(), 1);
}

TEST_F(PanelFixture, RunningARowByKind)
{
    const QString as = file(scripts("talk.scpt"), "FasdUAS");
    const QString jxa = file(scripts("auto.jxa.scpt"), "FasdUAS");
    const QString gone = file(scripts("gone.jsx"));
    folder(scripts("Folder"));
    list.setScriptAI(app());
    QFile::remove(gone);

    for (const char* name : { "auto.jxa", "talk", "gone" }) {
        list.Listbox1.setListIndex(rowNamed(name));
        list.ExecuteScriptFile();
    }
    // auto.jxa.scpt runs as JXA and talk.scpt as AS. gone.jsx, removed after the build, is not
    // run.
    EXPECT_EQ(ran, (QStringList { "JXA " + jxa, "AS " + as }));

    const int f = rowNamed("Folder");
    list.Listbox1.setListIndex(f);
    list.ExecuteScriptFile();
    // Running a folder row toggles its expansion: the first call opens it and the second closes
    // it.
    EXPECT_TRUE(list.Listbox1.Expanded(f));
    list.ExecuteScriptFile();
    EXPECT_FALSE(list.Listbox1.Expanded(f));
}

TEST_F(PanelFixture, RegisterItemIsEnabledOnlyForAnUnregisteredExistingScript)
{
    const QString known = file(scripts("known.jsx"));
    const QString fresh = file(scripts("fresh.jsx"));
    const QString gone = file(scripts("gone.jsx"));
    folder(scripts("Folder"));
    file(ShortcutPrefs::getShortcutSettingFile().NativePath(), line(known, ",").toUtf8());
    list.setScriptAI(app());
    QFile::remove(gone);

    auto registerItem = [&](const QString& name) {
        list.Listbox1.setListIndex(rowNamed(name));
        return std::pair { list.advancedMenuItems().at(1).enabled,
                           list.listContextMenuItems().at(1).enabled };
    };
    // Item 1 of both menus is enabled only for a script that exists and has no line in the
    // shortcut file.
    EXPECT_EQ(registerItem("fresh"), std::pair(true, true));
    EXPECT_EQ(registerItem("known"), std::pair(false, false));
    EXPECT_EQ(registerItem("Folder"), std::pair(false, false));
    EXPECT_EQ(registerItem("gone"), std::pair(false, false));
    // A name that no row has.
    EXPECT_EQ(registerItem("nothing"), std::pair(false, false));

    list.Listbox1.setListIndex(rowNamed("Folder"));
    const QVector<PanelMenuItem> items = list.advancedMenuItems();
    ASSERT_EQ(items.size(), 9);
    EXPECT_TRUE(items.at(0).enabled);
    EXPECT_EQ(items.at(0).tag, 2);
    EXPECT_TRUE(items.at(2).isSeparator());
    EXPECT_EQ(items.at(8).tag, 6);
}

TEST_F(PanelFixture, ScrollMaximumFollowsRowsRowHeightAndListHeight)
{
    struct Case {
        int n, h, H, max;
    };
    for (const Case c : { Case { 10, 23, 200, 2 }, Case { 8, 23, 200, 0 }, Case { 9, 23, 200, 1 },
                          Case { 0, 23, 200, 0 }, Case { -1, 23, 200, 0 }, Case { 100, 17, 200, 89 } }) {
        // The maximum is the row count less the whole rows that fit, never below zero. 10 rows of
        // 23 in 200: 200/23 = 8 fit, so 10 - 8 = 2. 100 rows of 17: 11 fit, so 89.
        EXPECT_EQ(PanelScriptList::scrollMaxFor(c.n, c.h, c.H), c.max) << c.n << " rows of " << c.h;
    }
    for (int i = 0; i < 10; ++i)
        file(scripts(QString("s%1.jsx").arg(i)));
    list.setScriptAI(app());
    list.Listbox1.Height = 200;
    list.SetScrollMax();
    EXPECT_EQ(list.ScrollBarMaximum, 2);
    // The scroll step is one row height.
    EXPECT_EQ(list.ScrollBarStep, 23);
}

TEST_F(PanelFixture, ShortcutFileViewListsItsScriptsInFileOrder)
{
    Preferences::pDisplayMode = 0;
    const QString b = file(path("else/Run.me.jsx"));
    const QString a = file(path("else/Tool.JSX"));
    const QString t = file(path(".Trash/t.jsx"));
    const QString txt = file(path("else/notes.txt"));
    const QStringList lines = {
        "::" + QString::fromLatin1(QByteArray("\u2325,map_V").toBase64()) + "::1::1::0",
        line(b, "\u2325\u2318,map_F11"),
        "too::short",
        "!!bad!!::QQ==::1::1::2",
        line(a, "", "0"),
        line(t, ""),
        line(txt, ""),
        line(b, "\u2318,map_B"),
    };
    file(ShortcutPrefs::getShortcutSettingFile().NativePath(), lines.join('\n').toUtf8());

    list.setScriptAI(app());

    // Rows follow file order. b appears twice, once per line, each with its own shortcut, and
    // Tool.JSX loses its upper-case extension.
    EXPECT_EQ(rows(), (Rows { "Run.me|\u2325\u2318F11|JS", "Tool||JS", "Run.me|\u2318B|JS" }));
    EXPECT_TRUE(list.Listbox1.row(0).shortcutActive());
    EXPECT_FALSE(list.Listbox1.row(1).shortcutActive());
    EXPECT_FALSE(list.Listbox1.Hierarchical());
}

TEST_F(PanelFixture, ARebuildReadsTheShortcutFileAtMostOnce)
{
    for (const char* name : { "a.jsx", "b.jsx", "c.jsx" })
        file(scripts(QString("F/") + name));
    Preferences::pArrExpandIArias = { AliasConvert::toAliasString(FolderItem(scripts("F"))) };
    // A shortcut file that cannot be read: every read attempt reports itself and leaves no line in memory.
    folder(ShortcutPrefs::getShortcutSettingFile().NativePath());
    QStringList reports;
    const MsgBoxPresenter previous = setMsgBoxPresenter([&](const QString& text) { reports << text; });

    list.setScriptAI(app());
    // The presenter is restored before the checks, so that no later message box lands in reports.
    setMsgBoxPresenter(previous);
    // Removes the folder so that nothing reads it later.
    QDir(ShortcutPrefs::getShortcutSettingFile().NativePath()).removeRecursively();

    EXPECT_EQ(rows(), (Rows { "F||fold", "  a||JS", "  b||JS", "  c||JS" }));
    // Three scripts in an expanded folder, yet the failed read is reported only once.
    EXPECT_EQ(reports.size(), 1);
}

// Numbers an edited settings file may hold outside the ranges the program writes: any display mode but 0 and
// 2 lists Illustrator's Scripts folder, and an unknown list size keeps the list's font, text size and row
// height and shows no row pictures, in every view.
TEST_F(PanelFixture, SettingsOutsideTheirRangesActAsTheirReadersSay)
{
    Preferences::pShowIcon = true;
    const QString a = file(scripts("a.jsx"));
    folder(scripts("Folder"));
    file(ShortcutPrefs::getShortcutSettingFile().NativePath(), line(a, "\u2318,map_B").toUtf8());
    Preferences::pRegisteredFolderAliasString.clear();
    // Numbers that an int would take for 0, 1 or 2.
    for (const qint64 mode : { qint64(3), qint64(-1), qint64(1) << 32, (qint64(1) << 32) + 2 }) {
        SCOPED_TRACE(mode);
        Preferences::pDisplayMode = mode;
        list.setScriptAI(app());
        // Each out-of-range mode lists the Scripts folder, as mode 1 does, with a's shortcut from
        // the file.
        EXPECT_EQ(rows(), (Rows { "a|\u2318B|JS", "Folder||fold" }));
    }

    Preferences::pDisplayMode = 1;
    for (const qint64 size : { qint64(7), qint64(-2), (qint64(1) << 32) + 1 }) {
        SCOPED_TRACE(size);
        // The size before: Smallest.
        Preferences::pPanelFontSize = 3;
        list.setScriptAI(app());
        // Smallest with pShowIcon on shows pictures, so the empty pictures below come from the
        // unknown size alone.
        ASSERT_FALSE(list.Listbox1.row(0).picture.isNull());

        Preferences::pPanelFontSize = size;
        for (const qint64 mode : { 1, 0 }) {
            Preferences::pDisplayMode = mode;
            list.setScriptAI(app());
            ASSERT_GE(list.Listbox1.RowCount(), 1);
            // The unknown size keeps the font, text size and row height that Smallest set.
            EXPECT_EQ(list.Listbox1.TextFont, "SmallSystem");
            EXPECT_EQ(list.Listbox1.TextSize, 10);
            EXPECT_EQ(list.Listbox1.DefaultRowHeight, 17);
            for (int i = 0; i < list.Listbox1.RowCount(); ++i)
                EXPECT_TRUE(list.Listbox1.row(i).picture.isNull())
                    << "display mode " << mode << ", row " << i;
        }
        // The inner loop ends in mode 0, so mode 1 is set again for the next size.
        Preferences::pDisplayMode = 1;
    }
}
