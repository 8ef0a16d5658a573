/*
 * Checks ShortcutValidation::validate, isUseableHotkey and scriptHotkeyId against tables of
 * built-in rows and script entries. Each case builds myScriptFile entries on real files in the
 * fixture's folder and hands validate raw pointers to them. validate returns a table, built-in
 * flags and marks, and writes active, id and hasUseableHotkey back into each entry. Built-in rows
 * take ids 200 and 300, and script rows take scriptHotkeyId of their row index, so an expected id
 * list shows which rows ended up active.
 */
#include "shortcuts/ShortcutValidation.h"

#include "ShortcutFixture.h"
#include "illustrator/myScriptFile.h"

#include <QList>

namespace {

using kelbotest::kOptCmdF11;
using kelbotest::kOptV;
using ShortcutValidation::CellMarks;

// Hotkey strings put the modifier signs before the comma and the key after it; this one has no
// modifier and is still usable, as UsableHotkeys asserts.
const QString kF5 = QStringLiteral(",map_F5");
const QString kCmdA = QStringLiteral("\u2318,map_A");

// One script row of a case; the loop below turns it into a myScriptFile on a real file.
struct ScriptSpec {
    QString file; // name of a script file in the fixture's folder; "" for a file that no longer resolves
    QString hotkey;
    // Defaults to checked, so most cases list only file and hotkey.
    bool checkbox = true;
};

// One validate call with its expected output: the built-in and script flag and mark lists line up
// with the input rows by index.
struct Case {
    const char* name;
    QList<ShortcutValidation::BuiltInRow> builtIns;
    QList<ScriptSpec> scripts;
    // std::nullopt means validate must return no table at all; an empty list means a table with no
    // entries.
    std::optional<QList<qint64>> tableIds;
    QList<bool> builtInActive;
    QList<CellMarks> builtInMarks;
    QList<bool> scriptActive;
    QList<CellMarks> scriptMarks;
};

// Default-constructed CellMarks, the expected value for a row with nothing marked.
const CellMarks none;
// The first field is the name (file) mark and the second the shortcut mark, as nameMark beside it
// shows.
const CellMarks shortcutMark { false, true };
const CellMarks nameMark { true, false };

class ShortcutValidationTest : public kelbotest::ShortcutFixture
{
};

TEST_F(ShortcutValidationTest, RowsDecideTableFlagsAndMarks)
{
    // Two checked built-ins on different hotkeys; with no scripts they yield ids 200 and 300.
    const QList<ShortcutValidation::BuiltInRow> defaults { { kOptV, true }, { kOptCmdF11, true } };
    // Script ids follow their row: in "same hotkey, first unchecked" row 0 is inactive and row 1
    // is active, so the table holds 1, 200, 300 rather than 0.
    const QList<Case> cases = {
        { "defaults give 200 and 300",
          defaults,
          {},
          QList<qint64> { 200, 300 },
          { true, true },
          { none, none },
          {},
          {} },
        { "equal built-in hotkeys mark row 0 and drop 300",
          { { kOptV, true }, { kOptV, true } },
          {},
          QList<qint64> { 200 },
          { true, false },
          { shortcutMark, none },
          {},
          {} },
        { "row 0 unchecked: the shared hotkey is registered by neither",
          { { kOptV, false }, { kOptV, true } },
          {},
          QList<qint64> {},
          { false, false },
          { shortcutMark, none },
          {},
          {} },
        { "two empty built-in hotkeys",
          { { "", true }, { "", true } },
          {},
          QList<qint64> {},
          { false, false },
          { shortcutMark, none },
          {},
          {} },
        { "script on a checked built-in hotkey is inactive and marks the built-in",
          defaults,
          { { "a.jsx", kOptV } },
          QList<qint64> { 200, 300 },
          { true, true },
          { shortcutMark, none },
          { false },
          { none } },
        { "script on an unchecked built-in hotkey is active",
          { { kOptV, false }, { kOptCmdF11, true } },
          { { "a.jsx", kOptV } },
          QList<qint64> { 0, 300 },
          { false, true },
          { none, none },
          { true },
          { none } },
        { "two scripts, same hotkey: the first wins and is marked",
          defaults,
          { { "a.jsx", kCmdA }, { "b.jsx", kCmdA } },
          QList<qint64> { 0, 200, 300 },
          { true, true },
          { none, none },
          { true, false },
          { shortcutMark, none } },
        { "same hotkey, first unchecked: the second is active, nothing marked",
          defaults,
          { { "a.jsx", kCmdA, false }, { "b.jsx", kCmdA } },
          QList<qint64> { 1, 200, 300 },
          { true, true },
          { none, none },
          { false, true },
          { none, none } },
        { "unchecked duplicate still marks the earlier row",
          defaults,
          { { "a.jsx", kCmdA }, { "b.jsx", kCmdA, false } },
          QList<qint64> { 0, 200, 300 },
          { true, true },
          { none, none },
          { true, false },
          { shortcutMark, none } },
        { "duplicate files keep the first and mark it",
          defaults,
          { { "a.jsx", kCmdA }, { "a.jsx", kF5 } },
          QList<qint64> { 0, 200, 300 },
          { true, true },
          { none, none },
          { true, false },
          { nameMark, none } },
        { "duplicate file after an inactive first row can be active",
          defaults,
          { { "a.jsx", "" }, { "a.jsx", kF5 } },
          QList<qint64> { 1, 200, 300 },
          { true, true },
          { none, none },
          { false, true },
          { none, none } },
        { "files that do not resolve overlap with nothing",
          defaults,
          { { "", kCmdA }, { "", kF5 } },
          QList<qint64> { 200, 300 },
          { true, true },
          { none, none },
          { false, false },
          { none, none } },
        { "option-comma is unusable, comma-F5 is usable",
          { { "\u2325,", true }, { kF5, true } },
          {},
          QList<qint64> { 300 },
          { false, true },
          { none, none },
          {},
          {} },
        { "scripts alone still make a table",
          {},
          { { "a.jsx", kF5 } },
          QList<qint64> { 0 },
          {},
          {},
          { true },
          { none } },
        { "both lists empty: no table", {}, {}, std::nullopt, {}, {}, {}, {} },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // owned keeps each entry alive for the whole case, because entries holds only raw pointers
        // and validate writes its results into them.
        std::vector<std::unique_ptr<myScriptFile>> owned;
        QList<myScriptFile*> entries;
        for (const ScriptSpec& s : c.scripts) {
            auto entry = std::make_unique<myScriptFile>(
                FolderItem(makeScript(s.file.isEmpty() ? "gone.jsx" : s.file)));
            if (s.file.isEmpty())
                entry->aliasString = "not a record";
            entry->hotkey = s.hotkey;
            entry->checkboxValue = s.checkbox;
            entries << entry.get();
            owned.push_back(std::move(entry));
        }
        const auto out = ShortcutValidation::validate(c.builtIns, entries);
        // ASSERT rather than EXPECT, so a missing table stops the case before it is dereferenced
        // below.
        ASSERT_EQ(out.table.has_value(), c.tableIds.has_value());
        if (out.table) {
            EXPECT_EQ(out.table->keys(), *c.tableIds);
        }
        EXPECT_EQ(out.builtInActive, c.builtInActive);
        EXPECT_EQ(out.builtInMarks, c.builtInMarks);
        EXPECT_EQ(out.scriptMarks, c.scriptMarks);
        QList<bool> active;
        // Script activity is read back from the entries themselves, not from the returned struct.
        for (myScriptFile* e : entries)
            active << e->active;
        EXPECT_EQ(active, c.scriptActive);
    }
}

// Built-in table entries carry the hotkey and an empty alias string, while a script entry carries
// its own alias string; validate also stores the script's id 0 and its usable flag in the entry.
TEST_F(ShortcutValidationTest, TableEntriesHoldHotkeyAndAliasString)
{
    myScriptFile entry(FolderItem(makeScript("a.jsx")));
    entry.hotkey = kCmdA;
    entry.checkboxValue = true;
    const auto out = ShortcutValidation::validate({ { kOptV, true }, { kOptCmdF11, true } }, { &entry });
    ASSERT_TRUE(out.table);
    EXPECT_EQ(out.table->value(200).hotkey, kOptV);
    EXPECT_TRUE(out.table->value(200).aliasString.isEmpty());
    EXPECT_EQ(out.table->value(0).hotkey, kCmdA);
    EXPECT_EQ(out.table->value(0).aliasString, entry.aliasString);
    EXPECT_EQ(entry.id, 0);
    EXPECT_TRUE(entry.hasUseableHotkey);
}

// A hotkey needs a key after the comma to be usable: "" and "," have none, "map_V" has no comma,
// and a trailing comma after the key still passes.
TEST(ShortcutValidation, UsableHotkeys)
{
    const QList<QPair<QString, bool>> cases = {
        { "", false },   { ",", false },     { "\u2325,", false },      { ",map_F5", true },
        { kOptV, true }, { "map_V", false }, { "\u2318,map_A,", true },
    };
    for (const auto& [hotkey, usable] : cases)
        EXPECT_EQ(ShortcutValidation::isUseableHotkey(hotkey), usable) << qPrintable(hotkey);
}

// Row indexes map to ids that skip the built-in ids: 0 to 199 map unchanged, 200 to 298 shift by
// one (200 gives 201), 299 to 397 shift by two (299 gives 301), and 398 gives -1. So 398 rows get
// 398 distinct ids, none of them 200 or 300.
TEST(ShortcutValidation, ScriptIdsAvoidBuiltInAndKeypadIds)
{
    EXPECT_EQ(ShortcutValidation::scriptHotkeyId(0), 0);
    EXPECT_EQ(ShortcutValidation::scriptHotkeyId(199), 199);
    EXPECT_EQ(ShortcutValidation::scriptHotkeyId(200), 201);
    EXPECT_EQ(ShortcutValidation::scriptHotkeyId(298), 299);
    EXPECT_EQ(ShortcutValidation::scriptHotkeyId(299), 301);
    EXPECT_EQ(ShortcutValidation::scriptHotkeyId(397), 399);
    EXPECT_EQ(ShortcutValidation::scriptHotkeyId(398), -1);
    QSet<qint64> ids;
    for (int row = 0; row < 398; ++row)
        ids.insert(ShortcutValidation::scriptHotkeyId(row));
    EXPECT_EQ(ids.size(), 398);
    EXPECT_FALSE(ids.contains(200));
    EXPECT_FALSE(ids.contains(300));
}

// With 400 active scripts the ids run out at row 398: rows 0 to 397 take ids up to 399, rows 398
// and 399 get none and are inactive, and the built-ins keep 200 and 300, giving 2 + 398 entries.
TEST_F(ShortcutValidationTest, LongScriptListKeepsBuiltInEntries)
{
    const QString path = makeScript("a.jsx");
    std::vector<std::unique_ptr<myScriptFile>> owned;
    QList<myScriptFile*> entries;
    for (int i = 0; i < 400; ++i) {
        // Each row its own file (same file twice would overlap): distinct links to one script.
        const QString link = scriptDir.path() + QStringLiteral("/s%1.jsx").arg(i);
        // A symbolic link gives each row its own path to one script, so no two rows are the same
        // file.
        QFile::link(path, link);
        auto entry = std::make_unique<myScriptFile>(FolderItem(link));
        // The key part is just the row number; these strings are only meant to differ from row to
        // row.
        entry->hotkey = QStringLiteral("\u2303\u2318,map_%1").arg(i); // distinct; only the form matters here
        entry->checkboxValue = true;
        entries << entry.get();
        owned.push_back(std::move(entry));
    }
    const auto out = ShortcutValidation::validate({ { kOptV, true }, { kOptCmdF11, true } }, entries);
    ASSERT_TRUE(out.table);
    EXPECT_EQ(out.table->value(200).hotkey, kOptV);
    EXPECT_EQ(out.table->value(300).hotkey, kOptCmdF11);
    // The largest id is scriptHotkeyId(397) = 399, so every key stays below 400.
    EXPECT_TRUE(out.table->lastKey() < 400);
    EXPECT_EQ(out.table->size(), 2 + 398);
    EXPECT_FALSE(entries.at(398)->active);
    EXPECT_FALSE(entries.at(399)->active);
}

} // namespace

namespace {

// Hotkey strings and file paths are the same when they differ only in letter case, accented and Greek
// letters included; the first row keeps the entry and is marked.
TEST_F(ShortcutValidationTest, LetterCaseIsIgnoredInHotkeysAndFiles)
{
    // One pair of script rows that differ only in hotkey or only in file name, with whether
    // validate must treat them as equal.
    struct Pair {
        const char* name;
        QString first, second; // hotkey strings, or file names when files is set
        bool files;
        bool same;
    };
    // Each equal pair differs only in letter case: ASCII, capital against final sigma, and
    // accented letters in a file name.
    const Pair pairs[] = {
        { "hotkeys, ASCII", "\u2318,map_a", "\u2318,MAP_A", false, true },
        { "hotkeys, Greek final sigma", "\u2318,map_\u03A3", "\u2318,map_\u03C2", false, true },
        { "hotkeys, different keys", "\u2318,map_A", "\u2318,map_B", false, false },
        { "files, accented", "\u00C9t\u00E9.jsx", "\u00E9T\u00C9.JSX", true, true },
        { "files, different names", "one.jsx", "two.jsx", true, false },
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        // When the pair is about hotkeys, the two files get distinct fixed names so only the
        // hotkeys can collide.
        myScriptFile first(FolderItem(makeScript(p.files ? p.first : QStringLiteral("first.jsx"))));
        myScriptFile second(FolderItem(makeScript(p.files ? p.second : QStringLiteral("second.jsx"))));
        // When the pair is about files, the hotkeys are made distinct so only the file names can
        // collide.
        first.hotkey = p.files ? QStringLiteral("\u2318,map_1") : p.first;
        second.hotkey = p.files ? QStringLiteral("\u2318,map_2") : p.second;
        first.checkboxValue = second.checkboxValue = true;
        // No built-in rows, so the only possible overlap is between these two scripts.
        const auto out = ShortcutValidation::validate({}, { &first, &second });
        EXPECT_TRUE(first.active);
        // The first row always stays active; the second is dropped exactly when the pair counts as
        // equal.
        EXPECT_EQ(second.active, !p.same);
        EXPECT_EQ(p.files ? second.overlappedFile : second.overlappedHokey, p.same);
        // The kept first row carries the mark: a name mark for equal files, a shortcut mark for
        // equal hotkeys, nothing otherwise.
        EXPECT_EQ(out.scriptMarks.at(0), p.same ? (p.files ? nameMark : shortcutMark) : none);
    }
}

} // namespace
