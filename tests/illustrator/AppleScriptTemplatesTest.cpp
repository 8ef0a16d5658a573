#include "illustrator/AppleScriptTemplates.h"

#include "platform/linux/StandinAppleScript.h"

#include <gtest/gtest.h>

using namespace forIllustrator;

namespace {

// A path with every character the escaping must handle, plus non-ASCII.
const QString kNastyBundle = QStringLiteral("/Apps/Adobe \"Illustrator\" 2025 \\ b\u00E9ta \u65E5\u672C.app");
// The same path as AppleScript source: each quote is preceded by a backslash, each backslash is
// doubled, and the non-ASCII letters pass through unchanged.
const QString kNastyBundleEscaped
    = QStringLiteral("/Apps/Adobe \\\"Illustrator\\\" 2025 \\\\ b\u00E9ta \u65E5\u672C.app");

TEST(AppleScriptTemplates, EscapeDoublesBackslashesBeforeQuoting)
{
    // The order matters: for a\"b, doubling first gives a\\"b, then the quote gets one backslash,
    // giving a\\\"b; quoting first would have its added backslash doubled as well.
    EXPECT_EQ(escapeForAppleScript(QStringLiteral("a\\\"b")), QStringLiteral("a\\\\\\\"b"));
    EXPECT_EQ(escapeForAppleScript(QStringLiteral("\\")), QStringLiteral("\\\\"));
    EXPECT_EQ(escapeForAppleScript(QStringLiteral("\"")), QStringLiteral("\\\""));
    // An empty string stays empty.
    EXPECT_EQ(escapeForAppleScript(QString()), QString());
    EXPECT_EQ(escapeForAppleScript(kNastyBundle), kNastyBundleEscaped);
}

TEST(AppleScriptTemplates, ActivationTextByteForByte)
{
    // The bundle lands escaped between the quotes of tell application, and the template's tabs and
    // newlines come out exactly as shown.
    EXPECT_EQ(fillTemplate(kActivateTemplate, { { kPlaceholderApp, kNastyBundle } }).toUtf8(),
              QByteArray("tell application \"") + kNastyBundleEscaped.toUtf8()
                  + "\"\n\ttry\n\t\tactivate\n\tend try\nend tell");
}

TEST(AppleScriptTemplates, JavaScriptTextByteForByte)
{
    const QString script = QStringLiteral("/Users/me/Scripts/say \"hi\"\\ \u00FC.jsx");
    // The script path is escaped like the bundle path, and ü comes out as its two UTF-8 bytes C3
    // BC.
    EXPECT_EQ(
        fillTemplate(kJavaScriptTemplate, { { kPlaceholderApp, kNastyBundle }, { kPlaceholderFile, script } })
            .toUtf8(),
        QByteArray("tell application \"") + kNastyBundleEscaped.toUtf8()
            + "\"\n\ttry\n\t\tdo javascript file \"/Users/me/Scripts/say \\\"hi\\\"\\\\ \xC3\xBC.jsx"
              "\"\n\tend try\nend tell");
}

TEST(AppleScriptTemplates, ValueNeverFeedsALaterPlaceholder)
{
    // Filled one after the other, "myFile" inside the bundle path would receive the script path.
    const QString bundle = QStringLiteral("/Apps/myFile XXX/Illustrator.app");
    // Each placeholder is replaced only in the template text, so placeholder text inside a value
    // is left as it is.
    const QString text = fillTemplate(kJavaScriptTemplate,
                                      { { kPlaceholderApp, bundle }, { kPlaceholderFile, "/s/a.jsx" } });
    EXPECT_EQ(text,
              QStringLiteral("tell application \"/Apps/myFile XXX/Illustrator.app\"\n\ttry\n\t\tdo "
                             "javascript file \"/s/a.jsx\"\n\tend try\nend tell"));
    // The order of the values does not matter either.
    EXPECT_EQ(
        fillTemplate(kJavaScriptTemplate, { { kPlaceholderFile, "/s/a.jsx" }, { kPlaceholderApp, bundle } }),
        text);
}

TEST(AppleScriptTemplates, SelectionAndInsertionTextsKeepTheirShape)
{
    const QString selection = fillTemplate(kSelectionTestTemplate, { { kPlaceholderApp, "/A.app" } });
    EXPECT_TRUE(
        selection.startsWith("tell application \"/A.app\"\n\ttry\n\t\tif (exists document 1) then\n"));
    EXPECT_TRUE(selection.endsWith("\t\tend if\n\tend try\nend tell"));
    // Twelve newlines, that is thirteen lines, fix the shape of the selection test.
    EXPECT_EQ(selection.count('\n'), 12);

    const QString insertion = fillTemplate(kInsertionTemplate, { { kPlaceholderApp, kNastyBundle } });
    // The property line keeps its literal ZZZ; only the application line takes the escaped bundle.
    EXPECT_TRUE(insertion.startsWith(QStringLiteral("property myText : \"ZZZ\"\ntell application \"")
                                     + kNastyBundleEscaped + "\"\n\ttry\n"));
    EXPECT_TRUE(insertion.contains("\t\t\" with arguments {myText}\n\t\t\n\tend try\nend tell"));
    EXPECT_TRUE(insertion.endsWith("end tell"));
    // No placeholder text is left over once the bundle is filled in.
    EXPECT_FALSE(insertion.contains(QStringLiteral("XXX")));
}

} // namespace

namespace {

// The stand-in compiler reads quoted literals as AppleScript does, so a wrong escape shows here.
TEST(AppleScriptTemplates, StandInCompilerReadsThePathsBack)
{
    // The second bundle holds backslashes, quotes and placeholder text all together.
    const QStringList bundles = { kNastyBundle, QStringLiteral("/A/myFile XXX \\\\\"\".app"), "/plain.app" };
    const QString script = QStringLiteral("/S/\"q\" \\ \\\" \u00FC myFile XXX.jsx");
    for (const QString& bundle : bundles) {
        const auto activate
            = StandinAppleScript::compile(fillTemplate(kActivateTemplate, { { kPlaceholderApp, bundle } }));
        ASSERT_TRUE(activate.has_value()) << qPrintable(bundle);
        EXPECT_EQ(activate->kind, StandinAppleScript::Script::Kind::Activate);
        EXPECT_EQ(activate->application, bundle);

        const auto js = StandinAppleScript::compile(
            fillTemplate(kJavaScriptTemplate, { { kPlaceholderApp, bundle }, { kPlaceholderFile, script } }));
        ASSERT_TRUE(js.has_value()) << qPrintable(bundle);
        EXPECT_EQ(js->kind, StandinAppleScript::Script::Kind::DoJavaScriptFile);
        EXPECT_EQ(js->application, bundle);
        EXPECT_EQ(js->file, script);

        const auto selection = StandinAppleScript::compile(
            fillTemplate(kSelectionTestTemplate, { { kPlaceholderApp, bundle } }));
        ASSERT_TRUE(selection.has_value()) << qPrintable(bundle);
        EXPECT_EQ(selection->kind, StandinAppleScript::Script::Kind::HasTextSelection);
        EXPECT_EQ(selection->application, bundle);

        const auto insertion
            = StandinAppleScript::compile(fillTemplate(kInsertionTemplate, { { kPlaceholderApp, bundle } }));
        ASSERT_TRUE(insertion.has_value()) << qPrintable(bundle);
        EXPECT_EQ(insertion->kind, StandinAppleScript::Script::Kind::DoJavaScript);
        EXPECT_EQ(insertion->application, bundle);
        EXPECT_EQ(insertion->propertyName, kInsertTextProperty);
        EXPECT_EQ(insertion->propertyValue, "ZZZ");
        // The inserted JavaScript keeps its cursor step back of two characters.
        EXPECT_TRUE(insertion->javascript.contains("textObj.characterOffset-=2;"));
    }
    // Unescaped, the same path does not read back.
    const QString raw = QString(kActivateTemplate).replace(kPlaceholderApp, kNastyBundle);
    const auto broken = StandinAppleScript::compile(raw);
    // Either the text does not compile or it names a different application.
    EXPECT_TRUE(!broken.has_value() || broken->application != kNastyBundle);
}

} // namespace
