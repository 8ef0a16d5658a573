#pragma once

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace kelbotest {

// Every JSON line of a stand-in log, in order.
inline QList<QJsonObject> readLog(const QString& path)
{
    QList<QJsonObject> out;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty())
                out << QJsonDocument::fromJson(line).object();
    }
    return out;
}

// The JSON lines of a stand-in log whose value at key is value ("op", "doJavaScriptFile").
inline QList<QJsonObject> readLog(const QString& path, const QString& key, const QString& value)
{
    QList<QJsonObject> out;
    for (const QJsonObject& o : readLog(path))
        if (o.value(key).toString() == value)
            out << o;
    return out;
}

} // namespace kelbotest
