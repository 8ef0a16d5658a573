/*
 * Helpers that each make one call into the platform layer, Qt or the localization texts. They
 * cover bringing the app forward, converting property-list values and measuring font widths. They
 * also detect trashed items, reveal items in the file manager and show a quitting alert. IsInTrash
 * and ShowInFinder take a FolderItem and rely on its Exists, Parent and NativePath.
 */
#include "common/General.h"

#include "common/Localization.h"
#include "common/LocalizedMenu.h"
#include "common/MsgBox.h"
#include "look/SystemFonts.h"
#include "platform/Desktop.h"
#include "platform/FinderInfo.h"
#include "platform/Platform.h"
#include "platform/Workspace.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPushButton>

namespace General {

void SetFrontMyself()
{
    Platform::desktop().activateThisApplication();
}

QString CFObjectMBStoString(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    // Recursion flattens nested lists: ["a", ["b","c"], 5] gives "a", "b, c" and "" for the
    // number, joined as "a, b, c, ".
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        QStringList parts;
        for (const QVariant& element : value.toList())
            parts << CFObjectMBStoString(element);
        return parts.join(QStringLiteral(", "));
    }
    return {};
}

int getSystemFontWidth(const QString& fontName, const QString& text)
{
    QFont font = SystemFonts::font(fontName);
    // A system font name keeps SystemFonts' font as it is; any other name only replaces the
    // family, keeping that font's size.
    if (!SystemFonts::isSystemName(fontName))
        font.setFamily(fontName);
    // The advance is fractional; int() truncates it, so 12.8 becomes 12.
    return int(QFontMetricsF(font).horizontalAdvance(text));
}

bool IsInTrash(const FolderItem& item)
{
    // The path first: it rules out nearly every item without asking the disk.
    const QString path = item.NativePath();
    bool trashPart = false;
    // Whole components are compared, so "/x/.Trashcan" does not match.
    for (const QStringView part : QStringView(path).split(QLatin1Char('/'))) {
        if (part.compare(QLatin1String(".Trash"), Qt::CaseInsensitive) == 0
            || part.compare(QLatin1String(".Trashes"), Qt::CaseInsensitive) == 0) {
            trashPart = true;
            break;
        }
    }
    // A none item has an empty path, which skips the platform query and ends false.
    if (!trashPart && !path.isEmpty())
        trashPart = Platform::finderInfo().isInDesktopTrash(path);
    // Exists comes last, so a trashed path that no longer exists answers false.
    return trashPart && item.Exists();
}

QString kMessageNoFileManager(const QString& language)
{
    return Localization::text(QStringLiteral("General.kMessageNoFileManager"),
                              QStringLiteral("No file manager could show the folder \u201C%1\u201D."),
                              language);
}

void ShowInFinder(const FolderItem& item)
{
    if (!item.Exists())
        return;
    // A true answer means the file manager showed the item, and nothing more is needed.
    if (Platform::workspace().revealInFileManager(item.NativePath()))
        return;
    // Nothing came on screen: the user at least learns where the item is.
    const FolderItem folder = item.IsFolder() ? item : item.Parent();
    MsgBox(kMessageNoFileManager().arg(QDir::toNativeSeparators(folder.NativePath())));
}

void ShowAlertQuit(const QString& message, const QString& explanation, QWidget* parent)
{
    QMessageBox box(QMessageBox::Warning, QString(), message, QMessageBox::NoButton, parent);
    box.setInformativeText(explanation);
    box.addButton(LocalizedMenu::kQuit(), QMessageBox::AcceptRole);
    // Window-modal only over a parent; otherwise exec blocks as an application-modal dialog.
    if (parent)
        box.setWindowModality(Qt::WindowModal);
    // Activating first puts the alert in front when another application is active.
    SetFrontMyself();
    box.exec();
    // exit() only ends a running loop; the queued one also ends a loop that has not started yet.
    QCoreApplication::exit(0);
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

} // namespace General
