#pragma once

// What the memory benchmarks share.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// This process's resident memory (VmRSS) in MB; -1 when the system does not say.
inline double residentMegabytes()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// A Scripts folder of empty scripts: "Folder 0" to "Folder <folders - 1>", each with "Script 0.jsx" to
// "Script <scriptsEach - 1>.jsx".
inline void makeScripts(const QString& scripts, int folders, int scriptsEach)
{
    for (int f = 0; f < folders; ++f) {
        const QString folder = scripts + QString("/Folder %1").arg(f);
        QDir().mkpath(folder);
        for (int s = 0; s < scriptsEach; ++s) {
            QFile script(folder + QString("/Script %1.jsx").arg(s));
            script.open(QIODevice::WriteOnly);
        }
    }
}
