// The real illustrator-standin on the stand-in desktop, driven as Kelbo drives it.
#include "support/StandinIllustratorFixture.h"

#include <QJsonArray>

namespace {

using kelbotest::kWait;
using kelbotest::quoted;
using kelbotest::tell;

using kelbotest::kInsertJs;
using kelbotest::kSelectionTest;

class IllustratorStandinTest : public kelbotest::StandinIllustratorFixture
{
protected:
    void TearDown() override
    {
        // The spy must exist before the base TearDown runs, or the termination signal emitted
        // during it would be missed.
        QSignalSpy terminated(&workspace, &Workspace::applicationTerminated);
        StandinIllustratorFixture::TearDown();
        KTRY_COMPARE_WITH_TIMEOUT(terminated.count(), 1, kWait);
    }

    // Compiles kSelectionTest addressed to the bundle, runs it, and gives back its boolean result.
    bool hasTextSelection() { return host.compile(tell(bundle, kSelectionTest))->execute().booleanValue(); }
};

} // namespace

TEST_F(IllustratorStandinTest, JoinsAsIllustratorAndFollowsActivation)
{
    const QList<RunningApp> apps = workspace.runningApplications();
    ASSERT_EQ(apps.size(), 2);
    EXPECT_EQ(apps.at(1).bundleId, "com.adobe.illustrator");
    EXPECT_EQ(apps.at(1).bundlePath, bundle);
    // Three levels above the executable is the bundle.
    EXPECT_EQ(QDir::cleanPath(apps.at(1).executablePath + "/../../.."), bundle);

    standin.tell("deactivate");
    KTRY_VERIFY_WITH_TIMEOUT(workspace.frontApplication().isNull(), kWait);
    standin.tell("activate");
    KTRY_COMPARE_WITH_TIMEOUT(workspace.frontApplication().bundlePath, bundle, kWait);
    standin.tell("deactivate");
    KTRY_VERIFY_WITH_TIMEOUT(workspace.frontApplication().isNull(), kWait);

    // The activation script brings it back.
    auto activate = host.compile(tell(bundle, "activate"));
    ASSERT_TRUE(activate);
    EXPECT_TRUE(activate->execute().ok);
    KTRY_COMPARE_WITH_TIMEOUT(workspace.frontApplication().bundlePath, bundle, kWait);
    // Only the activation sent as a script is logged as an "activate" op. The activation sent
    // through tell() is not, so the count is 1.
    EXPECT_EQ(standin.log("op", "activate").size(), 1);
}

TEST_F(IllustratorStandinTest, RunsAScriptFileWhosePathHoldsQuotes)
{
    // quoted() below has to carry the quotes, apostrophe and backslash of this path into the
    // script source.
    const QString script = dir.filePath("Scripts \"new\"/it's \\ \"Hello\" ü.jsx");
    QDir().mkpath(QFileInfo(script).absolutePath());
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#target illustrator\nalert(\"hi from \" + app.selection.length);\n");
    f.close();

    auto run = host.compile(tell(bundle, "do javascript file " + quoted(script)));
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->execute().ok);
    const QList<QJsonObject> runs = standin.log("op", "doJavaScriptFile");
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.at(0).value("path").toString(), script);
    // The reply came after the run: its alert is logged already.
    const QList<QJsonObject> alerts = standin.log("event", "alert");
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.at(0).value("text").toString().startsWith("hi from "));
}

TEST_F(IllustratorStandinTest, SelectionTestAndInsertion)
{
    standin.tell("select none");
    KTRY_VERIFY_WITH_TIMEOUT(!hasTextSelection(), kWait);
    standin.tell("select 0 10"); // "Untitled-1"
    KTRY_VERIFY_WITH_TIMEOUT(hasTextSelection(), kWait);

    // The property's "ZZZ" is only a default. setProperty below replaces it before execute(),
    // which is why the argument logged is the test text and not "ZZZ".
    auto insert = host.compile(
        "property myText : \"ZZZ\"\n"
        + tell(bundle, "\n\t\tdo javascript \"" + kInsertJs + "\" with arguments {myText}\n\t\t"));
    ASSERT_TRUE(insert);
    const QString text = "He said \"hi\" \\ ü";
    ASSERT_TRUE(insert->setProperty("myText", text));
    EXPECT_TRUE(insert->execute().ok);
    const QList<QJsonObject> docs = standin.log("event", "document");
    ASSERT_EQ(docs.size(), 1);
    // "select 0 10" covered "Untitled-1", so the inserted text is followed directly by the
    // document's line break.
    EXPECT_TRUE(docs.at(0).value("text").toString().startsWith(text + "\n"))
        << docs.at(0).value("text").toString().toStdString();
    const QList<QJsonObject> runs = standin.log("op", "doJavaScript");
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.at(0).value("arguments").toArray(), QJsonArray { text });
}
