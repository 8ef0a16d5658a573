#include "platform/linux/LinuxParentChannel.h"

#include "platform/linux/WriteAll.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

LinuxParentChannel::LinuxParentChannel(int input, int output)
    : m_input(input)
    , m_output(output)
    , m_notifier(input, QSocketNotifier::Read)
{
    connect(&m_notifier, &QSocketNotifier::activated, this, &LinuxParentChannel::readInput);
}

LinuxParentChannel::~LinuxParentChannel()
{
    if (m_output >= 0)
        ::close(m_output);
}

std::unique_ptr<LinuxParentChannel> LinuxParentChannel::standardStreams()
{
    const int output = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    // A write to a parent that is gone fails instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    return std::make_unique<LinuxParentChannel>(STDIN_FILENO, output);
}

bool LinuxParentChannel::write(const QByteArray& data)
{
    if (m_output >= 0 && !writeAll(m_output, data)) {
        ::close(m_output);
        m_output = -1;
    }
    return m_output >= 0;
}

void LinuxParentChannel::readInput()
{
    // One read per notice: the notifier has said there is something, so it returns at once, and what is
    // left comes with the next notice.
    char buffer[4096];
    ssize_t n;
    do
        n = ::read(m_input, buffer, sizeof buffer);
    while (n < 0 && errno == EINTR);
    if (n > 0) {
        emit received(QByteArray(buffer, n));
        return;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    m_notifier.setEnabled(false);
    emit closed();
}
