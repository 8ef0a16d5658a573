#pragma once

#include "platform/FinderInfo.h"

#include <QFileInfo>
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QStringList>

namespace kelbotest {

// Labels, names and visibility are what a test sets; unset paths follow the Linux rules
// (file name as is, names starting with "." hidden, no label).
class FakeFinderInfo : public FinderInfo
{
public:
    int labelIndex(const QString& path) const override { return labels.value(path, 0); }
    QList<QColor> labelColors() const override
    {
        ++colorRequests;
        return colors;
    }
    QIcon fileIcon(const QString& path, int n) const override
    {
        Q_UNUSED(n);
        if (!QFileInfo::exists(path))
            return {};
        iconRequests << path;
        return solidIcon(Qt::blue);
    }
    QIcon fileTypeIcon(const QString& type) const override
    {
        typeIconRequests << type;
        return solidIcon(Qt::red);
    }
    QString displayName(const QString& path) const override
    {
        return displayNames.value(path, QFileInfo(path).fileName());
    }
    bool isVisible(const QString& path) const override
    {
        return !hidden.contains(path) && !QFileInfo(path).fileName().startsWith(QLatin1Char('.'));
    }

    // A 64-pixel square of one colour, so scaled bitmaps show whose icon they are.
    static QIcon solidIcon(const QColor& color)
    {
        QPixmap pm(64, 64);
        pm.fill(color);
        return QIcon(pm);
    }

    QHash<QString, int> labels;
    QList<QColor> colors { Qt::white, Qt::gray,   Qt::green, Qt::magenta,
                           Qt::blue,  Qt::yellow, Qt::red,   QColor(255, 165, 0) };
    QHash<QString, QString> displayNames;
    QSet<QString> hidden;
    mutable int colorRequests = 0;
    mutable QStringList iconRequests;
    mutable QStringList typeIconRequests;
};

} // namespace kelbotest
