// The shortcut list at 1,000 and 10,000 script entries in "Shortcut.setting": opening the shortcut window,
// and Kelbo's start-up (which opens one off screen to build the hotkey table), each against reading the file
// alone: the file read and split into lines, each line's fields decoded and its script file looked up, which
// no loading can skip.
//
// The window and the start-up also cost something with no entries at all (building the window, starting
// the program); the figure that counts is what the entries add, against what reading them costs:
// `added_ratio` = (time with N entries - time with the two built-in entries alone) / reading the file alone.
#include "../BenchHome.h"
#include "app/App.h"
#include "common/AliasConvert.h"
#include "illustrator/ShortcutPrefs.h"
#include "platform/linux/LinuxPlatform.h"
#include "shortcuts/ShortcutLine.h"
#include "shortcuts/ShortcutWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <memory>

namespace {

const QByteArray kBuiltInLines = "::4oylLG1hcF9W::1::1::0\n::4oyl4oyYLG1hcF9GMTE=::1::1::1";

double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// N script files in folders of 100 and the text of a "Shortcut.setting" that lists them all after the two
// built-in lines, each with a shortcut of its own and its check box on.
struct Entries {
    QTemporaryDir dir;
    QByteArray file;
    explicit Entries(int count)
    {
        file = kBuiltInLines;
        for (int i = 0; i < count; ++i) {
            const QString folder = dir.filePath(QString("Folder %1").arg(i / 100));
            QDir().mkpath(folder);
            const QString path = folder + QString("/Script %1.jsx").arg(i);
            QFile script(path);
            script.open(QIODevice::WriteOnly);
            script.write("alert(1);\n");
            script.close();
            const QByteArray hotkey = QString("\u2303\u2318,map_K%1").arg(i).toUtf8();
            file += "\n" + AliasConvert::toAliasString(FolderItem(path)).toBase64() + "::" + hotkey.toBase64()
                + "::1::1::2";
        }
    }
};

const Entries& entries(int count)
{
    static std::map<int, std::unique_ptr<Entries>> made;
    std::unique_ptr<Entries>& e = made[count];
    if (!e)
        e = std::make_unique<Entries>(count);
    return *e;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.commit();
}

// The floor: what any loading of the file does.
int readTheFileAlone(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    int found = 0;
    for (const QString& line : lines) {
        const std::optional<ShortcutLine::Fields> fields = ShortcutLine::parse(line);
        if (!fields)
            continue;
        const FolderItem file = AliasConvert::toFolderitem(fields->aliasString);
        if (!file.isNull() && file.Exists())
            ++found;
    }
    return found;
}

// Opens the shortcut window as the panel's menu does, until it has been shown and painted; answers the time.
double openWindowMs()
{
    const double start = nowMs();
    QPointer<ShortcutWindow> w = ShortcutWindow::instance();
    QApplication::processEvents();
    const double ms = nowMs() - start;
    delete w.data();
    QApplication::processEvents();
    return ms;
}

void BM_OpenShortcutWindow(benchmark::State& state)
{
    const Entries& e = entries(int(state.range(0)));
    const QString path = ShortcutPrefs::getShortcutSettingFile().NativePath();
    double open = 0, defaults = 0, floor = 0;
    for (auto _ : state) {
        writeFile(path, kBuiltInLines);
        defaults += openWindowMs();
        writeFile(path, e.file);
        double start = nowMs();
        benchmark::DoNotOptimize(readTheFileAlone(path));
        floor += nowMs() - start;
        const double ms = openWindowMs();
        open += ms;
        state.SetIterationTime(ms / 1000);
    }
    const double n = double(state.iterations());
    state.counters["open_ms"] = open / n;
    state.counters["defaults_ms"] = defaults / n;
    state.counters["floor_ms"] = floor / n;
    state.counters["ratio"] = open / floor;
    state.counters["added_ratio"] = (open - defaults) / floor;
}
BENCHMARK(BM_OpenShortcutWindow)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Wall time from the start of Kelbo (built to end at its first idle moment) to that moment, or a negative
// number when it failed.
double startKelboMs(const QString& home, const QString& socket)
{
    QProcess p;
    p.setProcessEnvironment(homeOfItsOwn(home, socket));
    const double start = nowMs();
    p.start(QStringLiteral(BENCH_KELBO), {});
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    const double end = nowMs();
    return p.readAllStandardOutput().contains("idle ") ? end - start : -1;
}

void BM_StartKelbo(benchmark::State& state)
{
    const Entries& e = entries(int(state.range(0)));
    QTemporaryDir withEntries, withDefaults;
    const QString file = "/.local/share/Velmora/Kelbo/" + ShortcutPrefs::kShortcutFileName;
    writeFile(withEntries.path() + file, e.file);
    writeFile(withDefaults.path() + file, kBuiltInLines);
    const QString socket = "kelbo-bench-" + QString::number(QCoreApplication::applicationPid());
    // A first start of each writes the settings; the runs measured all find them.
    if (startKelboMs(withEntries.path(), socket) < 0 || startKelboMs(withDefaults.path(), socket) < 0) {
        state.SkipWithError("Kelbo did not reach its event loop");
        return;
    }
    double kelbo = 0, defaults = 0, floor = 0;
    for (auto _ : state) {
        const double d = startKelboMs(withDefaults.path(), socket);
        const double k = startKelboMs(withEntries.path(), socket);
        const double start = nowMs();
        benchmark::DoNotOptimize(readTheFileAlone(withEntries.path() + file));
        floor += nowMs() - start;
        if (d < 0 || k < 0) {
            state.SkipWithError("Kelbo did not reach its event loop");
            return;
        }
        defaults += d;
        kelbo += k;
        state.SetIterationTime(k / 1000);
    }
    const double n = double(state.iterations());
    state.counters["kelbo_ms"] = kelbo / n;
    state.counters["defaults_ms"] = defaults / n;
    state.counters["floor_ms"] = floor / n;
    state.counters["ratio"] = kelbo / floor;
    state.counters["added_ratio"] = (kelbo - defaults) / floor;
}
BENCHMARK(BM_StartKelbo)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // A home of its own: the window reads and writes "Shortcut.setting" in it.
    QTemporaryDir home;
    enterHomeOfItsOwn(home.path(),
                      "kelbo-bench-window-" + QString::number(QCoreApplication::applicationPid()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    App app(argc, argv);
    LinuxPlatform::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
