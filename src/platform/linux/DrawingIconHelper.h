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

// Kelbo's side of the drawing-icon helper: one helper at a time, the other drawings waiting their turn. A
// helper that has not answered by the deadline is killed; what it sends is checked to the byte and never
// decoded. Nothing waits for a helper: its answer comes back through the event loop, and destroying this
// kills the one running.
class DrawingIconHelper : public QObject
{
public:
    // The icon of two bitmaps for n points, or null when the drawing could not be drawn in time.
    using Done = std::function<void(const QString& key, int n, const QIcon& icon)>;

    DrawingIconHelper(QString program, int deadlineMs, Done done);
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

    void startNext();
    void finish(QProcess* process, bool answered);

    const QString m_program;
    const int m_deadlineMs;
    const Done m_done;
    QList<Request> m_waiting;
    Request m_current;
    QProcess* m_running = nullptr;
    QByteArray m_answer;
    QTimer m_deadline;
};
