#include "look/ResourcePicture.h"

#include "platform/Desktop.h"
#include "platform/Platform.h"

#include <QDir>

ResourcePicture::ResourcePicture(QString fileName)
    : m_fileName(std::move(fileName))
{
}

QIcon ResourcePicture::picture()
{
    // Asked without parsing the data: pictures made at start-up are parsed only when first shown.
    if (!m_cache.provedUnreadable())
        return m_cache.picture();
    const QString folder = Platform::desktop().resourcesFolder();
    if (!folder.isEmpty())
        m_cache = PdfPicture::keep(QDir(folder).filePath(m_fileName));
    return m_cache.picture();
}
