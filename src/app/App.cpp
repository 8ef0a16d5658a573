#include "app/App.h"

App::App(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

App::~App() = default;

App& App::instance()
{
    return *static_cast<App*>(QCoreApplication::instance());
}

void App::ShowAlertMultiBooted()
{
    // TODO(pending): the application shell issue shows the several-copies alert.
}

void App::setDockMenu()
{
    // TODO(pending): the Dock menu issue retitles its show/hide entry.
}
