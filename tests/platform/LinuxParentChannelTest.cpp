// A helper's channel to Kelbo over a pair of pipes, as its standard input and output are: what arrives is
// passed on as it comes and the end of the input is told, without ever changing how the input descriptor
// behaves for others (a terminal's input left non-blocking breaks the next command that reads it).
#include "platform/linux/LinuxParentChannel.h"

#include <QSignalSpy>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(LinuxParentChannelTest, PassesOnWhatArrivesAndTellsTheEndWithoutTouchingTheInputsFlags)
{
    int input[2];
    int output[2];
    ASSERT_EQ(::pipe(input), 0);
    ASSERT_EQ(::pipe(output), 0);
    const int flags = ::fcntl(input[0], F_GETFL);
    ASSERT_FALSE(flags & O_NONBLOCK);
    QByteArray arrived;
    int ends = 0;
    {
        LinuxParentChannel channel(input[0], output[1]);
        QObject::connect(&channel, &ParentChannel::received, [&](const QByteArray& d) { arrived += d; });
        QObject::connect(&channel, &ParentChannel::closed, [&] { ++ends; });
        EXPECT_EQ(::fcntl(input[0], F_GETFL), flags) << "made";

        const QByteArray big(10000, 'x');
        ASSERT_EQ(::write(input[1], "panel-hid", 9), 9);
        KTRY_COMPARE(arrived, "panel-hid");
        ASSERT_EQ(::write(input[1], "den\n", 4), 4);
        ASSERT_EQ(::write(input[1], big.constData(), big.size()), big.size());
        KTRY_COMPARE(arrived, "panel-hidden\n" + big);
        EXPECT_EQ(::fcntl(input[0], F_GETFL), flags) << "while reading";

        EXPECT_TRUE(channel.write("AppAbout\n"));
        char heard[16] = {};
        EXPECT_EQ(::read(output[0], heard, sizeof heard), 9);
        EXPECT_STREQ(heard, "AppAbout\n");

        ::close(input[1]);
        KTRY_COMPARE(ends, 1);
        EXPECT_EQ(arrived, "panel-hidden\n" + big);
    }
    EXPECT_EQ(::fcntl(input[0], F_GETFL), flags) << "after";
    char rest;
    EXPECT_EQ(::read(output[0], &rest, 1), 0) << "the channel closed its output";
    ::close(input[0]);
    ::close(output[0]);
}

} // namespace
