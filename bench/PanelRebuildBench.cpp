#include "common/AliasConvert.h"
#include "common/ArrayEx.h"
#include "panel/PanelScriptList.h"
#include "platform/linux/LinuxPlatform.h"
#include "prefs/Preferences.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// 100 folders of 10 scripts each inside an Illustrator installation.
struct Tree {
    QTemporaryDir dir;
    QString app, scripts;
    Tree()
    {
        app = dir.filePath("Adobe Illustrator 2025/Adobe Illustrator 2025.app");
        scripts = dir.filePath("Adobe Illustrator 2025/Presets.localized/en_US/Scripts");
        QDir().mkpath(app);
        for (int f = 0; f < 100; ++f) {
            const QString folder = scripts + QString("/Folder %1").arg(f);
            QDir().mkpath(folder);
            for (int s = 0; s < 10; ++s) {
                QFile file(folder + QString("/Script %1.jsx").arg(s));
                file.open(QIODevice::WriteOnly);
            }
        }
    }
};

Tree& tree()
{
    static Tree t;
    return t;
}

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
        int count = 0;
        listRecursively(tree().scripts, count);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_BareListingAndSort)->Unit(benchmark::kMillisecond);

void BM_PanelRebuildAllExpanded(benchmark::State& state)
{
    Preferences::pIsHierarchical = true;
    Preferences::pDisplayMode = 1;
    Preferences::pShowIcon = true;
    Preferences::pShowHotkey = true;
    Preferences::pArrExpandIArias.clear();
    for (int f = 0; f < 100; ++f)
        Preferences::pArrExpandIArias << AliasConvert::toAliasString(
            FolderItem(tree().scripts + QString("/Folder %1").arg(f)));
    PanelScriptList list;
    for (auto _ : state) {
        list.setScriptAI(FolderItem(tree().app));
        benchmark::DoNotOptimize(list.Listbox1.RowCount());
    }
    state.counters["rows"] = list.Listbox1.RowCount();
}
BENCHMARK(BM_PanelRebuildAllExpanded)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    LinuxPlatform::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
