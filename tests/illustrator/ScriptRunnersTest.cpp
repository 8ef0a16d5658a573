/*
 * Checks how a script's kind is found, which files count as run targets, and how the JavaScript,
 * AppleScript and JXA runners hand their work to the fixture's scripts object and treat the
 * IsScriptRunning flag. Each test lays out files through writeFile and path. It then calls a
 * runner and checks what scripts recorded in executions, compiled, fileRuns and jxaRuns. SetUp
 * registers one running copy and makes it the current app path, so by default exactly one copy
 * runs and it is the served one.
 */
#include "DeferredCalls.h"
#include "LinkFixture.h"
#include "platform/Desktop.h"

#include <QDir>

using namespace forIllustrator;

namespace {

class ScriptRunners : public linktest::LinkFixture
{
protected:
    // The base SetUp runs first. Then one copy is registered as running and its bundle path
    // becomes the current path, so the runners go ahead unless a test adds or clears copies.
    void SetUp() override
    {
        LinkFixture::SetUp();
        served = runIllustrator("com.adobe.illustrator", "Adobe Illustrator 2025.app");
        App::instance().curentAppNativePath = served.bundlePath;
    }

    // doAppleScript is expected to pass this runner path as the first argument, ahead of the
    // script's own path.
    QString runnerPath() const
    {
        return QDir(Platform::desktop().resourcesFolder()).filePath("runAppleScript.scpt");
    }

    RunningApp served;
};

TEST_F(ScriptRunners, KindsFromExtensionAndFirstBytes)
{
    struct Case {
        QString name;
        QByteArray bytes;
        QString kind;
    };
    // The cases show the rule. A name ending in .applescript, in any case, is AS without reading.
    // For any other name the first bytes decide: "Fa" gives AS, "JsOsa" gives JXA, and anything
    // else, including fewer than two bytes, gives an empty kind.
    const QList<Case> cases = {
        { "a.applescript", "", "AS" }, // told by the extension, nothing read
        { "applescript", "xx", "AS" }, // no dot: the whole name is the extension
        { "b.APPLESCRIPT", "", "AS" },
        { "c.scpt", "FasdUAS 1.101.10", "AS" },
        { "d.SCPT", "JsOsaDAS1.001.00", "JXA" },
        { "e.scpt", "fasd", "" }, // hex compared ignoring case: 66 61 is not 46 61
        { "f.scpt", "F", "" }, // one byte
        { "g.scpt", "", "" }, // empty
        { "h.scpt", "PK\x03\x04", "" },
        { "i.txt", "Fa", "AS" }, // any other extension: the bytes decide
        { "j.scptd", "JsOsa", "JXA" }, // not a bundle: the item itself
    };
    // Each case writes its own file before the kind is read back, and the streamed name tells
    // which case failed.
    for (const Case& c : cases) {
        writeFile(c.name, c.bytes);
        EXPECT_EQ(getKindAS(FolderItem(path(c.name))), c.kind) << qPrintable(c.name);
    }
}

TEST_F(ScriptRunners, KindsOfBundlesComeFromMainScpt)
{
    // A bundle's kind comes from the first bytes of Contents/Resources/Scripts/main.scpt inside
    // it.
    writeFile("Tool.scptd/Contents/Resources/Scripts/main.scpt", "JsOsaDAS");
    writeFile("Applet.app/Contents/Resources/Scripts/main.scpt", "FasdUAS");
    QDir().mkpath(path("Plain.app/Contents/MacOS"));
    QDir().mkpath(path("NotBundle.scpt"));
    // Only folders listed in workspace->packages count as bundles, so NotBundle.scpt and
    // Folder.app are read as plain folders.
    workspace->packages = { path("Tool.scptd"), path("Applet.app"), path("Plain.app") };

    EXPECT_EQ(getKindAS(FolderItem(path("Tool.scptd"))), "JXA");
    EXPECT_EQ(getKindAS(FolderItem(path("Applet.app"))), "AS");
    // A bundle without main.scpt has no kind.
    EXPECT_EQ(getKindAS(FolderItem(path("Plain.app"))), "");
    // Folders that are no bundle cannot be read: no kind.
    EXPECT_EQ(getKindAS(FolderItem(path("NotBundle.scpt"))), "");
    QDir().mkpath(path("Folder.app"));
    EXPECT_EQ(getKindAS(FolderItem(path("Folder.app"))), "");
    // A missing item gives an empty kind too.
    EXPECT_EQ(getKindAS(FolderItem(path("missing.scpt"))), "");
}

TEST_F(ScriptRunners, TargetFiles)
{
    writeFile("a.jsx", "alert(1)");
    writeFile("b.JSXBIN", "");
    writeFile("c.js", "");
    writeFile("d.scpt", "FasdUAS");
    writeFile("e.scpt", "JsOsaDAS");
    writeFile("f.scpt", "garbage");
    writeFile("g.applescript", "");
    writeFile("h.txt", "Fa");
    writeFile("dotted.folder/noext", "Fa");
    writeFile(".Trash/t.jsx", "");
    writeFile("sub/.trashes/501/t.jsx", "");
    writeFile("Plain.app/Contents/MacOS/x", "");
    workspace->packages = { path("Plain.app") };
    // link.jsx points at a real .jsx and is still expected to be refused.
    QFile::link(path("a.jsx"), path("link.jsx"));

    // Targets are .jsx, .jsxbin and .js names in any case, .applescript names, and .scpt files
    // whose bytes give a kind. Items inside trash folders, links, missing items, bundles and other
    // extensions are not targets, even h.txt whose bytes read as AS.
    const QList<QPair<QString, bool>> cases = {
        { "a.jsx", true },
        { "b.JSXBIN", true },
        { "c.js", true },
        { "d.scpt", true },
        { "e.scpt", true },
        { "f.scpt", false },
        { "g.applescript", true },
        { "h.txt", false },
        { "dotted.folder/noext", false },
        { ".Trash/t.jsx", false },
        { "sub/.trashes/501/t.jsx", false },
        { "link.jsx", false },
        { "missing.jsx", false },
        { "Plain.app", false },
    };
    for (const auto& [name, target] : cases)
        EXPECT_EQ(isTargetFile(FolderItem(path(name))), target) << qPrintable(name);
    // A null item is never a target.
    EXPECT_FALSE(isTargetFile(FolderItem()));
}

TEST_F(ScriptRunners, JavaScriptRunsInTheServedCopyWithEscapedPaths)
{
    const QString script = writeFile("odd \"name\" \\ \u00FC.jsx", "alert(1)");
    QString escaped = script;
    // Backslashes are doubled before quotes are escaped; the other order would double the
    // backslash added in front of each quote. For example a"b\c becomes a\"b\\c.
    escaped.replace("\\", "\\\\").replace("\"", "\\\"");
    doJavascript(FolderItem(script));
    ASSERT_EQ(scripts->executions.size(), 1);
    // The tell block names the served copy by its bundle path.
    EXPECT_EQ(scripts->executions[0].source,
              "tell application \"" + served.bundlePath + "\"\n\ttry\n\t\tdo javascript file \"" + escaped
                  + "\"\n\tend try\nend tell");
    // The flag is set while the script executes and cleared once doJavascript returns.
    EXPECT_TRUE(scripts->executions[0].scriptRunning);
    EXPECT_FALSE(IsScriptRunning);
}

// doJavascript runs even while two copies run and defers no alert. It stops only when there is no
// current path or no running copy.
TEST_F(ScriptRunners, JavaScriptRunsWhateverTheNumberOfCopiesButNeedsOne)
{
    const QString script = writeFile("a.jsx", "");
    runIllustrator("com.adobe.illustratorBeta", "Beta.app");
    linktest::DeferredCallCounter counter;
    doJavascript(FolderItem(script));
    EXPECT_EQ(scripts->executions.size(), 1);
    EXPECT_EQ(counter.drain(), 0);

    App::instance().curentAppNativePath.clear();
    doJavascript(FolderItem(script));
    // The count is still the one from the first run, so no current path means nothing new is
    // compiled.
    EXPECT_EQ(scripts->compiled.size(), 1);

    App::instance().curentAppNativePath = served.bundlePath;
    workspace->apps.clear();
    doJavascript(FolderItem(script));
    // With no running copies it also stops before compiling.
    EXPECT_EQ(scripts->compiled.size(), 1);
    EXPECT_FALSE(IsScriptRunning);
}

TEST_F(ScriptRunners, AppleScriptGoesThroughTheRunnerThenOsascriptForNotAS)
{
    const QString script = writeFile("x.scpt", "FasdUAS");
    scripts->fileAnswer = "done";
    // Any answer from the runner other than "not as" ends the run there.
    doAppleScript(FolderItem(script));
    ASSERT_EQ(scripts->fileRuns.size(), 1);
    // The runner receives its own path, then the script's path.
    EXPECT_EQ(scripts->fileRuns[0], (QStringList { runnerPath(), script }));
    EXPECT_EQ(scripts->fileRunScriptRunning, QList<bool> { true });
    EXPECT_TRUE(scripts->jxaRuns.isEmpty());

    scripts->fileAnswer = "not as"; // compared ignoring case
    // "not as", in any letter case, makes the file run again through the JXA runner.
    doAppleScript(FolderItem(script));
    EXPECT_EQ(scripts->jxaRuns, QStringList { script });
    EXPECT_FALSE(IsScriptRunning);

    doJXA(FolderItem(script));
    EXPECT_EQ(scripts->fileRuns.size(), 2); // the runner is not asked first
    EXPECT_EQ(scripts->jxaRuns, (QStringList { script, script }));
    EXPECT_FALSE(IsScriptRunning);
}

// Both need exactly one running copy. Two copies or none refuse the run, and each refusal defers
// one call.
TEST_F(ScriptRunners, AppleScriptAndJxaRefuseWithoutExactlyOneCopy)
{
    const QString script = writeFile("x.scpt", "FasdUAS");
    linktest::DeferredCallCounter counter;
    runIllustrator("com.adobe.illustratorPreRelease", "Pre.app");
    doAppleScript(FolderItem(script));
    doJXA(FolderItem(script));
    EXPECT_TRUE(scripts->fileRuns.isEmpty());
    EXPECT_TRUE(scripts->jxaRuns.isEmpty());
    EXPECT_EQ(counter.drain(), 2);

    workspace->apps.clear();
    IsScriptRunning = true; // a refused run leaves the flag alone
    doAppleScript(FolderItem(script));
    doJXA(FolderItem(script));
    EXPECT_TRUE(scripts->fileRuns.isEmpty());
    EXPECT_TRUE(scripts->jxaRuns.isEmpty());
    EXPECT_TRUE(IsScriptRunning);
    EXPECT_EQ(counter.drain(), 2);
}

// When the platform call throws, the exception reaches the caller and the running flag is still
// reset, for all three entry points.
TEST_F(ScriptRunners, RunningFlagIsClearedWhenARunThrows)
{
    const QString script = writeFile("x.scpt", "FasdUAS");
    scripts->onExecute = [] { throw std::runtime_error("platform failure"); };
    EXPECT_THROW(doAppleScript(FolderItem(script)), std::runtime_error);
    EXPECT_FALSE(IsScriptRunning);
    EXPECT_THROW(doJXA(FolderItem(script)), std::runtime_error);
    EXPECT_FALSE(IsScriptRunning);
    EXPECT_THROW(runJavaScript_AI(served.bundlePath, script), std::runtime_error);
    EXPECT_FALSE(IsScriptRunning);
}

} // namespace
