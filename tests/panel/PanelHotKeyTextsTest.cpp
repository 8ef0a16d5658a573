/*
 * Checks how stored shortcut texts become menu texts, and how PanelHotKeyTexts looks up a script's
 * shortcut. Lookups read the lines in ShortcutPrefs::pArrRegist, or the settings file when no
 * lines are in memory. They can also go through an Index loaded once for a list build, which must
 * give the same answers as the single lookups.
 */
#include "panel/PanelHotKeyTexts.h"

#include "PanelFixture.h"

TEST(PanelHotKeyTexts, KeyEquivalentTexts)
{
    // Modifier symbols become opt, Cmd, Ctrl and shift, and arrow and page symbols become key
    // names, all joined by hyphens. F17 with modifiers gives no text while a bare F17 stays, and a
    // symbol with no name passes through unchanged.
    const QList<std::pair<QString, QString>> cases = {
        { "\u2325\u2318F11", "opt-Cmd-F11" },
        { "\u2303\u21E7A", "Ctrl-shift-A" },
        { "\u2318\u2190", "Cmd-Left" },
        { "\u2325\u2318F17", "" },
        { "\u2318\u2196", "Cmd-\u2196" },
        { "\u2318-", "Cmd--" },
        { "F17", "F17" },
        { "\u2318F20", "Cmd-F20" },
        { "\u2318\u21DE", "Cmd-PageUp" },
        { "\u2318F5", "Cmd-F5" },
        // A character beyond the first plane is one word, and the clean-up still runs.
        { "\u21DE\U0001F600F1", "PageUp-\U0001F600-F1" },
        { "", "" },
    };
    for (const auto& [display, menu] : cases)
        EXPECT_EQ(PanelHotKeyTexts::keyEquivalentText(display), menu) << display.toStdString();
}

TEST_F(PanelFixture, TheFirstUsableLineOfAFileDecides)
{
    const QString a = file(scripts("a.jsx"));
    const QString other = file(scripts("other.jsx"));
    const QString accented = file(scripts("\u00dcber.jsx"));
    // The first three lines are unusable: an empty line, a line with too few fields, and one whose
    // path field is not usable. For a, the first usable line has no key and an inactive flag, and
    // a later line holds an active opt-Cmd-F11.
    ShortcutPrefs::pArrRegist = {
        "",
        "short::line",
        "%%%::" + QString::fromLatin1(QByteArray("\u2318,map_A").toBase64()) + "::1::1::2",
        line(other, "\u2318,map_O"),
        line(a, "", "0"),
        line(a, "\u2325\u2318,map_F11", "1"),
        line(accented, "\u2318,map_U", "1"),
    };
    // The first usable line for a decides, giving no text and no active shortcut even though a
    // later line for a has both.
    EXPECT_EQ(PanelHotKeyTexts::getHotKeyString(a, false), "");
    EXPECT_FALSE(PanelHotKeyTexts::IsActiveHotKey(a));
    EXPECT_EQ(PanelHotKeyTexts::getHotKeyString(other, false), "\u2318O");
    // The menu form spells the modifier symbols out and joins the parts with hyphens.
    EXPECT_EQ(PanelHotKeyTexts::getHotKeyString(other, true), "Cmd-O");
    // Paths that differ in letter case only match.
    EXPECT_EQ(PanelHotKeyTexts::getHotKeyString(other.toUpper(), false), "\u2318O");
    EXPECT_TRUE(PanelHotKeyTexts::IsActiveHotKey(other.toUpper()));

    // The index a list build uses answers the same for every path.
    const PanelHotKeyTexts::Index index = PanelHotKeyTexts::Index::load();
    // Letter-case matching reaches beyond ASCII: the path lower-cased from the one with Ü still
    // matches.
    EXPECT_EQ(index.getHotKeyString(accented.toLower(), false), "\u2318U");
    for (const QString& path :
         { a, other, other.toUpper(), accented, accented.toLower(), scripts("none.jsx"), QString() }) {
        for (const bool menu : { false, true })
            EXPECT_EQ(index.getHotKeyString(path, menu), PanelHotKeyTexts::getHotKeyString(path, menu))
                << path.toStdString();
        EXPECT_EQ(index.IsActiveHotKey(path), PanelHotKeyTexts::IsActiveHotKey(path)) << path.toStdString();
    }
}

TEST_F(PanelFixture, LookupsAndTheFileOnDisk)
{
    const QString a = file(scripts("a.jsx"));
    const QString settings = ShortcutPrefs::getShortcutSettingFile().NativePath();
    file(settings, line(a, "\u2318,map_Unknown", "0").toUtf8());

    // Nothing in memory: the lookups read the file first.
    EXPECT_EQ(PanelHotKeyTexts::getHotKeyString(a, false), "\u2318");
    EXPECT_EQ(PanelHotKeyTexts::getHotKeyString(a, true), "Cmd");
    EXPECT_FALSE(PanelHotKeyTexts::IsActiveHotKey(a));
    EXPECT_TRUE(PanelHotKeyTexts::IsRegisteredHotKeyFile(a));
    EXPECT_FALSE(PanelHotKeyTexts::IsRegisteredHotKeyFile(scripts("b.jsx")));

    // The registration test always reads the file anew.
    file(settings, ShortcutPrefs::defaultLines().join('\n').toUtf8());
    // With the default lines now on disk, a is not registered, even though the earlier lookups had
    // read a's line.
    EXPECT_FALSE(PanelHotKeyTexts::IsRegisteredHotKeyFile(a));
    EXPECT_FALSE(PanelHotKeyTexts::IsRegisteredHotKeyFile(QString()));
}
