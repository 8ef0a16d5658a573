#pragma once

// Waits on a condition, processing events, that fail the GoogleTest test when the condition is still not met
// at the time-out. Qt's QTRY_ macros only report to QTestLib, which GoogleTest never hears: a failing wait
// passed. They are poisoned below; this header is included in every test source by the build.

#include "support/TestTimeouts.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

namespace kelbotest {

constexpr int kDefaultTryWaitMs = 5000; // Qt's own default

// Every KTRY_ time-out passes through here, stretched for a slower build such as the sanitized one.
inline int tryWaitMs(int ms)
{
    return scaledTimeout(ms);
}

} // namespace kelbotest

#define KTRY_VERIFY_WITH_TIMEOUT(expr, timeout)                                                              \
    do {                                                                                                     \
        const int ktryMs_ = ::kelbotest::tryWaitMs(timeout);                                                 \
        if (!QTest::qWaitFor([&]() -> bool { return static_cast<bool>(expr); }, ktryMs_)) {                  \
            ASSERT_TRUE(expr) << "after waiting " << ktryMs_ << " ms";                                       \
        }                                                                                                    \
    } while (false)

#define KTRY_VERIFY(expr) KTRY_VERIFY_WITH_TIMEOUT(expr, ::kelbotest::kDefaultTryWaitMs)

#define KTRY_COMPARE_WITH_TIMEOUT(actual, expected, timeout)                                                 \
    do {                                                                                                     \
        const int ktryMs_ = ::kelbotest::tryWaitMs(timeout);                                                 \
        if (!QTest::qWaitFor([&]() -> bool { return (actual) == (expected); }, ktryMs_)) {                   \
            ASSERT_EQ(actual, expected) << "after waiting " << ktryMs_ << " ms";                             \
        }                                                                                                    \
    } while (false)

#define KTRY_COMPARE(actual, expected)                                                                       \
    KTRY_COMPARE_WITH_TIMEOUT(actual, expected, ::kelbotest::kDefaultTryWaitMs)

// Failures show the geometry, not its bytes.
inline void PrintTo(const QSize& s, std::ostream* os)
{
    *os << "QSize(" << s.width() << ", " << s.height() << ")";
}
inline void PrintTo(const QPoint& p, std::ostream* os)
{
    *os << "QPoint(" << p.x() << ", " << p.y() << ")";
}
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << "QRect(" << r.x() << ", " << r.y() << " " << r.width() << "x" << r.height() << ")";
}

#undef QTRY_VERIFY
#undef QTRY_VERIFY_WITH_TIMEOUT
#undef QTRY_VERIFY2
#undef QTRY_VERIFY2_WITH_TIMEOUT
#undef QTRY_COMPARE
#undef QTRY_COMPARE_WITH_TIMEOUT
#undef QTRY_COMPARE_EQ
#undef QTRY_COMPARE_EQ_WITH_TIMEOUT
#undef QTRY_COMPARE_NE
#undef QTRY_COMPARE_NE_WITH_TIMEOUT
#undef QTRY_COMPARE_LT
#undef QTRY_COMPARE_LT_WITH_TIMEOUT
#undef QTRY_COMPARE_LE
#undef QTRY_COMPARE_LE_WITH_TIMEOUT
#undef QTRY_COMPARE_GT
#undef QTRY_COMPARE_GT_WITH_TIMEOUT
#undef QTRY_COMPARE_GE
#undef QTRY_COMPARE_GE_WITH_TIMEOUT
// Use the KTRY_ waits above instead.
#pragma GCC poison QTRY_VERIFY QTRY_VERIFY_WITH_TIMEOUT QTRY_VERIFY2 QTRY_VERIFY2_WITH_TIMEOUT
#pragma GCC poison QTRY_COMPARE QTRY_COMPARE_WITH_TIMEOUT QTRY_COMPARE_EQ QTRY_COMPARE_EQ_WITH_TIMEOUT
#pragma GCC poison QTRY_COMPARE_NE QTRY_COMPARE_NE_WITH_TIMEOUT QTRY_COMPARE_LT QTRY_COMPARE_LT_WITH_TIMEOUT
#pragma GCC poison QTRY_COMPARE_LE QTRY_COMPARE_LE_WITH_TIMEOUT QTRY_COMPARE_GT QTRY_COMPARE_GT_WITH_TIMEOUT
#pragma GCC poison QTRY_COMPARE_GE QTRY_COMPARE_GE_WITH_TIMEOUT
