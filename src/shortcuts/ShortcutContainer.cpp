/*
 * Builds the shortcut editor's controls at their design size and wires each control's events and
 * the key monitor's callbacks to the container's handlers. The controls are laid out again on
 * every resize. The window calls Open once after construction; it runs the controls' open handlers
 * before the container's own. Focus moves round a fixed ring of five stops, and a click on the
 * background clears both lists' selections.
 */
#include "shortcuts/ShortcutContainer.h"

#include "common/Localized.h"
#include "look/AddRemoveButtons.h"
#include "look/SystemFonts.h"
#include "shortcuts/MyNSEventMonitor.h"
#include "shortcuts/myListBox.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

ShortcutContainer::ShortcutContainer(QWidget* parent)
    : QWidget(parent)
{
    // The anchored layout measures from this size, so the first layoutControls puts every control
    // at its designed place.
    resize(kDesignWidth, kDesignHeight);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);

    m_listbox1 = new myListBox(this);

    m_pushButton1 = new QPushButton(Localized::kShowSettingFileInFinder(), this);
    m_pushButton1->setFont(SystemFonts::font(QStringLiteral("SmallSystem")));
    m_pushButton1->setEnabled(false);
    // Only Save is the default button, so Return presses Save; the other buttons never become the
    // default through focus.
    m_pushButton1->setAutoDefault(false);

    m_pushButtonCancel = new QPushButton(Localized::kCancel(), this);
    m_pushButtonCancel->setAutoDefault(false);

    m_pushButtonSave = new QPushButton(Localized::kSave(), this);
    m_pushButtonSave->setDefault(true);

    m_listboxBuiltIn = new myListBox(this);

    // This is not a child widget: the container owns it through unique_ptr and deletes it with
    // itself.
    m_keyEventMonitor = std::make_unique<MyNSEventMonitor>();

    m_labelKeySetting = new QLabel(Localized::kCanSetShortcut(), this);
    m_labelKeySetting->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_labelKeySetting->setFont(SystemFonts::font(QStringLiteral("SmallSystem")));
    QPalette labelPalette = m_labelKeySetting->palette();
    labelPalette.setColor(QPalette::WindowText, QColor(0x3F3F3F));
    m_labelKeySetting->setPalette(labelPalette);
    m_labelKeySetting->setTextInteractionFlags(Qt::NoTextInteraction);
    m_labelKeySetting->hide();

    m_timer1 = new QTimer(this);
    // Ticks come 100 ms apart; the timer is only created here, not started.
    m_timer1->setInterval(100);

    m_listRowButton = new AddRemoveButtons(this);
    m_listRowButton->setFocusPolicy(Qt::NoFocus);

    // These calls set Qt's Tab chain; focusNextPrevChild below walks its own list of the same five
    // controls.
    setTabOrder(m_listbox1, m_pushButton1);
    setTabOrder(m_pushButton1, m_pushButtonCancel);
    setTabOrder(m_pushButtonCancel, m_pushButtonSave);
    setTabOrder(m_pushButtonSave, m_listboxBuiltIn);

    // Wiring.
    m_listbox1->CellBackgroundPaint = [this](QPainter& g, int row, int column, const QRect& cell) {
        return Listbox1_CellBackgroundPaint(g, row, column, cell);
    };
    m_listbox1->CellTextPaint = [this](int row, int column) { return Listbox1_CellTextPaint(row, column); };
    connect(&m_listbox1->list(), &ShortcutList::Change, this, &ShortcutContainer::Listbox1_Change);
    connect(m_listbox1, &myListBox::DoubleClick, this, &ShortcutContainer::Listbox1_DoubleClick);
    connect(m_listbox1, &myListBox::DropObject, this, &ShortcutContainer::Listbox1_DropObject);
    connect(m_listbox1, &myListBox::DragReorderRows, this, &ShortcutContainer::Listbox1_DragReorderRows);
    connect(m_listbox1, &myListBox::CellAction, this, &ShortcutContainer::Listbox1_CellAction);
    connect(m_pushButton1, &QPushButton::clicked, this, &ShortcutContainer::PushButton1_Action);
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &ShortcutContainer::PushButtonCancel_Action);
    // A lambda is used because the handler returns a bool that the clicked signal has no use for.
    connect(m_pushButtonSave, &QPushButton::clicked, this, [this] { PushButtonSave_Action(); });
    m_listboxBuiltIn->CellBackgroundPaint = [this](QPainter& g, int row, int column, const QRect& cell) {
        return ListboxBuiltIn_CellBackgroundPaint(g, row, column, cell);
    };
    m_listboxBuiltIn->CellTextPaint
        = [this](int row, int column) { return ListboxBuiltIn_CellTextPaint(row, column); };
    connect(&m_listboxBuiltIn->list(), &ShortcutList::Change, this,
            &ShortcutContainer::ListboxBuiltIn_Change);
    connect(m_listboxBuiltIn, &myListBox::CellAction, this, &ShortcutContainer::ListboxBuiltIn_CellAction);
    m_keyEventMonitor->KeyDown = [this](const QString& characters, int keyCode, bool isARepeat, quint64 flags,
                                        const ModifierKeyClass& modifiers) {
        return KeyEventMonitor_KeyDown(characters, keyCode, isARepeat, flags, modifiers);
    };
    m_keyEventMonitor->WouldTakeKey = [this](int keyCode, bool isARepeat, quint64 flags) {
        return wouldTakeKey(keyCode, isARepeat, flags);
    };
    connect(m_timer1, &QTimer::timeout, this, &ShortcutContainer::Timer1_Action);
    connect(m_listRowButton, &AddRemoveButtons::Add, this, &ShortcutContainer::ListRowButton_Add);
    connect(m_listRowButton, &AddRemoveButtons::Remove, this, &ShortcutContainer::ListRowButton_Remove);

    layoutControls();
}

ShortcutContainer::~ShortcutContainer() = default;

void ShortcutContainer::Open()
{
    Listbox1_Open();
    PushButton1_Open();
    ListboxBuiltIn_Open();
    m_listRowButton->Event_Open();
    // The container's own Event_Open runs last, after every control has opened.
    Event_Open();
}

void ShortcutContainer::layoutControls()
{
    // Anchored edges: the lists and the label stretch with the width, only the script list with the
    // height; the buttons keep their distance to the bottom (Cancel and Save also to the right).
    const int W = width();
    const int H = height();
    // Example at the design size of 440 × 368: the script list is 408 × 212 at (16, 105), Cancel
    // sits at (232, 329) and Save at (334, 329).
    m_listbox1->setGeometry(16, 105, W - 32, H - 156);
    m_listboxBuiltIn->setGeometry(16, 45, W - 32, 52);
    m_labelKeySetting->setGeometry(51, 20, W - 67, 18);
    m_listRowButton->setGeometry(16, 20, 35, 18);
    m_pushButton1->move(16, H - 36);
    m_pushButtonCancel->setGeometry(W - 208, H - 39, 90, 20);
    m_pushButtonSave->setGeometry(W - 106, H - 39, 90, 20);
}

void ShortcutContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

void ShortcutContainer::mousePressEvent(QMouseEvent* event)
{
    // Event_MouseDown always returns false, so the base handler also runs after the selections are
    // cleared.
    if (!Event_MouseDown(event->position().toPoint().x(), event->position().toPoint().y()))
        QWidget::mousePressEvent(event);
}

void ShortcutContainer::keyPressEvent(QKeyEvent* event)
{
    // Control-Tab moves the focus as Tab does, as on the Mac, when it was not taken as a shortcut for a
    // selected row; the controls pass it up here.
    const bool tabKey = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    // Shift and the keypad flag are ignored, so Control-Shift-Tab also counts; Backtab or a held
    // Shift moves backwards.
    const Qt::KeyboardModifiers others = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (tabKey && others == Qt::ControlModifier) {
        focusNextPrevChild(event->key() == Qt::Key_Tab && !event->modifiers().testFlag(Qt::ShiftModifier));
        event->accept();
        return;
    }
    // Only a key typed while the container itself has the focus; one passed up from a control goes on
    // to the window (Escape, Return).
    if (hasFocus() && Event_KeyDown(event->text()))
        event->accept();
    else
        event->ignore();
}

bool ShortcutContainer::focusNextPrevChild(bool next)
{
    // The tab stops are the five controls, round. The container takes the focus itself when the window opens
    // or a click misses the controls, but is no stop: a Tab there would seem to lose the focus.
    const QList<QWidget*> stops { m_listbox1, m_pushButton1, m_pushButtonCancel, m_pushButtonSave,
                                  m_listboxBuiltIn };
    const int count = int(stops.size());
    // When the focus is outside the stops, moving forwards starts at the first stop and moving
    // backwards at the last.
    int at = int(stops.indexOf(focusWidget()));
    if (at < 0)
        at = next ? -1 : count;
    for (int step = 1; step <= count; ++step) {
        // The index wraps both ways: from the first stop, one step back gives ((0 - 1) % 5 + 5) %
        // 5 = 4, the built-in list.
        QWidget* w = stops.at(((at + (next ? step : -step)) % count + count) % count);
        if (w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // Qt's own order decides only when no stop can take the focus.
    return QWidget::focusNextPrevChild(next);
}

bool ShortcutContainer::Event_MouseDown(int x, int y)
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    // -1 clears each list's selection, so after a background click key capture has no selected row
    // to write to.
    m_listbox1->setListIndex(-1);
    m_listboxBuiltIn->setListIndex(-1);
    return false;
}

bool ShortcutContainer::Event_KeyDown(const QString& key)
{
    Q_UNUSED(key);
    // Always true, so any key typed while the container itself has the focus is taken and goes no
    // further.
    return true;
}
