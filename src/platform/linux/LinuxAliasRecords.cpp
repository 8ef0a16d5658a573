#include "platform/linux/LinuxAliasRecords.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// Exists without following a final link: a link is an item of its own.
bool itemExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// An absolute path on disk. Qt counts ":…" (its embedded resources) as absolute too; those are no items.
bool isFileSystemPath(const QString& path)
{
    return path.startsWith(u'/');
}

} // namespace

QByteArray LinuxAliasRecords::header()
{
    // Magic, then a version byte so a later format can tell old records apart.
    return QByteArrayLiteral("KelboAlias\0\x01");
}

QByteArray LinuxAliasRecords::create(const QString& path) const
{
    if (!isFileSystemPath(path) || path.contains(QChar(0)))
        return {};
    const QString clean = QDir::cleanPath(path);
    if (!itemExists(clean))
        return {};
    return header() + clean.toUtf8();
}

QString LinuxAliasRecords::resolve(const QByteArray& record) const
{
    const QByteArray head = header();
    if (!record.startsWith(head))
        return {};
    const QByteArray bytes = record.mid(head.size());
    if (bytes.isEmpty() || bytes.contains('\0'))
        return {};
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString path = utf8.decode(bytes);
    if (utf8.hasError() || !isFileSystemPath(path) || QDir::cleanPath(path) != path)
        return {};
    return itemExists(path) ? path : QString();
}
