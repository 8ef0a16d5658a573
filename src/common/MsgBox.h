#pragma once

#include <QString>
#include <functional>

// The simple modal message box: one text and an OK button; returns once the user has dismissed it.
void MsgBox(const QString& text);

// Who shows MsgBox texts. The default opens a modal QMessageBox; a replacement (an unattended run, a test)
// receives the text instead. Returns the previous presenter; an empty function restores the default.
using MsgBoxPresenter = std::function<void(const QString& text)>;
MsgBoxPresenter setMsgBoxPresenter(MsgBoxPresenter presenter);
