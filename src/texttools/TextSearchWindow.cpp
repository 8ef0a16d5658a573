#include "texttools/TextSearchWindow.h"

#include "app/App.h"
#include "app/MainMenuBar.h"
#include "common/RegExMBSGeneral.h"
#include "common/RegExPattern.h"
#include "common/WindowEx.h"
#include "common/forCodePoint.h"
#include "illustrator/forIllustrator.h"
#include "look/SystemFonts.h"
#include "look/ThemePalette.h"
#include "texttools/CodePointLabel.h"
#include "texttools/LocalizedTextSearch.h"
#include "texttools/SuperTextArea.h"
#include "texttools/forTextViewFind.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QMenuBar>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

QPointer<TextSearchWindow> TextSearchWindow::sInstance;

namespace {

const QString kCombiningMark = QStringLiteral("\\p{M}");
constexpr int kContentWidth = 400;
constexpr int kContentHeight = 400;
// The label fills the top row right of the Search button, as far as the pop-up menu's right edge.
constexpr int kLabelLeft = 110;
constexpr int kLabelRightMargin = 20;
// The pop-up menu of text sizes, bound to the right edge, and its distance from the delete button.
constexpr int kPopupWidth = 62;
constexpr int kPopupRightMargin = 20;
constexpr int kPopupGap = 18;

bool hasCombiningMark(const QString& text)
{
    return RegExMBSGeneral::RegExMBS_Match(text, kCombiningMark, false);
}

// Black on a light window; on a dark one the label keeps the contrast of the windows' hint texts.
void colourLabel(QLabel* label, const QWidget* under)
{
    const QColor window = under->palette().color(QPalette::Window);
    const QColor colour = ThemePalette::isDark(window) ? ThemePalette::hintText(window) : QColor(Qt::black);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

} // namespace

TextSearchWindow* TextSearchWindow::instance()
{
    if (!sInstance) {
        sInstance = new TextSearchWindow();
        sInstance->show();
        sInstance->Event_Open();
        // The text area takes the keys from the start: Search and Delete are pressed, never focused.
        sInstance->mTextArea1->setFocus(Qt::ActiveWindowFocusReason);
    }
    return sInstance;
}

TextSearchWindow::TextSearchWindow()
    : QWidget(nullptr, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TextSearchWindow"));
    setWindowTitle(LocalizedTextSearch::kSearch_CC());
    mContent = new QWidget(this);
    mContent->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mContent);
    const int barHeight = MainMenuBar::install(this)->sizeHint().height();
    resize(kContentWidth, kContentHeight + barHeight);
    // Narrower than the controls of the top rows, they would overlap.
    setMinimumSize(kContentWidth, 150 + barHeight);
    mContent->resize(kContentWidth, kContentHeight);
    CreateControls();
    Layout();
}

void TextSearchWindow::CreateControls()
{
    mLabelCodePoint = new CodePointLabel(mContent);
    mLabelCodePoint->setObjectName(QStringLiteral("LabelCodePoint"));
    mLabelCodePoint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    colourLabel(mLabelCodePoint, mContent);
    fitLabelFont();

    // Push buttons take no focus, neither from a click nor from Tab, as on the system the window comes
    // from: the text area keeps the keys and shows what a search found.
    mPushButtonFind = new QPushButton(LocalizedTextSearch::kSearch(), mContent);
    mPushButtonFind->setObjectName(QStringLiteral("PushButtonFind"));
    mPushButtonFind->setDefault(true);
    mPushButtonFind->setFocusPolicy(Qt::NoFocus);

    mTextArea1 = new SuperTextArea(mContent);
    mTextArea1->setObjectName(QStringLiteral("TextArea1"));
    mTextArea1->setTabChangesFocus(true);
    mTextArea1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mTextArea1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette areaPalette = mTextArea1->palette();
    areaPalette.setColor(QPalette::Base, Qt::white);
    areaPalette.setColor(QPalette::Text, Qt::black);
    // The selection shows as it is while the focus is elsewhere: a found range must be seen.
    areaPalette.setColor(QPalette::Inactive, QPalette::Highlight,
                         areaPalette.color(QPalette::Active, QPalette::Highlight));
    areaPalette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         areaPalette.color(QPalette::Active, QPalette::HighlightedText));
    mTextArea1->setPalette(areaPalette);

    mPushButtonDelete = new QPushButton(LocalizedTextSearch::kDelete_CC_Selection(), mContent);
    mPushButtonDelete->setObjectName(QStringLiteral("PushButtonDelete"));
    mPushButtonDelete->setFocusPolicy(Qt::NoFocus);

    mPopupMenu1 = new QComboBox(mContent);
    mPopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    mPopupMenu1->setFocusPolicy(Qt::TabFocus);
    mPopupMenu1->addItems({ "12", "14", "16", "18", "20", "24", "36", "48", "64", "72", "96", "144" });
    mPopupMenu1->setCurrentText(QStringLiteral("16"));

    mPushButtonFind->setGeometry(20, 10, 80, 20);
    mPushButtonDelete->setGeometry(20, 42, 280, 20);

    setTabOrder(mTextArea1, mPopupMenu1);

    // Bound after the settings above, so that choosing "16" ran no handler.
    connect(mPushButtonFind, &QPushButton::clicked, this, &TextSearchWindow::PushButtonFind_Action);
    connect(mTextArea1, &SuperTextArea::SelChange, this, &TextSearchWindow::TextArea1_SelChange);
    connect(mPushButtonDelete, &QPushButton::clicked, this, &TextSearchWindow::PushButtonDelete_Action);
    connect(mPopupMenu1, &QComboBox::currentIndexChanged, this, &TextSearchWindow::PopupMenu1_Change);
}

// Controls keep their distance from the edges they are bound to.
void TextSearchWindow::Layout()
{
    if (!mTextArea1)
        return;
    const int w = mContent->width();
    const int h = mContent->height();
    mLabelCodePoint->setGeometry(kLabelLeft, 10, w - kLabelRightMargin - kLabelLeft, 20);
    mTextArea1->setGeometry(0, 74, w, h - 74);
    mPopupMenu1->setGeometry(w - kPopupRightMargin - kPopupWidth, 41, kPopupWidth, 20);
}

// The system font at its size, made smaller only as far as the window's own messages need to show whole
// in the label at the window's first width.
void TextSearchWindow::fitLabelFont()
{
    // The window opens at its least width.
    const int width = minimumWidth() - kLabelRightMargin - kLabelLeft;
    const QStringList messages { LocalizedTextSearch::kThere_was_not_CC(),
                                 LocalizedTextSearch::kThere_was_not_CC_selection() };
    QFont font = SystemFonts::font(QStringLiteral("System"));
    const auto widest = [&messages](const QFont& f) {
        const QFontMetrics metrics(f);
        int most = 0;
        for (const QString& message : messages)
            most = qMax(most, metrics.horizontalAdvance(message));
        return most;
    };
    // Below 9 pixels a text is no longer read; the end is then cut with an ellipsis.
    while (widest(font) > width && QFontInfo(font).pixelSize() > 9)
        font.setPixelSize(QFontInfo(font).pixelSize() - 1);
    mLabelCodePoint->setFont(font);
}

bool TextSearchWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mContent && event->type() == QEvent::Resize)
        Layout();
    if (watched == mContent && event->type() == QEvent::PaletteChange && mLabelCodePoint)
        colourLabel(mLabelCodePoint, mContent);
    return QWidget::eventFilter(watched, event);
}

void TextSearchWindow::Event_Open()
{
    mPushButtonDelete->resize(mPushButtonDelete->sizeHint().width() + 20, mPushButtonDelete->height());
    // A caption wider than the layout's (a wide font, a long translation) widens the window: the pop-up
    // menu, bound to the right edge, keeps its distance from the button instead of covering its end.
    const int needed
        = mPushButtonDelete->geometry().right() + 1 + kPopupGap + kPopupWidth + kPopupRightMargin;
    if (needed > mContent->width()) {
        setMinimumWidth(needed);
        resize(needed, height());
        fitLabelFont();
    }
    WindowEx::AdjustWindow(this);
}

void TextSearchWindow::closeEvent(QCloseEvent* event)
{
    Event_Close();
    event->accept();
    // Closed for good (it deletes itself later): the next request builds a fresh window.
    if (sInstance == this)
        sInstance = nullptr;
}

void TextSearchWindow::Event_Close()
{
    forIllustrator::activateAiApp(App::instance().curentAppNativePath);
}

void TextSearchWindow::PushButtonFind_Action()
{
    if (hasCombiningMark(mTextArea1->allText()))
        findNext();
    else
        mLabelCodePoint->setText(LocalizedTextSearch::kThere_was_not_CC());
}

void TextSearchWindow::findNext()
{
    if (mTextArea1->allText().isEmpty())
        return;
    forTextViewFind::RegExMBS_LoopSearch(mTextArea1, kCombiningMark, false);
}

void TextSearchWindow::PushButtonDelete_Action()
{
    if (hasCombiningMark(mTextArea1->selectedText()))
        runReplace();
    else
        mLabelCodePoint->setText(LocalizedTextSearch::kThere_was_not_CC_selection());
}

void TextSearchWindow::runReplace()
{
    if (mTextArea1->allText().isEmpty())
        return;
    breakUndoCoalescing();
    const qint64 result
        = forTextViewFind::RegExMBS_ReplaceSelection(mTextArea1, kCombiningMark, QString(), false);
    breakUndoCoalescing();
    if (result < 0)
        QApplication::beep();
}

// The document merges an edit into the one before while it counts as modified; a clean state ends the
// merging, so the deletion is one undo step, apart from typing before and after it.
void TextSearchWindow::breakUndoCoalescing()
{
    mTextArea1->document()->setModified(false);
}

void TextSearchWindow::PopupMenu1_Change()
{
    mTextArea1->setMyTextSize(mPopupMenu1->currentText().toDouble());
    mTextArea1->setFont(SuperTextArea::textFont(mTextArea1->myTextSize()));
}

void TextSearchWindow::TextArea1_SelChange()
{
    displaySelection();
}

void TextSearchWindow::displaySelection()
{
    const QString selected = mTextArea1->selectedText();
    if (selected.isEmpty()) {
        mLabelCodePoint->setText(QString());
        return;
    }
    // One compiled pattern walks the whole selection: compiling it anew for every character made a
    // large selection lag.
    static const QRegularExpression mark = RegExPattern::compile(kCombiningMark, false);
    QString result;
    result.reserve(selected.size() * 2);
    const auto appendCharacters = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to;) {
            const qsizetype width
                = selected.at(i).isHighSurrogate() && i + 1 < to && selected.at(i + 1).isLowSurrogate() ? 2 : 1;
            result += QLatin1Char(' ');
            result += QStringView(selected).mid(i, width);
            i += width;
        }
    };
    qsizetype done = 0;
    for (QRegularExpressionMatchIterator it = mark.globalMatch(selected); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        appendCharacters(done, m.capturedStart());
        result += QStringLiteral(" U+") + forCodePoint::CharacterToCodepoint(m.captured());
        done = m.capturedEnd();
    }
    appendCharacters(done, selected.size());
    mLabelCodePoint->setText(result.trimmed());
}

bool TextSearchWindow::FileClose()
{
    close();
    return true;
}

bool TextSearchWindow::WindowZoom()
{
    QWidget* front = QApplication::activeWindow() ? QApplication::activeWindow() : this;
    if (front->isMaximized())
        front->showNormal();
    else
        front->showMaximized();
    return true;
}

bool TextSearchWindow::WindowMinimize()
{
    QWidget* front = QApplication::activeWindow() ? QApplication::activeWindow() : this;
    front->showMinimized();
    return true;
}

bool TextSearchWindow::WindowBringAlltoFront()
{
    QWidget* front = QApplication::activeWindow();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !window->isMinimized() && window != front)
            window->raise();
    }
    // The window in front stays in front of the others.
    if (front)
        front->raise();
    return true;
}
