#pragma once

#include "platform/ParentChannel.h"

#include <QSocketNotifier>
#include <memory>

// The channel over two descriptors: it reads the input only when it has something to read, so the
// descriptor keeps the flags it came with (a terminal's input stays blocking for whoever reads it next).
class LinuxParentChannel : public ParentChannel
{
    Q_OBJECT
public:
    // Reads input and writes output; takes over output (it closes it), not input.
    LinuxParentChannel(int input, int output);
    ~LinuxParentChannel() override;

    // The helper's standard input and output. Whatever else the process prints to its standard output (a
    // library's messages) goes to standard error from now on, so that nothing but the channel's own bytes
    // reaches the other side.
    static std::unique_ptr<LinuxParentChannel> standardStreams();

    bool write(const QByteArray& data) override;

private:
    void readInput();

    int m_input;
    int m_output;
    QSocketNotifier m_notifier;
};
