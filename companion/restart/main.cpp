// The restart companion: asks the running Kelbo of this bundle and session to quit as the desktop does
// (SIGTERM, so Kelbo saves its settings), waits until it has ended, then starts it again with the same
// environment.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

QByteArray environmentValue(const QByteArray& environ, const QByteArray& name)
{
    for (const QByteArray& entry : environ.split('\0'))
        if (entry.startsWith(name + '='))
            return entry.mid(name.size() + 1);
    return {};
}

// The Kelbo that opened this companion shares its session: the same home and the same stand-in desktop.
// Other Kelbos of the same program (another user session, a test beside this one) are left alone.
bool sameSession(const QString& procDir)
{
    QFile file(procDir + QStringLiteral("/environ"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray environ = file.readAll();
    for (const char* name : { "HOME", "KELBO_STANDIN_WORKSPACE" })
        if (environmentValue(environ, name) != qgetenv(name))
            return false;
    return true;
}

// Processes of this user and session whose program is that file.
QList<pid_t> runningInstances(const QString& program)
{
    QList<pid_t> pids;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const pid_t pid = entry.toInt(&ok);
        if (!ok || pid == getpid())
            continue;
        const QFileInfo exe(proc.filePath(entry + QStringLiteral("/exe")));
        if (exe.symLinkTarget() == program && exe.ownerId() == getuid() && sameSession(proc.filePath(entry)))
            pids << pid;
    }
    return pids;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // This companion lies in Kelbo.app/Contents/Resources; Kelbo in Kelbo.app/Contents/MacOS.
    const QString program
        = QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../MacOS/Kelbo"))
              .canonicalFilePath();
    if (program.isEmpty())
        return 1;

    for (const pid_t pid : runningInstances(program))
        ::kill(pid, SIGTERM);
    QDeadlineTimer deadline(60000);
    while (!runningInstances(program).isEmpty()) {
        // A Kelbo that does not quit (a modal window waiting for the user) is left as it is: never two.
        if (deadline.hasExpired())
            return 2;
        QThread::msleep(100);
    }
    return QProcess::startDetached(program, {}) ? 0 : 3;
}
