#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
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

private:
    QTimer timer;
};

} // namespace kelbotest
