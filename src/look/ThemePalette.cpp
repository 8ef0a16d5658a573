/*
 * Chooses palettes for the two appearances and works out colours by contrast. palette() keeps the
 * application's own palette when its window colour already matches the wanted appearance;
 * otherwise it builds a fixed dark palette or takes the style's standard light one. apply() hands
 * that palette to a widget and to every submenu reachable through its actions. The contrast
 * helpers use relative luminance on the sRGB transfer curve, and greyWithContrast and withContrast
 * search the grey scale or step a colour until a target ratio is met.
 */
#include "look/ThemePalette.h"

#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QWidget>
#include <cmath>

namespace ThemePalette {

namespace {

bool paletteIsDark(const QPalette& p)
{
    return isDark(p.color(QPalette::Window));
}

QPalette darkPalette()
{
    // Roles not set here keep QPalette's defaults. The three text roles and Highlight get their
    // own disabled colours, set after the colours for all groups so that those do not overwrite
    // them.
    QPalette p;
    const QColor window(0x32, 0x32, 0x32);
    const QColor text(0xDD, 0xDD, 0xDD);
    const QColor disabled(0x7F, 0x7F, 0x7F);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, QColor(0x26, 0x26, 0x26));
    p.setColor(QPalette::AlternateBase, QColor(0x2E, 0x2E, 0x2E));
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x3C, 0x3C, 0x3C));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, QColor(0x5A, 0x5A, 0x5A));
    p.setColor(QPalette::Midlight, QColor(0x4A, 0x4A, 0x4A));
    p.setColor(QPalette::Mid, QColor(0x2A, 0x2A, 0x2A));
    p.setColor(QPalette::Dark, QColor(0x1E, 0x1E, 0x1E));
    p.setColor(QPalette::Shadow, QColor(0x10, 0x10, 0x10));
    p.setColor(QPalette::Highlight, QColor(0x2B, 0x5B, 0x9A));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x5A, 0xA0, 0xF0));
    for (const auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        p.setColor(QPalette::Disabled, role, disabled);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x50, 0x50, 0x50));
    return p;
}

double luminance(const QColor& c)
{
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const QColor rgb = c.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

} // namespace

bool isDark(const QColor& window)
{
    return window.lightness() < 128;
}

QPalette palette(bool dark)
{
    const QPalette app = QApplication::palette();
    // Compared by window lightness only, so a dark application palette is returned unchanged even
    // when its other roles differ from darkPalette.
    if (paletteIsDark(app) == dark)
        return app;
    return dark ? darkPalette() : QApplication::style()->standardPalette();
}

void apply(QWidget* widget, bool dark)
{
    if (!widget)
        return;
    const QPalette p = palette(dark);
    if (widget->palette() != p)
        widget->setPalette(p);
    // Submenus are windows of their own: a palette does not reach them by itself.
    if (auto* menu = qobject_cast<QMenu*>(widget)) {
        // Recurses into each submenu, so a submenu of a submenu gets the palette too; actions
        // without a menu are skipped.
        for (QAction* action : menu->actions())
            if (action->menu())
                apply(action->menu(), dark);
    }
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 offsets keep the ratio finite for black: white against black gives 1.05 / 0.05 =
    // 21, and a colour against itself gives 1.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor greyWithContrast(double ratio, const QColor& background)
{
    // 0.18 is the luminance cut: below it, the search keeps only greys lighter than the
    // background, and otherwise only greys no lighter than it. The default white or black is
    // returned when no grey falls on that side, and a tie keeps the first, darker grey.
    const bool lighter = luminance(background) < 0.18;
    QColor best = lighter ? QColor(Qt::white) : QColor(Qt::black);
    double bestError = 1e9;
    for (int v = 0; v < 256; ++v) {
        const QColor grey(v, v, v);
        if ((luminance(grey) > luminance(background)) != lighter)
            continue;
        const double error = std::abs(contrast(grey, background) - ratio);
        if (error < bestError) {
            bestError = error;
            best = grey;
        }
    }
    return best;
}

QColor readableOn(const QColor& colour, const QColor& background, const QColor& fallback)
{
    return contrast(colour, background) >= 3.0 ? colour : fallback;
}

QColor withContrast(const QColor& colour, const QColor& background, double ratio)
{
    const bool lighter = luminance(background) < 0.18;
    QColor c = colour.toRgb();
    // Each step makes the colour 10% lighter or darker. The loop stops after 64 steps, so the
    // result can still fall short of the ratio when the colour cannot go any further.
    for (int step = 0; step < 64 && contrast(c, background) < ratio; ++step) {
        const QColor next = lighter ? c.lighter(110) : c.darker(110);
        // Black stays black under lighter(): from there, the grey scale.
        c = next == c ? (lighter ? QColor(0x10, 0x10, 0x10) : next) : next;
    }
    return c;
}

QColor hintText(const QColor& window)
{
    const QColor grey(0x3F, 0x3F, 0x3F);
    if (!isDark(window))
        return grey;
    // The target ratio is the grey's contrast with the light palette's window, so on a dark window
    // the hint reads about as strongly as it does on a light one. The light palette may be the
    // application's own.
    return greyWithContrast(contrast(grey, palette(false).color(QPalette::Window)), window);
}

} // namespace ThemePalette
