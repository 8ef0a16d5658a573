// The controls the toolkit's style draws, readable on a dark window, unchanged on a light one.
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
#include <QStyleFactory>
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

class ControlStyleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(320, 260);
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
        list = new QListWidget(host.get());
        list->setGeometry(20, 175, 280, 60);
        auto* item = new QListWidgetItem(QStringLiteral("Paste Plain Text"), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    void TearDown() override { host.reset(); }

    void show(const QPalette& palette)
    {
        host->setPalette(palette);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    QColor window() const { return host->palette().color(QPalette::Window); }
    static QImage picture(QWidget* w) { return w->grab().toImage(); }

    std::unique_ptr<QWidget> host;
    QCheckBox* unchecked = nullptr;
    QCheckBox* checked = nullptr;
    QRadioButton* radioOn = nullptr;
    QRadioButton* radioOff = nullptr;
    QComboBox* combo = nullptr;
    QPushButton* button = nullptr;
    QListWidget* list = nullptr;
};

} // namespace

// Frames (the box, the ring, a pop-up menu's or a button's outline) keep 3:1 with the window, marks and dots
// 4.5:1, the contrasts that make a control and its state seen.
TEST_F(ControlStyleTest, DarkControlsKeepTheirContrastWithTheWindow)
{
    ASSERT_TRUE(qobject_cast<ControlStyle*>(QApplication::style())) << "the application's style";
    show(ThemePalette::palette(true));
    ASSERT_TRUE(ThemePalette::isDark(window()));
    const auto inside = [](const QRect& r) { return r.adjusted(3, 3, -3, -3); };
    const struct {
        const char* what;
        std::function<double()> measure;
        double least;
    } cases[] = {
        { "unchecked box's frame",
          [&] { return edgeContrast(picture(unchecked), indicatorOf(unchecked), window()); }, 3.0 },
        { "check mark",
          [&] { return highestContrast(picture(checked), inside(indicatorOf(checked)), window()); }, 4.5 },
        { "unselected radio button's ring",
          [&] { return edgeContrast(picture(radioOff), indicatorOf(radioOff), window()); }, 3.0 },
        { "radio button's dot",
          [&] {
              const QRect r = indicatorOf(radioOn);
              return highestContrast(picture(radioOn), QRect(r.center(), QSize(1, 1)), window());
          },
          4.5 },
        { "pop-up menu's frame", [&] { return edgeContrast(picture(combo), combo->rect(), window()); }, 3.0 },
        { "button's frame", [&] { return edgeContrast(picture(button), button->rect(), window()); }, 3.0 },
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
        EXPECT_GE(measured, c.least) << c.what;
    }
    // Nothing is left without a mark: the unchecked box's inside is its fill.
    EXPECT_LT(highestContrast(picture(unchecked), inside(indicatorOf(unchecked)), window()), 1.5);
}

// On a light window the toolkit's own drawing stays.
TEST_F(ControlStyleTest, LightControlsAreTheToolkitsOwn)
{
    auto* style = qobject_cast<ControlStyle*>(QApplication::style());
    ASSERT_TRUE(style);
    show(ThemePalette::palette(false));
    ASSERT_FALSE(ThemePalette::isDark(window()));
    std::unique_ptr<QStyle> plain(QStyleFactory::create(style->baseStyle()->name()));
    ASSERT_TRUE(plain);
    for (QWidget* w :
         std::initializer_list<QWidget*> { unchecked, checked, radioOn, radioOff, combo, button }) {
        SCOPED_TRACE(w->metaObject()->className());
        const QImage ours = picture(w);
        w->setStyle(plain.get());
        EXPECT_EQ(picture(w), ours);
        w->setStyle(nullptr);
    }
}
