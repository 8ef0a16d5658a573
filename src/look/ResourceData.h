#pragma once

#include <QByteArray>
#include <QString>

// The bytes of one file of the Resources folder, read at most once per run: the first call reads the
// file, and every later call returns what that read gave, even when it gave nothing or the file changed.
class ResourceData
{
public:
    explicit ResourceData(QString fileName);

    // The whole file, unchanged; empty when there was no Resources folder or the file could not be read.
    QByteArray bytes();

private:
    QString m_fileName;
    QByteArray permaText;
    bool loaded = false;
};
