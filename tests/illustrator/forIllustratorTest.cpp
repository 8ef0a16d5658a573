/*
 * Checks how running copies are found and addressed. Copies count by three bundle ids, matched
 * ignoring case. isMultiBootedApp defers an alert on every call that sees more than one copy.
 * setFrontAiApp and activateAiApp bring a copy forward, and the in-memory runners compile only
 * while a copy runs. The version readers answer from a bundle's Info.plist, or from the frontmost
 * copy when there is no bundle. Copies are registered through workspace, and scripts records what
 * is compiled and run.
 */
#include "DeferredCalls.h"
#include "LinkFixture.h"
#include "common/NekoCallback.h"
#include "illustrator/AppleScriptTemplates.h"

using namespace forIllustrator;

namespace {

using FindIllustrator = linktest::LinkFixture;

const QString kRelease = QStringLiteral("com.adobe.illustrator");
const QString kBeta = QStringLiteral("com.adobe.illustratorBeta");
const QString kPre = QStringLiteral("com.adobe.illustratorPreRelease");

// Wraps entries in a minimal XML plist dict, so each case lists only its own keys.
QByteArray infoPlist(const QByteArray& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries
        + "</dict></plist>\n";
}

// Only the exact three ids count, in any letter case. Longer ids that begin with one of them do
// not.
TEST_F(FindIllustrator, CountsTheThreeEditionsIgnoringCaseOnly)
{
    workspace->addApp("com.apple.finder", "/System/Finder.app");
    workspace->addApp("COM.ADOBE.ILLUSTRATOR", "/A/Ai.app");
    workspace->addApp("com.adobe.illustratorBeta", "/A/Beta.app");
    workspace->addApp("com.adobe.illustrator.helper", "/A/Helper.app");
    workspace->addApp("com.adobe.illustratorPreReleaseX", "/A/X.app");
    EXPECT_EQ(countBootedIllustratorApp(), 2);
    // IsLaunched compares whole bundle paths ignoring case, so a path missing its ".app" does not
    // match.
    EXPECT_TRUE(IsLaunched("/a/ai.APP"));
    EXPECT_FALSE(IsLaunched("/A/Helper.app"));
    EXPECT_FALSE(IsLaunched("/A/Ai"));
}

TEST_F(FindIllustrator, SeveralCopiesScheduleOneAlertPerCall)
{
    // The alert is reached by this name; a missing method would make the deferred call fail.
    EXPECT_TRUE(NekoCallback::HasMethod(&App::instance(), "ShowAlertMultiBooted", nullptr));

    linktest::DeferredCallCounter counter;
    workspace->addApp(kRelease, "/A/Ai.app");
    // With a single copy the answer is false and nothing is deferred.
    EXPECT_FALSE(isMultiBootedApp());
    EXPECT_EQ(counter.drain(), 0);

    workspace->addApp(kBeta, "/A/Beta.app");
    EXPECT_TRUE(isMultiBootedApp());
    EXPECT_EQ(counter.drain(), 1);
    EXPECT_TRUE(isMultiBootedApp());
    EXPECT_TRUE(isMultiBootedApp());
    // Deferred alerts are not merged, so two more calls defer two more.
    EXPECT_EQ(counter.drain(), 3);
}

TEST_F(FindIllustrator, SetFrontTriesTheEditionsInOrder)
{
    setFrontAiApp();
    // With no copy running, no activation is tried.
    EXPECT_TRUE(workspace->activationEvents.isEmpty()); // nothing runs

    workspace->addApp(kPre, "/A/Pre.app");
    setFrontAiApp();
    // The ids are tried in the order release, beta, pre-release, and trying stops at the first
    // that activates. Here only the pre-release copy runs, so all three are tried.
    EXPECT_EQ(workspace->activationEvents, (QStringList { kRelease, kBeta, kPre }));

    workspace->activationEvents.clear();
    workspace->addApp(kRelease, "/A/Ai.app");
    setFrontAiApp();
    // The release copy activates first, so trying stops there.
    EXPECT_EQ(workspace->activationEvents, QStringList { kRelease });
}

TEST_F(FindIllustrator, ActivateAddressesTheServedCopyByItsEscapedPath)
{
    const QString bundle = QStringLiteral("/Apps/Ai \"2025\" \\ \u00E9.app");
    activateAiApp(bundle);
    // Nothing compiles for a path that is not running.
    EXPECT_TRUE(scripts->compiled.isEmpty()); // none runs

    workspace->addApp(kBeta, bundle);
    activateAiApp(QString());
    EXPECT_TRUE(scripts->compiled.isEmpty());

    activateAiApp(bundle);
    ASSERT_EQ(scripts->executions.size(), 1);
    // Quotes and backslashes in the path are escaped, while non-ASCII characters stay as they are.
    EXPECT_EQ(scripts->executions[0].source,
              "tell application \"/Apps/Ai \\\"2025\\\" \\\\ \u00E9.app\"\n\ttry\n"
              "\t\tactivate\n\tend try\nend tell");
    // Activating by script does not also try the ids.
    EXPECT_TRUE(workspace->activationEvents.isEmpty());

    // A copy that does not run: the editions are tried instead of the path.
    activateAiApp("/Apps/Other.app");
    EXPECT_EQ(scripts->executions.size(), 1);
    // The release id fails and the beta id activates, so trying stops there.
    EXPECT_EQ(workspace->activationEvents, (QStringList { kRelease, kBeta }));
}

TEST_F(FindIllustrator, InMemoryRunners)
{
    EXPECT_FALSE(makeRunAppleScript("return true"));
    EXPECT_FALSE(makeRunAppleScriptResultBoolean("return true"));
    EXPECT_TRUE(scripts->compiled.isEmpty()); // nothing compiles while no Illustrator runs

    workspace->addApp(kRelease, "/A/Ai.app");
    // An empty source is refused before compiling.
    EXPECT_FALSE(makeRunAppleScript(QString()));
    EXPECT_TRUE(scripts->compiled.isEmpty());

    scripts->result = { false, "boom", QVariant() };
    EXPECT_TRUE(makeRunAppleScript("x")); // what the script did is not looked at
    // The boolean runner needs both a successful run and a true value.
    EXPECT_FALSE(makeRunAppleScriptResultBoolean("x"));
    scripts->result = { true, QString(), QVariant(true) };
    EXPECT_TRUE(makeRunAppleScriptResultBoolean("x"));
    scripts->result = { true, QString(), QVariant(false) };
    EXPECT_FALSE(makeRunAppleScriptResultBoolean("x"));

    scripts->compiles = false;
    EXPECT_FALSE(makeRunAppleScript("x"));
    EXPECT_FALSE(makeRunAppleScriptResultBoolean("x"));
}

TEST_F(FindIllustrator, VersionDataOfABundle)
{
    writeFile("Ai.app/Contents/Info.plist",
              infoPlist("<key>CFBundleVersion</key><string>29.0.1</string>"
                        "<key>AdobeBuildNumber</key><string>64</string>"
                        "<key>CFBundleDisplayName</key><string>Adobe Illustrator 2025</string>"));
    const FolderItem bundle(path("Ai.app"));
    // The major version is the number at the start of CFBundleVersion. The full version joins
    // CFBundleVersion and AdobeBuildNumber with a dot.
    EXPECT_EQ(CheckAIVersion(bundle), 29);
    EXPECT_EQ(CheckAIVersionFull(bundle), "29.0.1.64");
    EXPECT_EQ(CheckAIBundleDisplayName(bundle), "Adobe Illustrator 2025");
}

TEST_F(FindIllustrator, VersionTextsAndMajorVersions)
{
    struct Case {
        QByteArray entries;
        double major;
        QString full;
    };
    // A missing part becomes empty text, but the dot stays. Text that does not start with a digit
    // gives major 0. An array is joined with ", ". A value that is not a string gives no text.
    const QList<Case> cases = {
        { "<key>CFBundleVersion</key><string>27.5.0</string>", 27, "27.5.0." }, // no build number
        { "<key>AdobeBuildNumber</key><string>12</string>", 0, ".12" },
        { "", 0, "." },
        { "<key>CFBundleVersion</key><string>v29</string>", 0, "v29." },
        { "<key>CFBundleVersion</key><string>24.5</string>", 24, "24.5." },
        { "<key>CFBundleVersion</key><array><string>1</string><string>2</string></array>", 1, "1, 2." },
        { "<key>CFBundleVersion</key><integer>30</integer>", 0, "." }, // not a string: no text
    };
    for (const Case& c : cases) {
        writeFile("V.app/Contents/Info.plist", infoPlist(c.entries));
        const FolderItem bundle(path("V.app"));
        EXPECT_EQ(CheckAIVersion(bundle), c.major) << c.entries.constData();
        EXPECT_EQ(CheckAIVersionFull(bundle), c.full) << c.entries.constData();
    }
}

TEST_F(FindIllustrator, UnreadableOrMalformedInfoPlistAnswersNothing)
{
    // An empty, binary, non-dict or cut-off plist gives 0 and empty texts, with not even the full
    // version's dot.
    const QList<QByteArray> bad = { "", "bplist00garbage", "<plist><array/></plist>",
                                    "<plist><dict><key>CFBundleVersion</key><string>29" };
    for (const QByteArray& bytes : bad) {
        writeFile("Bad.app/Contents/Info.plist", bytes);
        const FolderItem bundle(path("Bad.app"));
        EXPECT_EQ(CheckAIVersion(bundle), 0) << bytes.constData();
        EXPECT_EQ(CheckAIVersionFull(bundle), "") << bytes.constData();
        EXPECT_EQ(CheckAIBundleDisplayName(bundle), "") << bytes.constData();
    }
    // An Info.plist that is a folder cannot be read.
    QDir().mkpath(path("Dir.app/Contents/Info.plist"));
    EXPECT_EQ(CheckAIVersion(FolderItem(path("Dir.app"))), 0);
    EXPECT_EQ(CheckAIBundleDisplayName(FolderItem(path("Dir.app"))), "");
}

TEST_F(FindIllustrator, WithoutABundleTheFrontIllustratorIsRead)
{
    writeFile("Front.app/Contents/Info.plist",
              infoPlist("<key>CFBundleVersion</key><string>28.1</string><key>AdobeBuildNumber</key>"
                        "<string>7</string><key>CFBundleDisplayName</key><string>Front</string>"));
    workspace->front = workspace->addApp(kBeta, path("Front.app"));
    // A null bundle falls back to the frontmost app, but only when its id is one of the three.
    EXPECT_EQ(CheckAIVersion(FolderItem()), 28);
    // Missing.app does not exist, so the front copy answers instead.
    EXPECT_EQ(CheckAIVersionFull(FolderItem(path("Missing.app"))), "28.1.7");
    EXPECT_EQ(CheckAIBundleDisplayName(FolderItem()), "Front");

    workspace->front = workspace->addApp("com.apple.finder", path("Front.app"));
    // A front app with another id gives nothing.
    EXPECT_EQ(CheckAIVersion(FolderItem()), 0);
    EXPECT_EQ(CheckAIVersionFull(FolderItem()), "");
    EXPECT_EQ(CheckAIBundleDisplayName(FolderItem()), "");

    // The front Illustrator's bundle has no Info.plist.
    workspace->front = workspace->addApp(kRelease, path("Empty.app"));
    // A front copy without an Info.plist gives an empty full version, not a lone dot.
    EXPECT_EQ(CheckAIVersionFull(FolderItem()), "");
}

} // namespace
