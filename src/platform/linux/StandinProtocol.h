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
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace StandinProtocol {

// The socket's name: what KELBO_STANDIN_WORKSPACE says (tests give each run its own), else a socket in a
// folder only this user can enter: $XDG_RUNTIME_DIR, else a folder of the user's own under the temporary
// folder, made on first use. A fixed name in a shared folder could be taken first by another user, who would
// then see every request. Empty, with the reason in *error, when that folder is not private to this user.
inline QString socketName(QString* error = nullptr)
{
    const QString fromEnv = qEnvironmentVariable("KELBO_STANDIN_WORKSPACE");
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QString fileName = QStringLiteral("/kelbo-standin-workspace");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.startsWith(QLatin1Char('/')))
        return runtime + fileName;

    const QString folder = QDir::tempPath() + QStringLiteral("/kelbo-%1").arg(::getuid());
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = QStringLiteral("cannot make the folder %1: %2")
                         .arg(folder, QString::fromLocal8Bit(::strerror(errno)));
        return {};
    }
    // lstat: a link in the folder's place counts as someone else's.
    struct stat st {
    };
    QString refusal;
    if (::lstat(native.constData(), &st) != 0)
        refusal = QString::fromLocal8Bit(::strerror(errno));
    else if (!S_ISDIR(st.st_mode))
        refusal = QStringLiteral("it is not a folder");
    else if (st.st_uid != ::getuid())
        refusal = QStringLiteral("it belongs to user %1").arg(st.st_uid);
    else if ((st.st_mode & 077) != 0)
        refusal
            = QStringLiteral("others may enter it (mode %1)").arg(st.st_mode & 0777, 3, 8, QLatin1Char('0'));
    if (refusal.isEmpty())
        return folder + fileName;
    if (error)
        *error = QStringLiteral("%1 is not a private folder of this user: %2").arg(folder, refusal);
    return {};
}

inline QByteArray encode(const QJsonObject& message)
{
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

// Splits what a peer sends into messages, one JSON object a line. Only the bytes just received are searched
// for a line end, and a line may not grow past kMaxLineBytes: every message fits in a small part of that,
// and a peer that goes beyond it is misbehaving.
class LineReader
{
public:
    static constexpr qsizetype kMaxLineBytes = 64 * 1024;

    // Hands every complete line that is a JSON object to onMessage (other lines are skipped); false, with
    // the rest of the bytes ignored, once a line is longer than the cap.
    template<typename F>
    bool feed(const QByteArray& bytes, F&& onMessage)
    {
        for (qsizetype start = 0; start < bytes.size();) {
            const qsizetype nl = bytes.indexOf('\n', start);
            const qsizetype end = nl < 0 ? bytes.size() : nl;
            if (m_line.size() + (end - start) > kMaxLineBytes) {
                m_line.clear();
                return false;
            }
            m_line.append(bytes.constData() + start, end - start);
            if (nl < 0)
                break;
            const QJsonDocument doc = QJsonDocument::fromJson(m_line);
            m_line.clear();
            if (doc.isObject())
                onMessage(doc.object());
            start = nl + 1;
        }
        return true;
    }

private:
    QByteArray m_line; // the unfinished line
};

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
