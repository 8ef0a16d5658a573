/*
 * Checks that the script compiler in StandinAppleScript turns source built from fixed templates
 * back into a Script whose kind and fields equal exactly the values that were escaped into it.
 * escaped and fill do the insertion, and kPaths supplies values with quotes, backslashes,
 * non-ASCII text, control characters and an empty string. Further tests show that wrong escaping
 * either fails to compile or changes the value. They also show that any source outside the
 * accepted shapes fails, and that layout and keyword case do not matter.
 */
#include "platform/linux/StandinAppleScript.h"

#include "support/AppleScriptText.h"

#include <QStringList>
#include <gtest/gtest.h>

using StandinAppleScript::Script;

namespace {

// The rule by which Kelbo puts a value into a template.
QString escaped(QString v)
{
    // Backslashes must be doubled before quotes are escaped, or the backslash added before each
    // quote would be doubled too. For example, a"b becomes a\"b and a\b becomes a\\b.
    v.replace("\\", "\\\\");
    v.replace("\"", "\\\"");
    return v;
}

// Replaces only the first occurrence of placeholder, which the template must contain. In the
// nested fill for kJsFile, "XXX" is filled first and "myFile" second.
QString fill(QString templ, const QString& placeholder, const QString& value)
{
    const qsizetype at = templ.indexOf(placeholder);
    return templ.replace(at, placeholder.size(), escaped(value));
}

using kelbotest::tell;
// Each template keeps the marker "XXX", and kJsFile also keeps "myFile", for fill to swap out.
// kInsert is spelled out in full: a property myText set to "ZZZ", then do javascript passing it
// with arguments.
const QString kActivate = tell("XXX", "activate");
const QString kJsFile = tell("XXX", "do javascript file \"myFile\"");
using kelbotest::kInsertJs;
const QString kSelection = tell("XXX", kelbotest::kSelectionTest);
const QString kInsert
    = "property myText : \"ZZZ\"\ntell application \"XXX\"\n\ttry\n\t\t\n\t\tdo javascript \"" + kInsertJs
    + "\" with arguments {myText}\n\t\t\n\tend try\nend tell";

// Every entry serves both as application and as file, so each pair is compiled. A trailing
// backslash sits right before the closing quote once escaped, and the raw line break and tab go
// into the literal unchanged.
const QStringList kPaths = {
    "/Applications/Adobe Illustrator 2025/Adobe Illustrator 2025.app",
    "/Users/me/Scripts/say \"hi\".jsx",
    "/Users/me/back\\slash\\n.jsx",
    "/Users/me/\\\"both\\\\\"\".jsx",
    "/Users/me/日本語/スクリプト/é ü 🙂.jsx",
    "/Users/me/end with backslash\\",
    "/Users/me/line\nbreak\tand tab.jsx",
    "",
};

} // namespace

// For 8 paths this compiles 64 activate and 64 file scripts, plus 8 of each of the others. The
// EXPECT_EQs require the exact value back, not just a successful compile.
TEST(StandinAppleScript, TemplatesParseBackExactly)
{
    for (const QString& app : kPaths) {
        for (const QString& file : kPaths) {
            const auto a = StandinAppleScript::compile(fill(kActivate, "XXX", app));
            ASSERT_TRUE(a) << app.toStdString();
            EXPECT_EQ(a->kind, Script::Kind::Activate);
            EXPECT_EQ(a->application, app);

            const auto j = StandinAppleScript::compile(fill(fill(kJsFile, "XXX", app), "myFile", file));
            ASSERT_TRUE(j) << file.toStdString();
            EXPECT_EQ(j->kind, Script::Kind::DoJavaScriptFile);
            EXPECT_EQ(j->application, app);
            EXPECT_EQ(j->file, file);
        }
        const auto s = StandinAppleScript::compile(fill(kSelection, "XXX", app));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->kind, Script::Kind::HasTextSelection);
        EXPECT_EQ(s->application, app);

        const auto i = StandinAppleScript::compile(fill(kInsert, "XXX", app));
        ASSERT_TRUE(i);
        EXPECT_EQ(i->kind, Script::Kind::DoJavaScript);
        EXPECT_EQ(i->application, app);
        EXPECT_EQ(i->javascript, kInsertJs);
        EXPECT_EQ(i->propertyName, "myText");
        EXPECT_EQ(i->propertyValue, "ZZZ");
    }
}

TEST(StandinAppleScript, EscapingMistakesShow)
{
    const QString path = "/x/a \"q\" b.jsx";
    // Not escaped at all: the quote ends the literal early, and the rest does not compile.
    EXPECT_FALSE(StandinAppleScript::compile(QString(kJsFile).replace("myFile", path)));
    // Quotes escaped but backslashes not: "\q" is no escape AppleScript knows.
    EXPECT_FALSE(StandinAppleScript::compile(QString(kJsFile).replace("myFile", "/x/\\q.jsx")));
    // Escaped in the wrong order (quotes first): the added backslashes are doubled, the quote ends it.
    QString wrongOrder = path;
    // Traced on "q": quotes first give \"q\", then doubling gives \\"q\\". The literal then reads
    // an escaped backslash followed by a bare quote, which ends it.
    wrongOrder.replace("\"", "\\\"").replace("\\", "\\\\");
    EXPECT_FALSE(StandinAppleScript::compile(QString(kJsFile).replace("myFile", wrongOrder)));
    // A backslash-n left unescaped reads back as a line break, not as the path.
    const auto n = StandinAppleScript::compile(QString(kJsFile).replace("myFile", "/x/\\n.jsx"));
    ASSERT_TRUE(n);
    // The compile succeeds, but \n is read as an escape, so the file field is not the path that
    // was written.
    EXPECT_NE(n->file, "/x/\\n.jsx");
}

TEST(StandinAppleScript, AnythingElseFailsToCompile)
{
    // Each source strays from an accepted shape in a single way. Only the listed forms compile, so
    // an arbitrary command such as do shell script is rejected too.
    const QStringList sources = {
        "",
        "display dialog \"hi\"",
        "tell application \"X\"\n\tactivate\nend tell", // no try
        kActivate + "\nactivate", // one statement more
        "tell application \"X\"\n\ttry\n\t\tquit\n\tend try\nend tell", // another command
        "tell application \"X\n\ttry\n\t\tactivate\n\tend try\nend tell", // unclosed literal
        "tell application \"X\" -- comment\n\ttry\n\t\tactivate\n\tend try\nend tell", // comment
        QString(kInsert).replace("{myText}", "{other}"), // unknown property
        QString(kInsert).replace("property myText : \"ZZZ\"", "property myText : 5"),
        "do shell script \"rm -rf ~\"",
    };
    for (const QString& s : sources)
        EXPECT_FALSE(StandinAppleScript::compile(s)) << s.toStdString();
}

// Leading blank lines, CRLF, odd indentation and uppercase keywords are accepted, while the string
// literal keeps its exact content.
TEST(StandinAppleScript, LayoutAndKeywordCaseAreFree)
{
    const auto a = StandinAppleScript::compile(
        "\n  TELL Application \"P\"\r\n try\n\n Activate\n END try\n end TELL\n\n");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->kind, Script::Kind::Activate);
    EXPECT_EQ(a->application, "P");
}
