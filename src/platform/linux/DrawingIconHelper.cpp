#include "platform/linux/DrawingIconHelper.h"

#include "platform/linux/DrawingIconProcess.h"

#include <QFile>
#include <QPixmap>

DrawingIconHelper::DrawingIconHelper(QString program, int stallMs, Done done)
    : m_program(std::move(program))
    , m_stallMs(stallMs)
    , m_done(std::move(done))
{
    m_watch.setSingleShot(true);
    connect(&m_watch, &QTimer::timeout, this, &DrawingIconHelper::look);
}

DrawingIconHelper::~DrawingIconHelper()
{
    m_waiting.clear();
    m_running = nullptr;
    // The one drawing and those killed before whose exit has not been seen yet. Killed, a helper ends at
    // once: only its exit is waited for, so that no process is left behind.
    for (QProcess* process : findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
        process->disconnect(this);
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(1000);
        }
        delete process;
    }
}

void DrawingIconHelper::draw(const QString& key, int n, const QByteArray& drawing)
{
    m_waiting.append({ key, n, drawing });
    startNext();
}

void DrawingIconHelper::startNext()
{
    if (m_running || m_waiting.isEmpty())
        return;
    m_current = m_waiting.takeFirst();
    m_answer.clear();
    auto* process = new QProcess(this);
    m_running = process;
    const QList<int> sizes { 2 * m_current.n, m_current.n };
    process->setProgram(m_program);
    process->setArguments(DrawingIconProcess::arguments(sizes));
    // A drawing can make the reader complain at length; none of it is Kelbo's to show.
    process->setStandardErrorFile(QProcess::nullDevice());
    const qsizetype largest = DrawingIconProcess::largestAnswer(sizes);
    connect(process, &QProcess::readyReadStandardOutput, this, [this, process, largest] {
        if (process != m_running)
            return;
        m_answer += process->readAllStandardOutput();
        if (m_answer.size() > largest)
            finish(process, false);
    });
    connect(process, &QProcess::finished, this, [this, process](int code, QProcess::ExitStatus status) {
        finish(process, status == QProcess::NormalExit && code == 0);
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(process, false);
    });
    m_watch.start(m_stallMs);
    process->start();
    // One that could not start is done with already.
    if (process != m_running)
        return;
    // Written as the helper reads; its input closes once all of it is written.
    process->write(m_current.drawing);
    process->closeWriteChannel();
    m_seen = { 0, 0, process->bytesToWrite() };
}

void DrawingIconHelper::look()
{
    QProcess* const process = m_running;
    if (!process)
        return;
    // What came while Kelbo was busy is taken first, without waiting: an answer that has come, or a helper
    // that has ended, is never late.
    process->waitForFinished(0);
    if (process != m_running)
        return;
    if (working(process))
        m_watch.start(m_stallMs);
    else
        finish(process, false);
}

bool DrawingIconHelper::working(QProcess* process)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(process->processId()));
    // Gone already: its end comes through the event loop.
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // The fields after the name, which may hold spaces: the state, then utime and stime at 11 and 12.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13 || fields[0].isEmpty())
        return true;
    const Work now { fields[11].toLongLong() + fields[12].toLongLong(), m_answer.size(),
                     process->bytesToWrite() };
    const Work before = std::exchange(m_seen, now);
    // Runnable but not run (a busy machine), in an uninterruptible wait (the disk), or ended: not stopped.
    const char state = fields[0][0];
    return state == 'R' || state == 'D' || state == 'Z' || now != before;
}

void DrawingIconHelper::finish(QProcess* process, bool answered)
{
    if (process != m_running)
        return;
    m_running = nullptr;
    m_watch.stop();
    process->disconnect(this);
    QIcon icon;
    if (answered) {
        m_answer += process->readAllStandardOutput();
        if (const std::optional<QList<QImage>> pictures
            = DrawingIconProcess::decode(m_answer, { 2 * m_current.n, m_current.n }))
            for (const QImage& picture : *pictures)
                icon.addPixmap(QPixmap::fromImage(picture));
    }
    m_answer.clear();
    if (process->state() != QProcess::NotRunning)
        process->kill();
    // Once it has ended: a killed helper's exit comes a moment later.
    if (process->state() == QProcess::NotRunning)
        process->deleteLater();
    else
        connect(process, &QProcess::finished, process, &QObject::deleteLater);
    const Request done = std::exchange(m_current, {});
    m_done(done.key, done.n, icon);
    startNext();
}
