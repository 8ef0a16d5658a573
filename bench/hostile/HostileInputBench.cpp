// What hostile or outsized input costs on the paths that must stay quick: a request of up to 16 MB to the
// stand-in Illustrator (a paste) and one above the cap, refused; a bundle icon made to fail only once decoded
// in full, against a well-formed one; a script runner handed a pipe named like a script. A peer thread
// plays Illustrator on the stand-in desktop and answers each request with the length of its text.
//
// Each benchmark's `peak_mb` counter is the most resident memory it added in one iteration.
//
// Run `bench/hostile_bench` from the build folder; it draws offscreen, or on X11 through bench/on-x11.sh.
// Last measured: medians of 3-5 repetitions on the shared 8-core machine at load 10-17, RelWithDebInfo,
// December 2026.
// - a request sent whole and answered: 300,000 ASCII characters 15-20 ms; 1,000,000 mixed 72-100 ms;
//   16 MB less 1 KB 1.3-1.8 s, 127 MB at the peak (the text copied as a string, escaped, as the line, and the
//   peer's reading of it; fresh pages cost ~20 us each on this machine).
// - one above the cap, refused: 0.013 ms, nothing added at the peak; was 837 ms and 80 MB (encoded whole
//   before the size was known).
// - the bundle icon at 16 points: well-formed .icns of every size 0.22-0.6 ms; the attack (64 entries of
//   2,048 pixels without their end chunk, 1.3 MB) 7-10 ms, 1.3 MB (the file read), no line on standard
//   error, was 3.78 s, 17.4 MB and 128 lines; under both "ai" and "ai.icns" 7-11 ms, was 8.4 s and 256 lines;
//   the same with entries of 1,024 pixels (decoded, failing) 47-56 ms, 4.5 MB and one line, was 1.1 s
//   and 128 lines.
// - the bundle icon, files others could hand the user (medians of 3, load 5-6, December 2026; offscreen,
//   offscreen with a display, and X11 alike): the .icns whose 16-pixel PNG carries 100 compressed text chunks
//   of 7.5 MB (768 KB) 0.26-0.49 ms, 0.7-1.5 MB, was 12.3 s and 3.77 GB at the peak; the progressive JPEG of
//   100,000 empty scans (1 MB) as the large entry 0.31-0.60 ms, 1-2 MB, was 9.1 s; as "ai" 0.31-0.65 ms,
//   was 8.5 s; that JPEG just under the file cap (16.7 MB) as "ai" 16-17 ms, 32 MB (the file read), was
//   about two minutes; the drawing of 16.6 MB 0.02 ms, nothing added (not read: drawings stop at 1 MB), was
//   862 ms and 45 MB; one of 1 MB, 43,600 shapes, takes 55 ms and 3.8 MB. Refused or read without their
//   text, with no line on standard error.
// - the bundle icon, a PNG of one pixel whose image data goes on with zeros (one run each, December 2026, at
//   load 15-25; offscreen / X11): 1 MB of file, inflating to 1,000 MB, as "ai.png" 138 / 61 ms (30-45 ms of
//   CPU), 2.0 MB at the peak, no line on standard error, was 9.3 / 9.8 s (3.2 s of CPU), 2.0 MB and one
//   line; as the entry of "ai.icns" 138 / 72 ms, 2.0 MB, was 5.7 / 7.9 s (3.1-3.3 s of CPU); 15.6 MB,
//   inflating to 15,000 MB, as "ai.png" 299 / 219 ms, 14.9 MB (the file read), was 135 / 138 s (47 s of
//   CPU), 29.7 MB and two lines; as the entry of "ai.icns" 238 / 211 ms, 14.9 MB, was 129 / 122 s (47 s of
//   CPU), 29.7 MB. What is left is reading the file: its image data is inflated to 1 KB past the pixel's
//   five bytes, and refused.
// - each script runner handed a pipe: 8-13 us.
// - a bundle's drawing icon, drawn by Kelbo's helper (medians of 3, load 17-22, December 2026; offscreen /
// X11):
//   on Kelbo's main thread until fileIcon() returns 4-54 ms (reading the file, checking it is plain XML,
//   starting the helper; most for the 650 KB polyline), nothing added at the peak but the file read (0.1-4
//   MB). The costly ones end in the helper's CPU limit, the generic icon kept, 2.05-2.26 s after the call:
//   a path of 1,000 / 5,000 / 20,000 vertices within ±10⁶ (was 3.8 / 27.6 / 154 s in Kelbo's own process),
//   5,000 vertices within ±10 scaled 30,000 times by two groups, the same on a canvas 0.001 wide, a stroked
//   polyline of 40,000 vertices within ±30,000, 2,000 triangles across ±10⁶. A normal drawing shows
//   184 / 199 ms after the call. The .icns and the PNG beside them stay in process: 0.3 / 1.2 ms and
//   0.25 / 0.4 ms.
// - XML others can hand the user, each kind at its cap (medians of 3, load 4-7, December 2026; offscreen /
//   X11): an Info.plist of 4 MB with 360,000 attributes on its <dict>, an entity of 4,000 characters
//   referenced 1.4 million times in text or in an attribute value, entities nesting others, arrays nested
//   600,000 deep, the same declaring a namespace each: refused before any XML reader runs, 12-47 ms for the
//   bundle's icon or its version data (reading the file), 4 MB at the peak (the file). Was 4.3-7.4 s for
//   25,000 attributes (239 KB), about 16 times more at the cap. A benign one of 45,000 keys is read:
//   248 / 174 ms for the icon, 238 / 141 ms for the version data, 20 MB at the peak; its version data took
//   three readings a switch, 374-490 ms. The busiest one within the bounds (8 namespaces declared on each of
//   64 levels, 8 attributes of prefixes declared at the top on each of 55,000 elements) 265-304 / 157-179
//   ms, 21 MB. A drawing of 1 MB of each kind costs Kelbo's main thread 4-7 ms until fileIcon() returns,
//   1 MB at the peak (the file); the helper ends the costly ones by its CPU limit or at their first error,
//   0.4-2.2 s after the call (was 11-107 s in Kelbo's own process, up to 2.75 GB at the peak); 10,000
//   shapes (400 KB) show 161 / 171 ms after the call.
// - an Info.plist at its cap of 1 MB, read once while it stays the same file (medians of 3, December 2026;
//   offscreen at load 12 / X11 at load 27): the worst valid ones, their version data read anew after a
//   change: 149,606 <true/> 108 / 128 ms, as many <dict/> 105 / 174 ms, 130,905 <array/> 104 / 158 ms,
//   40,278 <dict><key/><true/></dict> 100 / 147 ms, 49,783 keys 126 / 185 ms, 15 strings of 64 KB 36 / 65
//   ms, 10-12 MB at the peak; unchanged, as at every later switch, 0.023-0.033 ms, nothing added. What the
//   dictionary read holds: 8.0, 8.0, 4.0, 8.1, 6.8 and 1.9 MB. Before, every switch read it anew: 366 ms
//   of CPU a switch for 4 MB of <true/>. The hostile kinds at 1 MB are refused in 4-12 ms, 1 MB at the
//   peak (the file); the benign one and the busiest within bounds are read in 60-89 ms, 5-6 MB.
#include "../BenchHome.h"
#include "app/App.h"
#include "illustrator/forIllustrator.h"
#include "platform/Platform.h"
#include "platform/PropertyList.h"
#include "platform/linux/IconFileReader.h"
#include "platform/linux/LinuxFinderInfo.h"
#include "platform/linux/LinuxScriptHost.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/StandinDesktop.h"
#include "platform/linux/StandinProtocol.h"
#include "support/CostlyDrawings.h"
#include "support/IcnsFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <array>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const QString kBundle = QStringLiteral("/Applications/Adobe Illustrator 2025/Adobe Illustrator 2025.app");
std::atomic<bool> g_stop { false };
std::shared_ptr<StandinDesktop> g_desktop;
QTemporaryDir* g_dir = nullptr;

// Plays Illustrator from its own thread, with blocking socket calls; reads request lines up to the cap.
void peer()
{
    QLocalSocket socket;
    socket.connectToServer(StandinProtocol::socketName());
    if (!socket.waitForConnected(10000))
        return;
    socket.write(
        StandinProtocol::encode({ { "type", "hello" },
                                  { "bundleId", "com.adobe.illustrator" },
                                  { "bundlePath", kBundle },
                                  { "executablePath", kBundle + "/Contents/MacOS/Adobe Illustrator" },
                                  { "pid", double(QCoreApplication::applicationPid()) } }));
    socket.waitForBytesWritten(10000);
    StandinProtocol::LineReader reader(StandinProtocol::kMaxRequestBytes);
    while (!g_stop) {
        if (!socket.waitForReadyRead(100)) {
            if (socket.state() != QLocalSocket::ConnectedState)
                return;
            continue;
        }
        reader.feed(socket.readAll(), [&](const QJsonObject& m) {
            const qsizetype length = m.value("arguments").toArray().at(0).toString().size();
            socket.write(StandinProtocol::encode({ { "type", "reply" },
                                                   { "id", m.value("id") },
                                                   { "ok", true },
                                                   { "result", double(length) } }));
            socket.flush();
        });
    }
}

qint64 residentKb(const char* field)
{
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The most resident memory one iteration added, in MB; its own work is not timed. Memory freed before is
// given back to the system first: reused, it would not show.
class PeakMemory
{
public:
    explicit PeakMemory(benchmark::State& state)
        : m_state(state)
    {
    }
    template<typename F>
    void measure(F&& f)
    {
        m_state.PauseTiming();
        ::malloc_trim(0);
        QFile clear("/proc/self/clear_refs");
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        clear.close();
        const qint64 before = residentKb("VmRSS:");
        m_state.ResumeTiming();
        f();
        m_state.PauseTiming();
        m_peakMb = qMax(m_peakMb, double(residentKb("VmHWM:") - before) / 1024.0);
        m_state.ResumeTiming();
    }
    ~PeakMemory() { m_state.counters["peak_mb"] = m_peakMb; }

private:
    benchmark::State& m_state;
    double m_peakMb = 0;
};

QJsonObject pasteValues(const QString& text)
{
    return { { "source", "main(arguments);" }, { "arguments", QJsonArray { text } } };
}

QString pasteText(int kind)
{
    switch (kind) {
    case 0:
        return QString(300000, QLatin1Char('a'));
    case 1: {
        QString mixed;
        while (mixed.size() < 1000000)
            mixed += QString::fromUtf8("Text é, Ω and 豈\r");
        mixed.truncate(1000000);
        return mixed;
    }
    default:
        return QString(StandinProtocol::kMaxRequestBytes - 1024, QLatin1Char('a'));
    }
}

// A request sent whole and answered: 300,000 ASCII characters, 1,000,000 mixed, 16 MB less 1 KB of ASCII.
void BM_RequestSentWhole(benchmark::State& state)
{
    const QString text = pasteText(int(state.range(0)));
    const QJsonObject values = pasteValues(text);
    PeakMemory peak(state);
    for (auto _ : state) {
        StandinDesktop::Reply reply;
        peak.measure([&] { reply = g_desktop->request(kBundle, "doJavaScript", values); });
        if (!reply.ok || reply.result.toInteger() != text.size()) {
            state.SkipWithError("the request was not answered with its length");
            break;
        }
    }
}
BENCHMARK(BM_RequestSentWhole)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// A request one byte above the cap, its values made beforehand: refused, nothing sent.
void BM_RequestAboveTheCapRefused(benchmark::State& state)
{
    const QJsonObject values = pasteValues(QString(StandinProtocol::kMaxRequestBytes, QLatin1Char('a')));
    // Said once a refusal; the benchmark would print one a run.
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    {
        PeakMemory peak(state);
        for (auto _ : state) {
            StandinDesktop::Reply reply;
            peak.measure([&] { reply = g_desktop->request(kBundle, "doJavaScript", values); });
            if (reply.ok) {
                state.SkipWithError("the request was sent");
                break;
            }
        }
    }
    qInstallMessageHandler(previous);
}
BENCHMARK(BM_RequestAboveTheCapRefused)->Unit(benchmark::kMillisecond)->UseRealTime();

using kelbotest::icns;
using kelbotest::manyPassJpeg;
using kelbotest::png;
using kelbotest::pngInflatingTo;
using kelbotest::withoutEnd;
using kelbotest::withTextChunks;

// An application whose Info.plist names "ai", with the icon's bytes under each of these names.
QString iconBundle(const QString& name, const QStringList& files, const QByteArray& bytes)
{
    const QString path = g_dir->filePath(name);
    QDir().mkpath(path + "/Contents/Resources");
    QFile plist(path + "/Contents/Info.plist");
    plist.open(QIODevice::WriteOnly);
    plist.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                "<key>CFBundleIconFile</key><string>ai</string></dict></plist>\n");
    for (const QString& file : files) {
        QFile icon(path + "/Contents/Resources/" + file);
        icon.open(QIODevice::WriteOnly);
        icon.write(bytes);
    }
    return path;
}

QString g_attack, g_attackTwice, g_attack1024, g_wellFormed, g_text, g_passes, g_passesNamed, g_passesAtCap,
    g_shapes, g_inflating, g_inflatingAtCap, g_inflatingEntry, g_inflatingEntryAtCap;

// The bundle's icon at 16 points, read anew each time: the attack of 64 entries of 2,048 pixels, each a PNG
// without its end chunk (1.3 MB), as "ai.icns", as both "ai" and "ai.icns", and with entries of 1,024
// pixels; and a well-formed .icns of every size from 16 to 1,024 pixels as the floor. Then an .icns whose
// one PNG of 16 pixels carries 100 compressed text chunks of 7.5 MB each (768 KB); a progressive JPEG of
// 1,024 pixels made of 100,000 empty scans (1 MB) as the .icns's large entry and as the file "ai" itself;
// one of 1,677,700 scans just under the file cap (16.7 MB), as "ai"; a drawing of 690,000 shapes (16.6 MB),
// as "ai.svg"; and a PNG of one pixel whose image data goes on with zeros, inflating to 1,000 MB (1 MB of
// file) and to 15,000 MB (15.6 MB), as "ai.png" and as the one entry of "ai.icns".
void BM_BundleIcon(benchmark::State& state)
{
    const QString path
        = std::array { g_wellFormed,     g_attack,         g_attackTwice,        g_attack1024, g_text,
                       g_passes,         g_passesNamed,    g_passesAtCap,        g_shapes,     g_inflating,
                       g_inflatingAtCap, g_inflatingEntry, g_inflatingEntryAtCap }
              .at(state.range(0));
    // What the image readers say on standard error, counted.
    QTemporaryFile said;
    said.open();
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(said.handle(), STDERR_FILENO);
    {
        PeakMemory peak(state);
        for (auto _ : state) {
            const LinuxFinderInfo finder;
            QIcon icon;
            peak.measure([&] { icon = finder.fileIcon(path, 16); });
            benchmark::DoNotOptimize(icon);
        }
    }
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    said.seek(0);
    state.counters["stderr_lines"]
        = benchmark::Counter(double(said.readAll().count('\n')), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BundleIcon)->DenseRange(0, 12)->Unit(benchmark::kMillisecond)->UseRealTime();

// A bundle's icon from a drawing, drawn by Kelbo's helper, against a normal drawing, .icns and PNG: the time
// on Kelbo's main thread until fileIcon() returns (call_ms), until the final icon, or the generic one kept,
// is settled (the iteration's time), and the most resident memory Kelbo added meanwhile (peak_mb); drawn
// says whether the drawing's picture came.
QList<QPair<QByteArray, QString>> g_drawn;

void BM_DrawnIcon(benchmark::State& state)
{
    const auto& [name, path] = g_drawn.at(state.range(0));
    state.SetLabel(name.toStdString());
    double callMs = 0;
    bool drawn = false;
    {
        PeakMemory peak(state);
        for (auto _ : state) {
            LinuxFinderInfo finder(QStringLiteral(KELBO_BUILD_DIR "/Kelbo.app/Contents/MacOS/Kelbo"));
            QString changed;
            finder.setIconChangedHandler([&changed](const QString& p) { changed = p; });
            peak.measure([&] {
                QElapsedTimer call;
                call.start();
                QIcon icon = finder.fileIcon(path, 16);
                callMs += call.nsecsElapsed() / 1e6;
                benchmark::DoNotOptimize(icon);
                if (!QTest::qWaitFor([&] { return !finder.drawingsPending(); }, 60000))
                    state.SkipWithError("the helper was not done with");
                icon = finder.fileIcon(path, 16);
                benchmark::DoNotOptimize(icon);
            });
            drawn = !changed.isEmpty();
        }
    }
    state.counters["call_ms"] = benchmark::Counter(callMs, benchmark::Counter::kAvgIterations);
    state.counters["drawn"] = drawn;
}

// Each runner handed a pipe named like a script of its kind.
void BM_RunnerOnAPipe(benchmark::State& state)
{
    const char* extension[] = { "jsx", "scpt", "scpt" };
    void (*const run[])(const FolderItem&)
        = { forIllustrator::doJavascript, forIllustrator::doAppleScript, forIllustrator::doJXA };
    const QString pipe = g_dir->filePath(
        QStringLiteral("Scripts/pipe%1.%2").arg(state.range(0)).arg(extension[state.range(0)]));
    QDir().mkpath(QFileInfo(pipe).path());
    ::mkfifo(QFile::encodeName(pipe).constData(), 0600);
    for (auto _ : state)
        run[state.range(0)](FolderItem(pipe));
}
BENCHMARK(BM_RunnerOnAPipe)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The XML that others can hand the user, each kind just under its file cap (1 MB for an Info.plist and for
// a drawing): many attributes on one element; an entity of 4,000 characters referenced in text, in attribute
// values, and through nested entities; elements nested deep, and nested deep each declaring a namespace; and
// benign files of many keys or elements, which are read; and, for an Info.plist, the busiest one within the
// bounds that is read: namespaces declared 8 to an element 64 levels deep, and below them elements with 8
// attributes each, all of prefixes declared at the top.
enum class XmlKind {
    Attributes,
    EntityInText,
    EntityInValues,
    NestedEntities,
    Deep,
    DeepNamespaces,
    Benign,
    Busy
};

// The entity of the document type, and how to reference it, for the kinds that use one.
QByteArray entityDocType(const QByteArray& root, XmlKind kind)
{
    if (kind == XmlKind::NestedEntities)
        return "<!DOCTYPE " + root + " [<!ENTITY a \"" + QByteArray(40, 'x') + "\"><!ENTITY b \""
            + QByteArray("&a;").repeated(10) + "\"><!ENTITY e \"" + QByteArray("&b;").repeated(10) + "\">]>";
    return "<!DOCTYPE " + root + " [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]>";
}

// The body of a document of that kind: what comes before the repeated part, the part, what closes it.
struct XmlShape {
    QByteArray head, unit, tail;
};

QByteArray filled(const XmlShape& shape, qint64 cap)
{
    const qint64 room = cap - 1024 - shape.head.size() - shape.tail.size();
    return shape.head + shape.unit.repeated(room / shape.unit.size()) + shape.tail;
}

// Attributes of names all different (a repeated one ends the reading at once), as many as fill the cap.
QByteArray withAttributes(const QByteArray& head, const QByteArray& tail, qint64 cap)
{
    QByteArray bytes = head;
    for (int i = 0; bytes.size() + tail.size() + 24 < cap - 1024; ++i)
        bytes += " a" + QByteArray::number(i) + "=\"1\"";
    return bytes + tail;
}

const char* kXmlKindNames[] = { "attributes",
                                "entity in text",
                                "entity in values",
                                "nested entities",
                                "deep",
                                "deep, a namespace on each",
                                "benign",
                                "busiest within bounds" };

// An Info.plist naming the icon "ai", of that kind at the cap.
QByteArray hostilePlist(XmlKind kind)
{
    const QByteArray apple = "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">";
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const QByteArray named = "<key>CFBundleVersion</key><string>29.0.0</string>"
                             "<key>CFBundleIconFile</key><string>ai</string>";
    const QByteArray entity = xml + entityDocType("plist", kind) + "<plist version=\"1.0\"><dict>" + named;
    switch (kind) {
    case XmlKind::Attributes:
        return withAttributes(xml + apple + "<plist version=\"1.0\"><dict", ">" + named + "</dict></plist>",
                              PropertyList::kMaxFileSize);
    case XmlKind::EntityInText:
    case XmlKind::NestedEntities:
        return filled({ entity + "<key>T</key><string>", "&e;", "</string></dict></plist>" },
                      PropertyList::kMaxFileSize);
    case XmlKind::EntityInValues:
        return filled({ xml + entityDocType("plist", kind) + "<plist version=\"1.0\"><dict t=\"", "&e;",
                        "\">" + named + "</dict></plist>" },
                      PropertyList::kMaxFileSize);
    case XmlKind::Deep:
        return filled(
            { xml + apple + "<plist version=\"1.0\"><dict>" + named + "<key>D</key>", "<array>", "" },
            PropertyList::kMaxFileSize);
    case XmlKind::DeepNamespaces:
        return filled({ xml + apple + "<plist version=\"1.0\"><dict>" + named + "<key>D</key>",
                        "<array xmlns:n=\"urn:n\">", "" },
                      PropertyList::kMaxFileSize);
    case XmlKind::Busy: {
        QByteArray head = xml + apple + "<plist version=\"1.0\"";
        for (int i = 0; i < 7; ++i)
            head += " xmlns:p" + QByteArray::number(i) + "=\"urn:p\"";
        head += "><dict>" + named + "<key>B</key>";
        QByteArray tail = "</dict></plist>";
        for (int level = 0; level < 63; ++level) {
            head += "<array";
            for (int i = 0; i < 8; ++i)
                head += " xmlns:l" + QByteArray::number(level) + "_" + QByteArray::number(i) + "=\"urn:l\"";
            head += ">";
            tail.prepend("</array>");
        }
        return filled(
            { head,
              "<p0:string p0:a=\"\" p1:b=\"\" p2:c=\"\" p3:d=\"\" p4:e=\"\" p5:f=\"\" p6:g=\"\" p6:h=\"\"/>",
              tail },
            PropertyList::kMaxFileSize);
    }
    case XmlKind::Benign:
        return filled({ xml + apple + "<plist version=\"1.0\">\n<dict>\n" + named,
                        "\t<key>CFBundleURLTypeName</key>\n\t<string>com.example.document.type</string>\n",
                        "</dict>\n</plist>\n" },
                      PropertyList::kMaxFileSize);
    }
    return {};
}

// A drawing of that kind at the cap; the benign one is 10,000 shapes (300 KB).
QByteArray hostileDrawing(XmlKind kind)
{
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\">";
    const qint64 cap = IconFileReader::kMaxDrawingBytes;
    switch (kind) {
    case XmlKind::Attributes:
        return withAttributes(svg + "<rect width=\"32\" height=\"32\"", "/></svg>", cap);
    case XmlKind::EntityInText:
    case XmlKind::NestedEntities:
        return filled({ entityDocType("svg", kind) + svg + "<desc>", "&e;", "</desc></svg>" }, cap);
    case XmlKind::EntityInValues:
        return filled({ entityDocType("svg", kind) + svg + "<desc id=\"", "&e;", "\"/></svg>" }, cap);
    case XmlKind::Deep:
        return filled({ svg, "<g>", "" }, cap);
    case XmlKind::DeepNamespaces:
        return filled({ svg, "<g xmlns:n=\"urn:n\">", "" }, cap);
    case XmlKind::Benign:
    case XmlKind::Busy:
        return svg + QByteArray("<rect x=\"1\" y=\"1\" width=\"2\" height=\"2\"/>").repeated(10000)
            + "</svg>";
    }
    return {};
}

QList<QString> g_plists; // by XmlKind

// A file that is read once while it stays the same is read anew after this: its modification time moves on.
void touch(const QString& path)
{
    static qint64 seconds = 1'000'000'000;
    const timespec times[] = { { ++seconds, 0 }, { seconds, 0 } };
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

// A bundle's Info.plist of each kind, read anew for its icon (second argument 0: LinuxFinderInfo::fileIcon,
// which shows the bundle's own icon when the Info.plist is read) and for its version data as on a switch to
// Illustrator (1: forIllustrator::CheckAIVersions). read says whether the Info.plist was taken.
void BM_InfoPlist(benchmark::State& state)
{
    const QString path = g_plists.at(state.range(0));
    const bool forIcon = state.range(1) == 0;
    state.SetLabel(std::string(kXmlKindNames[state.range(0)]) + (forIcon ? ", icon" : ", versions"));
    bool read = false;
    {
        PeakMemory peak(state);
        for (auto _ : state) {
            state.PauseTiming();
            touch(path + "/Contents/Info.plist");
            state.ResumeTiming();
            if (forIcon) {
                const LinuxFinderInfo finder;
                QIcon icon;
                peak.measure([&] { icon = finder.fileIcon(path, 16); });
                read = icon.pixmap(16).toImage().pixelColor(8, 8) == QColor(Qt::red);
            } else {
                forIllustrator::AIVersion version;
                peak.measure([&] { version = forIllustrator::CheckAIVersions(FolderItem(path)); });
                read = version.major == 29;
            }
        }
    }
    state.counters["read"] = read;
    state.counters["file_kb"] = double(QFileInfo(path + "/Contents/Info.plist").size()) / 1024;
}
BENCHMARK(BM_InfoPlist)
    ->ArgsProduct({ benchmark::CreateDenseRange(0, int(XmlKind::Busy), 1), { 0, 1 } })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The valid Info.plists that cost the most to read, at the cap: one array of as many tiny values as fit
// (<true/>, <dict/>, <array/>, dictionaries of one key), the top dictionary of as many keys as fit, and an
// array of strings of 64 KB.
enum class ValidShape { Trues, Dicts, Arrays, DictsOfOne, Keys, LongStrings };
const char* kValidShapeNames[]
    = { "<true/>", "<dict/>", "<array/>", "<dict><key/><true/></dict>", "keys", "strings of 64 KB" };

QByteArray validPlist(ValidShape shape)
{
    const QByteArray head
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD "
          "PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
          "<plist version=\"1.0\"><dict><key>CFBundleVersion</key><string>29.0.0</string>"
          "<key>CFBundleIconFile</key><string>ai</string>";
    const QByteArray array = head + "<key>A</key><array>";
    const QByteArray tail = "</array></dict></plist>\n";
    const qint64 cap = PropertyList::kMaxFileSize;
    switch (shape) {
    case ValidShape::Trues:
        return filled({ array, "<true/>", tail }, cap);
    case ValidShape::Dicts:
        return filled({ array, "<dict/>", tail }, cap);
    case ValidShape::Arrays:
        return filled({ array, "<array/>", tail }, cap);
    case ValidShape::DictsOfOne:
        return filled({ array, "<dict><key/><true/></dict>", tail }, cap);
    case ValidShape::Keys: {
        QByteArray bytes = head;
        for (int i = 0; bytes.size() < cap - 1024 - 64; ++i)
            bytes += "<key>" + QByteArray::number(i, 36) + "</key><true/>";
        return bytes + "</dict></plist>\n";
    }
    case ValidShape::LongStrings:
        return filled({ array, "<string>" + QByteArray(65536 - 17, 'x') + "</string>", tail }, cap);
    }
    return {};
}

QList<QString> g_validPlists; // by ValidShape

// The heap a dictionary read from the bytes holds, in MB.
double heldMb(const QByteArray& bytes)
{
    const auto inUse = [] {
        const struct mallinfo2 info = ::mallinfo2();
        return double(info.uordblks + info.hblkhd);
    };
    ::malloc_trim(0);
    const double before = inUse();
    const std::optional<QVariantMap> dict = PropertyList::readDictionary(bytes);
    return (inUse() - before) / (1024 * 1024);
}

// The version data of a bundle whose Info.plist has each valid shape, as on a switch to Illustrator
// (forIllustrator::CheckAIVersions): read anew, its file changed before each iteration (second argument 0),
// and as at every later switch, the file unchanged (1). held_mb is what the dictionary read holds.
void BM_ValidInfoPlist(benchmark::State& state)
{
    const QString path = g_validPlists.at(state.range(0));
    const QString plist = path + "/Contents/Info.plist";
    const bool anew = state.range(1) == 0;
    state.SetLabel(std::string(kValidShapeNames[state.range(0)]) + (anew ? ", read anew" : ", unchanged"));
    bool read = false;
    {
        PeakMemory peak(state);
        forIllustrator::CheckAIVersions(FolderItem(path));
        for (auto _ : state) {
            if (anew) {
                state.PauseTiming();
                touch(plist);
                state.ResumeTiming();
            }
            forIllustrator::AIVersion version;
            peak.measure([&] { version = forIllustrator::CheckAIVersions(FolderItem(path)); });
            read = version.major == 29;
        }
    }
    state.counters["read"] = read;
    state.counters["file_kb"] = double(QFileInfo(plist).size()) / 1024;
    QFile file(plist);
    file.open(QIODevice::ReadOnly);
    state.counters["held_mb"] = heldMb(file.readAll());
}
BENCHMARK(BM_ValidInfoPlist)
    ->ArgsProduct({ benchmark::CreateDenseRange(0, int(ValidShape::LongStrings), 1), { 0, 1 } })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Registered once the drawings are made.
void registerDrawnIcons()
{
    benchmark::RegisterBenchmark("BM_DrawnIcon", BM_DrawnIcon)
        ->DenseRange(0, int(g_drawn.size()) - 1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(false);
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen unless told otherwise (bench/on-x11.sh runs it on X11).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    g_dir = &dir;
    enterHomeOfItsOwn(dir.filePath("home"), "kelbo-bench-hostile-" + QString::number(::getpid()));
    QStandardPaths::setTestModeEnabled(true);
    App app(argc, argv);

    g_desktop = std::make_shared<StandinDesktop>();
    Platform::install(std::make_unique<LinuxWorkspace>(g_desktop));
    Platform::install(std::make_unique<LinuxScriptHost>(g_desktop));
    Platform::install(std::make_unique<LinuxFinderInfo>());
    g_desktop->setRequestTimeout(600000);
    app.curentAppNativePath = kBundle;

    const QByteArray broken2048 = withoutEnd(png(2048));
    const QByteArray broken1024 = withoutEnd(png(1024));
    g_attack = iconBundle("Attack.app", { "ai.icns" },
                          icns(QList<QPair<QByteArray, QByteArray>>(64, { "ic10", broken2048 })));
    g_attackTwice = iconBundle("Twice.app", { "ai", "ai.icns" },
                               icns(QList<QPair<QByteArray, QByteArray>>(64, { "ic10", broken2048 })));
    g_attack1024 = iconBundle("Attack1024.app", { "ai.icns" },
                              icns(QList<QPair<QByteArray, QByteArray>>(64, { "ic10", broken1024 })));
    QList<QPair<QByteArray, QByteArray>> every;
    for (const auto& [type, size] : QList<QPair<QByteArray, int>> { { "ic10", 1024 },
                                                                    { "ic09", 512 },
                                                                    { "ic08", 256 },
                                                                    { "ic07", 128 },
                                                                    { "ic12", 64 },
                                                                    { "ic11", 32 },
                                                                    { "icp4", 16 } })
        every.append({ type, png(size) });
    g_wellFormed = iconBundle("Good.app", { "ai.icns" }, icns(every));
    g_text
        = iconBundle("Text.app", { "ai.icns" }, icns({ { "icp4", withTextChunks(png(16), 100, 15 << 19) } }));
    const QByteArray passes = manyPassJpeg(1024, 100000);
    g_passes = iconBundle("Passes.app", { "ai.icns" }, icns({ { "ic10", passes } }));
    g_passesNamed = iconBundle("PassesNamed.app", { "ai" }, passes);
    g_passesAtCap = iconBundle("PassesAtCap.app", { "ai" }, manyPassJpeg(1024, 1677700));
    g_shapes = iconBundle("Shapes.app", { "ai.svg" },
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\">"
                              + QByteArray("<rect width=\"1\" x=\"1\"/>").repeated(690000) + "</svg>");
    const QByteArray inflating = pngInflatingTo(1000);
    const QByteArray inflatingAtCap = pngInflatingTo(15000);
    g_inflating = iconBundle("Inflating.app", { "ai.png" }, inflating);
    g_inflatingAtCap = iconBundle("InflatingAtCap.app", { "ai.png" }, inflatingAtCap);
    g_inflatingEntry = iconBundle("InflatingEntry.app", { "ai.icns" }, icns({ { "icp4", inflating } }));
    g_inflatingEntryAtCap
        = iconBundle("InflatingEntryAtCap.app", { "ai.icns" }, icns({ { "icp4", inflatingAtCap } }));

    // The drawings, also left in /tmp/svgfamily for a trial by hand.
    QDir().mkpath("/tmp/svgfamily");
    QList<QPair<QByteArray, QByteArray>> drawings = kelbotest::costlyDrawings();
    drawings.append({ QByteArray("normal"),
                      QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
                                 "<circle cx=\"32\" cy=\"32\" r=\"28\" fill=\"orange\"/>"
                                 "<path d=\"M20 44 L32 16 L44 44 Z\" fill=\"white\"/></svg>") });
    for (const XmlKind kind :
         { XmlKind::Attributes, XmlKind::EntityInText, XmlKind::EntityInValues, XmlKind::NestedEntities,
           XmlKind::Deep, XmlKind::DeepNamespaces, XmlKind::Benign })
        drawings.append({ "xml-" + QByteArray(kXmlKindNames[int(kind)]).replace(' ', '-').replace(",", ""),
                          hostileDrawing(kind) });
    for (const auto& [name, bytes] : drawings) {
        QFile file("/tmp/svgfamily/" + QString::fromLatin1(name) + ".svg");
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        g_drawn.append({ name + ".svg",
                         iconBundle("Drawn-" + QString::fromLatin1(name) + ".app", { "ai.svg" }, bytes) });
    }
    g_drawn.append({ "well-formed.icns", g_wellFormed });
    g_drawn.append({ "ai.png", iconBundle("Png.app", { "ai.png" }, png(64)) });
    registerDrawnIcons();
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    for (int kind = 0; kind <= int(XmlKind::Busy); ++kind) {
        const QString path = iconBundle(QStringLiteral("Plist%1.app").arg(kind), {}, {});
        QFile plist(path + "/Contents/Info.plist");
        plist.open(QIODevice::WriteOnly);
        plist.write(hostilePlist(XmlKind(kind)));
        plist.close();
        red.save(path + "/Contents/Resources/ai.png");
        g_plists.append(path);
    }
    for (int shape = 0; shape <= int(ValidShape::LongStrings); ++shape) {
        const QString path = iconBundle(QStringLiteral("Valid%1.app").arg(shape), {}, {});
        QFile plist(path + "/Contents/Info.plist");
        plist.open(QIODevice::WriteOnly);
        plist.write(validPlist(ValidShape(shape)));
        g_validPlists.append(path);
    }

    std::thread illustrator(peer);
    QSignalSpy launched(&Platform::workspace(), &Workspace::applicationLaunched);
    if (!QTest::qWaitFor([&] { return launched.count() > 0; }, 10000)) {
        std::fprintf(stderr, "the peer did not join the stand-in desktop\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_stop = true;
    illustrator.join();
    Platform::reset();
    g_desktop.reset();
    return 0;
}
