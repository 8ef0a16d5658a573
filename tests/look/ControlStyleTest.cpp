// The controls the toolkit's style draws, their frames and marks readable on a light and on a dark window.
#include "look/ControlStyle.h"

#include "app/App.h"
#include "look/ThemePalette.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Highest contrast with the colour among the pixels of the area.
double highestContrast(const QImage& image, const QRect& area, const QColor& against)
{
    double most = 1;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            most = qMax(most, ThemePalette::contrast(image.pixelColor(x, y), against));
    return most;
}

// The pixels of the area's edge, two deep.
double edgeContrast(const QImage& image, const QRect& area, const QColor& against)
{
    double most = 1;
    for (const QRect& strip : { QRect(area.left(), area.top(), area.width(), 2),
                                QRect(area.left(), area.bottom() - 1, area.width(), 2),
                                QRect(area.left(), area.top(), 2, area.height()),
                                QRect(area.right() - 1, area.top(), 2, area.height()) })
        most = qMax(most, highestContrast(image, strip, against));
    return most;
}

QRect indicatorOf(QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const bool radio = qobject_cast<QRadioButton*>(button);
    return button->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, button);
}

QRect inside(const QRect& r)
{
    return r.adjusted(3, 3, -3, -3);
}

QImage picture(QWidget* w)
{
    return w->grab().toImage();
}

// The controls of the preferences window, on a window of the appearance given as the parameter (dark).
class ControlStyleTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(qobject_cast<ControlStyle*>(QApplication::style())) << "the application's style";
        host = std::make_unique<QWidget>();
        host->resize(320, 290);
        unchecked = new QCheckBox(QStringLiteral("Show file extension"), host.get());
        unchecked->setGeometry(20, 10, 280, 20);
        checked = new QCheckBox(QStringLiteral("Show icon"), host.get());
        checked->setGeometry(20, 35, 280, 20);
        checked->setChecked(true);
        radioOn = new QRadioButton(QStringLiteral("Display inside a registered folder"), host.get());
        radioOn->setGeometry(20, 60, 280, 20);
        radioOn->setChecked(true);
        radioOff = new QRadioButton(QStringLiteral("Display files"), host.get());
        radioOff->setAutoExclusive(false);
        radioOff->setGeometry(20, 85, 280, 20);
        combo = new QComboBox(host.get());
        combo->addItems({ QStringLiteral("Medium"), QStringLiteral("Large") });
        combo->setGeometry(20, 115, 94, 20);
        button = new QPushButton(QStringLiteral("Cancel"), host.get());
        button->setGeometry(20, 145, 90, 20);
        defaultButton = new QPushButton(QStringLiteral("Save"), host.get());
        defaultButton->setGeometry(120, 145, 90, 20);
        defaultButton->setDefault(true);
        list = new QListWidget(host.get());
        list->setGeometry(20, 175, 280, 60);
        auto* item = new QListWidgetItem(QStringLiteral("Paste Plain Text"), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        host->setPalette(ThemePalette::palette(GetParam()));
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        ASSERT_EQ(ThemePalette::isDark(window()), GetParam());
    }
    void TearDown() override { host.reset(); }

    QColor window() const { return host->palette().color(QPalette::Window); }

    double frameOf(QAbstractButton* b) const { return edgeContrast(picture(b), indicatorOf(b), window()); }
    double outlineOf(QWidget* w) const { return edgeContrast(picture(w), w->rect(), window()); }

    std::unique_ptr<QWidget> host;
    QCheckBox* unchecked = nullptr;
    QCheckBox* checked = nullptr;
    QRadioButton* radioOn = nullptr;
    QRadioButton* radioOff = nullptr;
    QComboBox* combo = nullptr;
    QPushButton* button = nullptr;
    QPushButton* defaultButton = nullptr;
    QListWidget* list = nullptr;
};

std::string appearanceName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "Dark" : "Light";
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Appearances, ControlStyleTest, ::testing::Bool(), appearanceName);

// Frames (the box, the ring, a pop-up menu's or a button's outline) keep 3:1 with the window, marks and dots
// 4.5:1, the contrasts that make a control and its state seen.
TEST_P(ControlStyleTest, ControlsKeepTheirContrastWithTheWindow)
{
    const struct {
        const char* what;
        std::function<double()> measure;
        double least;
    } cases[] = {
        { "unchecked box's frame", [&] { return frameOf(unchecked); }, 3.0 },
        { "checked box's frame", [&] { return frameOf(checked); }, 3.0 },
        { "check mark",
          [&] { return highestContrast(picture(checked), inside(indicatorOf(checked)), window()); }, 4.5 },
        { "unselected radio button's ring", [&] { return frameOf(radioOff); }, 3.0 },
        { "selected radio button's ring", [&] { return frameOf(radioOn); }, 3.0 },
        { "radio button's dot",
          [&] {
              const QRect r = indicatorOf(radioOn);
              return highestContrast(picture(radioOn), QRect(r.center(), QSize(1, 1)), window());
          },
          4.5 },
        { "pop-up menu's frame", [&] { return outlineOf(combo); }, 3.0 },
        { "button's frame", [&] { return outlineOf(button); }, 3.0 },
        { "default button's frame", [&] { return outlineOf(defaultButton); }, 3.0 },
        { "list check box's frame",
          [&] {
              const QRect row = list->visualItemRect(list->item(0));
              const QRect box(row.left(), row.top(), row.height(), row.height());
              return highestContrast(picture(list->viewport()), box, list->palette().color(QPalette::Base));
          },
          3.0 },
    };
    for (const auto& c : cases) {
        const double measured = c.measure();
        RecordProperty(c.what, QByteArray::number(measured, 'f', 2).toStdString());
        EXPECT_GE(measured, c.least) << c.what;
    }
    // Nothing is left without a mark: the unchecked box's inside is its fill.
    EXPECT_LT(highestContrast(picture(unchecked), inside(indicatorOf(unchecked)), window()), 1.5);
}

// A disabled control keeps a frame that is seen, fainter than an enabled one's, so that it reads as out of
// use.
TEST_P(ControlStyleTest, DisabledFramesAreFainterThanEnabledOnes)
{
    const struct {
        const char* what;
        QWidget* control;
        std::function<double()> measure;
    } cases[] = {
        { "check box", unchecked, [&] { return frameOf(unchecked); } },
        { "radio button", radioOff, [&] { return frameOf(radioOff); } },
        { "pop-up menu", combo, [&] { return outlineOf(combo); } },
        { "button", button, [&] { return outlineOf(button); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double enabled = c.measure();
        c.control->setEnabled(false);
        const double disabled = c.measure();
        c.control->setEnabled(true);
        RecordProperty(std::string("disabled ") + c.what, QByteArray::number(disabled, 'f', 2).toStdString());
        EXPECT_LT(disabled, enabled - 0.5);
        EXPECT_GE(disabled, 1.5);
    }
}

// A button with the keyboard focus shows it, the window's default button too, whose frame is already in the
// accent colour: without a ring of its own, a keyboard user could not tell where the focus was.
TEST_P(ControlStyleTest, AButtonWithTheKeyboardFocusShowsIt)
{
    // Pixels of the outline band, three deep, that stand out from the window as a frame does.
    auto outlinePixels = [&](QWidget* w) {
        const QImage image = picture(w);
        const QRect band = w->rect();
        const QRect within = band.adjusted(3, 3, -3, -3);
        int count = 0;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                if (!within.contains(x, y) && ThemePalette::contrast(image.pixelColor(x, y), window()) >= 2.5)
                    ++count;
        return count;
    };
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    for (QPushButton* b : { defaultButton, button }) {
        SCOPED_TRACE(b->text().toStdString());
        QWidget* before = b == defaultButton ? static_cast<QWidget*>(button) : combo;
        before->setFocus(Qt::MouseFocusReason);
        const int without = outlinePixels(b);
        // Tabbed to, as a keyboard user comes to it.
        QTest::keyClick(before, Qt::Key_Tab);
        ASSERT_TRUE(b->hasFocus());
        const int with = outlinePixels(b);
        // At least one more pixel deep all round.
        EXPECT_GE(with - without, b->width() + b->height()) << without << " -> " << with;
    }
}
