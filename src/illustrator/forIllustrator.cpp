/*
 * Finds running Illustrator processes by bundle identifier, brings one to the front, runs
 * AppleScript text and reads version data from an Illustrator Info.plist. The runners and
 * activators count running Illustrators afresh and do nothing when there are none. Version data
 * goes from a bundle through findInfoPlist, which falls back to the front application, then
 * readInfoPlist. CheckAIVersions builds all three values from that one reading. IsScriptRunning is
 * the state shared with the script runners.
 */
#include "illustrator/forIllustrator.h"

#include "app/App.h"
#include "common/General.h"
#include "common/MainThreadExecutor.h"
#include "illustrator/AppleScriptTemplates.h"
#include "platform/Platform.h"
#include "platform/PropertyList.h"
#include "platform/ScriptHost.h"
#include "platform/Workspace.h"

#include <QRegularExpression>
#include <cmath>

namespace forIllustrator {

// Set and cleared by ScriptRunningScope, which the script runners create around each run.
bool IsScriptRunning = false;

namespace {

const QString kInfoPlistKeyVersion = QStringLiteral("CFBundleVersion");
const QString kInfoPlistKeyBuild = QStringLiteral("AdobeBuildNumber");
const QString kInfoPlistKeyDisplayName = QStringLiteral("CFBundleDisplayName");

FolderItem infoPlistOf(const FolderItem& bundle)
{
    return bundle.Child(QStringLiteral("Contents")).Child(QStringLiteral("Info.plist"));
}

// The Info.plist of the bundle, or of the front Illustrator when the bundle is none or missing;
// none when there is no such file.
FolderItem findInfoPlist(const FolderItem& bundle)
{
    FolderItem plist;
    // A bundle that is given but no longer exists falls back to the front application, as an
    // absent one does.
    if (!bundle.isNull() && bundle.Exists()) {
        plist = infoPlistOf(bundle);
    } else {
        const RunningApp front = Platform::workspace().frontApplication();
        // Only a front Illustrator with a known bundle path is used; any other front application
        // leaves no plist.
        if (isIllustratorBundleId(front.bundleId) && !front.bundlePath.isEmpty())
            plist = infoPlistOf(FolderItem(front.bundlePath));
    }
    // The path is built whether or not the file is there, so existence is checked here.
    if (plist.isNull() || !plist.Exists())
        return {};
    return plist;
}

// The top dictionary of an Info.plist; none when the file cannot be read or is no property list.
std::optional<QVariantMap> readInfoPlist(const FolderItem& plist)
{
    if (plist.isNull())
        return std::nullopt;
    return PropertyList::readFile(plist.NativePath());
}

// The text of one key; empty for a missing key and for a file that cannot be read or parsed.
QString readInfoPlistKey(const FolderItem& plist, const QString& key)
{
    const std::optional<QVariantMap> dict = readInfoPlist(plist);
    return dict ? General::CFObjectMBStoString(dict->value(key)) : QString();
}

// The whole number a version text begins with, as a number reader takes it; 0 when it begins with none.
double majorVersion(const QString& version)
{
    if (version.isEmpty())
        return 0;
    // Takes the longest number the text starts with, including sign, fraction and exponent.
    // "26.0.1" matches "26.0" and gives 26, "1e2b" gives 100, ".5" gives 0, and "-3.5" gives -4
    // after flooring.
    static const QRegularExpression leadingNumber(
        QStringLiteral("^\\s*[+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = leadingNumber.match(version);
    if (!match.hasMatch())
        return 0;
    const double value = match.captured().trimmed().toDouble();
    // A value that is not finite counts as no version.
    return std::isfinite(value) ? std::floor(value) : 0;
}

} // namespace

bool isIllustratorBundleId(const QString& bundleId)
{
    for (const QString& id : kIllustratorBundleIds) {
        if (bundleId.compare(id, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

qint64 countBootedIllustratorApp()
{
    qint64 count = 0;
    for (const RunningApp& app : Platform::workspace().runningApplications()) {
        if (isIllustratorBundleId(app.bundleId))
            ++count;
    }
    return count;
}

bool IsLaunched(const QString& path)
{
    for (const RunningApp& app : Platform::workspace().runningApplications()) {
        // Paths must match character for character apart from letter case, with no other
        // normalising.
        if (isIllustratorBundleId(app.bundleId) && app.bundlePath.compare(path, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void setFrontAiApp()
{
    if (countBootedIllustratorApp() == 0)
        return;
    for (const QString& id : kIllustratorBundleIds) {
        // The release edition is tried first, and the loop stops at the first edition that takes
        // the event.
        if (Platform::workspace().sendActivationEvent(id))
            return;
    }
}

void activateAiApp(const QString& appPath)
{
    if (appPath.isEmpty())
        return;
    if (countBootedIllustratorApp() == 0)
        return;
    // A running copy at that path is activated by the filled activate template; otherwise
    // whichever edition takes the activation event is.
    if (IsLaunched(appPath))
        makeRunAppleScript(fillTemplate(kActivateTemplate, { { kPlaceholderApp, appPath } }));
    else
        setFrontAiApp();
}

bool isMultiBootedApp()
{
    if (countBootedIllustratorApp() < 2)
        return false;
    try {
        // The alert is only scheduled here, not shown. The caller gets true at once, and
        // doAppleScript and doJXA stop without running.
        MainThreadExecutor::Execute(std::make_shared<NekoCallback>(
            &App::instance(), QStringLiteral("ShowAlertMultiBooted"), nullptr, true));
    } catch (const KelboError&) {
        // A deferred call that cannot be made ends silently, like one that fails when it runs.
    }
    return true;
}

bool makeRunAppleScript(const QString& source)
{
    if (source.isEmpty())
        return false;
    if (countBootedIllustratorApp() == 0)
        return false;
    std::unique_ptr<CompiledScript> script = Platform::scriptHost().compile(source);
    if (!script)
        return false;
    // Success means only that the script compiled and ran; its result is dropped.
    script->execute();
    return true;
}

bool makeRunAppleScriptResultBoolean(const QString& source)
{
    if (source.isEmpty() || countBootedIllustratorApp() == 0)
        return false;
    std::unique_ptr<CompiledScript> script = Platform::scriptHost().compile(source);
    if (!script)
        return false;
    return script->execute().booleanValue();
}

FolderItem ScriptsFolder(const FolderItem& app)
{
    if (app.isNull())
        return {};
    const FolderItem presets = app.Parent().Child(QStringLiteral("Presets.localized"));
    // Searched in this order beside the application, in its parent folder; the first folder that
    // exists wins.
    const FolderItem candidates[] = {
        presets.Child(QStringLiteral("Scripts.localized")),
        presets.Child(QStringLiteral("ja_JP")).Child(QStringLiteral("スクリプト")),
        presets.Child(QStringLiteral("en_US")).Child(QStringLiteral("Scripts")),
    };
    for (const FolderItem& c : candidates)
        if (c.Exists())
            return c;
    return {};
}

double CheckAIVersion(const FolderItem& bundle)
{
    // Each of these three getters reads and parses the Info.plist again; a caller needing more
    // than one value should use CheckAIVersions.
    return CheckAIVersions(bundle).major;
}

QString CheckAIVersionFull(const FolderItem& bundle)
{
    return CheckAIVersions(bundle).full;
}

QString CheckAIBundleDisplayName(const FolderItem& bundle)
{
    return CheckAIVersions(bundle).displayName;
}

AIVersion CheckAIVersions(const FolderItem& bundle)
{
    // An Info.plist that cannot be read has no version at all, not an empty one.
    const std::optional<QVariantMap> dict = readInfoPlist(findInfoPlist(bundle));
    if (!dict)
        return {};
    const QString version = General::CFObjectMBStoString(dict->value(kInfoPlistKeyVersion));
    return { majorVersion(version),
             version + QLatin1Char('.') + General::CFObjectMBStoString(dict->value(kInfoPlistKeyBuild)),
             General::CFObjectMBStoString(dict->value(kInfoPlistKeyDisplayName)) };
}

double GetVersionInPlist(const FolderItem& plist)
{
    // Unlike CheckAIVersion, this reads only the given file, with no front-application fallback.
    return majorVersion(GetBundleVersion(plist));
}

QString GetBundleVersion(const FolderItem& plist)
{
    return readInfoPlistKey(plist, kInfoPlistKeyVersion);
}

QString GetBuildNumber(const FolderItem& plist)
{
    return readInfoPlistKey(plist, kInfoPlistKeyBuild);
}

QString GetBundleDisplayName(const FolderItem& plist)
{
    return readInfoPlistKey(plist, kInfoPlistKeyDisplayName);
}

} // namespace forIllustrator
