#include "illustrator/ShortcutPrefs.h"

#include "common/FolderItem.h"
#include "common/MsgBox.h"
#include "illustrator/Mapping.h"
#include "platform/Desktop.h"
#include "platform/Platform.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QSaveFile>
#include <QScopeGuard>

namespace ShortcutPrefs {

QStringList pArrRegist;
std::optional<ScriptDic> pScriptDic;

namespace {

QString builtinLine(const QString& hotkey, const char* entryType)
{
    return QStringList { QString(), QString::fromLatin1(hotkey.toUtf8().toBase64()), QStringLiteral("1"),
                         QStringLiteral("1"), QString::fromLatin1(entryType) }
        .join(kFieldSeparator);
}

void showReadError()
{
    // The box waits for the user while switches to Illustrator read the file again: one box at a time.
    static bool showing = false;
    if (showing)
        return;
    showing = true;
    const auto closed = qScopeGuard([] { showing = false; });
    MsgBox(QStringLiteral("Error accessing \u201CShortcut.setting\u201D file."));
}

} // namespace

QStringList defaultLines()
{
    return { builtinLine(Mapping::kOptionSymbol + QStringLiteral(",map_V"), "0"),
             builtinLine(Mapping::kOptionSymbol + Mapping::kCmdSymbol + QStringLiteral(",map_F11"), "1") };
}

FolderItem getShortcutSettingFile()
{
    const QString support = Platform::desktop().applicationSupportFolder();
    if (support.isEmpty())
        return {};
    const FolderItem folder(QDir(support).filePath(QStringLiteral("Velmora/Kelbo")));
    if (!folder.CreateAsFolder())
        return {};
    return folder.Child(kShortcutFileName, false);
}

bool ShortcutSettingRead()
{
    const FolderItem place = getShortcutSettingFile();
    if (place.isNull() || !place.Exists())
        return false;

    const std::optional<QByteArray> read = RegularFile::read(place.NativePath());
    if (!read) {
        showReadError();
        return false;
    }
    const QByteArray& content = *read;
    if (content.isEmpty())
        return false;

    QString text = QString::fromUtf8(content);
    // An editor may have put byte-order marks in front; none belongs to the first field.
    while (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (text.isEmpty())
        return false; // nothing but marks: as empty as an empty file
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    pArrRegist = text.split(QLatin1Char('\n'));
    return true;
}

bool ShortcutSettingWrite()
{
    const FolderItem place = getShortcutSettingFile();
    if (place.isNull())
        return false;
    // Something else in the file's place (a pipe, a device, a folder) is left as it is.
    if (!RegularFile::isReplaceable(place.NativePath()))
        return false;
    QSaveFile file(place.NativePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = pArrRegist.join(QLatin1Char('\n')).toUtf8();
    // commit() misses an error of the final buffer flush and would install a cut-off file.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace ShortcutPrefs
