#pragma once

#include "texttools/PasteGuarded.h"

#include <QPlainTextEdit>
#include <QTimer>

// The plain text area of the combining-character window: plain text exactly as typed or pasted, one font
// at a size the window chooses, and one SelChange per change of the selection.
class SuperTextArea : public PasteGuarded<QPlainTextEdit>
{
    Q_OBJECT
public:
    explicit SuperTextArea(QWidget* parent = nullptr);

    double myTextSize() const { return mmyTextSize; }
    // Only stores the size; the font follows at the next selection change or when the caller sets it.
    void setMyTextSize(double size) { mmyTextSize = size; }

    QString allText() const;
    // Replaces the whole text as typing would (undoable); an empty value changes nothing.
    void setAllText(const QString& value);

    QString selectedText() const;
    // Replaces the selection as typing would; an empty value deletes it.
    void setSelectedText(const QString& value);

    // The control's font at the given size.
    static QFont textFont(double size);

    // Highlights the range (UTF-16 positions) for a moment over everything else, selection included, so
    // that a found range catches the eye wherever the focus is.
    void showFindIndicator(qint64 location, qint64 length);
    bool isFindIndicatorShown() const { return mIndicatorTimer.isActive(); }
    static QColor findIndicatorColor();

signals:
    void SelChange();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void hideFindIndicator();
    void paintFindIndicator(QPainter& painter);
    bool hasHugeLine() const;

    void Event_Open();
    void Event_SelChange();

    double mmyTextSize = 0;
    // What the last SelChange saw, so that one change raises it once.
    int lastAnchor = -1;
    int lastPosition = -1;
    int lastRevision = -1;

    int mIndicatorStart = 0;
    int mIndicatorEnd = 0;
    QTimer mIndicatorTimer;
};
