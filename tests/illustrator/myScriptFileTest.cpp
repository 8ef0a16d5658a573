/*
 * Checks myScriptFile, one row of the script list. Built from a FolderItem, it keeps the item's
 * alias string, name and extension as kind, together with a hotkey and flags. setActiveValue folds
 * the flags and whether the file exists into active, either looking the file up or taking a
 * caller's answer. saveProperties writes the row as one "::"-separated line of five fields.
 */
#include "illustrator/myScriptFile.h"

#include "LinkFixture.h"
#include "common/AliasConvert.h"

namespace {

using ScriptEntry = linktest::LinkFixture;

TEST_F(ScriptEntry, MadeForAnExistingFile)
{
    const QString script = writeFile("Tools/Do It.jsx", "");
    const myScriptFile entry { FolderItem(script) };
    // The alias string resolves back to the same path, and every flag starts false.
    EXPECT_EQ(entry.aliasString, AliasConvert::toAliasString(FolderItem(script)));
    EXPECT_FALSE(entry.aliasString.isEmpty());
    EXPECT_EQ(entry.name, "Do It.jsx");
    EXPECT_EQ(entry.kind, "jsx");
    EXPECT_TRUE(entry.hotkey.isEmpty());
    EXPECT_FALSE(entry.checkboxValue);
    EXPECT_FALSE(entry.active);
    EXPECT_EQ(entry.FolderItem().NativePath(), script);
    EXPECT_TRUE(entry.isFileExists());
}

TEST_F(ScriptEntry, MadeForNothingStaysEmpty)
{
    // A null item and a missing file both leave the entry empty.
    for (const FolderItem& item : { FolderItem(), FolderItem(path("missing.jsx")) }) {
        myScriptFile entry { item };
        EXPECT_TRUE(entry.aliasString.isEmpty());
        EXPECT_TRUE(entry.name.isEmpty());
        EXPECT_TRUE(entry.FolderItem().isNull());
        EXPECT_FALSE(entry.isFileExists());
        entry.checkboxValue = true;
        entry.hotkey = "\u2318,map_A";
        entry.hasUseableHotkey = true;
        entry.setActiveValue();
        // Even with every flag set, an entry without a file is never active.
        EXPECT_FALSE(entry.active);
        // An entry with nothing in it saves empty alias and hotkey fields, then 0, 0 and 2.
        EXPECT_EQ(myScriptFile { item }.saveProperties(), "::::0::0::2");
    }
}

TEST_F(ScriptEntry, ActiveOnlyWhenEveryTestPasses)
{
    const QString script = writeFile("a.jsx", "");
    struct Case {
        bool checkbox;
        QString hotkey;
        bool usable;
        bool overlappedHotkey;
        bool overlappedFile;
        bool fileThere;
        bool active;
    };
    const QString cmdA = QStringLiteral("\u2318,map_A");
    // active needs the checkbox, a non-empty usable hotkey, no hotkey or file overlap, and the
    // file to exist. Each case after the first breaks one of these.
    const QList<Case> cases = {
        { true, cmdA, true, false, false, true, true },   { false, cmdA, true, false, false, true, false },
        { true, "", true, false, false, true, false },    { true, ",", false, false, false, true, false },
        { true, cmdA, false, false, false, true, false }, { true, cmdA, true, true, false, true, false },
        { true, cmdA, true, false, true, true, false },   { true, cmdA, true, false, false, false, false },
    };
    for (const Case& c : cases) {
        // The file is rewritten each round because an earlier case may have deleted it.
        writeFile("a.jsx", "");
        myScriptFile entry { FolderItem(script) };
        entry.checkboxValue = c.checkbox;
        entry.hotkey = c.hotkey;
        entry.hasUseableHotkey = c.usable;
        entry.overlappedHokey = c.overlappedHotkey;
        entry.overlappedFile = c.overlappedFile;
        if (!c.fileThere)
            QFile::remove(script);
        // active is first set to the opposite of the expected value, to show that setActiveValue
        // writes it.
        entry.active = !c.active;
        entry.setActiveValue();
        EXPECT_EQ(entry.active, c.active) << c.checkbox << qPrintable(c.hotkey) << c.usable
                                          << c.overlappedHotkey << c.overlappedFile << c.fileThere;
        // The same with the file test answered by a caller that has just looked the file up.
        entry.active = !c.active;
        entry.setActiveValue(c.fileThere);
        EXPECT_EQ(entry.active, c.active) << "told; " << c.checkbox << qPrintable(c.hotkey) << c.usable
                                          << c.overlappedHotkey << c.overlappedFile << c.fileThere;
    }
}

TEST_F(ScriptEntry, LineOfTheShortcutFile)
{
    const QString script = writeFile("b.scpt", "FasdUAS");
    myScriptFile entry { FolderItem(script) };
    entry.checkboxValue = true;
    entry.hotkey = QStringLiteral("\u2325\u2318,map_F11");
    entry.hasUseableHotkey = true;
    entry.setActiveValue();
    ASSERT_TRUE(entry.active);
    // The line is split into its five fields. It holds no line end, so each entry takes exactly
    // one line of Shortcut.setting.
    const QStringList fields = entry.saveProperties().split("::");
    ASSERT_EQ(fields.size(), 5);
    // The first field is the alias string in base64.
    EXPECT_EQ(QByteArray::fromBase64(fields[0].toLatin1()), entry.aliasString);
    EXPECT_EQ(fields[1], "4oyl4oyYLG1hcF9GMTE=");
    // With the checkbox on and the entry active, the next two fields are 1, 1, followed by 2.
    EXPECT_EQ(fields.mid(2), (QStringList { "1", "1", "2" }));
    EXPECT_FALSE(entry.saveProperties().contains('\n'));
}

} // namespace
