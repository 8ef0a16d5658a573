#pragma once

#include <QObject>
#include <QPointer>

class QPlainTextEdit;

// Illustrator's text range as the stand-in plays it: a range of the document's text, with
// characterOffset the 0-based index of its first character and length its character count.
class TextRange : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int characterOffset READ characterOffset WRITE setCharacterOffset)
    Q_PROPERTY(int length READ length WRITE setLength)
    Q_PROPERTY(QString contents READ contents WRITE setContents)
public:
    // The document's selection at this moment.
    TextRange(QPlainTextEdit* document, QObject* parent);

    int characterOffset() const { return m_start; }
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
