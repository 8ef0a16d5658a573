#pragma once

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace kelbotest {

// The JSON lines of a stand-in log whose value at key is value ("op", "doJavaScriptFile").
inline QList<QJsonObject> readLog(const QString& path, const QString& key, const QString& value)
{
    QList<QJsonObject> out;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o.value(key).toString() == value)
                out << o;
        }
    }
    return out;
}

} // namespace kelbotest
