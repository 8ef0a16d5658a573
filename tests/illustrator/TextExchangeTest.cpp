/*
 * Checks the two text exchanges. IsSetCursorAI runs the selection-test template for a given copy.
 * It needs that path among the running apps and is true only when the run succeeds and returns
 * true. SetTextToAI runs the insertion template and passes the text as the script property
 * kInsertTextProperty, never in the source. Both record what they compile and run in scripts.
 */
#include "LinkFixture.h"
#include "illustrator/AppleScriptTemplates.h"

using namespace forIllustrator;

namespace {

using TextExchange = linktest::LinkFixture;

TEST_F(TextExchange, SelectionTestAsksTheCopyAtThePath)
{
    EXPECT_FALSE(IsSetCursorAI("/A/Ai.app"));
    EXPECT_TRUE(scripts->compiled.isEmpty()); // no Illustrator: nothing compiled

    workspace->addApp("com.adobe.illustrator", "/A/Ai \"x\".app");
    // An empty path is refused even while a copy runs.
    EXPECT_FALSE(IsSetCursorAI(QString()));
    EXPECT_TRUE(scripts->compiled.isEmpty());

    // The result is given as success, error text and returned value.
    scripts->result = { true, QString(), QVariant(true) };
    EXPECT_TRUE(IsSetCursorAI("/A/Ai \"x\".app"));
    ASSERT_EQ(scripts->executions.size(), 1);
    EXPECT_EQ(scripts->executions[0].source,
              fillTemplate(kSelectionTestTemplate, { { kPlaceholderApp, "/A/Ai \"x\".app" } }));
    // The quotes in the path appear escaped inside the tell line.
    EXPECT_TRUE(scripts->executions[0].source.startsWith("tell application \"/A/Ai \\\"x\\\".app\"\n"));

    scripts->result = { true, QString(), QVariant(false) };
    EXPECT_FALSE(IsSetCursorAI("/A/Ai \"x\".app"));
    scripts->result = { false, "no document", QVariant(true) };
    // A failed run is false even when a true value came with it.
    EXPECT_FALSE(IsSetCursorAI("/A/Ai \"x\".app"));
}

TEST_F(TextExchange, InsertedTextTravelsAsThePropertyUnchanged)
{
    // The text mixes quotes, backslashes, carriage returns, non-ASCII characters and the
    // template's own placeholder ZZZ. It must arrive as the property unchanged.
    const QString text = QStringLiteral("say \"hi\" \\n \\ \r second line\r\u65E5\u672C\u00E9 ZZZ XXX");
    SetTextToAI("/A/Ai.app", text);
    ASSERT_EQ(scripts->executions.size(), 1);
    const auto& run = scripts->executions[0];
    EXPECT_EQ(run.properties.value(kInsertTextProperty), text);
    EXPECT_EQ(run.source, fillTemplate(kInsertionTemplate, { { kPlaceholderApp, "/A/Ai.app" } }));
    // The source keeps the placeholder value and never contains the text, so the property alone
    // carries the text into the run.
    EXPECT_TRUE(run.source.startsWith("property myText : \"ZZZ\"\ntell application \"/A/Ai.app\"\n"));
    EXPECT_FALSE(run.source.contains("second line"));
}

TEST_F(TextExchange, NothingIsInsertedWithoutPathTextOrProperty)
{
    SetTextToAI(QString(), "a");
    SetTextToAI("/A/Ai.app", QString());
    // An empty path or empty text stops before anything is compiled.
    EXPECT_TRUE(scripts->compiled.isEmpty());

    scripts->setPropertyWorks = false; // would otherwise insert the placeholder "ZZZ"
    SetTextToAI("/A/Ai.app", "a");
    EXPECT_EQ(scripts->compiled.size(), 1);
    // The source is compiled, but setting the property fails, so nothing executes.
    EXPECT_TRUE(scripts->executions.isEmpty());

    scripts->compiles = false;
    SetTextToAI("/A/Ai.app", "a");
    // When compiling fails, nothing executes.
    EXPECT_TRUE(scripts->executions.isEmpty());
}

} // namespace
