/*
 * Tests PrefsClass on its own: it is a JSON object in memory that Load fills from Kelbo.pref, that
 * Set, Has and the Get readers work on, and that Save writes back in full. Load has to run first,
 * because it works out the file path and creates the folders above it. Before that, Save fails and
 * Remove does nothing. A failed Load keeps the previous document, and a failed Save leaves both
 * the old file and the document as they were.
 */
#include "prefs/PrefsClass.h"

#include "PrefsFixture.h"
#include "prefs/PreferenceNotFoundException.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>
#include <sys/resource.h>

using namespace kelbotest;
using Preferences::PrefsClass;

namespace {

class PrefsClassTest : public PrefsFixture
{
};

TEST_F(PrefsClassTest, SaveBeforeTheFileIsLocatedWritesNothing)
{
    PrefsClass store;
    store.Set("a", 1);
    // The file path is known only after Load, so Save fails and no support folder is made.
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(store.prefsFilePath().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(supportDir.filePath("Velmora")));
}

TEST_F(PrefsClassTest, FirstStartCreatesTheFolderChainAndTheFirstSaveSucceeds)
{
    PrefsClass store;
    // With no file, Load returns false but has already fixed the path and created the Kelbo
    // folder, so a later Save can succeed.
    EXPECT_FALSE(store.Load());
    EXPECT_EQ(store.prefsFilePath(), prefsFile());
    EXPECT_TRUE(QFileInfo(kelboFolder()).isDir());
    EXPECT_FALSE(store.Has("a"));

    store.Set("flag", true);
    store.Set("number", qint64(-7));
    store.Set("text", QString::fromUtf8("日本 ｗ/x"));
    store.Set("strings", QJsonArray { "QUJD", "REVG" });
    ASSERT_TRUE(store.Save());

    // A second instance reads back each JSON type the first one wrote, including non-ASCII text
    // and a slash.
    PrefsClass again;
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.Get("flag"), QJsonValue(true));
    EXPECT_EQ(again.Get("number").toInteger(), -7);
    EXPECT_EQ(again.Get("text").toString(), QString::fromUtf8("日本 ｗ/x"));
    EXPECT_EQ(again.GetArrayString("strings"), (QStringList { "QUJD", "REVG" }));
}

TEST_F(PrefsClassTest, SavedTextIsPrettyPrintedUtf8EndingAtTheBrace)
{
    PrefsClass store;
    store.Load();
    store.Set(QString::fromUtf8("ｗindowSetting:Top"), qint64(5));
    store.Set("path", QString("a/b"));
    ASSERT_TRUE(store.Save());
    const QByteArray text = readPrefsFile();
    // Save writes an indented object that starts with a brace and a newline and ends right at the
    // closing brace, with no newline after it.
    EXPECT_TRUE(text.startsWith("{\n"));
    EXPECT_TRUE(text.endsWith('}'));
    // The non-ASCII key appears as its raw UTF-8 bytes.
    EXPECT_TRUE(text.contains("\"\xEF\xBD\x97indowSetting:Top\": 5"));
    EXPECT_TRUE(text.contains("\"a/b\"")) << "no escaped slash";

    // The second Save replaces the whole file: path holds its new value and only the two members
    // remain.
    store.Set("path", QString("c"));
    ASSERT_TRUE(store.Save());
    const QJsonObject second = QJsonDocument::fromJson(readPrefsFile()).object();
    EXPECT_EQ(second.value("path").toString(), "c");
    EXPECT_EQ(second.size(), 2);
}

TEST_F(PrefsClassTest, BlankFilesLoadAsAnEmptyDocument)
{
    // An empty or whitespace-only file loads successfully as an empty object.
    for (const QByteArray& blank : { QByteArray(), QByteArray(" \n\t\r\n  ") }) {
        writePrefsFile(blank);
        PrefsClass store;
        EXPECT_TRUE(store.Load()) << blank.toHex().constData();
        EXPECT_FALSE(store.Has("Prefs Ver"));
    }
}

TEST_F(PrefsClassTest, TextThatIsNotAJsonObjectKeepsThePreviousDocument)
{
    writePrefsFile(R"({"kept": 1})");
    PrefsClass store;
    ASSERT_TRUE(store.Load());
    // A cut-off object, an array, a bare string, plain text and an object followed by more text
    // each make Load fail. The document from the last good load stays in place.
    for (const QByteArray& bad : { QByteArray("{\"kept\": "), QByteArray("[1, 2]"), QByteArray("\"text\""),
                                   QByteArray("not json"), QByteArray("{} trailing") }) {
        writePrefsFile(bad);
        EXPECT_FALSE(store.Load()) << bad.constData();
        EXPECT_TRUE(store.Has("kept")) << bad.constData();
        EXPECT_EQ(readPrefsFile(), bad) << "loading never rewrites the file";
    }
    // An instance that has never loaded has nothing to keep, so it stays empty.
    PrefsClass fresh;
    EXPECT_FALSE(fresh.Load());
    EXPECT_FALSE(fresh.Has("kept"));
}

TEST_F(PrefsClassTest, AFileThatCannotBeReadLoadsAsMissing)
{
    // With a directory in place of the file, both reading and writing fail, and Save leaves the
    // directory where it is.
    ASSERT_TRUE(QDir().mkpath(prefsFile()));
    PrefsClass store;
    EXPECT_FALSE(store.Load());
    store.Set("a", 1);
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(QFileInfo(prefsFile()).isDir());
}

TEST_F(PrefsClassTest, MissingMemberRaisesWithItsKey)
{
    PrefsClass store;
    EXPECT_FALSE(store.Has("DisplayMode"));
    try {
        store.Get("DisplayMode");
        FAIL() << "no exception";
    } catch (const Preferences::PreferenceNotFoundException& e) {
        // The message names the missing key. Each array and dictionary reader throws the same
        // exception type for a missing key.
        EXPECT_STREQ(e.what(), "Preference value 'DisplayMode' does not exist.");
    }
    EXPECT_THROW(store.GetArrayString("x"), Preferences::PreferenceNotFoundException);
    EXPECT_THROW(store.GetArrayInteger("x"), Preferences::PreferenceNotFoundException);
    EXPECT_THROW(store.GetArrayVariant("x"), Preferences::PreferenceNotFoundException);
    EXPECT_THROW(store.GetDictionary("x"), Preferences::PreferenceNotFoundException);
}

TEST_F(PrefsClassTest, RemoveDeletesOnlyTheFileAndKeepsTheDocument)
{
    PrefsClass early;
    // Before any Load there is no path, so Remove deletes nothing and does not create the folder.
    early.Remove();
    EXPECT_TRUE(early.prefsFilePath().isEmpty()) << "no Kelbo folder: nothing happens";
    EXPECT_FALSE(QFileInfo::exists(kelboFolder()));

    writePrefsFile(R"({"a": true})");
    QFile other(kelboFolder() + "/Shortcut.setting");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    PrefsClass store;
    ASSERT_TRUE(store.Load());
    // Remove deletes only Kelbo.pref and keeps the document in memory. The next Load therefore
    // fails as missing, yet Has still finds "a".
    store.Remove();
    EXPECT_FALSE(QFileInfo::exists(prefsFile()));
    EXPECT_TRUE(QFileInfo::exists(kelboFolder() + "/Shortcut.setting"));
    EXPECT_FALSE(store.Load());
    EXPECT_TRUE(store.Has("a"));
}

TEST_F(PrefsClassTest, UnknownMemberSurvivesLoadAndSave)
{
    writePrefsFile(R"({"FromAnotherVersion": {"x": [1, "y"]}, "DisplayMode": 2})");
    PrefsClass store;
    ASSERT_TRUE(store.Load());
    // Only DisplayMode changes; the nested member from the file is written back unchanged.
    store.Set("DisplayMode", qint64(1));
    ASSERT_TRUE(store.Save());
    const QJsonObject saved = QJsonDocument::fromJson(readPrefsFile()).object();
    EXPECT_EQ(saved.value("FromAnotherVersion").toObject(), (QJsonObject { { "x", QJsonArray { 1, "y" } } }));
    EXPECT_EQ(saved.value("DisplayMode").toInteger(), 1);
}

TEST_F(PrefsClassTest, ArrayReadersTakeRealJsonArrays)
{
    struct Case {
        const char* json;
        QStringList strings;
        QList<qint64> integers;
    };
    // GetArrayString keeps only the string entries, including empty ones at either end, and never
    // splits on commas. GetArrayInteger truncates toward zero, so [1.9, -1.9] gives 1 and -1. A
    // single non-number, as in [1, "2", 3], or a value too big for 64 bits, as 1e300, empties the
    // whole integer list. A member that is not an array gives empty lists rather than an
    // exception.
    const QList<Case> cases = {
        { R"(["QUJD", "REVG"])", { "QUJD", "REVG" }, {} },
        { R"([100, -20, 300, 250])", {}, { 100, -20, 300, 250 } },
        { R"([1.9, -1.9])", {}, { 1, -1 } },
        { R"(["a,b", "c"])", { "a,b", "c" }, {} },
        { R"(["", "x"])", { "", "x" }, {} },
        { R"(["x", ""])", { "x", "" }, {} },
        { R"(["q\"", "b\\s", "a\/b"])", { "q\"", "b\\s", "a/b" }, {} },
        { R"([])", {}, {} },
        { R"("not an array")", {}, {} },
        { R"(5)", {}, {} },
        { R"([1, "2", 3])", { "2" }, {} },
        { R"([1e300])", {}, {} },
    };
    for (const Case& c : cases) {
        // Each case loads a fresh file that holds the value under the key k.
        writePrefsFile(QByteArray("{\"k\": ") + c.json + "}");
        PrefsClass store;
        ASSERT_TRUE(store.Load()) << c.json;
        EXPECT_EQ(store.GetArrayString("k"), c.strings) << c.json;
        EXPECT_EQ(store.GetArrayInteger("k"), c.integers) << c.json;
        // The variant reader should return exactly the string entries, each as a QVariant.
        QVariantList variants;
        for (const QString& s : c.strings)
            variants << s;
        EXPECT_EQ(store.GetArrayVariant("k"), variants) << c.json;
    }
}

TEST_F(PrefsClassTest, DictionaryReaderTakesStringMembers)
{
    writePrefsFile(R"({"d": {"a": "x,y", "b": "p:q", "n": 3}, "s": "t"})");
    PrefsClass store;
    ASSERT_TRUE(store.Load());
    // Only the string members come back, with the commas and colons inside them kept. The number
    // member n is dropped, and a member that is not an object gives an empty map.
    const QMap<QString, QString> expected { { "a", "x,y" }, { "b", "p:q" } };
    EXPECT_EQ(store.GetDictionary("d"), expected);
    EXPECT_TRUE(store.GetDictionary("s").isEmpty());
}

// Writes beyond this many bytes fail with EFBIG while the guard lives (root ignores permissions).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The current limit is saved first so the destructor can restore it.
        getrlimit(RLIMIT_FSIZE, &saved);
        // SIGXFSZ is ignored before the limit drops, because by default a write past the limit
        // ends the process. While the signal is ignored, the write just fails.
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        // Only the soft limit changes; the hard limit stays, so the destructor can raise the soft
        // one back.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The saved limit is restored first, then the earlier handler.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit saved {};
    void (*previousHandler)(int) = nullptr;
};

TEST_F(PrefsClassTest, FailedWriteKeepsThePreviousFileWhole)
{
    PrefsClass store;
    store.Load();
    store.Set("a", QString("first"));
    ASSERT_TRUE(store.Save());
    const QByteArray before = readPrefsFile();

    // 4096 characters take the text far past the 1024-byte limit set below.
    store.Set("big", QString(4096, 'x'));
    {
        // The limit lasts only for this block, so normal writes are back before the checks below.
        FileSizeLimit limit(1024);
        EXPECT_FALSE(store.Save());
    }
    EXPECT_EQ(readPrefsFile(), before);
    // Hidden files are listed too, so a leftover temporary file of any name would show up.
    EXPECT_EQ(QDir(kelboFolder()).entryList(QDir::Files | QDir::Hidden), QStringList { "Kelbo.pref" })
        << "no temporary file is left behind";
    EXPECT_TRUE(store.Has("big")) << "the document is unchanged by a failed write";
    // With the limit gone, the same document saves.
    EXPECT_TRUE(store.Save()) << "the next save tries again";
}

} // namespace
