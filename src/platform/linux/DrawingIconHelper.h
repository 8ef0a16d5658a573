#pragma once

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

// Kelbo's side of the drawing-icon helper: one helper at a time, the other drawings waiting their turn. The
// helper's own CPU limit bounds its work; a helper that shows no sign of work for a while (stopped, or
// blocked for good) is killed. What it sends is checked to the byte and never decoded. Nothing waits for a
// helper: its answer comes back through the event loop, and destroying this kills the one running.
class DrawingIconHelper : public QObject
{
public:
    // The icon of two bitmaps for n points, or null when the drawing could not be drawn.
    using Done = std::function<void(const QString& key, int n, const QIcon& icon)>;

    // A helper is looked at every stallMs: one that has shown no sign of work since the last look is killed.
    DrawingIconHelper(QString program, int stallMs, Done done);
    ~DrawingIconHelper() override;

    // Draws the drawing for icons of n points, once the helpers before it are done.
    void draw(const QString& key, int n, const QByteArray& drawing);
    // Whether a drawing is being drawn or waits.
    bool busy() const { return m_running != nullptr || !m_waiting.isEmpty(); }

private:
    struct Request {
        QString key;
        int n;
        QByteArray drawing;
    };

    // What a helper has done so far: its CPU time in clock ticks, the bytes of its answer that have come and
    // those of its drawing still to be written to it.
    struct Work {
        qint64 cpuTicks = 0;
        qsizetype answered = 0;
        qint64 unwritten = 0;
        bool operator==(const Work&) const = default;
    };

    void startNext();
    void look();
    bool working(QProcess* process);
    void finish(QProcess* process, bool answered);

    const QString m_program;
    const int m_stallMs;
    const Done m_done;
    QList<Request> m_waiting;
    Request m_current;
    QProcess* m_running = nullptr;
    QByteArray m_answer;
    Work m_seen;
    QTimer m_watch;
};
