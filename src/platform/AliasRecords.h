#pragma once

#include <QByteArray>
#include <QString>

// Alias records: a stored reference to a file or folder that resolves back to its path.
class AliasRecords
{
public:
    virtual ~AliasRecords() = default;
};
