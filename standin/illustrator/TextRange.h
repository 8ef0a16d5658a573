#pragma once

#include <QObject>
#include <QPointer>

class QPlainTextEdit;

// Illustrator's text range as the stand-in plays it: a range of the document's text; length is its
// character count. characterOffset reads 1-based (the number of its first character; a caret at the
// start of the text reads 1) but an assignment takes the 0-based position of the new start, as
// Illustrator does: scripts that read, adjust and write it back rely on that step of one. Paragraph
// ends read and write as carriage returns.
class TextRange : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int characterOffset READ characterOffset WRITE setCharacterOffset)
    Q_PROPERTY(int length READ length WRITE setLength)
    Q_PROPERTY(QString contents READ contents WRITE setContents)
public:
    // The document's selection at this moment.
    TextRange(QPlainTextEdit* document, QObject* parent);

    int characterOffset() const { return m_start + 1; }
    void setCharacterOffset(int offset);
    int length() const { return m_length; }
    void setLength(int length);
    QString contents() const;
    // Replaces the range's text; the range then covers the new text.
    void setContents(const QString& text);
    // Makes the range the document's selection.
    Q_INVOKABLE void select();

private:
    int textLength() const;
    QPointer<QPlainTextEdit> m_document;
    int m_start = 0;
    int m_length = 0;
};
