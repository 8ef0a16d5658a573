#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace kelbotest {

// Watches for the application's modal message box and presses its button with the given object name
// (an empty name dismisses it with its escape button), recording what the box showed.
class ModalAnswerer
{
public:
    explicit ModalAnswerer(const QString& buttonName)
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this, buttonName] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            ++shown;
            text = box->text();
            informativeText = box->informativeText();
            icon = box->icon();
            captions.clear();
            for (QAbstractButton* button : box->buttons())
                captions << button->text().remove(QLatin1Char('&'));
            defaultButton = box->defaultButton() ? box->defaultButton()->objectName() : QString();
            escapeButton = box->escapeButton() ? box->escapeButton()->objectName() : QString();
            auto* button
                = buttonName.isEmpty() ? box->escapeButton() : box->findChild<QAbstractButton*>(buttonName);
            if (button)
                button->click();
            else
                box->reject();
        });
        timer.start();
    }

    int shown = 0;
    QString text;
    QString informativeText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList captions;
    // The object names of the buttons that Return and Escape press.
    QString defaultButton;
    QString escapeButton;

private:
    QTimer timer;
};

} // namespace kelbotest
