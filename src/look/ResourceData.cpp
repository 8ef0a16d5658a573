#include "look/ResourceData.h"

#include "platform/Desktop.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFile>

ResourceData::ResourceData(QString fileName)
    : m_fileName(std::move(fileName))
{
}

QByteArray ResourceData::bytes()
{
    if (loaded)
        return permaText;
    // Set before the attempt: a file that fails is not tried again this run.
    loaded = true;
    const QString folder = Platform::desktop().resourcesFolder();
    if (folder.isEmpty() || !QDir(folder).exists())
        return permaText;
    QFile file(QDir(folder).filePath(m_fileName));
    if (file.open(QIODevice::ReadOnly))
        permaText = file.readAll();
    return permaText;
}
