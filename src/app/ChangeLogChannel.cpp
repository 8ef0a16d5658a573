/*
 * Lists the menu item names the helper may pass on, and splits the helper's byte stream into
 * lines. LineReader keeps an unfinished line between calls to feed, so a line that arrives in two
 * reads is put back together.
 */
#include "app/ChangeLogChannel.h"

namespace ChangeLogChannel {

QList<QByteArray> applicationItems()
{
    return { "AppAbout",
             "HelpMenuHelp",
             "WindowShowScriptPanel",
             "WindowResetScriptPanelPosition",
             "HelpChangeLog",
             "WindowBringAlltoFront",
             "FileQuit" };
}

QList<QByteArray> LineReader::feed(const QByteArray& data)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype end = data.indexOf('\n', start);
        const QByteArray piece = data.mid(start, end < 0 ? -1 : end - start);
        if (!m_skipping) {
            m_partial += piece;
            // Once a line passes 64 bytes it is dropped, and the reader keeps skipping bytes until
            // the next newline.
            if (m_partial.size() > kMaxLine) {
                m_partial.clear();
                m_skipping = true;
            }
        }
        // With no newline left, the piece stays in m_partial and is finished by a later call to
        // feed.
        if (end < 0)
            break;
        if (!m_skipping)
            lines << m_partial;
        // At every newline the skipping ends, so a dropped line never spoils the line after it.
        m_partial.clear();
        m_skipping = false;
        start = end + 1;
    }
    return lines;
}

} // namespace ChangeLogChannel
