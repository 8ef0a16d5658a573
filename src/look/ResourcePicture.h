#pragma once

#include <QIcon>
#include <QString>

// A PDF picture file of the Resources folder, opened on first use and kept once it opened; while it
// fails to open (missing, unreadable), every call tries again.
class ResourcePicture
{
public:
    explicit ResourcePicture(QString fileName);

    // The picture, or no picture (a null QIcon); the same picture object on every call once it opened.
    QIcon picture();

private:
    QString m_fileName;
    QIcon m_cache;
};
