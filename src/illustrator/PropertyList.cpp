/*
 * Parses an XML property list by recursive descent over one QXmlStreamReader. readDictionary
 * checks the plist and dict wrappers, readDict reads key and value pairs, and readValue turns each
 * value element into a QVariant, recursing for dicts and arrays. Any failure returns nothing for
 * the whole list, never a partial one: malformed XML, an unknown tag or a bad number.
 */
#include "illustrator/PropertyList.h"

#include <QDateTime>
#include <QXmlStreamReader>

namespace PropertyList {

namespace {

// Nesting deeper than this is not a property list anyone writes; stop instead of recursing on.
constexpr int kMaxDepth = 64;

// Declared ahead because readDict and readValue call each other.
std::optional<QVariant> readValue(QXmlStreamReader& xml, int depth);

std::optional<QVariantMap> readDict(QXmlStreamReader& xml, int depth)
{
    QVariantMap map;
    // Ends false on the dict's end element. Each child must be a key followed at once by a value
    // element, so a key with no value fails.
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("key"))
            return std::nullopt;
        const QString key = xml.readElementText();
        if (xml.hasError() || !xml.readNextStartElement())
            return std::nullopt;
        std::optional<QVariant> value = readValue(xml, depth + 1);
        if (!value)
            return std::nullopt;
        // A repeated key replaces the earlier value, so the last one in the file wins.
        map.insert(key, *value);
    }
    if (xml.hasError())
        return std::nullopt;
    return map;
}

// Called on a start element; consumes it up to and including its end element.
std::optional<QVariant> readValue(QXmlStreamReader& xml, int depth)
{
    // The top dictionary's values are at depth 1 and each nested dict or array adds one, so a
    // value nested 65 levels down fails.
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
    // Copied because the name view belongs to the reader's current token, which readElementText
    // moves past.
    const QString tag = name.toString();
    const QString text = xml.readElementText();
    if (xml.hasError())
        return std::nullopt;
    if (tag == QLatin1String("string"))
        return QVariant(text);
    if (tag == QLatin1String("integer")) {
        bool ok = false;
        // Surrounding whitespace is allowed: " 42 " gives 42, while "4.2" or an empty text fails.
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

} // namespace

std::optional<QVariantMap> readDictionary(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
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
    // Reading on to the end turns any malformed XML after the closing plist tag into an error.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return std::nullopt;
    return dict;
}

} // namespace PropertyList
