/*
 * Drives Illustrator through AppleScript built from templates, with the application's path filled
 * in. One script's boolean answer reports the selection test. Another script receives the text as
 * a property of the compiled script and inserts it. An empty path or empty text returns false
 * without running anything.
 */
#include "illustrator/AppleScriptTemplates.h"
#include "illustrator/forIllustrator.h"
#include "platform/Platform.h"
#include "platform/ScriptHost.h"

namespace forIllustrator {

bool IsSetCursorAI(const QString& appPath)
{
    if (appPath.isEmpty())
        return false;
    return makeRunAppleScriptResultBoolean(
        fillTemplate(kSelectionTestTemplate, { { kPlaceholderApp, appPath } }));
}

qint64 MaxTextBytesToAI()
{
    return Platform::scriptHost().maxPropertyTextBytes();
}

bool SetTextToAI(const QString& appPath, const QString& text)
{
    if (appPath.isEmpty() || text.isEmpty())
        return false;
    const QString source = fillTemplate(kInsertionTemplate, { { kPlaceholderApp, appPath } });
    std::unique_ptr<CompiledScript> script = Platform::scriptHost().compile(source);
    if (!script)
        return false;
    // The text travels as the property's value, never in the source; without it nothing is inserted.
    if (!script->setProperty(kInsertTextProperty, text))
        return false;
    // The script's own outcome is not read, so true means only that it compiled, took the property
    // and was run.
    script->execute();
    return true;
}

} // namespace forIllustrator
