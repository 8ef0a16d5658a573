#pragma once

#include <QLabel>

// The combining-character window's code-point label: one line, whatever the selection holds, cut at its end
// with an ellipsis when the label is too narrow. Its text stays the whole text.
class CodePointLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CodePointLabel(QWidget* parent = nullptr);

    // What the label shows of its text at its present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
