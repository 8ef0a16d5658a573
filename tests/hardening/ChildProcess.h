#pragma once

#include <sys/wait.h>
#include <unistd.h>

namespace hardeningtest {

// Runs body in a child process and answers its exit status as waitpid gives it; the child never returns into
// the test.
template<typename F>
int inChild(F&& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

} // namespace hardeningtest
