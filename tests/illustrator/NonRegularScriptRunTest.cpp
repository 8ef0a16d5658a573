// A pipe, socket or device named like a script is no script: it has no kind, is no target file, and no runner
// hands it to Illustrator, the compiled runner or osascript, which would open it and wait for good. A regular
// script and a bundle still run.
#include "LinkFixture.h"
#include "support/NonRegularFiles.h"
#include "support/ScriptRunners.h"

using namespace forIllustrator;

namespace {

class NonRegularScriptRun : public linktest::LinkFixture
{
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        App::instance().curentAppNativePath
            = runIllustrator("com.adobe.illustrator", "Adobe Illustrator 2025.app").bundlePath;
    }
    bool nothingRan() const
    {
        return scripts->compiled.isEmpty() && scripts->executions.isEmpty() && scripts->fileRuns.isEmpty()
            && scripts->jxaRuns.isEmpty() && !IsScriptRunning;
    }
};

TEST_F(NonRegularScriptRun, NoKindNoTargetAndNoRun)
{
    int n = 0;
    for (const kelbotest::NonRegularFile& kind : kelbotest::kNonRegularFiles) {
        for (const char* ext : { "jsx", "applescript", "scpt", "app" }) {
            const QString p = path(QString("Scripts/odd%1.%2").arg(n++).arg(ext));
            SCOPED_TRACE(testing::Message() << kind.kind << " named " << p.toStdString());
            ASSERT_TRUE(kind.make(p));
            const FolderItem item(p);
            EXPECT_EQ(getKindAS(item), QString());
            EXPECT_FALSE(isTargetFile(item));
            for (const kelbotest::ScriptRunner& runner : kelbotest::kScriptRunners) {
                SCOPED_TRACE(runner.name);
                runner.run(item);
                EXPECT_TRUE(nothingRan());
            }
        }
    }

    // A regular script and a bundle beside them run as ever.
    const QString js = writeFile("Scripts/real.jsx", "alert(1)");
    writeFile("Scripts/Tool.scptd/Contents/Resources/Scripts/main.scpt", "FasdUAS");
    workspace->packages.insert(path("Scripts/Tool.scptd"));
    doJavascript(FolderItem(js));
    EXPECT_EQ(scripts->executions.size(), 1);
    EXPECT_EQ(getKindAS(FolderItem(path("Scripts/Tool.scptd"))), "AS");
    doAppleScript(FolderItem(path("Scripts/Tool.scptd")));
    EXPECT_EQ(scripts->fileRuns.size(), 1);
}

} // namespace
