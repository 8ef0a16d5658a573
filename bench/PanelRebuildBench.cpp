/*
 * Times rebuilding the script panel over a generated tree of empty .jsx files, with a bare
 * recursive listing and sort as the floor. tree() builds each size's tree once in a temporary
 * folder and keeps it for the whole run, so every benchmark given the same argument reads the same
 * files. allExpanded() sets the panel's preferences and marks every folder open. Each iteration
 * then rebuilds the panel list from the application's path, either alone or inside its shown
 * window. main() sets the platform and test paths before the application object exists.
 */
#include "common/AliasConvert.h"
#include "common/ArrayEx.h"
#include "panel/PanelScriptList.h"
#include "panel/PanelWindow.h"
#include "platform/linux/LinuxPlatform.h"
#include "prefs/Preferences.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

// Folders of 10 scripts each inside an Illustrator installation: 100 of them for 1,000 scripts.
struct Tree {
    // Removed with the Tree, which tree() keeps until the program ends.
    QTemporaryDir dir;
    QString app, scripts;
    // Ten scripts to a folder, rounded down: 1,005 scripts give 100 folders.
    int folders;
    explicit Tree(int scriptCount)
        : folders(scriptCount / 10)
    {
        app = dir.filePath("Adobe Illustrator 2025/Adobe Illustrator 2025.app");
        scripts = dir.filePath("Adobe Illustrator 2025/Presets.localized/en_US/Scripts");
        QDir().mkpath(app);
        for (int f = 0; f < folders; ++f) {
            const QString folder = scripts + QString("/Folder %1").arg(f);
            QDir().mkpath(folder);
            for (int s = 0; s < 10; ++s) {
                QFile file(folder + QString("/Script %1.jsx").arg(s));
                // Opening for writing is enough to create the script, empty.
                file.open(QIODevice::WriteOnly);
            }
        }
    }
};

Tree& tree(int scriptCount)
{
    // One tree per script count, built on first use, so a size's files are made once however many
    // benchmarks ask for it.
    static std::map<int, std::unique_ptr<Tree>> trees;
    std::unique_ptr<Tree>& t = trees[scriptCount];
    if (!t)
        t = std::make_unique<Tree>(scriptCount);
    return *t;
}

// Counts every entry, folders included: 1,000 scripts give 100 folders plus 1,000 files, 1,100.
void listRecursively(const QString& path, int& count)
{
    QList<FolderItem> items;
    for (const QString& name : QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        items << FolderItem(path + "/" + name);
    ArrayEx::Ascending(items);
    for (const FolderItem& item : std::as_const(items)) {
        ++count;
        if (item.IsFolder())
            listRecursively(item.NativePath(), count);
    }
}

void BM_BareListingAndSort(benchmark::State& state)
{
    for (auto _ : state) {
        // Reset each iteration, so the count is one listing's, not a running total.
        int count = 0;
        listRecursively(tree(int(state.range(0))).scripts, count);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_BareListingAndSort)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A hierarchical list with pictures and shortcuts, every folder of the tree remembered as open.
const Tree& allExpanded(int scriptCount)
{
    Preferences::pIsHierarchical = true;
    Preferences::pDisplayMode = 1;
    Preferences::pShowIcon = true;
    Preferences::pShowHotkey = true;
    // Cleared first, so the next benchmark's call does not list each folder twice.
    Preferences::pArrExpandIArias.clear();
    const Tree& t = tree(scriptCount);
    for (int f = 0; f < t.folders; ++f)
        Preferences::pArrExpandIArias
            << AliasConvert::toAliasString(FolderItem(t.scripts + QString("/Folder %1").arg(f)));
    return t;
}

void BM_PanelRebuildAllExpanded(benchmark::State& state)
{
    const Tree& t = allExpanded(int(state.range(0)));
    // Made once outside the loop, so only the rebuild is timed.
    PanelScriptList list;
    for (auto _ : state) {
        list.setScriptAI(FolderItem(t.app));
        benchmark::DoNotOptimize(list.Listbox1.RowCount());
    }
    state.counters["rows"] = list.Listbox1.RowCount();
}
BENCHMARK(BM_PanelRebuildAllExpanded)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same in a shown panel window: its list view follows the rebuild and paints the result.
void BM_PanelRebuildShown(benchmark::State& state)
{
    const Tree& t = allExpanded(int(state.range(0)));
    PanelWindow* w = PanelWindow::instance();
    w->show();
    // The first show and paint settle before the loop.
    QApplication::processEvents();
    for (auto _ : state) {
        w->setScriptAI(FolderItem(t.app));
        // Runs the events the rebuild posts, so the view's update and paint fall within the timed
        // iteration.
        QApplication::processEvents();
    }
    state.counters["rows"] = w->list.Listbox1.RowCount();
}
BENCHMARK(BM_PanelRebuildShown)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Set before the QApplication is constructed, since the platform is chosen then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    LinuxPlatform::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
