#pragma once

#include <QByteArray>
#include <QObject>

// A helper process's channel to the process that started it: what that process writes arrives here as it
// comes, and what is written here goes to it. Nothing here ever waits for the other side to write.
class ParentChannel : public QObject
{
    Q_OBJECT
public:
    ~ParentChannel() override = default;

    // Sends the bytes; false once the other side is gone.
    virtual bool write(const QByteArray& data) = 0;

signals:
    // Bytes that have arrived, in order; not split into lines.
    void received(const QByteArray& data);
    // The other side closed its end or went away; nothing more arrives.
    void closed();
};
