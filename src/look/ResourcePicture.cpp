#include "look/ResourcePicture.h"

#include "look/PdfPicture.h"
#include "platform/Desktop.h"
#include "platform/Platform.h"

#include <QDir>

ResourcePicture::ResourcePicture(QString fileName)
    : m_fileName(std::move(fileName))
{
}

QIcon ResourcePicture::picture()
{
    if (!m_cache.isNull())
        return m_cache;
    const QString folder = Platform::desktop().resourcesFolder();
    if (!folder.isEmpty())
        m_cache = PdfPicture::open(QDir(folder).filePath(m_fileName));
    return m_cache;
}
