#pragma once

// The wire format of the stand-in desktop, shared by Kelbo's Linux platform and the stand-in
// programs: one JSON object per line over a local socket.
//
// application -> Kelbo: {"type":"hello","bundleId","bundlePath","executablePath","pid"} (launched),
//   {"type":"activated"}, {"type":"deactivated"}, {"type":"reply","id","ok","result","error"},
//   {"type":"hotkey","keyCode","modifiers"} (a key press the stand-in desktop delivers).
// Kelbo -> application: {"type":"request","id","op", ...op's values}; ops: "activate",
//   "doJavaScriptFile" {"path"}, "documentHasTextSelection", "doJavaScript" {"source","arguments"}.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <unistd.h>

namespace StandinProtocol {

// The socket's name: per user, or what KELBO_STANDIN_WORKSPACE says (tests give each run its own).
inline QString socketName()
{
    const QString fromEnv = qEnvironmentVariable("KELBO_STANDIN_WORKSPACE");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStringLiteral("kelbo-standin-workspace-%1").arg(::getuid());
}

inline QByteArray encode(const QJsonObject& message)
{
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

// Takes every complete line out of the buffer; a line that is not a JSON object is skipped.
template<typename F>
void takeMessages(QByteArray& buffer, F&& onMessage)
{
    qsizetype nl;
    while ((nl = buffer.indexOf('\n')) >= 0) {
        const QByteArray line = buffer.left(nl);
        buffer.remove(0, nl + 1);
        const QJsonDocument doc = QJsonDocument::fromJson(line);
        if (doc.isObject())
            onMessage(doc.object());
    }
}

} // namespace StandinProtocol
