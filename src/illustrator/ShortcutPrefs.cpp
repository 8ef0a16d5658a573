#include "illustrator/ShortcutPrefs.h"

#include "common/FolderItem.h"
#include "common/MsgBox.h"
#include "illustrator/Mapping.h"
#include "platform/Desktop.h"
#include "platform/OwnFolder.h"
#include "platform/Platform.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QScopeGuard>

namespace ShortcutPrefs {

QStringList pArrRegist;
std::optional<ScriptDic> pScriptDic;

namespace {

// Below the Application Support folder.
const QStringList kKelboFolder { QStringLiteral("Velmora"), QStringLiteral("Kelbo") };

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
    const FolderItem folder(QDir(support).filePath(kKelboFolder.join(QLatin1Char('/'))));
    // Missing folders are made only inside the user's own, never through a link.
    if (!folder.IsFolder() && !OwnFolder::open(support, kKelboFolder).isValid())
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
    // Anything in the file's place but a file of the user's (a link, a pipe, a folder, another user's file)
    // is left as it is, and the write fails.
    const OwnFolder folder = OwnFolder::open(Platform::desktop().applicationSupportFolder(), kKelboFolder);
    return folder.replace(kShortcutFileName, pArrRegist.join(QLatin1Char('\n')).toUtf8());
}

} // namespace ShortcutPrefs
