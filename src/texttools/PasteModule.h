#pragma once

#include <QString>
#include <functional>

// Paste Plain Text: the clipboard's plain text, composed to NFC, inserted at Illustrator's text selection.
namespace PasteModule {

// Answers of the warning dialog.
enum Answer : qint64 { Confirm = 0, Cancel = 1, Paste = 2 };

// The calls into the Illustrator link that the text tools make; they default to forIllustrator's.
struct IllustratorCalls {
    std::function<bool(const QString& appPath)> IsSetCursorAI;
    std::function<void(const QString& appPath, const QString& text)> SetTextToAI;
    std::function<void(const QString& appPath)> activateAiApp;
};
IllustratorCalls& illustrator();

// The whole action of the Paste Plain Text hotkey.
void RunPaste();

// The caution dialog about combining marks; waits for the answer.
qint64 ShowAlertHasCombiningCharacter();

// Every line end (CR LF, CR, LF) as a single carriage return.
QString toClassicLineEnds(QString text);

} // namespace PasteModule
