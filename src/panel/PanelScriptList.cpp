/*
 * Builds and drives the panel's script list in Listbox1. setScriptAI empties the list and fills it
 * from the registered folder, the shortcut setting file or the application's scripts folder,
 * depending on the display mode, then sets the column widths and the scroll range. openFolder
 * lists one folder's subfolders and script files as rows; in a hierarchical list it reopens
 * folders remembered in Preferences::pArrExpandIArias through the expand handler, which calls back
 * into openFolder. A depth counter marks the outermost operation, which alone clears the caches of
 * remembered paths, hotkey texts and pictures, and alone sets widths and scroll range. Clicks run
 * the selected row's script through the runners set in the constructor, or open its folder.
 */
#include "panel/PanelScriptList.h"

#include "common/AliasConvert.h"
#include "common/ArrayEx.h"
#include "common/General.h"
#include "common/Icon.h"
#include "common/Localized.h"
#include "common/LocalizedMenu.h"
#include "common/RegExMBSGeneral.h"
#include "common/RegExPattern.h"
#include "illustrator/Mapping.h"
#include "illustrator/ShortcutPrefs.h"
#include "illustrator/forIllustrator.h"
#include "look/RowPictures.h"
#include "look/SystemFonts.h"
#include "panel/PanelHotKeyTexts.h"
#include "panel/PanelPathKey.h"
#include "panel/PanelScriptNames.h"
#include "platform/AliasRecords.h"
#include "platform/Appearance.h"
#include "platform/FinderInfo.h"
#include "platform/Platform.h"
#include "platform/Workspace.h"
#include "prefs/Preferences.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

using namespace PanelScriptNames;

namespace {

bool isDark()
{
    return Platform::appearance().isDark();
}

// The list size as the row pictures take it: a value the table does not know stays one, also where it does
// not fit an int (an edited settings file may hold any number).
int pictureListSize()
{
    // A stored 7 gives 4, and -5 gives -2.
    return int(std::clamp<qint64>(Preferences::pPanelFontSize, -2, 4));
}

bool samePath(const QString& a, const QString& b)
{
    // Paths match ignoring letter case, so "/A/b" equals "/a/B".
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

int labelOf(const FolderItem& item)
{
    return Platform::finderInfo().labelIndex(item.NativePath());
}

// Counts nested top-level operations so a cache lives exactly as long as the outermost one.
struct Depth {
    int& d;
    // Counts up on construction and down on destruction, so every exit path, early returns
    // included, restores the count.
    explicit Depth(int& depth)
        : d(depth)
    {
        ++d;
    }
    ~Depth() { --d; }
};

} // namespace

PanelScriptList::PanelScriptList()
{
    // ExecuteScriptFile goes through these members rather than calling forIllustrator directly.
    runners.doJavascript = [](const FolderItem& f) { forIllustrator::doJavascript(f); };
    runners.doAppleScript = [](const FolderItem& f) { forIllustrator::doAppleScript(f); };
    runners.doJXA = [](const FolderItem& f) { forIllustrator::doJXA(f); };
    runners.getKindAS = [](const FolderItem& f) { return forIllustrator::getKindAS(f); };
    // The expand hook is how remembered folders get opened while a list is being built.
    Listbox1.ExpandRow = [this](int row) { Listbox1_ExpandRow(row); };
    Listbox1.CollapseRow = [this](int row) { Listbox1_CollapseRow(row); };
    Listbox1.Change = [this] { Listbox1_Change(); };
}

// ---- Scroll bar ----

int PanelScriptList::scrollMaxFor(int n, int h, int H)
{
    // Zero when there are no rows, no row height, or all rows fit; the product is taken in 64 bits
    // so that it cannot overflow. With n = 10, h = 20 and H = 150: (11 × 20 − 150) / 20 = 3.5,
    // truncated to 3 rows.
    if (n <= 0 || h <= 0 || qint64(n) * h <= H)
        return 0;
    return int(std::trunc((double(n + 1) * h - H) / h));
}

void PanelScriptList::SetScrollMax()
{
    ScrollBarStep = Listbox1.DefaultRowHeight;
    ScrollBarMaximum = scrollMaxFor(Listbox1.RowCount(), Listbox1.DefaultRowHeight, Listbox1.Height);
    // A range that shrank clips the current position to it.
    if (ScrollBarValue > ScrollBarMaximum)
        setScrollBarValue(ScrollBarMaximum);
    emit scrollBarChanged();
}

void PanelScriptList::setScrollBarValue(int value)
{
    // The maximum is floored at 0, so the value always lands in [0, max], and the list's own
    // scroll position follows it.
    ScrollBarValue = qBound(0, value, qMax(0, ScrollBarMaximum));
    Listbox1.setScrollPosition(ScrollBarValue);
    emit scrollBarChanged();
}

// ---- Building the list ----

QFont PanelScriptList::listFont() const
{
    return SystemFonts::font(Listbox1.TextFont, Listbox1.TextSize);
}

void PanelScriptList::addWarningRow(const QString& message)
{
    // The message goes in column 0 with no alias tag, so the row's aliasString is empty.
    const int row = Listbox1.AddRow(message);
    Listbox1.setCell(row, 2, PanelRowKind::Warning);
    Listbox1.setRowPicture(row, Icon::GetAlertStop(16));
}

void PanelScriptList::setScriptAI(const FolderItem& app)
{
    // Taken first so that the openFolder and expand calls nested in this build see a depth above 1
    // and neither clear the caches nor set widths.
    Depth depth(m_depth);
    // Pictures and hotkey texts are rebuilt from the current appearance, font size and settings.
    clearCaches();
    // The memory is deduplicated once here; openFolder's append-if-new keeps it free of duplicates
    // from then on.
    ArrayEx::RemoveDuplicate(Preferences::pArrExpandIArias);

    // The view hears one reset for all the rows, before the columns and the scroll bar are set.
    std::optional<PanelList::Rebuild> rebuild(std::in_place, Listbox1);
    Listbox1.DeleteAllRows();
    Listbox1.setHierarchical(Preferences::pIsHierarchical);
    struct Size {
        const char* font;
        int textSize;
        int rowHeight;
    };
    // Indexed by pPanelFontSize + 1: -1 gives System at 16 with 25-pixel rows, 3 gives SmallSystem
    // at 10 with 17-pixel rows. Values outside -1..3 keep the current font and row height.
    static const Size sizes[] = { { "System", 16, 25 },
                                  { "System", 0, 23 },
                                  { "System", 12, 21 },
                                  { "SmallSystem", 0, 19 },
                                  { "SmallSystem", 10, 17 } };
    if (Preferences::pPanelFontSize >= -1 && Preferences::pPanelFontSize <= 3) {
        const Size& s = sizes[Preferences::pPanelFontSize + 1];
        Listbox1.TextFont = QString::fromLatin1(s.font);
        Listbox1.TextSize = s.textSize;
        Listbox1.DefaultRowHeight = s.rowHeight;
    }

    RegisteredFolder = AliasConvert::toFolderitem(Preferences::pRegisteredFolderAliasString);
    const FolderItem settingFile = ShortcutPrefs::getShortcutSettingFile();

    // Mode 2 lists the registered folder; mode 0 with an existing settings file lists the shortcut
    // files; anything else lists the application's scripts folder.
    if (Preferences::pDisplayMode == 2) {
        if (!RegisteredFolder.Exists()) {
            addWarningRow(Localized::kMessageNoRegisteredFolder());
            return;
        }
        if (General::IsInTrash(RegisteredFolder)) {
            addWarningRow(Localized::kMessageRegisteredFolderInTrash());
            return;
        }
        openFolder(RegisteredFolder);
    } else if (Preferences::pDisplayMode == 0 && settingFile.Exists()) {
        DisplayShortcutFiles();
    } else {
        const FolderItem scripts = forIllustrator::ScriptsFolder(app);
        if (scripts.isNull()) {
            addWarningRow(Localized::kMessageNoScriptFolder());
            return;
        }
        // A scripts folder in the trash shows a warning but still falls through to the column and
        // scroll setup.
        if (General::IsInTrash(scripts))
            addWarningRow(Localized::kMessageScriptsFolderInTrash());
        else
            openFolder(scripts);
    }

    rebuild.reset();
    SetColumnWidth();
    // The range first: a fresh panel's bar would otherwise clip the remembered position to 0.
    SetScrollMax();
    // setScrollBarValue clamps the remembered position to the range that was just set.
    setScrollBarValue(int(Preferences::pPanelScrollPosition));
    // Restoring the selection is left to double-click mode; in single-click mode Listbox1_Change
    // runs the selected script.
    if (!Preferences::pIsSingleClick)
        Listbox1.setListIndex(int(Preferences::pPanelListIndex));
}

bool PanelScriptList::isRemembered(const QString& path)
{
    const QList<QByteArray>& memory = Preferences::pArrExpandIArias;
    // Outside any operation nothing is cached: each remembered alias is resolved and compared by
    // path, ignoring case.
    if (m_depth == 0) {
        for (const QByteArray& alias : memory) {
            const FolderItem item = AliasConvert::toFolderitem(alias);
            if (item.Exists() && samePath(item.NativePath(), path))
                return true;
        }
        return false;
    }
    // Within one operation each remembered alias is resolved once, when first seen; the memory only grows
    // meanwhile. Alias records only resolve to items that exist.
    if (memory.size() < m_rememberedSeen) {
        m_remembered.clear();
        m_rememberedSeen = 0;
    }
    for (; m_rememberedSeen < memory.size(); ++m_rememberedSeen) {
        const QString resolved = AliasConvert::toFolderitem(memory.at(m_rememberedSeen)).NativePath();
        if (!resolved.isEmpty())
            m_remembered.insert(PanelPathKey::of(resolved));
    }
    return m_remembered.contains(PanelPathKey::of(path));
}

bool PanelScriptList::isInMemory(const QByteArray& alias)
{
    const QList<QByteArray>& memory = Preferences::pArrExpandIArias;
    // Within one operation the memory only grows; anything else starts the set afresh.
    if (memory.size() < m_memorySeen) {
        m_memory.clear();
        m_memorySeen = 0;
    }
    // Only entries appended since the last call are added, so repeated calls cost nothing while
    // the memory is unchanged.
    for (; m_memorySeen < memory.size(); ++m_memorySeen)
        m_memory.insert(memory.at(m_memorySeen));
    return m_memory.contains(alias);
}

const PanelHotKeyTexts::Index& PanelScriptList::hotkeys()
{
    // Loaded at first use and kept until clearCaches.
    if (!m_hotkeys)
        m_hotkeys = PanelHotKeyTexts::Index::load();
    return *m_hotkeys;
}

void PanelScriptList::clearCaches()
{
    m_remembered.clear();
    m_rememberedSeen = 0;
    m_memory.clear();
    m_memorySeen = 0;
    m_hotkeys.reset();
    m_pictures.reset();
}

const PanelScriptList::Pictures& PanelScriptList::pictures()
{
    // Made at first use from the current appearance and list size; clearCaches drops them, so a
    // rebuild picks up changes.
    if (!m_pictures) {
        const bool dark = isDark();
        const int size = pictureListSize();
        m_pictures = Pictures { RowPictures::folder(size, dark), RowPictures::scriptFile(size, dark) };
    }
    return *m_pictures;
}

void PanelScriptList::openFolder(const FolderItem& folder)
{
    // The two-argument form lets the expand handler pass an alias it already holds instead of
    // making a new one.
    openFolder(folder, AliasConvert::toAliasString(folder));
}

void PanelScriptList::openFolder(const FolderItem& folder, const QByteArray& folderAlias)
{
    Depth depth(m_depth);
    // Only the outermost call clears the caches; a nested call from the expand handler reuses
    // them.
    if (m_depth == 1)
        clearCaches();
    // The memory holds no duplicate (a rebuild cleans it once), so appending what is new keeps it so.
    if (!isInMemory(folderAlias))
        Preferences::pArrExpandIArias.append(folderAlias);

    // Nothing in a trash is listed.
    if (General::IsInTrash(folder))
        return;
    const QIcon folderPicture = pictures().folder;
    const QIcon scriptPicture = pictures().scriptFile;

    // One listing; the directory entries already tell links and folders apart.
    const QFileInfoList entries
        = QDir(folder.NativePath())
              .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QList<FolderItem> children;
    children.reserve(entries.size());
    QSet<QString> folders;
    for (const QFileInfo& entry : entries) {
        const QString entryName = entry.fileName();
        // Dot-named entries are skipped here, and again below for link targets, whose names may
        // also start with a dot.
        if (entryName.startsWith(QLatin1Char('.')))
            continue;
        if (!entry.isSymLink()) {
            // A pipe, socket or device named like a script is no row: running it would block for good.
            if (!entry.isDir() && !entry.isFile())
                continue;
            children.append(folder.Child(entryName, false));
            if (entry.isDir())
                folders.insert(children.last().NativePath());
            continue;
        }
        // Links to regular files list their target; links to folders, devices and pipes and dead links (loops
        // too) are left out.
        const QString target = entry.canonicalFilePath();
        const QFileInfo targetInfo(target);
        if (!target.isEmpty() && targetInfo.isFile() && !General::IsInTrash(FolderItem(target)))
            children.append(FolderItem(target));
    }
    // Rows are added in this sorted order, links' targets included.
    ArrayEx::Ascending(children);

    for (const FolderItem& child : std::as_const(children)) {
        const QString name = child.Name();
        if (name.startsWith(QLatin1Char('.')) || !child.Visible())
            continue;
        const QString path = child.NativePath();
        // The record is made only for an item that exists, so no separate test of existence.
        const QByteArray alias = Platform::aliasRecords().create(path);
        if (alias.isEmpty())
            continue;

        // Each row goes in whole: one change for the view, not one per cell.
        PanelRow row;
        row.tag[0] = alias;
        // A folder from the listing itself, never a link: only the package test is left to ask.
        if (folders.contains(path) && !Platform::workspace().isPackage(path)) {
            // In mode 2 an entry with the registered folder's own path is not listed.
            if (Preferences::pDisplayMode == 2 && samePath(path, RegisteredFolder.NativePath()))
                continue;
            row.text[0] = name;
            row.tag[1] = labelOf(child);
            row.text[2] = PanelRowKind::Folder;
            if (Preferences::pShowIcon)
                row.picture = folderPicture;
            // AddFolder returns the new row's index, which the expansion below needs.
            const int index = Listbox1.AddFolder(std::move(row));
            if (Listbox1.Hierarchical() && isRemembered(path)) {
                // The handler opens what was just listed: it need not resolve the record and test the
                // folder again.
                m_opening = Opening { index, child, alias };
                // The guard resets m_opening when this block ends, even if setExpanded never
                // reaches the handler, so a stale entry cannot match a later expansion.
                const struct Forget {
                    std::optional<Opening>& o;
                    ~Forget() { o.reset(); }
                } forget { m_opening };
                // This reaches Listbox1_ExpandRow through the ExpandRow hook, which lists the
                // folder's contents with a nested openFolder.
                Listbox1.setExpanded(index, true);
            }
            continue;
        }

        // JavaScript goes by extension alone; an AppleScript extension must also pass
        // isTargetFile, and anything else gets no row.
        const QString ext = extensionOf(name);
        if (isJavaScriptExtension(ext))
            row.text[2] = PanelRowKind::JavaScript;
        else if (isAppleScriptExtension(ext) && forIllustrator::isTargetFile(child))
            row.text[2] = PanelRowKind::AppleScript;
        else
            continue;

        row.text[0] = shownName(name);
        if (Preferences::pShowIcon)
            row.picture = scriptPicture;
        PanelHotKeyTexts::Index::Answer key = hotkeys().lookup(path, false);
        row.text[1] = std::move(key.text);
        row.tag[2] = key.active;
        // Tags hold the alias, the label index and the shortcut's active flag, as PanelRow
        // expects.
        row.tag[1] = labelOf(child);
        Listbox1.AddRow(std::move(row));
    }
}

bool PanelScriptList::IsPackage(const FolderItem& item)
{
    return item.IsPackage();
}

void PanelScriptList::Listbox1_ExpandRow(int row)
{
    Depth depth(m_depth);
    if (m_depth == 1)
        clearCaches();
    // Taking and clearing m_opening in one step keeps a nested expansion from seeing it; it is
    // used only when its row matches this one.
    const std::optional<Opening> known = std::exchange(m_opening, std::nullopt);
    if (known && known->row == row) {
        openFolder(known->folder, known->alias);
    } else {
        // Otherwise the folder is resolved from the row's alias tag and must still exist and be a
        // folder row.
        const FolderItem folder = AliasConvert::toFolderitem(Listbox1.CellTag(row, 0).toByteArray());
        if (folder.Exists() && Listbox1.row(row).isKind(PanelRowKind::Folder))
            openFolder(folder);
    }
    // A folder opened inside a rebuild or another expansion leaves these to that outer operation, which
    // sets them at its end: once per folder they would cost the whole list every time.
    if (m_depth > 1)
        return;
    SetScrollMax();
    SetColumnWidth();
}

void PanelScriptList::Listbox1_CollapseRow(int row)
{
    // A flat list keeps no expansion memory.
    if (!Listbox1.Hierarchical())
        return;
    const FolderItem folder = AliasConvert::toFolderitem(Listbox1.CellTag(row, 0).toByteArray());
    if (folder.Exists() && Listbox1.row(row).isKind(PanelRowKind::Folder)) {
        QList<QByteArray>& memory = Preferences::pArrExpandIArias;
        // Walking backwards lets removeAt drop every entry that resolves to this folder without
        // skipping the entries after it; the subfolders' entries stay.
        for (qsizetype i = memory.size() - 1; i >= 0; --i) {
            const FolderItem item = AliasConvert::toFolderitem(memory.at(i));
            if (item.Exists() && samePath(item.NativePath(), folder.NativePath()))
                memory.removeAt(i);
        }
        // Removal shifts the memory under the entries seen so far.
        m_remembered.clear();
        m_rememberedSeen = 0;
        m_memory.clear();
        m_memorySeen = 0;
    }
    SetScrollMax();
    // Column widths are left to the scheduleColumnWidth hook, when one is set.
    if (scheduleColumnWidth)
        scheduleColumnWidth();
}

QString PanelScriptList::getColumn1Width() const
{
    if (Listbox1.RowCount() == 0)
        return QStringLiteral("0");
    const QFontMetricsF metrics(listFont());
    int widest = 0;
    for (int i = 0; i < Listbox1.RowCount(); ++i) {
        const QString& text = Listbox1.row(i).text[1];
        if (!text.isEmpty())
            widest = qMax(widest, int(metrics.horizontalAdvance(text)));
    }
    // Ten pixels of padding: a widest shortcut of 52 pixels gives "62". "0" means no row has
    // shortcut text.
    return widest == 0 ? QStringLiteral("0") : QString::number(widest + 10);
}

void PanelScriptList::SetColumnWidth()
{
    // The relayout hook runs before the widths are computed.
    if (relayout)
        relayout();
    IsVisibleHotkey = false;
    if (Preferences::pShowHotkey) {
        const QString w = getColumn1Width();
        // Column 0 takes the remaining width, column 1 fits the shortcuts, and the kind column
        // gets no width.
        Listbox1.ColumnWidths = QStringLiteral("*,") + w + QStringLiteral(",0");
        // The hotkey column counts as visible only when some row has shortcut text.
        IsVisibleHotkey = w.toInt() > 0;
    } else {
        Listbox1.ColumnWidths = QStringLiteral("*,0,0");
    }
    emit columnsChanged();
}

// ---- The shortcut file's scripts ----

void PanelScriptList::DisplayShortcutFiles()
{
    // The settings are read only when no registrations are loaded; if there are still none after
    // that, the script dictionary is reset and a warning shown.
    if (ShortcutPrefs::pArrRegist.isEmpty())
        ShortcutPrefs::ShortcutSettingRead();
    if (ShortcutPrefs::pArrRegist.isEmpty()) {
        ShortcutPrefs::pScriptDic.reset();
        addWarningRow(Localized::kMessageNoKeyboardShortcut());
        return;
    }
    const QIcon picture = RowPictures::scriptFile(pictureListSize(), isDark());
    // The shortcut list is always flat.
    Listbox1.setHierarchical(false);

    const QStringList lines = ShortcutPrefs::pArrRegist;
    for (const QString& text : lines) {
        const std::optional<PanelHotKeyTexts::Line> line = PanelHotKeyTexts::parseLine(text);
        if (!line)
            continue;
        const QString display = Mapping::HotkeyDisplayText(line->hotkey);
        const FolderItem file = AliasConvert::toFolderitem(line->aliasString);
        // Registrations whose file is missing, in the trash or not a script are dropped without a
        // row.
        if (!file.Exists() || General::IsInTrash(file) || !forIllustrator::isScriptItem(file))
            continue;
        const QString ext = extensionOf(file.Name());
        QString kind;
        if (isJavaScriptExtension(ext))
            kind = PanelRowKind::JavaScript;
        else if (isAppleScriptExtension(ext) && forIllustrator::isTargetFile(file))
            kind = PanelRowKind::AppleScript;
        else
            continue;
        PanelRow row;
        row.text[0] = shownName(file.Name());
        // The alias is made again from the resolved file rather than taken from the line.
        row.tag[0] = AliasConvert::toAliasString(file);
        if (Preferences::pShowIcon)
            row.picture = picture;
        row.text[1] = display;
        row.tag[2] = line->active;
        row.text[2] = kind;
        row.tag[1] = labelOf(file);
        Listbox1.AddRow(std::move(row));
    }
}

// ---- Clicks ----

void PanelScriptList::Listbox1_DoubleClick()
{
    if (!Preferences::pIsSingleClick)
        ExecuteScriptFile();
}

void PanelScriptList::Listbox1_Change()
{
    // Keeps the scroll bar in step with the list's own position, clamped to the range.
    ScrollBarValue = qBound(0, Listbox1.ScrollPosition(), qMax(0, ScrollBarMaximum));
    emit scrollBarChanged();
    // In single-click mode choosing a row runs it.
    if (Preferences::pIsSingleClick)
        ExecuteScriptFile();
}

void PanelScriptList::ExecuteScriptFile()
{
    const int row = Listbox1.ListIndex();
    if (row < 0)
        return;
    const PanelRow& r = Listbox1.row(row);
    const FolderItem item = AliasConvert::toFolderitem(r.aliasString());
    if (r.isKind(PanelRowKind::JavaScript)) {
        if (item.Exists())
            runners.doJavascript(item);
    } else if (r.isKind(PanelRowKind::AppleScript)) {
        if (!item.Exists())
            return;
        const QString kind = runners.getKindAS(item);
        // An AppleScript row is dispatched by getKindAS: "AS" runs doAppleScript, "JXA" runs
        // doJXA, and any other answer runs nothing.
        if (kind == QLatin1String("AS"))
            runners.doAppleScript(item);
        else if (kind == QLatin1String("JXA"))
            runners.doJXA(item);
    } else if (r.isKind(PanelRowKind::Folder)) {
        if (!item.Exists())
            return;
        // A folder row toggles its expansion in a hierarchical list and goes to popupRow in a flat
        // one; warning rows match no kind and do nothing.
        if (Listbox1.Hierarchical()) {
            Listbox1.setExpanded(row, !Listbox1.Expanded(row));
            SetScrollMax();
        } else {
            popupRow(item);
        }
    }
}

// ---- Menus ----

FolderItem PanelScriptList::rowFile() const
{
    const int row = Listbox1.ListIndex();
    // With no selection the result is a default FolderItem.
    if (row < 0)
        return {};
    return AliasConvert::toFolderitem(Listbox1.row(row).aliasString());
}

bool PanelScriptList::registerEnabled(const FolderItem& file) const
{
    // Enabled only for an existing file that is not already registered; a selected folder row
    // always disables it.
    bool enabled = file.Exists();
    if (enabled)
        enabled = !PanelHotKeyTexts::IsRegisteredHotKeyFile(file.NativePath());
    const int row = Listbox1.ListIndex();
    if (row >= 0 && Listbox1.row(row).isKind(PanelRowKind::Folder))
        enabled = false;
    return enabled;
}

QVector<PanelMenuItem> PanelScriptList::advancedMenuItems() const
{
    const FolderItem file = rowFile();
    return {
        { Localized::kShowInFinder(), 2, file.Exists() },
        { Localized::kMenuRegisterShortcut(), 8, registerEnabled(file) },
        {},
        { Localized::kHideScriptPanel(), 7, true },
        {},
        { Localized::kMenuPreferences(), 0, true },
        { Localized::kMenuShortcut(), 5, true },
        {},
        { LocalizedMenu::kQuit(), 6, true },
    };
}

QVector<PanelMenuItem> PanelScriptList::listContextMenuItems() const
{
    const FolderItem file = rowFile();
    // The same two tests as the advanced menu's first two items decide whether each item is
    // enabled.
    return {
        { Localized::kShowInFinder(), 0, file.Exists() },
        { Localized::kMenuRegisterShortcut(), 1, registerEnabled(file) },
    };
}

bool PanelScriptList::Listbox1_ConstructContextualMenu(int y)
{
    // Single-click mode gets no context menu. Otherwise the row under y is selected, and the
    // result is true only when a row was actually selected.
    if (Preferences::pIsSingleClick)
        return false;
    Listbox1.setListIndex(Listbox1.RowFromY(y));
    return Listbox1.ListIndex() >= 0;
}
