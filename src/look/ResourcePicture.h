#pragma once

#include "look/PdfPicture.h"

#include <QIcon>
#include <QString>

// A PDF picture file of the Resources folder, read on first use and kept once it opened; while it fails to
// open (missing, unreadable, or its data found not to be a PDF when the picture was used), every call tries
// again.
class ResourcePicture
{
public:
    explicit ResourcePicture(QString fileName);

    // The picture, or no picture (a null QIcon); the same picture object on every call once it opened.
    QIcon picture();

private:
    QString m_fileName;
    PdfPicture::Kept m_cache;
};
