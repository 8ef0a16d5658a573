/*
 * Reads and writes single lines of the settings file. parse splits a line on the field separator,
 * refuses any line with fewer than five fields, and refuses the first two fields unless they are
 * ASCII and strictly valid Base64. It then decodes the hotkey as UTF-8, takes the third field as
 * the check box and the fifth as the type. builtInLine writes an empty alias field, the Base64 of
 * the UTF-8 hotkey, and both flags as "1" or "0".
 */
#include "shortcuts/ShortcutLine.h"

#include "illustrator/ShortcutPrefs.h"

#include <QStringList>

namespace ShortcutLine {

namespace {

std::optional<QByteArray> fromBase64(const QString& field)
{
    // With AbortOnBase64DecodingErrors, any character outside Base64 makes the result fail instead
    // of being skipped.
    auto decoded = QByteArray::fromBase64Encoding(field.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

std::optional<Fields> parse(const QString& line)
{
    const QStringList fields = line.split(ShortcutPrefs::kFieldSeparator);
    if (fields.size() < 5)
        return std::nullopt;
    // Non-ASCII text cannot be Base64; toLatin1 would turn it into something that might decode.
    for (int i = 0; i < 2; ++i) {
        for (QChar c : fields.at(i))
            if (c.unicode() > 0x7F)
                return std::nullopt;
    }
    const auto alias = fromBase64(fields.at(0));
    const auto hotkey = fromBase64(fields.at(1));
    if (!alias || !hotkey)
        return std::nullopt;
    // Only the exact text "1" counts as checked; any other value reads as unchecked.
    return Fields { *alias, QString::fromUtf8(*hotkey), fields.at(2) == QLatin1String("1"), fields.at(4) };
}

QString builtInLine(const QString& hotkey, bool checkbox, bool active, const QString& entryType)
{
    return QStringList { QString(), QString::fromLatin1(hotkey.toUtf8().toBase64()), flag(checkbox),
                         flag(active), entryType }
        .join(ShortcutPrefs::kFieldSeparator);
}

} // namespace ShortcutLine
