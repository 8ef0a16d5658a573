/*
 * Checks AddRemoveButtons, a pair of buttons whose left half emits Add and right half emits
 * Remove. Event_Open runs once: it emits Open, then enables add and disables remove, whatever the
 * handler set. The release point alone decides which signal fires. pressedButton tracks the half
 * drawn pressed as the pointer moves: 1 for add, 2 for remove, 0 for none. Emitted signals are
 * recorded as letters in events.
 */
#include "look/AddRemoveButtons.h"

#include "ControlFixture.h"

#include <QImage>

namespace {

class AddRemoveButtonsTest : public ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        pair = new AddRemoveButtons(host.get());
        // At this size the halves split at x 18: 0 to 17 is add, 18 to 34 is remove.
        pair->resize(35, 18);
        QObject::connect(pair, &AddRemoveButtons::Add, [this] { events += 'A'; });
        QObject::connect(pair, &AddRemoveButtons::Remove, [this] { events += 'R'; });
    }
    void open(bool removeEnabled = true)
    {
        pair->Event_Open();
        // This must come after Event_Open, because opening resets remove to disabled.
        pair->setRemoveEnabled(removeEnabled);
        showAt(pair);
    }
    void click(QPoint press, QPoint release)
    {
        QTest::mousePress(pair, Qt::LeftButton, {}, press);
        QTest::mouseRelease(pair, Qt::LeftButton, {}, release);
    }
    // Mean lightness of the add half's face, where neither border nor glyph is drawn.
    int faceLightness()
    {
        const QImage image = pair->grab().toImage();
        return QColor(image.pixel(3, 14)).lightness();
    }

    AddRemoveButtons* pair = nullptr;
    QString events;
};

} // namespace

TEST_F(AddRemoveButtonsTest, OpeningEnablesAddOnlyWhateverTheOpenHandlerSet)
{
    QStringList order;
    // The handler's settings are overwritten once it returns.
    QObject::connect(pair, &AddRemoveButtons::Open, [&] {
        order << "open handler";
        pair->setAddEnabled(false);
        pair->setRemoveEnabled(true);
    });
    pair->Event_Open();
    EXPECT_EQ(order, QStringList { "open handler" });
    EXPECT_TRUE(pair->AddEnabled());
    EXPECT_FALSE(pair->RemoveEnabled());
    // A second Event_Open does nothing.
    pair->Event_Open();
    EXPECT_EQ(order.size(), 1) << "opens once";
}

TEST_F(AddRemoveButtonsTest, AControlNeverOpenedOpensWhenShown)
{
    // Showing a control that was never opened runs the open step, so the same defaults apply.
    showAt(pair);
    EXPECT_TRUE(pair->AddEnabled());
    EXPECT_FALSE(pair->RemoveEnabled());
}

TEST_F(AddRemoveButtonsTest, ReleasePositionDecides)
{
    open();
    struct Case {
        QPoint press, release;
        QString expected;
    };
    // Only the release point counts: a press on one half released on the other acts for the other.
    // A release acts only inside x 1 to 34 and y 1 to 17, so row 0 and column 0 count as outside.
    // After every release, no half shows pressed.
    const Case cases[] = {
        { { 9, 9 }, { 9, 9 }, "A" },   { { 17, 9 }, { 17, 9 }, "A" },  { { 18, 9 }, { 18, 9 }, "R" },
        { { 34, 9 }, { 34, 9 }, "R" }, { { 9, 9 }, { 25, 9 }, "R" },   { { 25, 9 }, { 9, 9 }, "A" },
        { { 9, 9 }, { 0, 9 }, "" },    { { 25, 9 }, { 35, 9 }, "" },   { { 9, 9 }, { 9, 0 }, "" },
        { { 9, 9 }, { 9, 18 }, "" },   { { 9, 9 }, { 9, -4 }, "" },    { { 25, 9 }, { 25, 30 }, "" },
        { { 9, 9 }, { 9, 1 }, "A" },   { { 25, 9 }, { 25, 17 }, "R" },
    };
    for (const Case& c : cases) {
        events.clear();
        click(c.press, c.release);
        EXPECT_EQ(events, c.expected) << "press " << c.press.x() << "," << c.press.y() << " release "
                                      << c.release.x() << "," << c.release.y();
        EXPECT_EQ(pair->pressedButton(), 0);
    }
}

TEST_F(AddRemoveButtonsTest, DisabledHalvesNeitherActNorShowPressed)
{
    open(false);
    // A disabled half ignores the press. It is never drawn pressed and emits nothing on release.
    QTest::mousePress(pair, Qt::LeftButton, {}, QPoint(25, 9));
    EXPECT_EQ(pair->pressedButton(), 0);
    QTest::mouseRelease(pair, Qt::LeftButton, {}, QPoint(25, 9));
    EXPECT_EQ(events, "");
    pair->setAddEnabled(false);
    click({ 9, 9 }, { 9, 9 });
    EXPECT_EQ(events, "");
    // With add disabled too, a press on the left edge shows nothing either.
    QTest::mousePress(pair, Qt::LeftButton, {}, QPoint(0, 9));
    EXPECT_EQ(pair->pressedButton(), 0);
    QTest::mouseRelease(pair, Qt::LeftButton, {}, QPoint(0, 9));
}

TEST_F(AddRemoveButtonsTest, DraggingMovesThePressedLook)
{
    open();
    QTest::mousePress(pair, Qt::LeftButton, {}, QPoint(9, 9));
    // The pressed look follows the pointer to the half under it, and goes when the pointer leaves
    // the control.
    EXPECT_EQ(pair->pressedButton(), 1);
    QTest::mouseMove(pair, QPoint(25, 9));
    EXPECT_EQ(pair->pressedButton(), 2);
    QTest::mouseMove(pair, QPoint(25, 40));
    EXPECT_EQ(pair->pressedButton(), 0);
    QTest::mouseMove(pair, QPoint(9, 9));
    EXPECT_EQ(pair->pressedButton(), 1);
    // Disabling during the press does not take the pressed look away before the next move.
    pair->setAddEnabled(false);
    EXPECT_EQ(pair->pressedButton(), 1);
    // The next move checks the enabled state again and clears the look, so the release emits
    // nothing.
    QTest::mouseMove(pair, QPoint(10, 9));
    EXPECT_EQ(pair->pressedButton(), 0);
    QTest::mouseRelease(pair, Qt::LeftButton, {}, QPoint(10, 9));
    EXPECT_EQ(events, "");
}

TEST_F(AddRemoveButtonsTest, PaintsTheSetOfTheCurrentAppearance)
{
    open();
    const int light = faceLightness();
    appearance().setDark(true);
    const int dark = faceLightness();
    // The add face is light in the light set and dark in the dark set.
    EXPECT_GT(light, 200);
    EXPECT_LT(dark, 120);
    QTest::mousePress(pair, Qt::LeftButton, {}, QPoint(9, 9));
    // Pressing in the dark set draws a lighter face.
    EXPECT_GT(faceLightness(), dark) << "the dark pressed face is lighter";
    QTest::mouseRelease(pair, Qt::LeftButton, {}, QPoint(9, 9));
}
