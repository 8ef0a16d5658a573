#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>
#include <functional>

// What the Finder knows of an item: label, icon, display name, visibility.
// Paths are absolute native paths.
class FinderInfo
{
public:
    virtual ~FinderInfo() = default;

    // The Finder label number of the item: 0 for no label (or a missing item), 1-7 for the seven colours.
    virtual int labelIndex(const QString& path) const = 0;
    // The colours of the Finder labels, indexed by label number; element 0 stands for no label.
    virtual QList<QColor> labelColors() const = 0;
    // The icon the Finder shows for an existing file, folder or package (null for a missing item), for a
    // picture of n×n points: what it holds is meant to be drawn at n and 2n pixels, and a picture of its own
    // that the item carries is decoded no larger.
    // A picture that takes time to make comes later: until then the icon is the one the item would have
    // without it, and the handler hears the path once fileIcon() answers the new one.
    virtual QIcon fileIcon(const QString& path, int n) const = 0;
    // The icon shown for files of a type: an extension, a type identifier or a type code in single
    // quotes such as "'stop'" (the stop-alert icon).
    virtual QIcon fileTypeIcon(const QString& type) const = 0;
    // The name the Finder shows for the item.
    virtual QString displayName(const QString& path) const = 0;
    // False for items the Finder hides.
    virtual bool isVisible(const QString& path) const = 0;
    // True for an item in a trash of this platform's own, beyond the ".Trash" and ".Trashes" folders every
    // platform's rule knows; decided from the path alone, without asking the disk.
    virtual bool isInDesktopTrash(const QString& path) const
    {
        Q_UNUSED(path);
        return false;
    }

    // Told the path of an item whose icon has changed since fileIcon() last answered for it.
    using IconChanged = std::function<void(const QString& path)>;
    void setIconChangedHandler(IconChanged handler) { m_iconChanged = std::move(handler); }
    bool hasIconChangedHandler() const { return bool(m_iconChanged); }

protected:
    void iconChanged(const QString& path) const
    {
        if (m_iconChanged)
            m_iconChanged(path);
    }

private:
    IconChanged m_iconChanged;
};
