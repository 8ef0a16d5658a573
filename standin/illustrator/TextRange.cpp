/*
 * Keeps a start and a length into a QPlainTextEdit's text, first taken from its selection and kept
 * clamped to the text. Reads and writes go through the edit; once the edit is gone, the calls
 * return empty or do nothing.
 */
#include "TextRange.h"

#include <QPlainTextEdit>
#include <QTextCursor>

TextRange::TextRange(QPlainTextEdit* document, QObject* parent)
    : QObject(parent)
    , m_document(document)
{
    const QTextCursor c = document->textCursor();
    m_start = c.selectionStart();
    m_length = c.selectionEnd() - c.selectionStart();
}

int TextRange::textLength() const
{
    // characterCount includes the final paragraph separator, so "ab" counts 3 and its text length
    // is 2.
    return m_document ? m_document->document()->characterCount() - 1 : 0;
}

void TextRange::setCharacterOffset(int offset)
{
    m_start = qBound(0, offset, textLength());
    // The length shrinks so the range still ends inside the text: with 10 characters and length 6,
    // an offset of 7 gives start 7 and length 3.
    m_length = qMin(m_length, textLength() - m_start);
}

void TextRange::setLength(int length)
{
    m_length = qBound(0, length, textLength() - m_start);
}

QString TextRange::contents() const
{
    if (!m_document)
        return {};
    return m_document->toPlainText().mid(m_start, m_length).replace(u'\n', u'\r');
}

void TextRange::setContents(const QString& text)
{
    if (!m_document)
        return;
    QTextCursor c(m_document->document());
    c.setPosition(m_start);
    c.setPosition(m_start + m_length, QTextCursor::KeepAnchor);
    c.insertText(text);
    m_length = int(text.size());
}

void TextRange::select()
{
    if (!m_document)
        return;
    QTextCursor c(m_document->document());
    c.setPosition(m_start);
    c.setPosition(m_start + m_length, QTextCursor::KeepAnchor);
    m_document->setTextCursor(c);
}
