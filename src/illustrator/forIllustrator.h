#pragma once

#include <QString>

// The Illustrator link: activation, script runners and text exchange with the selection.
namespace forIllustrator {

// True while a script run is in progress.
extern bool IsScriptRunning;

// Brings the Illustrator at that bundle path to the front.
void activateAiApp(const QString& appPath);

// True when that Illustrator has a document with a text selection.
bool IsSetCursorAI(const QString& appPath);

// Puts the text in place of that Illustrator's text selection.
void SetTextToAI(const QString& appPath, const QString& text);

} // namespace forIllustrator
