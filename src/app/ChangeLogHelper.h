#pragma once

#include "app/ChangeLogChannel.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <optional>

// Kelbo's side of the change-log window, which runs in a helper process of the bundle: at most one helper,
// started on first use and ended with its window or with Kelbo. Kelbo never waits for it beyond a moment:
// what it tells the helper is never more than one line of each kind at a time, however long the helper
// takes to read, and a helper that does not end when asked is killed.
class ChangeLogHelper : public QObject
{
    Q_OBJECT
public:
    // How long a helper has to end by itself once its input has closed; past this it is killed.
    static constexpr int kEndGraceMs = 250;

    // Brings the window to the front without loading the page again; with no helper running, starts one,
    // which opens the window and loads the page.
    static void Show();
    // The running helper's process id; 0 when none runs or the running one is ending.
    static qint64 processId();
    // Ends the helper and its window: closes its input, which ends a helper that answers, and kills it
    // once the grace has passed. Returns at once; Kelbo's quit runs it, and the helper is killed at the
    // latest as Kelbo's application object goes.
    static void End();
    // The helper's program: Kelbo's own, in the bundle's MacOS folder.
    static QString program();

private:
    ChangeLogHelper();
    ~ChangeLogHelper() override;

    void end();
    void flush();
    void readLines();
    void handle(const QByteArray& line);

    QProcess m_process;
    ChangeLogChannel::LineReader m_reader;
    // The menu state last put in the channel; what it is now goes once the helper has read what waits.
    std::optional<bool> m_sentPanelHidden;
    bool m_showPending = false;
    bool m_raisePending = false;
    QDeadlineTimer m_endDeadline = QDeadlineTimer::Forever;
    QTimer m_killTimer;

    static QPointer<ChangeLogHelper> s_instance;
};
