#pragma once

#include <QString>

// Paste Plain Text: the clipboard's plain text, composed to NFC, inserted at Illustrator's text selection.
namespace PasteModule {

// Answers of the warning dialog.
enum Answer : qint64 { Confirm = 0, Cancel = 1, Paste = 2 };

// The whole action of the Paste Plain Text hotkey.
void RunPaste();

// The caution dialog about combining marks; waits for the answer.
qint64 ShowAlertHasCombiningCharacter();

// The fewest UTF-8 bytes the text can take once composed and with its line ends made carriage returns;
// counted without copying it.
qint64 leastBytesToSend(QStringView text);

// Every line end (CR LF, CR, LF) as a single carriage return.
QString toClassicLineEnds(QString text);

} // namespace PasteModule
