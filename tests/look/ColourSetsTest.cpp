// The panel's palette and the live colours chosen from it.
#include "app/App.h"
#include "look/forUIColor.h"
#include "platform/Appearance.h"
#include "platform/Platform.h"
#include "support/FakeAppearance.h"
#include "support/FakePlatform.h"

#include <gtest/gtest.h>

using namespace kelbotest;

// Runs calibratedRGB over every channel value, e.g. v = 10 goes in as (10, 245, 5) with alpha 128
// and comes back as (10, 245, 5) with alpha 255.
TEST(ColourSets, CalibratedRgbKeepsEveryChannelValueAndDropsAlpha)
{
    for (int v = 0; v <= 255; ++v) {
        const QColor out = forUIColor::calibratedRGB(QColor(v, 255 - v, v / 2, 128));
        // ASSERT stops at the first failing value, so one fault does not print up to 256 failures.
        ASSERT_EQ(out, QColor(v, 255 - v, v / 2)) << v;
        EXPECT_EQ(out.alpha(), 255);
    }
}

TEST(ColourSets, PaletteHoldsTheTableValues)
{
    using namespace forUIColor;
    setUIColorAll();
    // The references bind to the palette globals, so each row reads the value setUIColorAll has
    // just stored.
    const struct {
        const QColor& member;
        QColor expected;
        const char* name;
    } table[] = {
        { bkDark, { 38, 38, 38 }, "bkDark" },
        { bkLight, { 203, 203, 203 }, "bkLight" },
        { bdDark, { 20, 20, 20 }, "bdDark" },
        { bdLight, { 80, 80, 80 }, "bdLight" },
        { bdDarkRow, { 29, 29, 29 }, "bdDarkRow" },
        { bdLightRow, { 140, 140, 140 }, "bdLightRow" },
        { sDark, { 60, 67, 68 }, "sDark" },
        { sLight, { 180, 202, 242 }, "sLight" },
        { rDark, { 23, 23, 23 }, "rDark" },
        { rLight, { 130, 130, 130 }, "rLight" },
        { SU_bkDark, { 38, 38, 38 }, "SU_bkDark" },
        { SU_bkLight, { 236, 236, 236 }, "SU_bkLight" },
        { SU_bdDark, { 47, 47, 47 }, "SU_bdDark" },
        { SU_bdLight, { 212, 212, 212 }, "SU_bdLight" },
        { SU_bdDarkRow, { 47, 47, 47 }, "SU_bdDarkRow" },
        { SU_bdLightRow, { 212, 212, 212 }, "SU_bdLightRow" },
        { SU_sDark, { 43, 59, 80 }, "SU_sDark" },
        { SU_sLight, { 176, 196, 232 }, "SU_sLight" },
        { SU_rDark, { 29, 29, 29 }, "SU_rDark" },
        { SU_rLight, { 211, 211, 211 }, "SU_rLight" },
    };
    // Every palette colour must also be fully opaque.
    for (const auto& row : table) {
        EXPECT_EQ(row.member, row.expected) << row.name;
        EXPECT_EQ(row.member.alpha(), 255) << row.name;
    }
}

// setNowUIColor picks the live colours from the newer flag and the appearance's darkness: versions
// 0 and 20 give the plain set, 21 and 29 the SU_ set, e.g. version 21 light sets uiBackColor to
// SU_bkLight (236, 236, 236).
TEST(ColourSets, LiveColoursFollowAppearanceAndVersion)
{
    installFakePlatform();
    // The cast holds because installFakePlatform has put a FakeAppearance in place.
    auto& appearance = static_cast<FakeAppearance&>(Platform::appearance());
    // Fills the palette first; the live colours are chosen from it.
    forUIColor::setUIColorAll();
    struct Case {
        double version; // as the application-switch handling passes it: newer above 20
        bool dark;
        QColor back, border, borderRow, select, moreDark;
    };
    const Case cases[] = {
        { 0,
          false,
          { 203, 203, 203 },
          { 80, 80, 80 },
          { 140, 140, 140 },
          { 180, 202, 242 },
          { 130, 130, 130 } },
        { 0, true, { 38, 38, 38 }, { 20, 20, 20 }, { 29, 29, 29 }, { 60, 67, 68 }, { 23, 23, 23 } },
        { 20,
          false,
          { 203, 203, 203 },
          { 80, 80, 80 },
          { 140, 140, 140 },
          { 180, 202, 242 },
          { 130, 130, 130 } },
        { 20, true, { 38, 38, 38 }, { 20, 20, 20 }, { 29, 29, 29 }, { 60, 67, 68 }, { 23, 23, 23 } },
        { 21,
          false,
          { 236, 236, 236 },
          { 212, 212, 212 },
          { 212, 212, 212 },
          { 176, 196, 232 },
          { 211, 211, 211 } },
        { 21, true, { 38, 38, 38 }, { 47, 47, 47 }, { 47, 47, 47 }, { 43, 59, 80 }, { 29, 29, 29 } },
        { 29,
          false,
          { 236, 236, 236 },
          { 212, 212, 212 },
          { 212, 212, 212 },
          { 176, 196, 232 },
          { 211, 211, 211 } },
        { 29, true, { 38, 38, 38 }, { 47, 47, 47 }, { 47, 47, 47 }, { 43, 59, 80 }, { 29, 29, 29 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << (c.dark ? " dark" : " light"));
        App::instance().curentAppVersion = c.version;
        appearance.setDark(c.dark);
        // The newer flag is computed here from the version, as the row's comment describes.
        forUIColor::setNowUIColor(App::instance().curentAppVersion > 20);
        EXPECT_EQ(forUIColor::uiBackColor, c.back);
        EXPECT_EQ(forUIColor::uiBorderColor, c.border);
        EXPECT_EQ(forUIColor::uiBorderColorRow, c.borderRow);
        EXPECT_EQ(forUIColor::uiSelectColor, c.select);
        EXPECT_EQ(forUIColor::uiMoreDarkBackColor, c.moreDark);
    }
    // Puts the App singleton back so later tests start from version 0.
    App::instance().curentAppVersion = 0;
}

// The live colours are a snapshot: a change of appearance leaves uiBackColor at the light SU value
// until setNowUIColor runs again and picks the dark SU values.
TEST(ColourSets, LiveColoursChangeOnlyWhenSetAgain)
{
    installFakePlatform();
    auto& appearance = static_cast<FakeAppearance&>(Platform::appearance());
    forUIColor::setUIColorAll();
    forUIColor::setNowUIColor(true);
    EXPECT_EQ(forUIColor::uiBackColor, QColor(236, 236, 236));
    appearance.setDark(true);
    EXPECT_EQ(forUIColor::uiBackColor, QColor(236, 236, 236));
    forUIColor::setNowUIColor(true);
    EXPECT_EQ(forUIColor::uiBackColor, QColor(38, 38, 38));
    EXPECT_EQ(forUIColor::uiSelectColor, QColor(43, 59, 80));
}
