#pragma once

// What the memory benchmarks share.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <malloc.h>

namespace memorybench {

// The number of a "Key:  123 kB" line of a /proc file; -1 when the file or the line is missing.
inline double procNumber(const char* file, const QByteArray& key)
{
    QFile f(QString::fromLatin1(file));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toDouble();
    return -1;
}

} // namespace memorybench

// This process's resident memory (VmRSS) in MB; -1 when the system does not say.
inline double residentMegabytes()
{
    const double kb = memorybench::procNumber("/proc/self/status", "VmRSS");
    return kb < 0 ? -1 : kb / 1024.0;
}

// Resident memory with the memory that the allocator has freed but still holds handed back first: it is not
// the program's, and two readings compare only when both are taken alike.
inline double trimmedResidentMegabytes()
{
    ::malloc_trim(0);
    return residentMegabytes();
}

// What the process holds that no other process shares: its private dirty pages, in MB.
inline double privateDirtyMegabytes()
{
    const double kb = memorybench::procNumber("/proc/self/smaps_rollup", "Private_Dirty");
    return kb < 0 ? -1 : kb / 1024.0;
}

inline int threadCount()
{
    return int(memorybench::procNumber("/proc/self/status", "Threads"));
}

// The names of this process's threads, each with how many bear it ("QXcbEventQueue, QDBusConnection, 2 x
// Thread (pooled)").
inline QString threadNames()
{
    QMap<QString, int> names;
    for (const QString& task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly))
            ++names[QString::fromLocal8Bit(comm.readAll().trimmed())];
    }
    QStringList list;
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        list << (it.value() > 1 ? QStringLiteral("%1 x %2").arg(it.value()).arg(it.key()) : it.key());
    return list.join(QStringLiteral(", "));
}

// The OpenGL drivers and the web engine mapped into this process (file names), which Kelbo's own process
// should never load. Qt Gui itself links GLVND's small dispatch libraries (libGLX, libEGL, libOpenGL), mapped
// in every Qt program; the driver behind them (Mesa's, with LLVM) is what an OpenGL context loads.
inline QStringList heavyLibrariesMapped()
{
    static const char* const kHeavy[] = { "_mesa.so", "_dri.so",         "libLLVM",      "libgallium",
                                          "libglapi", "libQt6WebEngine", "libQt6OpenGL", "libQt6Quick" };
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QSet<QString> found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QString name = QString::fromLocal8Bit(line.mid(line.lastIndexOf('/') + 1));
        for (const char* heavy : kHeavy)
            if (name.contains(QLatin1String(heavy)))
                found.insert(name);
    }
    QStringList names = found.values();
    names.sort();
    return names;
}

// One line: resident memory (of which anonymous), private dirty memory, threads and the heavy libraries
// mapped.
inline QString processFigures()
{
    const QStringList heavy = heavyLibrariesMapped();
    return QStringLiteral(
               "resident %1 MB (anonymous %2 MB), private dirty %3 MB, %4 threads (%5), OpenGL driver or "
               "web engine mapped: %6")
        .arg(residentMegabytes(), 0, 'f', 1)
        .arg(memorybench::procNumber("/proc/self/status", "RssAnon") / 1024.0, 0, 'f', 1)
        .arg(privateDirtyMegabytes(), 0, 'f', 1)
        .arg(threadCount())
        .arg(threadNames())
        .arg(heavy.isEmpty() ? QStringLiteral("none") : heavy.join(QStringLiteral(", ")));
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
