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
#include <QCborArray>
#include <QCborMap>
#include <QCborStreamWriter>
#include <QCborValue>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace StandinProtocol {

// Why the folder may not hold the socket, empty when it may: it must be a folder itself (lstat: a link in its
// place counts as someone else's), belong to this user and be closed to everybody else.
inline QString privateFolderRefusal(const QString& folder)
{
    struct stat st {
    };
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return QString::fromLocal8Bit(::strerror(errno));
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("it is not a folder");
    if (st.st_uid != ::getuid())
        return QStringLiteral("it belongs to user %1").arg(st.st_uid);
    if ((st.st_mode & 077) != 0)
        return QStringLiteral("others may enter it (mode %1)").arg(st.st_mode & 0777, 3, 8, QLatin1Char('0'));
    return {};
}

// Says a refusal on standard error once, not at every call: the stand-in asks again at every retry.
inline void reportRefusalOnce(const QString& text)
{
    static QMutex mutex;
    static QString said;
    const QMutexLocker lock(&mutex);
    if (text == said)
        return;
    said = text;
    qWarning("%s", qPrintable(text));
}

// The folder of this user's own in parent ("kelbo-<uid>"), made on first use. Empty, with the reason in
// *error, when it cannot be made or is not private to this user.
inline QString ownFolderIn(const QString& parent, QString* error = nullptr)
{
    const QString folder = parent + QStringLiteral("/kelbo-%1").arg(::getuid());
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = QStringLiteral("cannot make the folder %1: %2")
                         .arg(folder, QString::fromLocal8Bit(::strerror(errno)));
        return {};
    }
    const QString refusal = privateFolderRefusal(folder);
    if (refusal.isEmpty())
        return folder;
    if (error)
        *error = QStringLiteral("%1 is not a private folder of this user: %2").arg(folder, refusal);
    return {};
}

// A folder only this user can enter, for the sockets and locks of this user's session: $XDG_RUNTIME_DIR when
// it is one (sudo -E, su and some containers leave it at a shared folder such as /tmp), else a folder of the
// user's own under the temporary folder, made on first use. Empty, with the reason in *error, when even that
// folder is not private to this user.
inline QString privateFolder(QString* error = nullptr)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        const QString refusal = runtime.startsWith(QLatin1Char('/'))
            ? privateFolderRefusal(runtime)
            : QStringLiteral("it is not an absolute path");
        if (refusal.isEmpty())
            return runtime;
        reportRefusalOnce(
            QStringLiteral("Stand-in desktop: XDG_RUNTIME_DIR %1 is not a private folder of this "
                           "user (%2); a folder of the user's own is used instead")
                .arg(runtime, refusal));
    }

    return ownFolderIn(QDir::tempPath(), error);
}

// Whether a socket can be made at the path. The system's socket address holds a path of 107 bytes, the
// toolkit's one fewer; and a server that limits access binds first in a folder of six letters beside it
// ("<folder>/XXXXXX/s") before moving its socket into place.
inline bool fitsAsSocket(const QString& path)
{
    constexpr qsizetype kMaxPathBytes = 106;
    const QByteArray bytes = QFile::encodeName(path);
    const qsizetype folderBytes = qMax<qsizetype>(bytes.lastIndexOf('/'), 0);
    return bytes.size() <= kMaxPathBytes && folderBytes + 9 <= kMaxPathBytes;
}

// As socketPath, with the short folder made in parent.
inline QString socketPathIn(const QString& parent, const QString& name, QString* error = nullptr)
{
    const QString path = name.startsWith(QLatin1Char('/'))
        ? name
        : QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + name;
    if (fitsAsSocket(path))
        return path;
    QString refusal;
    const QString folder = ownFolderIn(parent, &refusal);
    if (folder.isEmpty()) {
        if (error)
            *error = QStringLiteral("no place for the socket %1: %2").arg(path, refusal);
        return {};
    }
    const QByteArray key
        = QCryptographicHash::hash(QFile::encodeName(path), QCryptographicHash::Sha256).toHex().left(24);
    return folder + QStringLiteral("/s-") + QString::fromLatin1(key);
}

// The path of the socket that name stands for. A bare name lies in the temporary folder, as the toolkit
// places it. A path too long for a socket (a long TMPDIR or runtime folder) is stood for by a socket in a
// short folder of the user's own in /tmp, named after the whole path, so every process that means that path
// finds the same socket. Empty, with the reason in *error, when that folder cannot be made or is not private
// to this user.
inline QString socketPath(const QString& name, QString* error = nullptr)
{
    return socketPathIn(QStringLiteral("/tmp"), name, error);
}

// The path of the desktop's socket: what KELBO_STANDIN_WORKSPACE names (tests give each run its own), else a
// socket in the user's private folder. A name in a folder others can write could be taken first by another
// user, who would then see every request. Empty, with the reason in *error, when there is no private folder.
inline QString socketName(QString* error = nullptr)
{
    const QString fromEnv = qEnvironmentVariable("KELBO_STANDIN_WORKSPACE");
    if (!fromEnv.isEmpty())
        return socketPath(fromEnv, error);
    const QString folder = privateFolder(error);
    return folder.isEmpty() ? QString()
                            : socketPath(folder + QStringLiteral("/kelbo-standin-workspace"), error);
}

inline QByteArray encode(const QJsonObject& message)
{
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

// What Kelbo sends an application may be far longer than what applications send back: a request carries
// the text of a paste. An application reads a request line of up to this many bytes whole; Kelbo never sends
// a longer one.
constexpr qsizetype kMaxRequestBytes = 16 * 1024 * 1024;

namespace detail {

// Counts the bytes written to it and keeps none.
class ByteCounter : public QIODevice
{
public:
    qint64 count = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 n) override
    {
        count += n;
        return n;
    }
};

// A text's bytes in UTF-8, at least. Its CBOR form is that behind a header of nine bytes at most, and is
// written from where the value holds it: a long ASCII text is counted without being copied or converted.
inline qint64 textBytesAtLeast(const QCborValue& text)
{
    ByteCounter counter;
    counter.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    QCborStreamWriter writer(&counter);
    text.toCbor(writer);
    return qMax<qint64>(0, counter.count - 9);
}

inline qint64 sizeAtLeast(const QCborValue& v)
{
    if (v.isString())
        return textBytesAtLeast(v) + 2;
    qint64 n = 2;
    if (v.isArray()) {
        for (const QCborValue& item : v.toArray())
            n += sizeAtLeast(item) + 1;
        return n;
    }
    if (v.isMap()) {
        const QCborMap map = v.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            n += sizeAtLeast(it.key()) + sizeAtLeast(it.value()) + 2;
        return n;
    }
    return 1;
}

} // namespace detail

// The fewest bytes these values take in a line (quotes and escapes only add to a text's UTF-8), found
// without encoding them: a request far above the cap is refused before it is encoded, which alone would take
// seconds and several times its size in memory.
inline qint64 encodedSizeAtLeast(const QJsonObject& values)
{
    return detail::sizeAtLeast(QCborMap::fromJsonObject(values));
}

// The bytes a text takes as a string in a line, quotes left out, counted as QJsonDocument writes it and
// without writing it: UTF-8, a backslash before a quote or backslash, two bytes for a control character
// with a short escape, six for the other control characters and for a lone surrogate.
inline qint64 jsonTextBytes(QStringView text)
{
    qint64 n = 0;
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p != end) {
        const char16_t c = *p++;
        if (c >= 0x20 && c < 0x80)
            n += (c == u'"' || c == u'\\') ? 2 : 1;
        else if (c < 0x20)
            n += (c == u'\b' || c == u'\f' || c == u'\n' || c == u'\r' || c == u'\t') ? 2 : 6;
        else if (c < 0x800)
            n += 2;
        else if (QChar::isHighSurrogate(c) && p != end && QChar::isLowSurrogate(*p)) {
            ++p;
            n += 4;
        } else if (QChar::isSurrogate(c))
            n += 6;
        else
            n += 3;
    }
    return n;
}

// Splits what a peer sends into messages, one JSON object a line. Only the bytes just received are searched
// for a line end, and a line may not grow past the cap: kMaxLineBytes for what applications send Kelbo (every
// such message fits in a small part of it, and a peer that goes beyond it is misbehaving), kMaxRequestBytes
// for Kelbo's requests.
class LineReader
{
public:
    static constexpr qsizetype kMaxLineBytes = 64 * 1024;

    explicit LineReader(qsizetype maxLineBytes = kMaxLineBytes)
        : m_max(maxLineBytes)
    {
    }

    // Hands every complete line that is a JSON object to onMessage (other lines are skipped); false, with
    // the rest of the bytes ignored, once a line is longer than the cap.
    template<typename F>
    bool feed(const QByteArray& bytes, F&& onMessage)
    {
        for (qsizetype start = 0; start < bytes.size();) {
            const qsizetype nl = bytes.indexOf('\n', start);
            const qsizetype end = nl < 0 ? bytes.size() : nl;
            if (m_line.size() + (end - start) > m_max) {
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
    qsizetype m_max;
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
