#include "platform/PropertyList.h"

#include "platform/RegularFile.h"

#include <QCache>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace PropertyList {

namespace {

// <plist> and the top dictionary hold the values nested kMaxDepth deep, and a <key> beside the deepest ones.
constexpr int kMaxElementDepth = kMaxDepth + 2;

// The one-pass check over text of either width: UTF-8 and its ASCII-compatible kind, whose markup is all
// ASCII bytes, or decoded characters.
template<typename View>
class BoundsCheck
{
public:
    explicit BoundsCheck(View text)
        : m_text(text)
    {
    }

    // Comments, CDATA sections, processing instructions, quoted values and literals are passed over whole,
    // as the reader does: what they hold is not markup.
    bool run()
    {
        int depth = 0;
        while (m_at < m_text.size()) {
            const char16_t c = at(m_at);
            if (c == u'&') {
                if (!skipReference())
                    return false;
            } else if (c != u'<') {
                ++m_at;
            } else if (startsWith("<!--")) {
                if (!skipPast("-->", 4))
                    return false;
            } else if (startsWith("<![CDATA[")) {
                if (!skipPast("]]>", 9))
                    return false;
            } else if (startsWith("<?")) {
                if (!skipPast("?>", 2))
                    return false;
            } else if (startsWith("<!DOCTYPE")) {
                if (!skipDocumentType())
                    return false;
            } else if (startsWith("<!")) {
                return false;
            } else if (startsWith("</")) {
                if (!skipPast(">", 2) || --depth < 0)
                    return false;
            } else {
                bool empty = false;
                if (!skipStartTag(empty) || (!empty && ++depth > kMaxElementDepth))
                    return false;
            }
        }
        return true;
    }

private:
    char16_t at(qsizetype i) const
    {
        if constexpr (std::is_same_v<View, QStringView>)
            return m_text[i].unicode();
        else
            return uchar(m_text[i]);
    }

    bool startsWith(const char* s) const
    {
        qsizetype i = m_at;
        for (; *s; ++s, ++i)
            if (i >= m_text.size() || at(i) != char16_t(*s))
                return false;
        return true;
    }

    // Past the next close after the opening of the given length; false when there is none.
    bool skipPast(const char* close, qsizetype opening)
    {
        const QLatin1StringView latin1(close);
        qsizetype end;
        if constexpr (std::is_same_v<View, QStringView>)
            end = m_text.indexOf(latin1, m_at + opening);
        else
            end = m_text.indexOf(QByteArrayView(latin1.data(), latin1.size()), m_at + opening);
        if (end < 0)
            return false;
        m_at = end + latin1.size();
        return true;
    }

    // Past the entity or character reference here; false when it is another one, or none.
    bool skipReference()
    {
        qsizetype i = m_at + 1;
        if (i < m_text.size() && at(i) == u'#') {
            const bool hex = ++i < m_text.size() && at(i) == u'x';
            i += hex;
            const qsizetype digits = i;
            while (i < m_text.size()
                   && ((at(i) >= u'0' && at(i) <= u'9')
                       || (hex && ((at(i) >= u'a' && at(i) <= u'f') || (at(i) >= u'A' && at(i) <= u'F')))))
                ++i;
            if (i == digits || i >= m_text.size() || at(i) != u';')
                return false;
            m_at = i + 1;
            return true;
        }
        for (const char* name : { "lt;", "gt;", "amp;", "apos;", "quot;" }) {
            m_at = i;
            if (startsWith(name)) {
                m_at += qsizetype(qstrlen(name));
                return true;
            }
        }
        return false;
    }

    // Whether c opens, closes or lies inside a quoted literal or value, the quote it is in kept up to date.
    static bool passQuote(char16_t c, char16_t& quote)
    {
        if (quote) {
            if (c == quote)
                quote = 0;
            return true;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            return true;
        }
        return false;
    }

    // Its literals may hold "[" and ">"; anywhere else "[" opens an internal subset.
    bool skipDocumentType()
    {
        char16_t quote = 0;
        for (; m_at < m_text.size(); ++m_at) {
            const char16_t c = at(m_at);
            if (passQuote(c, quote))
                continue;
            if (c == u'[') {
                return false;
            } else if (c == u'>') {
                ++m_at;
                return true;
            }
        }
        return false;
    }

    // Each attribute has one "=" outside its quoted value, in which references are checked too.
    bool skipStartTag(bool& empty)
    {
        int attributes = 0;
        char16_t quote = 0;
        for (++m_at; m_at < m_text.size();) {
            const char16_t c = at(m_at);
            if (quote && c == u'&') {
                if (!skipReference())
                    return false;
                continue;
            }
            if (passQuote(c, quote)) {
                ++m_at;
                continue;
            }
            if (c == u'=') {
                if (++attributes > kMaxAttributes)
                    return false;
            } else if (c == u'>') {
                empty = at(m_at - 1) == u'/';
                ++m_at;
                return true;
            }
            ++m_at;
        }
        return false;
    }

    const View m_text;
    qsizetype m_at = 0;
};

// The encoding the XML declaration at the start of the bytes (after a UTF-8 byte-order mark) names, empty
// when it names none; null when it is not plain which one it names.
QByteArray declaredEncoding(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    if (!bytes.startsWith("<?xml") || bytes.size() < 6 || !QChar::isSpace(uchar(bytes[5])))
        return "";
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0)
        return {};
    static const QRegularExpression encoding(
        QStringLiteral("\\sencoding\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"));
    QRegularExpressionMatchIterator found = encoding.globalMatch(QString::fromLatin1(bytes.first(end)));
    if (!found.hasNext())
        return "";
    const QRegularExpressionMatch m = found.next();
    if (found.hasNext())
        return {};
    return (m.captured(1) + m.captured(2)).toLatin1();
}

// Whether the reader takes the bytes as UTF-8: without a byte-order mark of another encoding, and without
// another one named in the XML declaration.
bool inUtf8(const QByteArray& bytes)
{
    const auto marked = QStringConverter::encodingForData(bytes, u'<');
    if (marked && *marked != QStringConverter::Utf8)
        return false;
    const QByteArray declared = declaredEncoding(bytes);
    return !declared.isNull()
        && (declared.isEmpty()
            || QStringConverter::encodingForName(declared.constData()) == QStringConverter::Utf8);
}

// The characters of bytes in another encoding, by their byte-order mark, or else as their XML declaration
// says; none when they cannot be decoded, or their mark is UTF-8's and the declaration names another
// encoding, as the reader has it.
std::optional<QString> decodedText(const QByteArray& bytes)
{
    QStringDecoder decoder;
    if (const auto encoding = QStringConverter::encodingForData(bytes, u'<')) {
        if (*encoding == QStringConverter::Utf8)
            return std::nullopt;
        decoder = QStringDecoder(*encoding);
    } else if (const QByteArray declared = declaredEncoding(bytes); !declared.isEmpty()) {
        decoder = QStringDecoder(declared.constData());
    }
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QVariant> readValue(QXmlStreamReader& xml, int depth);

std::optional<QVariantMap> readDict(QXmlStreamReader& xml, int depth)
{
    QVariantMap map;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("key"))
            return std::nullopt;
        const QString key = xml.readElementText();
        if (xml.hasError() || !xml.readNextStartElement())
            return std::nullopt;
        std::optional<QVariant> value = readValue(xml, depth + 1);
        if (!value)
            return std::nullopt;
        map.insert(key, *value);
    }
    if (xml.hasError())
        return std::nullopt;
    return map;
}

// Called on a start element; consumes it up to and including its end element.
std::optional<QVariant> readValue(QXmlStreamReader& xml, int depth)
{
    if (depth > kMaxDepth)
        return std::nullopt;
    const QStringView name = xml.name();
    if (name == QLatin1String("dict")) {
        std::optional<QVariantMap> map = readDict(xml, depth);
        return map ? std::optional<QVariant>(*map) : std::nullopt;
    }
    if (name == QLatin1String("array")) {
        QVariantList list;
        while (xml.readNextStartElement()) {
            std::optional<QVariant> value = readValue(xml, depth + 1);
            if (!value)
                return std::nullopt;
            list.append(*value);
        }
        if (xml.hasError())
            return std::nullopt;
        return QVariant(list);
    }
    if (name == QLatin1String("true") || name == QLatin1String("false")) {
        const bool value = name == QLatin1String("true");
        xml.skipCurrentElement();
        return xml.hasError() ? std::nullopt : std::optional<QVariant>(value);
    }
    const QString tag = name.toString();
    const QString text = xml.readElementText();
    if (xml.hasError())
        return std::nullopt;
    if (tag == QLatin1String("string"))
        return QVariant(text);
    if (tag == QLatin1String("integer")) {
        bool ok = false;
        const qint64 value = text.trimmed().toLongLong(&ok);
        return ok ? std::optional<QVariant>(value) : std::nullopt;
    }
    if (tag == QLatin1String("real")) {
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        return ok ? std::optional<QVariant>(value) : std::nullopt;
    }
    if (tag == QLatin1String("date"))
        return QVariant(QDateTime::fromString(text.trimmed(), Qt::ISODate));
    if (tag == QLatin1String("data"))
        return QVariant(QByteArray::fromBase64(text.toLatin1()));
    return std::nullopt;
}

std::optional<QVariantMap> readTopDictionary(QXmlStreamReader& xml)
{
    // A property list uses no namespaces, and looking one up takes as long as the declarations in scope.
    xml.setNamespaceProcessing(false);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist"))
        return std::nullopt;
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("dict"))
        return std::nullopt;
    std::optional<QVariantMap> dict = readDict(xml, 0);
    if (!dict)
        return std::nullopt;
    // Nothing but the end of <plist> may follow the top-level dictionary.
    if (xml.readNextStartElement() || xml.hasError())
        return std::nullopt;
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return std::nullopt;
    return dict;
}

// A file's answer, and the file it came from.
struct Reading {
    RegularFile::Stamp stamp;
    std::optional<QVariantMap> dict;
};

// A dictionary read holds up to about eight times its file's bytes in memory (an array of 150,000 empty
// dictionaries, 1 MB, holds 8 MB), so the readings kept are counted by their files' bytes: one at the cap and
// a quarter of that more, about 10 MB at worst. Each counts a kilobyte more for its path and stamp, which
// also bounds how many are kept.
constexpr qint64 kKeptBytes = kMaxFileSize + kMaxFileSize / 4;
constexpr qint64 kReadingBytes = 1024;

// The main thread's alone, as every reader's.
QCache<QString, Reading>& readings()
{
    static QCache<QString, Reading> kept(kKeptBytes);
    return kept;
}

} // namespace

bool withinBounds(QByteArrayView utf8)
{
    return BoundsCheck<QByteArrayView>(utf8).run();
}

bool withinBounds(QStringView text)
{
    return BoundsCheck<QStringView>(text).run();
}

std::optional<QVariantMap> readDictionary(const QByteArray& bytes)
{
    if (inUtf8(bytes)) {
        if (!withinBounds(QByteArrayView(bytes)))
            return std::nullopt;
        QXmlStreamReader xml(bytes);
        return readTopDictionary(xml);
    }
    // Handed text, the reader keeps to it whatever the XML declaration says: the bounds are checked on the
    // very characters it reads.
    const std::optional<QString> text = decodedText(bytes);
    if (!text || !withinBounds(*text))
        return std::nullopt;
    QXmlStreamReader xml(*text);
    return readTopDictionary(xml);
}

std::optional<QVariantMap> readFile(const QString& path)
{
    const std::optional<RegularFile::Stamp> now = RegularFile::stamp(path);
    if (!now) {
        readings().remove(path);
        return std::nullopt;
    }
    if (const Reading* kept = readings().object(path); kept && kept->stamp == *now)
        return kept->dict;
    auto reading = std::make_unique<Reading>(Reading { *now, std::nullopt });
    // Kept by the stamp of the very file read, so that one changed meanwhile is read again.
    if (now->size <= kMaxFileSize) {
        if (const auto bytes = RegularFile::read(path, kMaxFileSize, &reading->stamp))
            reading->dict = readDictionary(*bytes);
    }
    std::optional<QVariantMap> dict = reading->dict;
    const qint64 cost = kReadingBytes + (dict ? reading->stamp.size : 0);
    readings().insert(path, reading.release(), cost);
    return dict;
}

} // namespace PropertyList
