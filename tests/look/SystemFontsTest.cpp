// The fonts of the windows, sized in logical pixels as their layouts expect.
#include "look/SystemFonts.h"

#include "app/App.h"
#include "common/General.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <gtest/gtest.h>

// Every window takes the application's font: the desktop's family at 13 pixels.
TEST(SystemFonts, ApplicationFontIsTheDesktopFamilyAtThirteenPixels)
{
    const QFont font = QApplication::font();
    EXPECT_EQ(font.pixelSize(), 13);
    EXPECT_EQ(QFontInfo(font).pixelSize(), 13);
    EXPECT_EQ(font.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
}

TEST(SystemFonts, NamedFontsAndSizesAreLogicalPixels)
{
    const struct {
        const char* name;
        int size;
        int pixels;
    } cases[] = {
        { "System", 0, 13 },       { "SmallSystem", 0, 11 },   { "smallsystem", 0, 11 },
        { "System", 16, 16 },      { "System", 12, 12 },       { "SmallSystem", 10, 10 },
        { "SmallSystem", 11, 11 }, { "Anything else", 0, 13 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.size);
        const QFont font = SystemFonts::font(QString::fromLatin1(c.name), c.size);
        EXPECT_EQ(font.pixelSize(), c.pixels);
        EXPECT_EQ(QFontInfo(font).pixelSize(), c.pixels);
        EXPECT_EQ(font.family(), QApplication::font().family());
    }
}

// A label sized by the measure shows its text whole in the font the windows draw it in.
TEST(SystemFonts, TextWidthIsMeasuredInTheSystemFont)
{
    const QString text = QStringLiteral("Script list size:");
    const int width = General::getSystemFontWidth(QStringLiteral("System"), text);
    EXPECT_EQ(width, int(QFontMetricsF(SystemFonts::font(QStringLiteral("System"))).horizontalAdvance(text)));
    EXPECT_GT(width, 0);
    EXPECT_EQ(General::getSystemFontWidth(QStringLiteral("System"), QString()), 0);
}
