/*
 * Checks the localized text lookup: each text function reads the key "Class.function" from
 * Localizable.<language>.json in the fake desktop's resources folder and falls back to its
 * built-in English text. Each test starts with an empty temporary folder as resources, then writes
 * translation files into it or points at the source tree's real files, and TearDown resets the
 * default locale. An empty language follows QLocale's default, and LocalizedMenu::kLocal gives the
 * language code the lookup settles on.
 */
#include "common/Localized.h"

#include "common/Localization.h"
#include "common/LocalizedMenu.h"
#include "support/FakeDesktop.h"
#include "support/FakePlatform.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kelbotest;

namespace {

const QString kSourceTranslations = QStringLiteral(KELBO_SOURCE_DIR "/resources/localization");

class LocalizedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installFakePlatform();
        ASSERT_TRUE(dir.isValid());
        useResources(dir.path());
    }
    // Tests change the default locale, so it is reset here to keep later tests on the system
    // locale.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    void useResources(const QString& folder)
    {
        static_cast<FakeDesktop&>(Platform::desktop()).resources = folder;
    }

    void writeTranslations(const QString& language, const QByteArray& content)
    {
        // QSaveFile replaces the file whole on commit, so a lookup never reads a half-written
        // rewrite.
        QSaveFile f(dir.filePath("Localizable." + language + ".json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        ASSERT_TRUE(f.commit());
    }

    QTemporaryDir dir;
};

// The comparison ignores case, so a file that sets the code to JA still counts as Japanese.
bool isJapanese()
{
    return LocalizedMenu::kLocal().compare(QLatin1String("ja"), Qt::CaseInsensitive) == 0;
}

} // namespace

TEST_F(LocalizedTest, WithoutResourcesEveryTextIsEnglish)
{
    // The empty folder holds no translation files, so even an explicit "ja" gives English and
    // kLocal answers "en".
    EXPECT_EQ(Localized::kPreferences(), "Kelbo - Preferences");
    EXPECT_EQ(Localized::kPreferences("ja"), "Kelbo - Preferences");
    EXPECT_EQ(LocalizedMenu::kLocal("ja"), "en");
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    EXPECT_FALSE(isJapanese());
}

// Exact characters matter: an ellipsis character in two menu texts, three dots in another, a
// trailing space and a line break.
TEST_F(LocalizedTest, EnglishDefaultsKeepTheirExactCharacters)
{
    EXPECT_EQ(Localized::kMessageCannotRunScript(),
              "You are going to execute AppleScript or JXA file.\nYou cannot execute this operation.");
    EXPECT_EQ(Localized::kInTrachBox(), "The file is in a Trash Box. ");
    EXPECT_EQ(Localized::kMenuPreferences(), QString::fromUtf8("Preferences\u2026"));
    EXPECT_EQ(Localized::kMenuShortcut(), QString::fromUtf8("Keyboard Shortcut\u2026"));
    EXPECT_EQ(Localized::kMenuRegisterShortcut(), "Register Keyboard Shortcut...");
    EXPECT_EQ(Localized::Change_Log(), "Change Log");
    EXPECT_EQ(LocalizedMenu::kFileClose(), "Close");
    EXPECT_EQ(LocalizedMenu::kLocal(), "en");
}

TEST_F(LocalizedTest, JapaneseTranslationsAndOtherLanguages)
{
    useResources(kSourceTranslations);
    struct Case {
        const char* language;
        bool japanese;
    };
    // Japanese matches in any case, with or without a region after "_" or "-"; "jav", which only
    // starts with "ja", gets English, as do unknown codes.
    const Case cases[] = {
        { "ja", true },     { "JA", true },  { "ja_JP", true }, { "ja-JP", true }, { "en", false },
        { "en_US", false }, { "fr", false }, { "zz", false },   { "jav", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const QString language = QString::fromLatin1(c.language);
        EXPECT_EQ(LocalizedMenu::kLocal(language), c.japanese ? "ja" : "en");
        EXPECT_EQ(Localized::kSave(language), c.japanese ? QString::fromUtf8("保存") : QString("Save"));
        EXPECT_EQ(LocalizedMenu::kQuit(language), c.japanese ? QString::fromUtf8("終了") : QString("Quit"));
    }
}

TEST_F(LocalizedTest, EmptyLanguageFollowsTheInterfaceLanguage)
{
    useResources(kSourceTranslations);
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    EXPECT_TRUE(isJapanese());
    EXPECT_EQ(Localized::kCancel(), QString::fromUtf8("キャンセル"));
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    EXPECT_FALSE(isJapanese());
    EXPECT_EQ(Localized::kCancel(), "Cancel");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(Localized::kCancel(), "Cancel");
}

TEST_F(LocalizedTest, UnknownKeysAndPartialTranslationsFallBackToEnglish)
{
    // A value that is not a string and a key of no known text are ignored; a file without its own
    // kLocal entry leaves the code at "en".
    writeTranslations("de", R"({"Localized.kSave": "Sichern", "Localized.kCancel": 3, "Other.kX": "y"})");
    EXPECT_EQ(Localized::kSave("de"), "Sichern");
    EXPECT_EQ(Localized::kCancel("de"), "Cancel"); // not a text
    EXPECT_EQ(Localized::kRegister("de"), "Register");
    EXPECT_EQ(LocalizedMenu::kLocal("de"), "en");
    // Localization::text takes a key, an English fallback and a language, and gives the fallback
    // for a key the file lacks.
    EXPECT_EQ(Localization::text("Nowhere.kMissing", "fallback", "de"), "fallback");
}

TEST_F(LocalizedTest, CapitalJapaneseCodeStillTurnsTheJapaneseBranchOn)
{
    // The file's kLocal of JA switches Japanese on, yet this file has no kSave entry, so kSave
    // stays English.
    writeTranslations("ja", R"({"LocalizedMenu.kLocal": "JA"})");
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    EXPECT_TRUE(isJapanese());
    EXPECT_EQ(Localized::kSave(), "Save");
}

TEST_F(LocalizedTest, BrokenTranslationFilesGiveEnglish)
{
    // Empty, truncated, array, invalid UTF-8 and null content all give English.
    const QByteArray contents[] = { "", "{", "[\"Localized.kSave\"]", "\xff\xfe garbage", "null" };
    for (const QByteArray& content : contents) {
        writeTranslations("ja", content);
        EXPECT_EQ(Localized::kSave("ja"), "Save");
    }
}

TEST_F(LocalizedTest, EveryLookupSeesTheCurrentFile)
{
    // Nothing is cached: a rewrite and then a removal are each seen by the next lookup.
    writeTranslations("ja", R"({"Localized.kSave": "one"})");
    EXPECT_EQ(Localized::kSave("ja"), "one");
    writeTranslations("ja", R"({"Localized.kSave": "second"})");
    EXPECT_EQ(Localized::kSave("ja"), "second");
    QFile::remove(dir.filePath("Localizable.ja.json"));
    EXPECT_EQ(Localized::kSave("ja"), "Save");
}

// A misspelt key in a translation file silently shows English; a missing one leaves a text untranslated.
TEST_F(LocalizedTest, JapaneseFileTranslatesExactlyTheKnownTexts)
{
    QFile f(kSourceTranslations + "/Localizable.ja.json");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QJsonParseError error;
    const QJsonObject ja = QJsonDocument::fromJson(f.readAll(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();

    QSet<QString> known;
    // texts() gives pairs whose first member is the key; every known key needs a string in the
    // Japanese file, and every Localized or LocalizedMenu key in the file must be a known one.
    for (const auto& text : Localized::texts() + LocalizedMenu::texts()) {
        known.insert(text.first);
        EXPECT_TRUE(ja.value(text.first).isString()) << "untranslated: " << text.first.toStdString();
    }
    for (const QString& key : ja.keys()) {
        if (key.startsWith("Localized.") || key.startsWith("LocalizedMenu.")) {
            EXPECT_TRUE(known.contains(key)) << "unknown key: " << key.toStdString();
        }
    }
    EXPECT_EQ(ja.value("LocalizedMenu.kLocal").toString(), "ja");
    // The Japanese message keeps exactly one line break, matching the two-line English default.
    EXPECT_TRUE(ja.value("Localized.kMessageCannotRunScript").toString().count('\n') == 1);
}

TEST_F(LocalizedTest, EveryTextIsLookedUpUnderItsQualifiedName)
{
    // Each text's own function must answer the translation stored under its key.
    QJsonObject all;
    // Each translation is "T:" followed by its own key, so a function that reads the wrong key
    // shows that key in its result.
    const auto texts = Localized::texts() + LocalizedMenu::texts();
    for (const auto& text : texts)
        all.insert(text.first, "T:" + text.first);
    writeTranslations("xx", QJsonDocument(all).toJson());
    EXPECT_EQ(Localized::kInTrachBox("xx"), "T:Localized.kInTrachBox");
    EXPECT_EQ(Localized::Change_Log("xx"), "T:Localized.Change_Log");
    EXPECT_EQ(Localized::kMessageScriptsFolderInTrash("xx"), "T:Localized.kMessageScriptsFolderInTrash");
    EXPECT_EQ(LocalizedMenu::kRedo("xx"), "T:LocalizedMenu.kRedo");
}
