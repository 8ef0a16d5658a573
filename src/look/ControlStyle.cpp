/*
 * Replaces the toolkit's drawing of check box and radio indicators and adds a frame over each
 * command button panel, using colours picked for contrast against the window colour. coloursOf
 * turns an option's palette and state into frame, fill and mark colours through ThemePalette. The
 * draw functions paint with these colours inside the option's rectangle, saving and restoring the
 * painter. Every other element, and any call without an option, goes to the base style.
 */
#include "look/ControlStyle.h"

#include "look/ThemePalette.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

namespace {

// A disabled control stays visible but reads as out of use.
constexpr double kDisabledFrameContrast = 1.8;

// The three colours one indicator or frame is drawn in: the outline, the inside, and the tick or
// dot.
struct Colours {
    QColor frame;
    QColor fill;
    QColor mark;
};

Colours coloursOf(const QStyleOption* option)
{
    const QPalette& pal = option->palette;
    const QColor window = pal.color(QPalette::Window);
    const bool enabled = option->state & QStyle::State_Enabled;
    Colours c;
    // A grey at the target contrast with the window: 4.0 when enabled, 1.8 when disabled.
    c.frame = ThemePalette::greyWithContrast(enabled ? ControlStyle::kFrameContrast : kDisabledFrameContrast,
                                             window);
    // Only focus gained by keyboard turns the frame to the highlight colour; focus given by the
    // mouse keeps the grey.
    if (option->state & QStyle::State_HasFocus && option->state & QStyle::State_KeyboardFocusChange)
        c.frame = ThemePalette::withContrast(pal.color(QPalette::Highlight), window,
                                             ControlStyle::kFrameContrast);
    c.fill = pal.color(QPalette::Base);
    c.mark = pal.color(QPalette::Text);
    // A disabled mark keeps the palette's own text colour, with no contrast push.
    if (enabled)
        c.mark = ThemePalette::withContrast(c.mark, window, ControlStyle::kMarkContrast);
    // Example: a white fill and a black mark blend to a grey of 0.8 in each channel.
    if (option->state & QStyle::State_Sunken) {
        // Pressed: the fill moves a little toward the mark.
        c.fill = QColor::fromRgbF(c.fill.redF() * 0.8 + c.mark.redF() * 0.2,
                                  c.fill.greenF() * 0.8 + c.mark.greenF() * 0.2,
                                  c.fill.blueF() * 0.8 + c.mark.blueF() * 0.2);
    }
    return c;
}

// The square of the indicator, centred in its rectangle, on whole pixels.
QRect squareIn(const QRect& rect)
{
    // A 20 by 14 rectangle gives a 14-pixel square with the same centre.
    const int side = qMin(rect.width(), rect.height());
    QRect square(0, 0, side, side);
    square.moveCenter(rect.center());
    return square;
}

void drawCheckBox(const QStyleOption* option, QPainter* p)
{
    const Colours c = coloursOf(option);
    // Half-pixel insets put the 1-pixel pen on pixel centres, which keeps the outline sharp.
    const QRectF box = QRectF(squareIn(option->rect)).adjusted(0.5, 0.5, -0.5, -0.5);
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setPen(QPen(c.frame, 1));
    p->setBrush(c.fill);
    p->drawRoundedRect(box, 1.5, 1.5);
    const qreal side = box.width();
    // The partly checked state draws a bar 40% of the side wide and 16% tall, and it wins over
    // checked.
    if (option->state & QStyle::State_NoChange) {
        const qreal inset = side * 0.3;
        p->fillRect(QRectF(box.left() + inset, box.center().y() - side * 0.08, side - 2 * inset, side * 0.16),
                    c.mark);
    } else if (option->state & QStyle::State_On) {
        QPainterPath tick;
        tick.moveTo(box.left() + side * 0.22, box.top() + side * 0.52);
        tick.lineTo(box.left() + side * 0.42, box.top() + side * 0.74);
        tick.lineTo(box.left() + side * 0.78, box.top() + side * 0.26);
        // The tick's pen grows with the box at 14% of the side, never below 1.5; a 13-wide box
        // gives 1.82.
        p->setPen(QPen(c.mark, qMax<qreal>(1.5, side * 0.14), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p->setBrush(Qt::NoBrush);
        p->drawPath(tick);
    }
    p->restore();
}

void drawRadioButton(const QStyleOption* option, QPainter* p)
{
    const Colours c = coloursOf(option);
    const QRectF circle = QRectF(squareIn(option->rect)).adjusted(0.5, 0.5, -0.5, -0.5);
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setPen(QPen(c.frame, 1));
    p->setBrush(c.fill);
    p->drawEllipse(circle);
    if (option->state & QStyle::State_On) {
        // The dot's radius is 22% of the circle's width, so the dot spans 44% of the diameter.
        const qreal radius = circle.width() * 0.22;
        p->setPen(Qt::NoPen);
        p->setBrush(c.mark);
        p->drawEllipse(circle.center(), radius, radius);
    }
    p->restore();
}

// The toolkit fills the button itself; its outline is redrawn in the frame colour. The default button's
// outline is in the accent colour already, so the keyboard focus shows as a ring twice as deep.
void drawButtonFrame(const QStyleOption* option, QPainter* p)
{
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
        // Flat buttons get no frame.
        if (button->features & QStyleOptionButton::Flat)
            return;
    }
    Colours c = coloursOf(option);
    // An enabled default button's frame takes the highlight colour at frame contrast instead of
    // the grey.
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option); button
        && button->features & QStyleOptionButton::DefaultButton && option->state & QStyle::State_Enabled)
        c.frame = ThemePalette::withContrast(option->palette.color(QPalette::Highlight),
                                             option->palette.color(QPalette::Window),
                                             ControlStyle::kFrameContrast);
    const bool focusShown
        = option->state & QStyle::State_HasFocus && option->state & QStyle::State_KeyboardFocusChange;
    // With keyboard focus the pen is 2 wide. The rectangle is inset by half the pen width so the
    // stroke stays inside the option's rectangle.
    const qreal width = focusShown ? 2 : 1;
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setPen(QPen(c.frame, width));
    p->setBrush(Qt::NoBrush);
    p->drawRoundedRect(QRectF(option->rect).adjusted(width / 2, width / 2, -width / 2, -width / 2), 2, 2);
    p->restore();
}

} // namespace

ControlStyle::ControlStyle() = default;

void ControlStyle::install()
{
    // QApplication::setStyle takes ownership of the new style.
    QApplication::setStyle(new ControlStyle);
}

void ControlStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    // Without an option there is no palette or state to choose colours from.
    if (!option) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    switch (element) {
    case PE_IndicatorCheckBox:
        drawCheckBox(option, painter);
        return;
    case PE_IndicatorRadioButton:
        drawRadioButton(option, painter);
        return;
    case PE_PanelButtonCommand:
        // The base style paints the button first, and the frame is drawn on top of it.
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        drawButtonFrame(option, painter);
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}
