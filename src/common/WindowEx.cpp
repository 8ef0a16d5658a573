/*
 * Keeps windows within a screen's available area and maps window-style requests onto Qt window
 * flags. AdjustFrame clamps against the WindowFrame interface, which WidgetFrame backs with a live
 * widget and RectFrame with a bare rectangle, so AdjustWindow and AdjustedGeometry share one
 * algorithm. Bounds include the frame, and SetWindowBounds turns them into content geometry using
 * the current frame margins. The flag helpers rewrite windowFlags and show a formerly visible
 * window again, since setting flags hides it.
 */
#include "common/WindowEx.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace WindowEx {

namespace {

class WidgetFrame : public WindowFrame
{
public:
    explicit WidgetFrame(QWidget* w)
        : m_w(w)
    {
    }
    QRectF bounds() const override { return QRectF(m_w->frameGeometry()); }
    void setBounds(int left, int top, int width, int height) override
    {
        SetWindowBounds(m_w, left, top, width, height);
    }
    // Equal minimum and maximum sizes count as fixed size, so AdjustFrame does not grow such a
    // widget to its minimum.
    bool resizable() const override { return m_w->minimumSize() != m_w->maximumSize(); }
    QSize size() const override { return m_w->size(); }
    QSize minimumSize() const override { return m_w->minimumSize(); }
    void resize(const QSize& size) override { m_w->resize(size); }

private:
    QWidget* m_w;
};

// A window not built yet: nothing but its content rectangle.
class RectFrame : public WindowFrame
{
public:
    RectFrame(const QRect& geometry, const QSize& minimum)
        : m_rect(geometry)
        , m_minimum(minimum)
    {
    }
    QRect rect() const { return m_rect; }
    QRectF bounds() const override { return QRectF(m_rect); }
    void setBounds(int left, int top, int width, int height) override
    {
        m_rect = QRect(left, top, width, height);
    }
    bool resizable() const override { return true; }
    QSize size() const override { return m_rect.size(); }
    QSize minimumSize() const override { return m_minimum; }
    void resize(const QSize& size) override { m_rect.setSize(size); }

private:
    QRect m_rect;
    QSize m_minimum;
};

// For example, -2.7 gives -2 and 2.7 gives 2.
int trunc(double v)
{
    return int(v); // toward zero, as the frame values are taken
}

// Replaces the flags of a top-level window; a visible window has to be shown again after that.
void setFlags(QWidget* w, Qt::WindowFlags flags)
{
    const bool visible = w->isVisible();
    w->setWindowFlags(flags);
    if (visible)
        w->show();
}

constexpr Qt::WindowFlags kButtonHints
    = Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;

} // namespace

QScreen* GetWindowScreen(const QWidget* window)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // The window's own screen is used only if it is still among the application's screens;
    // otherwise the primary screen is.
    QScreen* own = window ? window->screen() : nullptr;
    for (QScreen* s : screens)
        if (s == own)
            return s;
    return QGuiApplication::primaryScreen();
}

void AdjustFrame(WindowFrame& window, const QRect& available)
{
    // Grows the window to its minimum size first, so the clamping below works with the final size.
    if (window.resizable()) {
        QSize size = window.size();
        const QSize min = window.minimumSize();
        if (size.width() < min.width())
            size.setWidth(min.width());
        if (size.height() < min.height())
            size.setHeight(min.height());
        if (size != window.size())
            window.resize(size);
    }

    const int aL = available.x(), aT = available.y(), aW = available.width(), aH = available.height();
    const int aR = aL + aW, aB = aT + aH;

    QRectF b = window.bounds();
    int L = trunc(b.left()), T = trunc(b.top()), W = trunc(b.width()), H = trunc(b.height());
    auto bottom = [](const QRectF& r) { return r.top() + r.height(); };
    auto right = [](const QRectF& r) { return r.left() + r.width(); };

    // Edges are fixed in turn: top, left, right, bottom. Bounds are read again before each test
    // because the window may not take the requested values exactly. Example: area top 25, height
    // 875 (bottom 900), window top 10, height 900. T becomes 25, and since the bottom, 910, is
    // past 900, H becomes 875.
    if (b.top() < aT) {
        T = aT;
        if (bottom(b) > aB)
            H = aH;
        window.setBounds(L, T, W, H);
    }

    b = window.bounds();
    if (b.left() < aL) {
        L = aL;
        if (right(b) > aR)
            W = aW;
        window.setBounds(L, T, W, H);
    }

    b = window.bounds();
    if (right(b) > aR) {
        // Shifts left by the overshoot. Example: area 0 to 1440, L 1000, W 600 gives right 1600
        // and n 840. If the shift would cross the left edge, the window is pinned there at full
        // width.
        const int n = trunc(L - (right(b) - aR));
        if (n >= aL) {
            L = n;
        } else {
            L = aL;
            W = aW;
        }
        window.setBounds(L, T, W, H);
    }

    b = window.bounds();
    if (bottom(b) > aB) {
        // The same rule applies vertically: shift up by the overshoot, or pin to the top at full
        // height.
        const int n = trunc(T - (bottom(b) - aB));
        if (n >= aT) {
            T = n;
        } else {
            T = aT;
            H = aH;
        }
        window.setBounds(L, T, W, H);
    }
}

void AdjustWindow(QWidget* window)
{
    if (!window)
        return;
    QScreen* screen = GetWindowScreen(window);
    if (!screen)
        return;
    WidgetFrame frame(window);
    AdjustFrame(frame, screen->availableGeometry());
}

QRect AdjustedGeometry(const QRect& geometry, const QSize& minimum)
{
    // The screen a window given this geometry is moved to, as the toolkit picks it.
    QScreen* screen = QGuiApplication::screenAt(geometry.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return geometry;
    RectFrame frame(geometry, minimum);
    AdjustFrame(frame, screen->availableGeometry());
    return frame.rect();
}

void SetWindowBounds(QWidget* window, int left, int top, int width, int height)
{
    if (!window)
        return;
    // The frame around the content, as the window system reports it (none before the window is shown).
    const QRect frame = window->frameGeometry();
    const QRect content = window->geometry();
    // These are the margins between frame and content. Example: frame (100,100,800x630) and
    // content (101,128,798x600) give dl 1, dt 28, dr 1, db 2, so the content gets left+1, top+28,
    // width-2, height-30. A size smaller than the margins gives 0.
    const int dl = content.left() - frame.left(), dt = content.top() - frame.top();
    const int dr = frame.right() - content.right(), db = frame.bottom() - content.bottom();
    window->setGeometry(left + dl, top + dt, qMax(0, width - dl - dr), qMax(0, height - dt - db));
}

void MoveToCenter(QWidget* window)
{
    QScreen* screen = GetWindowScreen(window);
    if (!window || !screen)
        return;
    const QRect a = screen->availableGeometry();
    const QRect f = window->frameGeometry();
    const int left = a.left() + (a.width() - f.width()) / 2;
    // A third of the free height above, two thirds below: a little above the centre.
    const int top = a.top() + (a.height() - f.height()) / 3;
    // For a top-level window pos() includes the frame, so adding the offset from the current frame
    // corner to the target moves the frame exactly there.
    window->move(window->pos() + QPoint(left, top) - f.topLeft());
}

void DisableAutoTabbing() { }

void SetStyleMask(QWidget* window)
{
    if (!window)
        return;
    // Clears the window type and the three button hints, then makes a Tool window that keeps only
    // its title.
    Qt::WindowFlags flags = window->windowFlags() & ~(Qt::WindowType_Mask | kButtonHints);
    flags |= Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    setFlags(window, flags);
}

void HideTitlebar(QWidget* window)
{
    if (!window)
        return;
    setFlags(window, window->windowFlags() | Qt::FramelessWindowHint);
}

void HideTitlebarButton(QWidget* window)
{
    if (!window)
        return;
    setFlags(window, (window->windowFlags() & ~kButtonHints) | Qt::CustomizeWindowHint);
}

int StyleMask(const QWidget* window)
{
    if (!window)
        return 0;
    const Qt::WindowFlags f = window->windowFlags();
    int mask = 0;
    // Without CustomizeWindowHint Qt applies the platform's default decorations, so the window
    // counts as titled, closable and miniaturizable.
    if (f.testFlag(Qt::WindowTitleHint) || !f.testFlag(Qt::CustomizeWindowHint))
        mask |= Titled;
    if (f.testFlag(Qt::WindowCloseButtonHint) || !f.testFlag(Qt::CustomizeWindowHint))
        mask |= Closable;
    if (f.testFlag(Qt::WindowMinimizeButtonHint) || !f.testFlag(Qt::CustomizeWindowHint))
        mask |= Miniaturizable;
    if (window->minimumSize() != window->maximumSize())
        mask |= Resizable;
    if ((f & Qt::WindowType_Mask) == Qt::Tool)
        mask |= UtilityWindow;
    if (f.testFlag(Qt::FramelessWindowHint))
        mask |= FullSizeContentView;
    return mask;
}

void UndoMinimize(QWidget* window, QEvent* event)
{
    // Acts only on a change that left the window minimized. The undo is queued with the window as
    // context, so it is dropped if the window is destroyed first.
    if (event->type() != QEvent::WindowStateChange || !(window->windowState() & Qt::WindowMinimized))
        return;
    // After the toolkit has finished with the change it reports.
    QTimer::singleShot(0, window, [window] {
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->activateWindow();
    });
}

} // namespace WindowEx
