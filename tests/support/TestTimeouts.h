#pragma once

namespace kelbotest {

// How much longer than usual waits on other processes may take: KELBO_TEST_TIMEOUT_FACTOR (at least 1),
// set by runs that slow every program down, such as the sanitized one.
double timeoutFactor();

// A time-out in milliseconds, scaled by the factor.
int scaledTimeout(int ms);

} // namespace kelbotest
