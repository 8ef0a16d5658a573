#pragma once

#include "platform/FinderInfo.h"

#include <QHash>
#include <QPointer>
#include <QStyle>
#include <memory>

class QFileIconProvider;

// Labels are freedesktop tags (the extended attribute "user.xdg.tags") that name a Finder colour;
// icons come from the desktop's icon theme.
class LinuxFinderInfo : public FinderInfo
{
public:
    LinuxFinderInfo();
    ~LinuxFinderInfo() override;

    int labelIndex(const QString& path) const override;
    QList<QColor> labelColors() const override;
    QIcon fileIcon(const QString& path, int n) const override;
    QIcon fileTypeIcon(const QString& type) const override;
    QString displayName(const QString& path) const override;
    bool isVisible(const QString& path) const override;
    // The freedesktop trash: $XDG_DATA_HOME/Trash/files, and <mount>/.Trash/<uid>/files or
    // <mount>/.Trash-<uid>/files on other mounts.
    bool isInDesktopTrash(const QString& path) const override;

    // The label number that a comma-separated tag list names: the first tag that is a Finder colour
    // (letter case ignored), 0 when none is.
    static int labelIndexOfTags(const QByteArray& tags);

private:
    QFileIconProvider& iconProvider() const;

    // The icons of bundles, by path and size; null for a bundle without one of its own.
    mutable QHash<QPair<QString, int>, QIcon> m_bundleIcons;
    // One provider for the style it was made with: it keeps the style's icons it hands out, which a new
    // one would make anew from the style's image files for every file.
    mutable std::unique_ptr<QFileIconProvider> m_iconProvider;
    mutable QPointer<QStyle> m_iconProviderStyle;
};
