// Alias strings holding any bytes (they come back from "Kelbo.pref" and "Shortcut.setting"): resolving never
// fails, and what resolves is an existing absolute path whose record is the very same bytes, so duplicates
// found by byte equality are real duplicates. The same bytes taken as a path make a record that resolves
// back to that path.
#include "FuzzPorts.h"
#include "common/AliasConvert.h"
#include "platform/Platform.h"
#include "platform/linux/LinuxAliasRecords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Fixed, so that the seeds can name items in it.
const QString kTree = QStringLiteral("/tmp/kelbo-fuzz-alias");

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_alias_record: %s\n", what);
    std::abort();
}

void makeTree()
{
    for (const QString& folder : { QStringLiteral("dir/sub"), QStringLiteral("a b"), QStringLiteral(u"ü ñ") })
        QDir().mkpath(kTree + "/" + folder);
    QFile file(kTree + "/dir/file.jsx");
    file.open(QIODevice::WriteOnly);
    // A link whose target is gone still counts as an item.
    ::symlink("/nonexistent/target", QFile::encodeName(kTree + "/dangling").constData());
    ::symlink("dir", QFile::encodeName(kTree + "/link").constData());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    makeTree();
    Platform::install(std::make_unique<LinuxAliasRecords>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const LinuxAliasRecords records;

    const QString path = records.resolve(bytes);
    if (!path.isEmpty()) {
        if (!QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path)
            fail("resolved to a path that is not absolute and clean");
        if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
            fail("resolved to an item that does not exist");
        if (records.create(path) != bytes)
            fail("the record of the resolved item is other bytes");
    }
    const FolderItem item = AliasConvert::toFolderitem(bytes);
    if (item.NativePath() != path)
        fail("the alias string's item differs from the record's path");

    const QString asPath = QString::fromUtf8(bytes);
    const QByteArray record = records.create(asPath);
    if (!record.isEmpty()) {
        if (records.resolve(record) != QDir::cleanPath(asPath))
            fail("a fresh record does not resolve to its item");
        if (records.create(asPath) != record)
            fail("two records of one unchanged item differ");
        if (AliasConvert::toAliasString(FolderItem(asPath)) != record)
            fail("the alias string of an item differs from its record");
    }
    return 0;
}
