#include "platform/linux/DrawingIconProcess.h"

#include "platform/linux/IconFileReader.h"
#include "platform/linux/WriteAll.h"

#include <QGuiApplication>
#include <QtEndian>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace DrawingIconProcess {

namespace {

// A drawing made for an icon is drawn in a few milliseconds; one that takes more is not worth drawing.
constexpr rlim_t kCpuSeconds = 2;
// Qt with the offscreen platform draws a drawing in about 85 MB of address space, 25 MB of it resident; a
// picture of the largest size is 16 MB more.
constexpr rlim_t kAddressSpaceBytes = rlim_t(512) << 20;
// The largest picture the icon reader draws.
constexpr int kMaxSize = 2048;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

std::optional<int> sizeOf(const char* text)
{
    bool ok = false;
    const int size = QByteArray(text).toInt(&ok);
    if (!ok || size < 1 || size > kMaxSize)
        return std::nullopt;
    return size;
}

void limitItself()
{
    // Ends with Kelbo, even one that was killed; a Kelbo gone before this line leaves another parent.
    const pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        std::_Exit(1);
    // Past the soft limit the helper is ended by a signal, and leaves no core behind.
    const rlimit cpu { kCpuSeconds, kCpuSeconds + 1 };
    ::setrlimit(RLIMIT_CPU, &cpu);
    const rlimit core { 0, 0 };
    ::setrlimit(RLIMIT_CORE, &core);
    // The sanitizer's shadow memory alone is terabytes of address space.
    if (!kAddressSanitizer) {
        const rlimit space { kAddressSpaceBytes, kAddressSpaceBytes };
        ::setrlimit(RLIMIT_AS, &space);
    }
    // No display, no window manager, no session bus: the toolkit draws into memory alone.
    for (const char* name :
         { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORMTHEME", "DBUS_SESSION_BUS_ADDRESS" })
        ::unsetenv(name);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

std::optional<QByteArray> readStandardInput()
{
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n == 0)
            return bytes;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        bytes.append(buffer, n);
        if (bytes.size() > IconFileReader::kMaxDrawingBytes)
            return std::nullopt;
    }
}

} // namespace

bool isHelperCommandLine(int argc, char** argv)
{
    return argc >= 2 && std::strcmp(argv[1], kHelperArgument) == 0;
}

QStringList arguments(const QList<int>& sizes)
{
    QStringList args { QString::fromLatin1(kHelperArgument) };
    for (const int size : sizes)
        args << QString::number(size);
    return args;
}

int run(int argc, char** argv)
{
    limitItself();
    QList<int> sizes;
    for (int i = 2; i < argc; ++i) {
        const std::optional<int> size = sizeOf(argv[i]);
        if (!size)
            return 2;
        sizes.append(*size);
    }
    if (sizes.isEmpty())
        return 2;
    const std::optional<QByteArray> drawing = readStandardInput();
    if (!drawing)
        return 1;
    // Only the program's name: the toolkit reads options of its own from the rest.
    int toolkitArgc = 1;
    QGuiApplication toolkit(toolkitArgc, argv);
    const QList<QImage> pictures = IconFileReader::drawingPictures(*drawing, sizes);
    if (pictures.isEmpty())
        return 1;
    return writeAll(STDOUT_FILENO, encode(pictures)) ? 0 : 1;
}

QByteArray encode(const QList<QImage>& pictures)
{
    QByteArray bytes;
    for (const QImage& picture : pictures) {
        const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        char header[8];
        qToBigEndian<quint32>(quint32(pixels.width()), header);
        qToBigEndian<quint32>(quint32(pixels.height()), header + 4);
        bytes.append(header, 8);
        for (int y = 0; y < pixels.height(); ++y)
            bytes.append(reinterpret_cast<const char*>(pixels.constScanLine(y)),
                         qsizetype(pixels.width()) * 4);
    }
    return bytes;
}

std::optional<QList<QImage>> decode(const QByteArray& bytes, const QList<int>& sizes)
{
    QList<QImage> pictures;
    qsizetype at = 0;
    for (const int size : sizes) {
        if (bytes.size() - at < 8)
            return std::nullopt;
        const quint32 width = qFromBigEndian<quint32>(bytes.constData() + at);
        const quint32 height = qFromBigEndian<quint32>(bytes.constData() + at + 4);
        at += 8;
        if (width < 1 || height < 1 || width > quint32(size) || height > quint32(size))
            return std::nullopt;
        const qsizetype rowBytes = qsizetype(width) * 4;
        if (bytes.size() - at < rowBytes * height)
            return std::nullopt;
        QImage picture(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
        if (picture.isNull())
            return std::nullopt;
        for (int y = 0; y < int(height); ++y, at += rowBytes)
            std::memcpy(picture.scanLine(y), bytes.constData() + at, size_t(rowBytes));
        pictures.append(picture);
    }
    if (at != bytes.size())
        return std::nullopt;
    return pictures;
}

qsizetype largestAnswer(const QList<int>& sizes)
{
    qsizetype total = 0;
    for (const int size : sizes)
        total += 8 + qsizetype(size) * size * 4;
    return total;
}

} // namespace DrawingIconProcess
