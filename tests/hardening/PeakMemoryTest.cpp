// Bounds on memory are stretched under AddressSanitizer whichever compiler built it in.
#include "support/PeakMemory.h"

#include <gtest/gtest.h>

// Defined only where AddressSanitizer's runtime is linked in.
extern "C" void __asan_init() __attribute__((weak));

TEST(PeakMemoryTest, BoundsAreStretchedWhereAddressSanitizerRuns)
{
    const bool running = &__asan_init != nullptr;
    EXPECT_EQ(kelbotest::kAddressSanitizer, running);
    EXPECT_EQ(kelbotest::kPeakFactor > 1, running);
}
