#include "illustrator/ShortcutPrefs.h"

#include "common/FolderItem.h"
#include "common/MsgBox.h"
#include "illustrator/Mapping.h"
#include "platform/Desktop.h"
#include "platform/OwnFolder.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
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

bool ShortcutSettingExists()
{
    // Asked through links: one that leads to no file (dangling, or looping) stands for a missing file, so
    // the default file is written where it leads, or the write says why it cannot be.
    const FolderItem place = getShortcutSettingFile();
    return !place.isNull() && QFileInfo::exists(place.NativePath());
}

bool ShortcutSettingRead()
{
    if (!ShortcutSettingExists())
        return false;

    // Read by the same rule as it is saved: what a save would refuse is not read either.
    const std::optional<QByteArray> read
        = OwnFolder::open(Platform::desktop().applicationSupportFolder(), kKelboFolder, false)
              .read(kShortcutFileName);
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
    // Anything in the file's place but a file of the user's, or a link of the user's to one, is left as it
    // is, and the write fails.
    const QString support = Platform::desktop().applicationSupportFolder();
    const OwnFolder folder = OwnFolder::open(support, kKelboFolder);
    if (folder.replace(kShortcutFileName, pArrRegist.join(QLatin1Char('\n')).toUtf8()))
        return true;
    const QString path
        = QDir(support).filePath(kKelboFolder.join(QLatin1Char('/')) + QLatin1Char('/') + kShortcutFileName);
    qWarning("Kelbo: %s was not saved: %s", qPrintable(path), qPrintable(folder.error()));
    return false;
}

} // namespace ShortcutPrefs
