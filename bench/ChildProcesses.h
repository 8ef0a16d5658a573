#pragma once

// The benchmark's own running child processes (Kelbo's, where it runs Kelbo in its process), read from /proc.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <unistd.h>

inline QList<qint64> children()
{
    QList<qint64> pids;
    const QByteArray self = QByteArray::number(qint64(::getpid()));
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces and brackets, the last ')' ends it.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.value(0) != "Z" && fields.value(1) == self)
            pids << pid;
    }
    return pids;
}
