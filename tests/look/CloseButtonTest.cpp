/*
 * Checks CloseButton: it reads the appearance afresh at each enter, leave or press, shows the
 * normal picture on a press, and emits Action once on a left-button release, wherever the release
 * lands.
 */
#include "look/CloseButton.h"

#include "ControlFixture.h"
#include "look/PictureResources.h"

namespace {

class CloseButtonTest : public ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        button = new CloseButton(host.get());
        // Counts Action signals for the tests to compare.
        QObject::connect(button, &CloseButton::Action, [this] { ++actions; });
        showAt(button);
    }
    qint64 shown() const { return button->backdrop().cacheKey(); }

    CloseButton* button = nullptr;
    int actions = 0;
};

} // namespace

TEST_F(CloseButtonTest, PicturesFollowTheAppearanceAtEveryEvent)
{
    ASSERT_FALSE(CloseLight().isNull());
    EXPECT_EQ(shown(), CloseLight().cacheKey());
    enter(button);
    EXPECT_EQ(shown(), CloseLightOver().cacheKey());
    // Dark is set while hovered; the picture changes only at the next event, the leave.
    appearance().setDark(true);
    leave(button);
    EXPECT_EQ(shown(), CloseDark().cacheKey());
    enter(button);
    EXPECT_EQ(shown(), CloseDarkOver().cacheKey());
    appearance().setDark(false);
    // After the switch back to light, the press shows the light normal picture and not the over
    // one.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(9, 8));
    EXPECT_EQ(shown(), CloseLight().cacheKey());
}

TEST_F(CloseButtonTest, PressTakesTheHoverAwayAndReleaseDoesNotBringItBack)
{
    enter(button);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(9, 8));
    EXPECT_EQ(shown(), CloseLight().cacheKey());
    EXPECT_EQ(actions, 0);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(9, 8));
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(shown(), CloseLight().cacheKey());
}

TEST_F(CloseButtonTest, ActsOnReleaseEvenOutsideTheButton)
{
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(9, 8));
    // The pointer is dragged off the button before the release, which still counts as the action.
    QTest::mouseMove(host.get(), QPoint(100, 70));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(80, 50));
    EXPECT_EQ(actions, 1);
}

TEST_F(CloseButtonTest, HoveringAloneDoesNothing)
{
    enter(button);
    leave(button);
    enter(button);
    EXPECT_EQ(actions, 0);
    // A right click, like hovering, emits nothing.
    QTest::mouseClick(button, Qt::RightButton, {}, QPoint(9, 8));
    EXPECT_EQ(actions, 0);
}
