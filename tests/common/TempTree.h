/*
 * Builds small file trees inside one temporary folder that QTemporaryDir removes with the object;
 * each method takes a path relative to that folder and returns the full path.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A private folder to build small file trees in.
class TempTree
{
public:
    QString path(const QString& relative = QString()) const
    {
        return relative.isEmpty() ? m_dir.path() : m_dir.filePath(relative);
    }
    QString file(const QString& relative, const QByteArray& content = "x") const
    {
        const QString p = path(relative);
        // Parent folders come first, so nested names need no folder call; a failed open still
        // returns the path.
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.write(content);
        return p;
    }
    QString folder(const QString& relative) const
    {
        const QString p = path(relative);
        QDir().mkpath(p);
        return p;
    }
    QString link(const QString& relative, const QString& target) const
    {
        const QString p = path(relative);
        QFile::link(target, p);
        return p;
    }

private:
    QTemporaryDir m_dir;
};
