/*
 * Reads the time-out factor once and multiplies millisecond time-outs by it.
 */
#include "TestTimeouts.h"

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cmath>

namespace kelbotest {

double timeoutFactor()
{
    static const double factor = [] {
        bool ok = false;
        const double f = qEnvironmentVariable("KELBO_TEST_TIMEOUT_FACTOR").toDouble(&ok);
        // An unset, unparsable or infinite value gives 1, 0.5 clamps to 1 and 250 clamps to 100;
        // 5000 ms with factor 2.5 becomes 12500.
        return ok && std::isfinite(f) ? std::clamp(f, 1.0, 100.0) : 1.0;
    }();
    return factor;
}

int scaledTimeout(int ms)
{
    return int(std::lround(ms * timeoutFactor()));
}

} // namespace kelbotest
