#pragma once

// The resident memory of this process, for tests that bound what an operation may take at its peak.

#include <QFile>
#include <QList>
#include <malloc.h>

namespace kelbotest {

// In KB: "VmRSS:" now, "VmHWM:" the most since the last resetPeakMemory(); -1 when unknown.
inline qint64 residentKb(const char* field)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Makes the peak the present; false when the system does not allow it. Memory freed before is given back to
// the system first: reused, it would not show in the peak.
inline bool resetPeakMemory()
{
    ::malloc_trim(0);
    QFile clear("/proc/self/clear_refs");
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Whether AddressSanitizer is built in: gcc says so by a macro, clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// Bounds on a peak are stretched by this: AddressSanitizer pads every block and holds freed memory back.
inline constexpr int kPeakFactor = kAddressSanitizer ? 2 : 1;

} // namespace kelbotest
