#pragma once

#include "platform/AliasRecords.h"

// Linux has no alias records: the stand-in record is a versioned byte string holding the absolute path.
class LinuxAliasRecords : public AliasRecords
{
public:
    QByteArray create(const QString& path) const override;
    QString resolve(const QByteArray& record) const override;

    // The leading bytes of every stand-in record, version included.
    static QByteArray header();
};
