#pragma once

#include "support/TestTimeouts.h"

#include <QByteArray>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <sys/prctl.h>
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

// The exit status of a child that could not take on the user's ids.
constexpr int kIdsNotTaken = 125;

// What a child answered: its exit status as waitpid gives it, and what it wrote into its pipe.
struct ChildAnswer {
    int status = -1;
    QByteArray written;
};

// Runs body(fd) in a child process holding the ids of user (its group the same number, no other groups), so
// that a rule about who owns a file meets an owner other than the superuser the tests run as. body writes
// what it has to tell into fd and answers the child's exit status; a child that hangs is ended by an alarm.
template<typename F>
ChildAnswer inChildAs(uid_t user, F&& body)
{
    ChildAnswer answer;
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return answer;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe[0]);
        ::alarm(unsigned(kelbotest::scaledTimeout(60000) / 1000));
        const gid_t group = gid_t(user);
        if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0 || ::geteuid() != user
            || ::getegid() != group)
            ::_exit(kIdsNotTaken);
        // Changing ids leaves /proc/self to root; the sanitizers read their maps there.
        ::prctl(PR_SET_DUMPABLE, 1);
        ::_exit(body(pipe[1]));
    }
    ::close(pipe[1]);
    if (pid < 0) {
        ::close(pipe[0]);
        return answer;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
        if (n > 0)
            answer.written.append(buffer, n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(pipe[0]);
    while (::waitpid(pid, &answer.status, 0) < 0 && errno == EINTR) { }
    return answer;
}

} // namespace hardeningtest
