#pragma once

#include "app/ChangeLogChannel.h"

#include <QObject>
#include <QPointer>
#include <QProcess>

// Kelbo's side of the change-log window, which runs in a helper process of the bundle: at most one helper,
// started on first use and ended with its window or with Kelbo.
class ChangeLogHelper : public QObject
{
    Q_OBJECT
public:
    // Brings the window to the front without loading the page again; with no helper running, starts one,
    // which opens the window and loads the page.
    static void Show();
    // The running helper's process id; 0 when none runs.
    static qint64 processId();
    // Ends the helper and its window, waiting briefly for it to close them itself. Kelbo's quit runs it.
    static void End();
    // The helper's program: Kelbo's own, in the bundle's MacOS folder.
    static QString program();

private:
    ChangeLogHelper();
    ~ChangeLogHelper() override;

    void send(const char* line);
    void sendMenuState();
    void readLines();
    void handle(const QByteArray& line);

    QProcess m_process;
    ChangeLogChannel::LineReader m_reader;

    static QPointer<ChangeLogHelper> s_instance;
};
