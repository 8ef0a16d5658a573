/*
 * Classifies script files and runs them in Illustrator. getKindAS tells AppleScript from
 * JavaScript for Automation by extension and by the first two bytes of the file, or of main.scpt
 * inside a script bundle or applet. isTargetFile builds on it to decide what may be listed.
 * doJavascript goes through the JavaScript template, doAppleScript through the compiled runner
 * with a JavaScript for Automation fallback, and doJXA runs the file directly, each holding a
 * ScriptRunningScope for the whole run.
 */
#include "app/App.h"
#include "common/General.h"
#include "illustrator/AppleScriptTemplates.h"
#include "illustrator/forIllustrator.h"
#include "platform/Desktop.h"
#include "platform/Platform.h"
#include "platform/RegularFile.h"
#include "platform/ScriptHost.h"

#include <QDir>
#include <QFileInfo>

namespace forIllustrator {

namespace {

const QString kKindAS = QStringLiteral("AS");
const QString kKindJXA = QStringLiteral("JXA");
const QString kRunnerFileName = QStringLiteral("runAppleScript.scpt");

// The text after the last "." — the whole text when it has none.
QString extensionOf(const QString& text)
{
    return text.section(QLatin1Char('.'), -1);
}

bool extensionIs(const QString& extension, std::initializer_list<const char*> candidates)
{
    for (const char* candidate : candidates) {
        if (extension.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The compiled script's signature: "Fa" (AppleScript) or "Js" (JavaScript for Automation).
QString kindFromSignature(const FolderItem& item)
{
    // Only a regular file has a signature.
    const std::optional<QByteArray> head = RegularFile::readHead(item.NativePath(), 2);
    if (!head || head->size() < 2)
        return {};
    const QByteArray hex = head->toHex().toUpper();
    // The uppercase hex of the two bytes is compared with the two signatures named above; anything
    // else has no kind.
    if (hex == "4A73")
        return kKindJXA;
    if (hex == "4661")
        return kKindAS;
    return {};
}

} // namespace

QString getKindAS(const FolderItem& file)
{
    if (file.isNull() || isNoScript(file))
        return {};
    const QString extension = extensionOf(file.Name());
    // A text AppleScript is known by its extension alone, without reading the file.
    if (extensionIs(extension, { "applescript" }))
        return kKindAS;
    FolderItem toRead = file;
    // A script bundle or applet keeps its compiled script at Contents/Resources/Scripts/main.scpt,
    // which is read instead. A file with those extensions that is no package is read itself.
    if (extensionIs(extension, { "scptd", "app" }) && file.IsPackage()) {
        toRead = file.Child(QStringLiteral("Contents"))
                     .Child(QStringLiteral("Resources"))
                     .Child(QStringLiteral("Scripts"))
                     .Child(QStringLiteral("main.scpt"));
        if (toRead.isNull() || !toRead.Exists())
            return {};
    }
    return kindFromSignature(toRead);
}

bool isScriptItem(const FolderItem& item)
{
    // QFileInfo::isFile follows symbolic links, so a link to a regular file passes.
    return !item.isNull() && (QFileInfo(item.NativePath()).isFile() || item.IsPackage());
}

bool isNoScript(const FolderItem& item)
{
    return item.Exists() && !isScriptItem(item);
}

bool isTargetFile(const FolderItem& file)
{
    if (file.isNull() || !file.Exists() || !isScriptItem(file))
        return false;
    if (General::IsInTrash(file))
        return false;
    if (file.Alias())
        return false;
    const QString extension = extensionOf(file.NativePath());
    // JavaScript files are accepted by extension alone, AppleScript ones only when a kind is
    // found. A .scpt with the JavaScript for Automation signature therefore also passes.
    if (extensionIs(extension, { "js", "jsx", "jsxbin" }))
        return true;
    if (extensionIs(extension, { "scpt", "scptd", "applescript", "app" })) {
        const QString kind = getKindAS(file);
        return kind == kKindAS || kind == kKindJXA;
    }
    return false;
}

void runJavaScript_AI(const QString& appPath, const QString& scriptPath)
{
    if (appPath.isEmpty() || scriptPath.isEmpty())
        return;
    const QString source = fillTemplate(kJavaScriptTemplate,
                                        { { kPlaceholderApp, appPath }, { kPlaceholderFile, scriptPath } });
    // Declared before the run so the flag stays set while makeRunAppleScript blocks, and is
    // cleared when the function returns.
    ScriptRunningScope running;
    makeRunAppleScript(source);
}

void doJavascript(const FolderItem& file)
{
    if (isNoScript(file))
        return;
    // An empty current application path makes runJavaScript_AI return without running.
    runJavaScript_AI(App::instance().curentAppNativePath, file.NativePath());
}

void doAppleScript(const FolderItem& file)
{
    if (isNoScript(file))
        return;
    if (countBootedIllustratorApp() == 0)
        return;
    if (isMultiBootedApp())
        return;
    ScriptRunningScope running;
    const QString answer = runAppleScript({ file.NativePath() });
    // Only the runner's "Not AS" answer, letter case ignored, sends the file on to be run as
    // JavaScript for Automation; any other answer ends the run.
    if (answer.compare(kNotAS, Qt::CaseInsensitive) != 0)
        return;
    Platform::scriptHost().runJavaScriptForAutomation(file.NativePath());
}

void doJXA(const FolderItem& file)
{
    if (isNoScript(file))
        return;
    if (countBootedIllustratorApp() == 0)
        return;
    if (isMultiBootedApp())
        return;
    ScriptRunningScope running;
    Platform::scriptHost().runJavaScriptForAutomation(file.NativePath());
}

QString runAppleScript(const QStringList& params)
{
    const QString runner = QDir(Platform::desktop().resourcesFolder()).filePath(kRunnerFileName);
    // Sets no ScriptRunningScope itself; doAppleScript holds one around it.
    return Platform::scriptHost().runCompiledScriptFile(runner, params);
}

} // namespace forIllustrator
