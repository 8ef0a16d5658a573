#pragma once

#include "platform/FinderInfo.h"

#include <QHash>
#include <QPointer>
#include <QStyle>
#include <memory>

class DrawingIconHelper;
class QFileIconProvider;

// Labels are freedesktop tags (the extended attribute "user.xdg.tags") that name a Finder colour;
// icons come from the desktop's icon theme.
class LinuxFinderInfo : public FinderInfo
{
public:
    // How long a drawing's helper may show no sign of work (CPU time used, its answer or its drawing moving
    // on) before it is taken to have stopped: it is killed and the drawing's bundle keeps the icon it has
    // without it. The helper's work itself is bounded by its CPU limit, not by this.
    static constexpr int kDrawingStallMs = 2500;

    // Drawings are drawn by the helper program (Kelbo's own, beside this process's), one at a time; none
    // are drawn without one.
    explicit LinuxFinderInfo(QString drawingHelper = defaultDrawingHelper(),
                             int drawingStallMs = kDrawingStallMs);
    ~LinuxFinderInfo() override;

    static QString defaultDrawingHelper();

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

    // Whether a drawing is being drawn or waits for its turn.
    bool drawingsPending() const;

private:
    QFileIconProvider& iconProvider() const;
    void drawLater(const QString& bundle, int n, const QByteArray& drawing) const;

    // The icons of bundles, by path and size; null for a bundle without one of its own.
    mutable QHash<QPair<QString, int>, QIcon> m_bundleIcons;
    // One provider for the style it was made with: it keeps the style's icons it hands out, which a new
    // one would make anew from the style's image files for every file.
    mutable std::unique_ptr<QFileIconProvider> m_iconProvider;
    mutable QPointer<QStyle> m_iconProviderStyle;
    const QString m_drawingHelper;
    const int m_drawingStallMs;
    mutable std::unique_ptr<DrawingIconHelper> m_drawings;
};
