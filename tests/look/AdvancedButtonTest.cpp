/*
 * Checks AdvancedButton's picture choice: setUiMode fixes light or dark from the appearance, while
 * the app version is read again at each mouse event, so versions up to 20 take the "20" pictures
 * and 21 on take the plain ones. The fixture identifies the shown picture by the cache key of the
 * button's backdrop and compares it with the shared icons that makeIconPicture builds. It resets
 * the App singleton's curentAppVersion around each test so that no test sees another's version.
 */
#include "look/AdvancedButton.h"

#include "ControlFixture.h"
#include "app/App.h"
#include "look/PDF2Picture.h"

using namespace PDF2Picture;

namespace {

class AdvancedButtonTest : public ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        // Builds the shared icons that the tests compare against; the first test checks that none
        // of them is null.
        makeIconPicture();
        // Version 0 selects the "20" pictures, the state most tests start from.
        App::instance().curentAppVersion = 0;
    }
    void TearDown() override
    {
        App::instance().curentAppVersion = 0;
        ControlFixture::TearDown();
    }

    // A cache key names one QIcon, so equality means the button shows that very icon, not merely
    // one that looks alike.
    qint64 shown() const { return button->backdrop().cacheKey(); }

    // Parented to host, so it is destroyed when TearDown resets host.
    AdvancedButton* button = nullptr;
};

} // namespace

TEST_F(AdvancedButtonTest, PicturesMadeOnceAreAllThere)
{
    for (const QIcon* p :
         { &picResizeNormal, &picResizeDark, &picAdvancedNormal, &picAdvancedNormalOver,
           &picAdvancedNormalPush, &picAdvancedDark, &picAdvancedDarkOver, &picAdvancedDarkPush,
           &picAdvancedNormal20, &picAdvancedNormalOver20, &picAdvancedNormalPush20, &picAdvancedDark20,
           &picAdvancedDarkOver20, &picAdvancedDarkPush20 })
        EXPECT_FALSE(p->isNull());
}

TEST_F(AdvancedButtonTest, PictureByStateAppearanceAndVersion)
{
    struct Case {
        bool dark;
        double version;
        const QIcon& normal;
        const QIcon& hover;
        const QIcon& pushed;
    };
    // Each row gives the appearance, the version and the three expected pictures; 20.5 in dark
    // still takes the 20 set, so only versions from 21 get the plain ones.
    const Case cases[] = {
        { false, 0, picAdvancedNormal20, picAdvancedNormalOver20, picAdvancedNormalPush20 },
        { false, 20, picAdvancedNormal20, picAdvancedNormalOver20, picAdvancedNormalPush20 },
        { false, 21, picAdvancedNormal, picAdvancedNormalOver, picAdvancedNormalPush },
        { false, 29, picAdvancedNormal, picAdvancedNormalOver, picAdvancedNormalPush },
        { true, 0, picAdvancedDark20, picAdvancedDarkOver20, picAdvancedDarkPush20 },
        { true, 20.5, picAdvancedDark20, picAdvancedDarkOver20, picAdvancedDarkPush20 },
        { true, 21, picAdvancedDark, picAdvancedDarkOver, picAdvancedDarkPush },
        { true, 29, picAdvancedDark, picAdvancedDarkOver, picAdvancedDarkPush },
    };
    button = new AdvancedButton(host.get());
    showAt(button);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.dark ? "dark " : "light ") << c.version);
        appearance().setDark(c.dark);
        App::instance().curentAppVersion = c.version;
        // Reads the appearance into isUiDark and shows the normal picture for the current version.
        button->setUiMode();
        EXPECT_EQ(button->isUiDark, c.dark);
        EXPECT_EQ(shown(), c.normal.cacheKey());
        enter(button);
        EXPECT_EQ(shown(), c.hover.cacheKey());
        // (9, 7) lies within the button; after the release the normal picture returns, not the
        // hover one, until the pointer enters again.
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(9, 7));
        EXPECT_EQ(shown(), c.pushed.cacheKey());
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(9, 7));
        EXPECT_EQ(shown(), c.normal.cacheKey());
        enter(button);
        EXPECT_EQ(shown(), c.hover.cacheKey());
        leave(button);
        EXPECT_EQ(shown(), c.normal.cacheKey());
    }
}

TEST_F(AdvancedButtonTest, OpensWithTheNormalPictureOfTheCurrentAppearance)
{
    // Appearance and version are set before construction, so the constructor already applies them:
    // dark at 25 gives the plain dark picture without any call to setUiMode.
    appearance().setDark(true);
    App::instance().curentAppVersion = 25;
    button = new AdvancedButton(host.get());
    EXPECT_TRUE(button->isUiDark);
    EXPECT_EQ(shown(), picAdvancedDark.cacheKey());
}

TEST_F(AdvancedButtonTest, ActsOnceOnThePressAndNotOnTheRelease)
{
    button = new AdvancedButton(host.get());
    showAt(button);
    int actions = 0;
    qint64 pictureAtAction = 0;
    // Records the picture at the moment Action fires, to prove it is already the pushed one.
    QObject::connect(button, &AdvancedButton::Action, [&] {
        ++actions;
        pictureAtAction = shown();
    });
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(pictureAtAction, picAdvancedNormalPush20.cacheKey());
    // Released at (60, 60), outside the button: no second action, and the normal picture returns;
    // the right-button click below adds none either.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(shown(), picAdvancedNormal20.cacheKey());
    QTest::mouseClick(button, Qt::RightButton, {}, QPoint(4, 4));
    EXPECT_EQ(actions, 1);
}

TEST_F(AdvancedButtonTest, KeepsItsAppearanceUntilSetAgainButReadsTheVersionEveryTime)
{
    button = new AdvancedButton(host.get());
    showAt(button);
    // The appearance turns dark after construction, but isUiDark stays light until setUiMode, so
    // hover shows the light picture; the version set next is read at the press and switches to the
    // plain set.
    appearance().setDark(true);
    enter(button);
    EXPECT_EQ(shown(), picAdvancedNormalOver20.cacheKey());
    App::instance().curentAppVersion = 27;
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(shown(), picAdvancedNormalPush.cacheKey());
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(shown(), picAdvancedNormal.cacheKey());
    button->setUiMode();
    EXPECT_EQ(shown(), picAdvancedDark.cacheKey());
}

TEST_F(AdvancedButtonTest, SetUiModeWhileHoveredShowsTheNormalPicture)
{
    button = new AdvancedButton(host.get());
    showAt(button);
    App::instance().curentAppVersion = 21;
    enter(button);
    EXPECT_EQ(shown(), picAdvancedNormalOver.cacheKey());
    // At version 21 hover shows the over picture; setUiMode replaces it with normal although the
    // pointer has not left.
    button->setUiMode();
    EXPECT_EQ(shown(), picAdvancedNormal.cacheKey());
}
