// Alias records found by fuzzing: a path that Qt calls absolute but that names no item on disk.
#include "platform/linux/LinuxAliasRecords.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Any of Qt's embedded resources: ":/…" paths that exist for QFileInfo.
QString someEmbeddedResource()
{
    QDirIterator it(":/", QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

TEST(AliasRecordInputTest, QtResourcePathsAreNoItems)
{
    const LinuxAliasRecords records;
    QStringList paths = { ":./..", ":..", ":/" };
    const QString resource = someEmbeddedResource();
    if (!resource.isEmpty())
        paths << resource;
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        // ":./.." was once recorded as the current folder "." (a relative path that resolves to nothing).
        EXPECT_TRUE(records.create(path).isEmpty());
        EXPECT_TRUE(records.resolve(LinuxAliasRecords::header() + path.toUtf8()).isEmpty());
    }
}

} // namespace
