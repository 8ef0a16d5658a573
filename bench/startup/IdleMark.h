#pragma once

#include <chrono>
#include <cstdio>

// Tells the bench when the program reached its first idle moment: the monotonic clock, in nanoseconds, on
// standard output. What the program does after (quitting) is not start-up and is left out.
inline void markIdle()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("idle %lld\n", static_cast<long long>(std::chrono::nanoseconds(now).count()));
    std::fflush(stdout);
}
