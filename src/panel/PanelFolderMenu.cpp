// The folder pop-up menus of a flat list: the whole tree below a folder row, built before it pops up.
#include "common/ArrayEx.h"
#include "illustrator/forIllustrator.h"
#include "look/RowPictures.h"
#include "panel/PanelScriptList.h"
#include "panel/PanelScriptNames.h"
#include "platform/Appearance.h"
#include "platform/Platform.h"
#include "prefs/Preferences.h"

#include <QFileInfo>

using namespace PanelScriptNames;

namespace {

// Deeper folder menus than this are cut off: nobody navigates them, and a deep tree would stall the pop-up.
constexpr int kMaxMenuDepth = 24;
// Links may list one folder under many entries, and links to links multiply them: past this many folders read
// for one menu, further folder entries stay empty rather than stall the pop-up.
constexpr int kMaxMenuFolders = 2000;

} // namespace

struct PanelScriptList::MenuWalk {
    // The real folders open on the way down to the folder being listed.
    QSet<QString> open;
    int foldersRead = 0;
};

void PanelScriptList::fillFolderMenu(FolderMenuEntry& parent, const FolderItem& folder,
                                     const PanelHotKeyTexts::Index* keys, int depth, MenuWalk& walk) const
{
    // A link is listed as its target, however often it is met; only a link back to a folder open on the way
    // down would go round for ever, and gives an entry without children.
    const QString real = QFileInfo(folder.NativePath()).canonicalFilePath();
    if (real.isEmpty() || walk.open.contains(real) || depth > kMaxMenuDepth
        || walk.foldersRead >= kMaxMenuFolders)
        return;
    walk.open.insert(real);
    ++walk.foldersRead;
    struct Leave {
        QSet<QString>& open;
        const QString& real;
        ~Leave() { open.remove(real); }
    } leave { walk.open, real };

    QList<FolderItem> entries;
    // A dead link or a link loop is nothing to run.
    for (const FolderItem& entry : folder.Children(true))
        if (!entry.isNull() && !entry.Name().startsWith(QLatin1Char('.'))
            && QFileInfo(entry.NativePath()).exists())
            entries.append(entry);
    ArrayEx::Ascending(entries);

    const bool dark = Platform::appearance().isDark();
    const QIcon folderPicture = RowPictures::folder(0, dark);
    const QIcon scriptPicture = RowPictures::scriptFile(0, dark);

    for (const FolderItem& entry : std::as_const(entries)) {
        auto item = std::make_unique<FolderMenuEntry>();
        if (entry.IsFolder() && !IsPackage(entry)) {
            item->isFolder = true;
            item->text = entry.Name();
            fillFolderMenu(*item, entry, nullptr, depth + 1, walk);
            if (Preferences::pShowIcon)
                item->picture = folderPicture;
            parent.children.push_back(std::move(item));
            continue;
        }
        const QString ext = extensionOf(entry.Name());
        if (isJavaScriptExtension(ext))
            item->kind = PanelRowKind::JavaScript;
        else if (isAppleScriptExtension(ext))
            item->kind = PanelRowKind::AppleScript;
        else
            continue;
        // A pipe or device named like a script would never run.
        if (!forIllustrator::isScriptItem(entry))
            continue;
        item->text = shownName(entry.Name());
        item->file = entry;
        if (keys)
            item->keyEquivalent = keys->getHotKeyString(entry.NativePath(), true);
        if (Preferences::pShowIcon)
            item->picture = scriptPicture;
        parent.children.push_back(std::move(item));
    }
}

std::unique_ptr<FolderMenuEntry> PanelScriptList::popupRowMenu(const FolderItem& folder) const
{
    auto root = std::make_unique<FolderMenuEntry>();
    root->isFolder = true;
    MenuWalk walk;
    // The shortcut lines are loaded once for the whole menu, and only when it shows shortcuts.
    std::optional<PanelHotKeyTexts::Index> keys;
    if (Preferences::pShowHotkey)
        keys = PanelHotKeyTexts::Index::load();
    fillFolderMenu(*root, folder, keys ? &*keys : nullptr, 0, walk);
    return root;
}

std::unique_ptr<FolderMenuEntry> PanelScriptList::popupRowMakeSubMenu(const FolderItem& folder) const
{
    auto entry = std::make_unique<FolderMenuEntry>();
    entry->isFolder = true;
    entry->text = folder.Name();
    MenuWalk walk;
    fillFolderMenu(*entry, folder, nullptr, 1, walk);
    return entry;
}

void PanelScriptList::runFolderMenuEntry(const FolderMenuEntry& entry)
{
    if (entry.isFolder || entry.file.isNull())
        return;
    if (entry.kind == PanelRowKind::JavaScript)
        runners.doJavascript(entry.file);
    else if (entry.kind == PanelRowKind::AppleScript)
        runners.doAppleScript(entry.file);
}

void PanelScriptList::popupRow(const FolderItem& folder)
{
    if (!showFolderMenu)
        return;
    const std::unique_ptr<FolderMenuEntry> root = popupRowMenu(folder);
    const FolderMenuEntry* chosen = showFolderMenu(*root);
    if (chosen)
        runFolderMenuEntry(*chosen);
}
