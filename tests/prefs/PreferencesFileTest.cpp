/*
 * Tests the layer that moves the Preferences variables to and from the JSON settings file through
 * the shared Prefs store. Each test starts from the fixture's reset variables and an empty support
 * folder. It then calls Raed to load the file, or to create the store and apply defaults; Save to
 * write the keys; or SetDefault directly with a screen geometry. Raed has to run before Save,
 * because Save without a store writes nothing. The checks read the file back as raw bytes or as a
 * parsed object, and several also confirm that loading left the file's bytes unchanged.
 */
#include "PrefsFixture.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>

using namespace kelbotest;
namespace P = Preferences;

namespace {

// These are the twenty-five keys Save writes; the test sorts both lists, so their order here does
// not matter. Keys beginning with ｗ are built from UTF-8 so that their non-ASCII first character
// reaches the file as written. The main panel and the shortcut window each have a Setup key plus
// the four single keys it repeats; the prefs window has only single keys.
const QStringList kAllKeys = {
    "Prefs Ver",
    QString::fromUtf8("ｗindowSetting:Hierarchical"),
    QString::fromUtf8("ｗindowSetting:ShowIcon"),
    QString::fromUtf8("ｗindowSetting:ShowNameExt"),
    "DisplayMode",
    "RegisteredFolder",
    QString::fromUtf8("ｗindowSetting:Minimize"),
    QString::fromUtf8("ｗindowSetting:ShowHotkey"),
    QString::fromUtf8("ｗindowSetting:HidePanel"),
    QString::fromUtf8("ｗindowSetting:ListSize"),
    "SingleClick",
    "SetFinderLabelColor",
    "ExpandFolders",
    QString::fromUtf8("ｗindowSetting:Setup"),
    QString::fromUtf8("ｗindowSetting:Top"),
    QString::fromUtf8("ｗindowSetting:Left"),
    QString::fromUtf8("ｗindowSetting:Width"),
    QString::fromUtf8("ｗindowSetting:Height"),
    "shortcatWindowSetting:Setup",
    "shortcatWindowSetting:Top",
    "shortcatWindowSetting:Left",
    "shortcatWindowSetting:Width",
    "shortcatWindowSetting:Height",
    "prefsWindowSetting:Top",
    "prefsWindowSetting:Left",
};

// Starts with a NUL byte, so the length is given: the literal's own, without its terminator.
constexpr char kAliasRaw[] = "\x00\x01/+\xff\xfe record";
// The payload holds a NUL and non-ASCII bytes, so only a byte-exact Base64 round trip can give it
// back.
const QByteArray kAliasBytes(kAliasRaw, sizeof kAliasRaw - 1);

class PreferencesFileTest : public PrefsFixture
{
protected:
    // A missing, unparsable or non-object file gives an empty object, so the key checks then fail
    // instead of crashing.
    QJsonObject savedObject() const { return QJsonDocument::fromJson(readPrefsFile()).object(); }

    // Every stored variable away from both its initial and its default value.
    static void setDistinctValues()
    {
        P::pIsHierarchical = false;
        P::pShowIcon = false;
        P::pShowNameExt = true;
        P::pShowHotkey = false;
        P::pDisplayMode = 2;
        // -1 is the lowest size the window can store, and it differs from both the reset 0 and the
        // default 1.
        P::pPanelFontSize = -1;
        P::pIsSingleClick = true;
        P::pIsSetFinderLabelColor = true;
        P::pRegisteredFolderAliasString = kAliasBytes;
        P::pPanelTop = 11;
        P::pPanelLeft = -12;
        P::pPanelWidth = 313;
        P::pPanelHeight = 214;
        P::pIsMinimize = true;
        P::pIsHidePanel = true;
        // The repeated "one" checks that the list keeps its order and its duplicates rather than
        // acting as a set.
        P::pArrExpandIArias = { QByteArray("one"), kAliasBytes, QByteArray("one") };
        P::pShortcatWinTop = 21;
        P::pShortcatWinLeft = 22;
        P::pShortcatWinWidth = 523;
        P::pShortcatWinHeight = 424;
        P::pPrefsWinTop = 31;
        P::pPrefsWinLeft = 32;
    }
};

TEST_F(PreferencesFileTest, SaveWritesExactlyTheTwentyFiveKeys)
{
    // With no file, Raed still creates the store and applies the defaults; the distinct values are
    // set after it so the defaults cannot hide them.
    P::Raed();
    ASSERT_TRUE(P::Prefs);
    setDistinctValues();
    P::Save();

    const QByteArray text = readPrefsFile();
    const QJsonObject saved = savedObject();
    QStringList keys = saved.keys();
    QStringList expected = kAllKeys;
    keys.sort();
    expected.sort();
    EXPECT_EQ(keys, expected);
    EXPECT_TRUE(text.contains("\"\xEF\xBD\x97indowSetting:ListSize\": -1")) << "raw UTF-8, not an escape";
    EXPECT_FALSE(text.contains("\\u"));
    // The version is written as 10 even though pPrefsVer is still the fixture's 0.
    EXPECT_EQ(saved.value("Prefs Ver").toInteger(), 10);
    EXPECT_EQ(saved.value("RegisteredFolder").toString(), QString::fromLatin1(kAliasBytes.toBase64()));
    // Each list entry is the Base64 of its bytes: "b25l" pairs with "one", and the duplicate keeps
    // its place.
    EXPECT_EQ(saved.value("ExpandFolders").toArray(),
              (QJsonArray { "b25l", QString::fromLatin1(kAliasBytes.toBase64()), "b25l" }));
    // The Setup array repeats the four single values in the order top, left, width, height: 11,
    // -12, 313, 214.
    EXPECT_EQ(saved.value(QString::fromUtf8("ｗindowSetting:Setup")).toArray(),
              (QJsonArray { 11, -12, 313, 214 }));
    EXPECT_EQ(saved.value("shortcatWindowSetting:Setup").toArray(), (QJsonArray { 21, 22, 523, 424 }));
    EXPECT_EQ(saved.value("shortcatWindowSetting:Height").toInteger(), 424);
    EXPECT_EQ(saved.value("DisplayMode"), QJsonValue(2));
    EXPECT_EQ(saved.value("SingleClick"), QJsonValue(true));
}

TEST_F(PreferencesFileTest, SaveThenRaedGivesEveryVariableBack)
{
    P::Raed();
    setDistinctValues();
    P::pPanelListIndex = 4;
    P::Save();

    // resetVariables also drops the store, so the second Raed reads the file from disk instead of
    // keeping values in memory.
    resetVariables();
    P::Raed();
    EXPECT_FALSE(P::pIsHierarchical);
    EXPECT_FALSE(P::pShowIcon);
    EXPECT_TRUE(P::pShowNameExt);
    EXPECT_FALSE(P::pShowHotkey);
    EXPECT_EQ(P::pDisplayMode, 2);
    EXPECT_EQ(P::pPanelFontSize, -1);
    EXPECT_TRUE(P::pIsSingleClick);
    EXPECT_TRUE(P::pIsSetFinderLabelColor);
    EXPECT_EQ(P::pRegisteredFolderAliasString, kAliasBytes);
    EXPECT_EQ(P::pPanelTop, 11);
    EXPECT_EQ(P::pPanelLeft, -12);
    EXPECT_EQ(P::pPanelWidth, 313);
    EXPECT_EQ(P::pPanelHeight, 214);
    EXPECT_TRUE(P::pIsMinimize);
    EXPECT_TRUE(P::pIsHidePanel);
    EXPECT_EQ(P::pArrExpandIArias, (QList<QByteArray> { "one", kAliasBytes, "one" }));
    EXPECT_EQ(P::pShortcatWinTop, 21);
    EXPECT_EQ(P::pShortcatWinLeft, 22);
    EXPECT_EQ(P::pShortcatWinWidth, 523);
    EXPECT_EQ(P::pShortcatWinHeight, 424);
    EXPECT_EQ(P::pPrefsWinTop, 31);
    EXPECT_EQ(P::pPrefsWinLeft, 32);
    // It reads 10 because that is the version Save wrote.
    EXPECT_EQ(P::pPrefsVer, 10);
    // It was set to 4 before saving but comes back as the reset -1, which shows the list index is
    // not part of the file.
    EXPECT_EQ(P::pPanelListIndex, -1) << "not stored";
}

TEST_F(PreferencesFileTest, UnknownKeySurvivesASaveAndVersionIsAlwaysTen)
{
    writePrefsFile(R"({"Prefs Ver": 3, "FutureKey": ["a", 1], "DisplayMode": 2})");
    P::Raed();
    // Raed reports the file's own version; only Save replaces it with 10.
    EXPECT_EQ(P::pPrefsVer, 3);
    P::Save();
    const QJsonObject saved = savedObject();
    EXPECT_EQ(saved.value("FutureKey").toArray(), (QJsonArray { "a", 1 }));
    EXPECT_EQ(saved.value("Prefs Ver").toInteger(), 10);
    // 26 is the twenty-five written keys plus FutureKey, which Save carries over from the loaded
    // document.
    EXPECT_EQ(saved.size(), 26);
}

TEST_F(PreferencesFileTest, SaveWithoutAStoreWritesNothing)
{
    // No Raed has run, so there is no store, and Save creates neither the file nor the folder
    // above it.
    P::Save();
    EXPECT_FALSE(QFileInfo::exists(prefsFile()));
    EXPECT_FALSE(QFileInfo::exists(supportDir.filePath("Velmora")));
}

TEST_F(PreferencesFileTest, NoFileGivesTheDefaultsAndTheFirstSaveCreatesIt)
{
    // This is set before Raed to show that the defaults leave the registered folder alone.
    P::pRegisteredFolderAliasString = "kept";
    P::Raed();
    ASSERT_TRUE(P::Prefs);
    EXPECT_TRUE(P::pIsHierarchical);
    EXPECT_TRUE(P::pShowIcon);
    EXPECT_TRUE(P::pShowHotkey);
    EXPECT_EQ(P::pDisplayMode, 1);
    EXPECT_EQ(P::pPanelFontSize, 1);
    EXPECT_EQ(P::pPanelWidth, 300);
    EXPECT_EQ(P::pRegisteredFolderAliasString, "kept");
    // Raed with no file writes nothing; the file appears only at the first Save, holding exactly
    // the 25 keys.
    EXPECT_FALSE(QFileInfo::exists(prefsFile())) << "loading writes nothing";
    P::Save();
    EXPECT_EQ(savedObject().size(), 25);
}

TEST_F(PreferencesFileTest, MissingKeysKeepTheInitialValuesButThePrefsWindowGetsItsDefaults)
{
    // Empty, whitespace-only and empty-object files all count as an existing file, so the general
    // defaults are not applied and each variable keeps its reset value. Only the prefs window's
    // position is derived, from the main screen's free area. With a free width of 1440 the left is
    // (1440 - 400) / 2 = 520, and the top is 100 below the free area's top.
    for (const QByteArray& text : { QByteArray(), QByteArray("  \n"), QByteArray("{}") }) {
        resetVariables();
        writePrefsFile(text);
        P::Raed();
        const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_EQ(P::pDisplayMode, 0) << "not the default 1";
        EXPECT_FALSE(P::pShowIcon) << "not the default true";
        EXPECT_EQ(P::pPanelWidth, 0);
        EXPECT_EQ(P::pShortcatWinWidth, 0);
        EXPECT_EQ(P::pPrefsWinTop, avail.top() + 100);
        EXPECT_EQ(P::pPrefsWinLeft, (avail.width() - 400) / 2);
        // The file keeps its exact bytes, even when it is empty.
        EXPECT_EQ(readPrefsFile(), text);
    }
}

TEST_F(PreferencesFileTest, SingleKeysOverrideTheSetupArray)
{
    writePrefsFile(QString::fromUtf8(R"({"ｗindowSetting:Setup": [100, 200, 300, 400],
        "shortcatWindowSetting:Setup": [1, 2, 3, 4], "shortcatWindowSetting:Width": 600,
        "prefsWindowSetting:Top": 7, "prefsWindowSetting:Left": 8})")
                       .toUtf8());
    // When a Setup array and a single key both exist, the single key wins for its value and the
    // array supplies the rest. Here the shortcut width comes from the single key, 600, while its
    // height stays the array's 4.
    P::Raed();
    EXPECT_EQ(P::pPanelTop, 100);
    EXPECT_EQ(P::pPanelLeft, 200);
    EXPECT_EQ(P::pPanelWidth, 300);
    EXPECT_EQ(P::pPanelHeight, 400);
    EXPECT_EQ(P::pShortcatWinTop, 1);
    EXPECT_EQ(P::pShortcatWinWidth, 600);
    EXPECT_EQ(P::pShortcatWinHeight, 4);
    EXPECT_EQ(P::pPrefsWinTop, 7);
    EXPECT_EQ(P::pPrefsWinLeft, 8);

    // This part starts fresh with only Top given singly, so the top becomes 50 and the left stays
    // the array's 200.
    resetVariables();
    writePrefsFile(
        QString::fromUtf8(R"({"ｗindowSetting:Setup": [100, 200, 300, 400], "ｗindowSetting:Top": 50})")
            .toUtf8());
    P::Raed();
    EXPECT_EQ(P::pPanelTop, 50);
    EXPECT_EQ(P::pPanelLeft, 200);
}

TEST_F(PreferencesFileTest, CommandKeyStartsFromTheDefaultsAndKeepsTheOldFileAsABackup)
{
    const QByteArray stored = R"({"DisplayMode": 2, "FutureKey": 1})";
    writePrefsFile(stored);
    QFile older(prefsFile() + ".bak");
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("an older backup");
    older.close();
    QFile shortcuts(kelboFolder() + "/Shortcut.setting");
    ASSERT_TRUE(shortcuts.open(QIODevice::WriteOnly));
    shortcuts.write("line");
    shortcuts.close();

    // With the command key held while Raed runs, the program starts over. The file's bytes replace
    // the older backup in Kelbo.pref.bak, the file itself is gone, and the defaults are applied.
    // Other files in the folder, such as Shortcut.setting, stay.
    keyboard().commandDown = true;
    P::Raed();
    EXPECT_FALSE(QFileInfo::exists(prefsFile()));
    EXPECT_EQ(P::pDisplayMode, 1);
    EXPECT_TRUE(QFileInfo::exists(shortcuts.fileName()));
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), stored) << "the previous file replaced the older backup";
    older.close();
    P::Save();
    // The next Save starts from the defaults only, so FutureKey is not carried over.
    EXPECT_EQ(savedObject().size(), 25) << "the old file's keys are gone";
}

TEST_F(PreferencesFileTest, BadValuesFallBackAndNeverTouchTheFile)
{
    const QString w = QString::fromUtf8("ｗindowSetting:");
    struct Case {
        QString json;
        std::function<void()> check;
    };
    // Text that is not JSON, or a top-level array, counts as a missing file and gets the defaults.
    // Inside an object, a wrong JSON type, null, or a number too large for a 64-bit integer such
    // as 1e300 leaves its variable at the reset value. 1 is not taken as a bool, and 12.9 is cut
    // to 12. A Setup value that is not an array of exactly four numbers is ignored as a whole.
    // 4294967297 survives, so these variables hold more than 32 bits.
    const QList<Case> cases = {
        { "not json", [] { EXPECT_EQ(P::pDisplayMode, 1) << "defaults"; } },
        { "[1, 2, 3]", [] { EXPECT_EQ(P::pPanelWidth, 300) << "defaults"; } },
        { R"({"DisplayMode": "2"})", [] { EXPECT_EQ(P::pDisplayMode, 0); } },
        // Numbers outside the ranges the program writes are taken as they are; their readers decide.
        { R"({"DisplayMode": 3})", [] { EXPECT_EQ(P::pDisplayMode, 3); } },
        { R"({"DisplayMode": -1})", [] { EXPECT_EQ(P::pDisplayMode, -1); } },
        { R"({"DisplayMode": 1e300})", [] { EXPECT_EQ(P::pDisplayMode, 0); } },
        { R"({"DisplayMode": null})", [] { EXPECT_EQ(P::pDisplayMode, 0); } },
        { "{\"" + w + R"(ListSize": 9})", [] { EXPECT_EQ(P::pPanelFontSize, 9); } },
        { "{\"" + w + R"(ListSize": -2})", [] { EXPECT_EQ(P::pPanelFontSize, -2); } },
        { "{\"" + w + R"(ListSize": 4294967297})", [] { EXPECT_EQ(P::pPanelFontSize, 4294967297); } },
        { "{\"" + w + R"(ListSize": 3})", [] { EXPECT_EQ(P::pPanelFontSize, 3); } },
        { "{\"" + w + R"(ShowIcon": 1})", [] { EXPECT_FALSE(P::pShowIcon); } },
        { "{\"" + w + R"(Top": "12"})", [] { EXPECT_EQ(P::pPanelTop, 0); } },
        { "{\"" + w + R"(Top": 12.9})", [] { EXPECT_EQ(P::pPanelTop, 12); } },
        { "{\"" + w + R"(Setup": 5})", [] { EXPECT_EQ(P::pPanelWidth, 0); } },
        { "{\"" + w + R"(Setup": [1, 2, 3]})", [] { EXPECT_EQ(P::pPanelTop, 0); } },
        { "{\"" + w + R"(Setup": [1, 2, 3, 4, 5]})", [] { EXPECT_EQ(P::pPanelTop, 0); } },
        { "{\"" + w + R"(Setup": [1, "2", 3, 4]})", [] { EXPECT_EQ(P::pPanelTop, 0); } },
        { R"({"shortcatWindowSetting:Setup": {"a": 1}})", [] { EXPECT_EQ(P::pShortcatWinTop, 0); } },
        { R"({"ExpandFolders": 7})", [] { EXPECT_TRUE(P::pArrExpandIArias.isEmpty()); } },
        { R"({"ExpandFolders": "QUJD"})", [] { EXPECT_TRUE(P::pArrExpandIArias.isEmpty()); } },
        { R"({"ExpandFolders": []})", [] { EXPECT_TRUE(P::pArrExpandIArias.isEmpty()); } },
        { R"({"ExpandFolders": ["", "QUJD", "%%%", 5, "ＱＵＪＤ", null, "REVG"]})",
          [] {
              // Only non-empty entries that are strings of valid Base64 are kept, in their order.
              // The empty string, "%%%", 5, the full-width text and null are all dropped.
              EXPECT_EQ(P::pArrExpandIArias, (QList<QByteArray> { "ABC", "DEF" }));
          } },
        { R"({"RegisteredFolder": "%%%"})", [] { EXPECT_TRUE(P::pRegisteredFolderAliasString.isEmpty()); } },
        { R"({"RegisteredFolder": 5})", [] { EXPECT_TRUE(P::pRegisteredFolderAliasString.isEmpty()); } },
        { R"({"RegisteredFolder": ""})", [] { EXPECT_TRUE(P::pRegisteredFolderAliasString.isEmpty()); } },
        { R"({"prefsWindowSetting:Top": "x"})",
          [] {
              // A bad prefs-window value falls back to the derived default, 100 below the top of
              // the free area. Other keys instead keep their reset value.
              EXPECT_EQ(P::pPrefsWinTop, QGuiApplication::primaryScreen()->availableGeometry().top() + 100);
          } },
        { R"({"Prefs Ver": {}})", [] { EXPECT_EQ(P::pPrefsVer, 0); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json.toStdString());
        // Each case starts from reset values and no store, so nothing leaks in from the previous
        // case.
        resetVariables();
        const QByteArray bytes = c.json.toUtf8();
        writePrefsFile(bytes);
        P::Raed();
        // Even a file that fails to parse leaves a store in place.
        ASSERT_TRUE(P::Prefs);
        c.check();
        // Loading never rewrites the file, not even a damaged one.
        EXPECT_EQ(readPrefsFile(), bytes);
    }
}

// Centred in the free width, from the screen's left edge: a dock at the left is not counted, while a main
// screen that lies right of another starts where it lies.
TEST_F(PreferencesFileTest, DefaultsCentreTheWindowsOnTheMainScreensFreeArea)
{
    struct Case {
        QRect screen, available;
        qint64 panelLeft, shortcutLeft, prefsLeft;
    };
    const QRect at0(0, 0, 1600, 900);
    const QRect right(1920, 0, 1600, 900);
    // The expected lefts follow screen left + (free width - window width) / 2, where the panel is
    // 300 wide, the shortcut window 440 and the prefs window 400. C++ division cuts toward zero.
    // So width 1439 gives 1139 / 2 = 569, width 299 gives -1 / 2 = 0 for the panel and -141 / 2 =
    // -70 for the shortcut window, and width 297 gives -3 / 2 = -1. A free-area left of 80 or 2000
    // changes nothing.
    const QList<Case> cases = {
        { at0, QRect(0, 25, 1440, 875), 570, 500, 520 },
        { at0, QRect(0, 25, 1439, 875), 569, 499, 519 },
        { at0, QRect(0, 25, 299, 875), 0, -70, -50 },
        { at0, QRect(0, 25, 297, 875), -1, -71, -51 },
        { at0, QRect(80, 25, 1440, 875), 570, 500, 520 },
        { right, QRect(1920, 25, 1440, 875), 2490, 2420, 2440 },
        { right, QRect(2000, 25, 1440, 875), 2490, 2420, 2440 },
    };
    for (const Case& c : cases) {
        resetVariables();
        P::pRegisteredFolderAliasString = "alias";
        P::pArrExpandIArias = { "x" };
        P::pPanelListIndex = 3;
        P::pPanelScrollPosition = 9;
        P::pPrefsVer = 10;
        P::SetDefault({ c.screen, c.available });
        EXPECT_EQ(P::pPanelLeft, c.panelLeft);
        // Tops are measured from the free area's top of 25: the panel sits 200 below it, and the
        // other two windows 100 below it.
        EXPECT_EQ(P::pPanelTop, 225);
        EXPECT_EQ(P::pShortcatWinLeft, c.shortcutLeft);
        EXPECT_EQ(P::pShortcatWinTop, 125);
        EXPECT_EQ(P::pPrefsWinLeft, c.prefsLeft);
        EXPECT_EQ(P::pPrefsWinTop, 125);
        EXPECT_EQ(P::pPanelWidth, 300);
        EXPECT_EQ(P::pPanelHeight, 250);
        EXPECT_EQ(P::pShortcatWinWidth, 440);
        EXPECT_EQ(P::pShortcatWinHeight, 400);
        // SetDefault leaves the registered folder, the expanded list, the list index, the scroll
        // position and the version as they were set.
        EXPECT_EQ(P::pRegisteredFolderAliasString, "alias");
        EXPECT_EQ(P::pArrExpandIArias, QList<QByteArray> { "x" });
        EXPECT_EQ(P::pPanelListIndex, 3);
        EXPECT_EQ(P::pPanelScrollPosition, 9);
        EXPECT_EQ(P::pPrefsVer, 10);
    }
}

} // namespace
