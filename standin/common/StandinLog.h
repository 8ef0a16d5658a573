#pragma once

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// The stand-ins' log: one JSON object per line, appended, so tests see exactly what ran. Several
// processes append to one file; each line goes out in one write.
namespace StandinLog {

// The log that osascript and the compiled runner write to.
inline QString defaultPath()
{
    return qEnvironmentVariable("KELBO_STANDIN_LOG");
}

inline void append(const QString& path, const QJsonObject& entry)
{
    if (path.isEmpty())
        return;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
}

} // namespace StandinLog
