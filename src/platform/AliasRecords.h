#pragma once

#include <QByteArray>
#include <QString>

// Alias records: a stored reference to a file or folder that resolves back to its path.
// Callers rely on: the record of an unchanged item is the same bytes every time it is made (duplicates are
// found by byte equality); the bytes are opaque and may hold anything, so callers store them Base64-encoded;
// resolving never throws, whatever the bytes.
class AliasRecords
{
public:
    virtual ~AliasRecords() = default;

    // The record of the item at an absolute path; empty when the item does not exist or no record can be
    // made.
    virtual QByteArray create(const QString& path) const = 0;
    // The absolute path of the existing item a record designates; empty when the bytes are no record or the
    // item cannot be found.
    virtual QString resolve(const QByteArray& record) const = 0;
};
