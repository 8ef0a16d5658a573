#include "app/App.h"
#include "app/ChangeLogProcess.h"
#include "support/TestEnv.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Each test process gets its own home, so nothing touches the developer's real settings.
    QTemporaryDir home;
    kelbotest::prepareEnvironment(home.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    // Tests open the change-log window in their own process, as its helper does.
    ChangeLogProcess::prepareToolkit();
    App app(argc, argv);
    return RUN_ALL_TESTS();
}
