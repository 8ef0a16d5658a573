#pragma once

#include "common/FolderItem.h"

#include <QString>
#include <QStringList>

// The Illustrator link: finding, activating and versioning Illustrator, script kinds and runners, and
// text exchange with Illustrator's selection. Everything runs on the main thread; script runs block it.
namespace forIllustrator {

// The editions, in the order they are tried.
inline const QStringList kIllustratorBundleIds
    = { QStringLiteral("com.adobe.illustrator"), QStringLiteral("com.adobe.illustratorBeta"),
        QStringLiteral("com.adobe.illustratorPreRelease") };

// Answered by the compiled runner for a file that is not an AppleScript.
inline const QString kNotAS = QStringLiteral("Not AS");

// True while a script run is in progress; the application-switch watcher ignores notifications then.
extern bool IsScriptRunning;

// Sets IsScriptRunning for its lifetime and clears it on every way out.
class ScriptRunningScope
{
public:
    ScriptRunningScope() { IsScriptRunning = true; }
    ~ScriptRunningScope() { IsScriptRunning = false; }
    ScriptRunningScope(const ScriptRunningScope&) = delete;
    ScriptRunningScope& operator=(const ScriptRunningScope&) = delete;
};

// --- Finding, activating and versioning ---

// One of the three editions' bundle identifiers, letter case ignored.
bool isIllustratorBundleId(const QString& bundleId);

// Number of running Illustrator processes, asked anew on every call.
qint64 countBootedIllustratorApp();

// True when a running Illustrator has its bundle at this path (letter case ignored).
bool IsLaunched(const QString& path);

// Sends the activation event to the release, beta, prerelease edition, whichever takes it first.
void setFrontAiApp();

// Brings the Illustrator whose bundle is at this path to the front, or else any running Illustrator.
void activateAiApp(const QString& appPath);

// True when two or more copies run; then schedules the several-copies alert on the main loop.
bool isMultiBootedApp();

// Compiles and executes the AppleScript text in memory; false when nothing ran.
bool makeRunAppleScript(const QString& source);

// Executes the AppleScript text in memory and answers its Boolean result; false on any error.
bool makeRunAppleScriptResultBoolean(const QString& source);

// Version data of an Illustrator bundle, or of the front Illustrator when the bundle is absent or
// none or missing: major version (0 when unknown), "version.build", display name.
double CheckAIVersion(const FolderItem& bundle);
QString CheckAIVersionFull(const FolderItem& bundle);
QString CheckAIBundleDisplayName(const FolderItem& bundle);
// The three at once, from one reading of the Info.plist: each reading of a large one takes its time.
struct AIVersion {
    double major = 0;
    QString full;
    QString displayName;
};
AIVersion CheckAIVersions(const FolderItem& bundle);

// The Scripts folder of an Illustrator installation, in the "Presets.localized" folder beside the
// application (a localized folder, or the language folder's); none when it has none.
FolderItem ScriptsFolder(const FolderItem& app);

// Readers of one Info.plist file; 0 or empty text when it is unreadable or not a property list.
double GetVersionInPlist(const FolderItem& plist);
QString GetBundleVersion(const FolderItem& plist);
QString GetBuildNumber(const FolderItem& plist);
QString GetBundleDisplayName(const FolderItem& plist);

// --- Script kinds and runners ---

// "AS", "JXA" or empty text, from the extension and the compiled script's first bytes.
QString getKindAS(const FolderItem& file);

// True for a file the panel may list and the shortcut window may accept.
bool isTargetFile(const FolderItem& file);

// True for what may be a script at all: a regular file (a link to one included) or a package such as a
// script bundle or an applet. Never a pipe, socket or device, which would block or feed a reader for good.
bool isScriptItem(const FolderItem& item);
// True for an item that is there but is no script item: a pipe, socket, device or plain folder, or a link to
// one or to nothing.
bool isNoScript(const FolderItem& item);

// The runners below return at once for an item that isNoScript; they never open it.

// Runs a JavaScript file in the served Illustrator.
void doJavascript(const FolderItem& file);

// Runs the JavaScript template for these paths.
void runJavaScript_AI(const QString& appPath, const QString& scriptPath);

// Runs an AppleScript file through the compiled runner, or through osascript when it is not one.
void doAppleScript(const FolderItem& file);

// Runs a JavaScript-for-Automation file with osascript.
void doJXA(const FolderItem& file);

// Runs the compiled runner "runAppleScript.scpt" of the Resources folder; answers its result text.
QString runAppleScript(const QStringList& params);

// --- Text exchange with the selection ---

// True when that Illustrator has a document with a text selection.
bool IsSetCursorAI(const QString& appPath);

// The most UTF-8 bytes a text for SetTextToAI can take; -1 when there is no such bound.
qint64 MaxTextBytesToAI();

// Puts the text in place of that Illustrator's text selection. False when nothing was sent: no path or
// text, or a text that the link to Illustrator cannot carry.
bool SetTextToAI(const QString& appPath, const QString& text);

} // namespace forIllustrator
