#include "texttools/PasteModule.h"

#include "app/App.h"
#include "common/General.h"
#include "common/Localized.h"
#include "common/MsgBox.h"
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

namespace {

// A combining mark, or a Hangul vowel or final consonant: composition may merge it into the character
// before it.
bool mayMergeIntoThePrevious(char32_t c)
{
    if ((c >= 0x1160 && c <= 0x11FF) || (c >= 0xD7B0 && c <= 0xD7FF))
        return true;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

// Told in front of Illustrator, where the key was pressed, which then gets the keys back.
void tellTextTooLarge()
{
    General::SetFrontMyself();
    MsgBox(Localized::kMessageTextTooLarge());
    forIllustrator::activateAiApp(App::instance().curentAppNativePath);
}

} // namespace

qint64 leastBytesToSend(QStringView text)
{
    // A composed character takes at least the UTF-8 bytes of the one it was composed on; what may merge
    // into the character before it counts nothing, and a CR LF goes as one carriage return.
    qint64 n = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            n += (c == u'\n' && i > 0 && text[i - 1] == u'\r') ? 0 : 1;
        } else if (QChar::isHighSurrogate(c) && i + 1 < size && text[i + 1].isLowSurrogate()) {
            n += mayMergeIntoThePrevious(QChar::surrogateToUcs4(c, text[i + 1].unicode())) ? 0 : 4;
            ++i;
        } else if (QChar::isSurrogate(c)) {
            n += 1;
        } else if (!mayMergeIntoThePrevious(c)) {
            n += c < 0x800 ? 2 : 3;
        }
    }
    return n;
}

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
    // Before the text is composed or copied: a text far too large cost seconds and several times its
    // size only to be dropped unsent.
    const qint64 most = forIllustrator::MaxTextBytesToAI();
    if (most >= 0 && leastBytesToSend(clipboard) > most) {
        tellTextTooLarge();
        return;
    }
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
    if (!forIllustrator::SetTextToAI(App::instance().curentAppNativePath, toClassicLineEnds(text)))
        tellTextTooLarge();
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
