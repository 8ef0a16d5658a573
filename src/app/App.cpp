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
