/*
 * Routes each message to the presenter kept in a function-local static. Only when that function is
 * empty does a modal OK-only QMessageBox open.
 */
#include "common/MsgBox.h"

#include <QMessageBox>

namespace {

MsgBoxPresenter& presenter()
{
    static MsgBoxPresenter current;
    return current;
}

} // namespace

void MsgBox(const QString& text)
{
    if (presenter()) {
        presenter()(text);
        return;
    }
    QMessageBox box;
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

MsgBoxPresenter setMsgBoxPresenter(MsgBoxPresenter next)
{
    return std::exchange(presenter(), std::move(next));
}
