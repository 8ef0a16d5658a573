#include "platform/linux/DrawingIconHelper.h"

#include "platform/linux/DrawingIconProcess.h"

#include <QPixmap>

DrawingIconHelper::DrawingIconHelper(QString program, int deadlineMs, Done done)
    : m_program(std::move(program))
    , m_deadlineMs(deadlineMs)
    , m_done(std::move(done))
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (m_running)
            finish(m_running, false);
    });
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
    m_deadline.start(m_deadlineMs);
    process->start();
    // One that could not start is done with already.
    if (process != m_running)
        return;
    // Written as the helper reads; its input closes once all of it is written.
    process->write(m_current.drawing);
    process->closeWriteChannel();
}

void DrawingIconHelper::finish(QProcess* process, bool answered)
{
    if (process != m_running)
        return;
    m_running = nullptr;
    m_deadline.stop();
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
