#pragma once

#include "platform/Workspace.h"

#include <QSet>
#include <QStringList>

namespace kelbotest {

class FakeWorkspace : public Workspace
{
    Q_OBJECT
public:
    bool isPackage(const QString& path) const override { return packages.contains(path); }
    bool revealInFileManager(const QString& path) override
    {
        revealed << path;
        return true;
    }

    QSet<QString> packages; // paths answered as packages
    QStringList revealed;   // every path asked to be revealed
};

} // namespace kelbotest
