#pragma once

#include "platform/linux/StandinProtocol.h"

#include <QJsonObject>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>

class QPlainTextEdit;
class QSocketNotifier;

// One Illustrator copy on the stand-in desktop: a window with one text document and a log. It joins
// the workspace, reports its activation and answers Kelbo's requests.
class StandinIllustrator : public QWidget
{
    Q_OBJECT
public:
    StandinIllustrator(const QString& bundlePath, const QString& bundleId, const QString& logPath);
    ~StandinIllustrator() override;

    void start();

private:
    void connectToDesktop();
    void send(const QJsonObject& message);
    void onSocketData();
    void onRequest(const QJsonObject& request);
    void onStdin();
    void command(const QString& line);
    void activate();
    void reportActive(bool active);

    QJsonObject doJavaScriptFile(const QString& path);
    QJsonObject doJavaScript(const QString& source, const QJsonArray& arguments);
    QJsonObject runJs(const QString& source, const QJsonArray* arguments, const QString& fileName);
    void logLine(const QString& text);
    void logEvent(const QJsonObject& entry);
    void logDocument();

    QString m_bundlePath;
    QString m_bundleId;
    QString m_logPath;
    QPlainTextEdit* m_document = nullptr;
    QPlainTextEdit* m_log = nullptr;
    QLocalSocket m_socket;
    // A request carries a whole paste: it is read however long, up to the limit Kelbo keeps to.
    StandinProtocol::LineReader m_reader { StandinProtocol::kMaxRequestBytes };
    QTimer m_retry;
    QString m_refusal; // why the desktop's socket was last refused, said once
    QSocketNotifier* m_stdin = nullptr;
    QByteArray m_stdinBuffer;
    bool m_active = false; // as last reported
    bool m_hasTextSelection = false; // the user or "select" put the text cursor in the document
};
