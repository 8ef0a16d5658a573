/*
 * Collects warning messages into one process-wide list while a WarningCapture lives. A single
 * static mutex guards the list, so handlers running on any thread can append to it.
 */
#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace kelbotest {

// The warnings logged while it lives, from any thread; the handler before it is put back when it goes.
class WarningCapture
{
public:
    WarningCapture()
    {
        const QMutexLocker lock(&mutex());
        texts().clear();
        // The lambda captures nothing, as a plain QtMessageHandler must, so it reaches the list
        // only through the static functions.
        m_previous
            = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
                  // Other message types are dropped here and are not passed to the previous
                  // handler.
                  if (type != QtWarningMsg)
                      return;
                  const QMutexLocker lock(&mutex());
                  texts() << text;
              });
    }
    // The list is kept after the handler is put back; the next capture's constructor empties it.
    // Two captures alive at once share the same list.
    ~WarningCapture() { qInstallMessageHandler(m_previous); }
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;

    QStringList warnings() const
    {
        const QMutexLocker lock(&mutex());
        return texts();
    }
    void clear()
    {
        const QMutexLocker lock(&mutex());
        texts().clear();
    }

private:
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList& texts()
    {
        static QStringList t;
        return t;
    }

    QtMessageHandler m_previous = nullptr;
};

} // namespace kelbotest
