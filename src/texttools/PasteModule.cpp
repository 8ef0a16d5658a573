#include "texttools/PasteModule.h"

#include "app/App.h"
#include "common/General.h"
#include "common/Localized.h"
#include "common/RegExMBSGeneral.h"
#include "illustrator/forIllustrator.h"
#include "texttools/SuperTextArea.h"
#include "texttools/TextSearchWindow.h"
#include "texttools/UnicodeNormalization.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace PasteModule {

QString toClassicLineEnds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return text;
}

void RunPaste()
{
    const QString appPath = App::instance().curentAppNativePath;
    if (!forIllustrator::IsSetCursorAI(appPath))
        return;
    const QString clipboard = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
    if (clipboard.isEmpty())
        return;
    QString text = UnicodeNormalization::NFC_Safety(clipboard);

    if (RegExMBSGeneral::RegExMBS_Match(text, QStringLiteral("[\\p{M}]"), false)) {
        switch (ShowAlertHasCombiningCharacter()) {
        case Confirm: {
            TextSearchWindow* window = TextSearchWindow::instance();
            window->TextArea1()->setPlainText(text);
            window->show();
            window->raise();
            window->activateWindow();
            General::SetFrontMyself();
            return;
        }
        case Paste:
            break;
        default:
            forIllustrator::activateAiApp(App::instance().curentAppNativePath);
            return;
        }
    }
    forIllustrator::SetTextToAI(App::instance().curentAppNativePath, toClassicLineEnds(text));
}

qint64 ShowAlertHasCombiningCharacter()
{
    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    QPushButton* confirm = box.addButton(Localized::kConfirm(), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    QPushButton* paste = box.addButton(Localized::kButtonPaste(), QMessageBox::ActionRole);
    confirm->setObjectName(QStringLiteral("Confirm"));
    cancel->setObjectName(QStringLiteral("Cancel"));
    paste->setObjectName(QStringLiteral("Paste"));
    box.setDefaultButton(confirm);
    box.setEscapeButton(cancel);
    box.setText(Localized::kMessageAboutToPaste());
    box.setInformativeText(Localized::kMessageCannotDisplay());
    box.setWindowModality(Qt::ApplicationModal);
    // In front of Illustrator, which is frontmost when the hotkey fires.
    General::SetFrontMyself();
    box.exec();
    if (box.clickedButton() == confirm)
        return Confirm;
    if (box.clickedButton() == paste)
        return Paste;
    return Cancel;
}

} // namespace PasteModule
