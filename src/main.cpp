#include "app/App.h"
#include "platform/Platform.h"
#include "platform/linux/LinuxPlatform.h"

int main(int argc, char** argv)
{
    App app(argc, argv);
    LinuxPlatform::install();
    const int rc = app.exec();
    Platform::reset();
    return rc;
}
