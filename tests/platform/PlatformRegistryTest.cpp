/*
 * Checks that installFakePlatform puts fresh ports behind Platform's accessors and that the fake
 * appearance signals only real changes.
 */
#include "platform/Appearance.h"
#include "platform/Platform.h"
#include "platform/Workspace.h"
#include "support/FakeAppearance.h"
#include "support/FakePlatform.h"
#include "support/FakeWorkspace.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace kelbotest;

TEST(PlatformRegistry, InstallReplacesThePort)
{
    installFakePlatform();
    auto& first = static_cast<FakeWorkspace&>(Platform::workspace());
    first.packages << "/a.app";
    EXPECT_TRUE(Platform::workspace().isPackage("/a.app"));
    // A second install drops the first workspace's packages, so tests that each install start
    // clean.
    installFakePlatform();
    EXPECT_FALSE(Platform::workspace().isPackage("/a.app"));
}

TEST(PlatformRegistry, AppearanceChangeIsSignalledOnce)
{
    installFakePlatform();
    auto& look = static_cast<FakeAppearance&>(Platform::appearance());
    QSignalSpy spy(&look, &Appearance::changed);
    look.setDark(true);
    // This call changes nothing, so it emits nothing.
    look.setDark(true);
    EXPECT_TRUE(Platform::appearance().isDark());
    EXPECT_EQ(spy.count(), 1);
}
