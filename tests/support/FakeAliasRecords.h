#pragma once

#include "platform/AliasRecords.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace kelbotest {

// An alias store that writes nothing: a record is "alias:" and the path. As the port promises, a record is
// made and resolved only for an item on disk. Items can be "moved" (a record resolves elsewhere), made
// unresolvable, and the facility can be made to fail.
class FakeAliasRecords : public AliasRecords
{
public:
    QByteArray create(const QString& path) const override
    {
        ++created;
        if (failCreate || !onDisk(path))
            return {};
        return QByteArrayLiteral("alias:") + path.toUtf8();
    }
    QString resolve(const QByteArray& record) const override
    {
        ++resolved;
        if (redirects.contains(record))
            return onDisk(redirects.value(record)) ? redirects.value(record) : QString();
        if (!record.startsWith("alias:"))
            return {};
        const QString path = QString::fromUtf8(record.mid(6));
        return gone.contains(path) || !onDisk(path) ? QString() : path;
    }

    bool failCreate = false; // create answers no record
    QHash<QByteArray, QString> redirects; // record -> path it resolves to now (empty: unresolvable)
    QSet<QString> gone; // paths whose records no longer resolve
    mutable int created = 0;
    mutable int resolved = 0;

private:
    static bool onDisk(const QString& path)
    {
        return !path.isEmpty() && (QFileInfo::exists(path) || QFileInfo(path).isSymLink());
    }
};

} // namespace kelbotest
