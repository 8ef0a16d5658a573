// The floor: an empty Qt Widgets program with one hidden window, up to its first idle event loop.
#include "IdleMark.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    QTimer::singleShot(0, &app, [&app] {
        QTimer::singleShot(0, &app, [] {
            markIdle();
            QCoreApplication::exit(0);
        });
    });
    return app.exec();
}
