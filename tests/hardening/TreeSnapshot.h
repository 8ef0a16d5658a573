#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace hardeningtest {

namespace detail {

inline QStringList snapshotLines(const QString& root, const QString& relative)
{
    const QString path = relative.isEmpty() ? root : root + QLatin1Char('/') + relative;
    const QByteArray native = QFile::encodeName(path);
    struct stat st {
    };
    if (::lstat(native.constData(), &st) != 0)
        return { relative + QStringLiteral(": nothing") };
    QString line = QStringLiteral("%1: mode %2 uid %3 ino %4")
                       .arg(relative)
                       .arg(st.st_mode, 0, 8)
                       .arg(st.st_uid)
                       .arg(st.st_ino);
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(native.constData(), target, sizeof target);
        line += QStringLiteral(" -> ") + QFile::decodeName(QByteArray(target, int(qMax<ssize_t>(n, 0))));
    } else if (S_ISREG(st.st_mode)) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        line += QLatin1Char(' ') + QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex();
    }
    QStringList out { line };
    if (S_ISDIR(st.st_mode)) {
        const QStringList names = QDir(path).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& name : names)
            out << snapshotLines(root, relative.isEmpty() ? name : relative + QLatin1Char('/') + name);
    }
    return out;
}

} // namespace detail

// Every entry under root, one a line, links not followed: kind and mode, owner, inode, and a file's contents
// or a link's target, so that a write, a replaced file or a new entry anywhere shows.
inline std::string snapshot(const QString& root)
{
    return detail::snapshotLines(root, {}).join(QLatin1Char('\n')).toStdString();
}

} // namespace hardeningtest
