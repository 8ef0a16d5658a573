#include "illustrator/forIllustrator.h"

namespace forIllustrator {

bool IsScriptRunning = false;

void activateAiApp(const QString& appPath)
{
    Q_UNUSED(appPath);
    // TODO(pending): the Illustrator link issue brings the served Illustrator to the front.
}

bool IsSetCursorAI(const QString& appPath)
{
    Q_UNUSED(appPath);
    // TODO(pending): the Illustrator link issue asks Illustrator for its text selection.
    return false;
}

void SetTextToAI(const QString& appPath, const QString& text)
{
    Q_UNUSED(appPath);
    Q_UNUSED(text);
    // TODO(pending): the Illustrator link issue inserts the text at Illustrator's selection.
}

} // namespace forIllustrator
