// An Info.plist holding any bytes: the property-list reader never fails on its own account, a dictionary it
// reads says the same when written out again as a property list, and the version readers of the Illustrator
// link answer the texts of that dictionary (nothing for bytes that are no property list), a major version
// that is a whole number, and a full version that is the two texts joined by ".".
#include "FuzzPorts.h"
#include "common/General.h"
#include "illustrator/forIllustrator.h"
#include "platform/Platform.h"
#include "platform/PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamWriter>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

QString g_bundle;
QString g_plist;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_info_plist: %s\n", what);
    std::abort();
}

void writeValue(QXmlStreamWriter& xml, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        xml.writeStartElement("dict");
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            xml.writeTextElement("key", it.key());
            writeValue(xml, it.value());
        }
        xml.writeEndElement();
        break;
    }
    case QMetaType::QVariantList:
        xml.writeStartElement("array");
        for (const QVariant& element : value.toList())
            writeValue(xml, element);
        xml.writeEndElement();
        break;
    case QMetaType::Bool:
        xml.writeEmptyElement(value.toBool() ? "true" : "false");
        break;
    case QMetaType::LongLong:
        xml.writeTextElement("integer", QString::number(value.toLongLong()));
        break;
    case QMetaType::Double:
        xml.writeTextElement("real", QString::number(value.toDouble(), 'g', 17));
        break;
    case QMetaType::QDateTime:
        xml.writeTextElement("date", value.toDateTime().toString(Qt::ISODateWithMs));
        break;
    case QMetaType::QByteArray:
        xml.writeTextElement("data", QString::fromLatin1(value.toByteArray().toBase64()));
        break;
    case QMetaType::QString:
        xml.writeTextElement("string", value.toString());
        break;
    default:
        fail("the reader answered a value of a type it does not name");
    }
}

QByteArray writePlist(const QVariantMap& dict)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeStartElement("plist");
    xml.writeAttribute("version", "1.0");
    writeValue(xml, dict);
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

// Equal values; NaN equals NaN and dates are compared by the moment they name, as the written text keeps
// only that.
bool same(const QVariant& a, const QVariant& b)
{
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap x = a.toMap(), y = b.toMap();
        if (x.keys() != y.keys())
            return false;
        for (auto it = x.cbegin(); it != x.cend(); ++it)
            if (!same(it.value(), y.value(it.key())))
                return false;
        return true;
    }
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList(), y = b.toList();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!same(x.at(i), y.at(i)))
                return false;
        return true;
    }
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        return (std::isnan(x) && std::isnan(y)) || x == y;
    }
    case QMetaType::QDateTime: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x.isValid() == y.isValid() && (!x.isValid() || x.toMSecsSinceEpoch() == y.toMSecsSinceEpoch());
    }
    default:
        return a == b;
    }
}

bool representable(const QVariant& value)
{
    // Text that XML cannot carry (control characters, lone surrogates) cannot be written back; the reader
    // may still have taken it from a character reference.
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString();
        for (qsizetype i = 0; i < s.size(); ++i) {
            const char16_t c = s.at(i).unicode();
            if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF)
                return false;
            if (s.at(i).isSurrogate())
                return false;
        }
    }
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            if (!representable(it.key()) || !representable(it.value()))
                return false;
    }
    if (value.typeId() == QMetaType::QVariantList)
        for (const QVariant& element : value.toList())
            if (!representable(element))
                return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const QString scratch = fuzzports::scratchFolder("plist");
    g_bundle = scratch + "/Adobe Illustrator 2025.app";
    QDir().mkpath(g_bundle + "/Contents");
    g_plist = g_bundle + "/Contents/Info.plist";
    Platform::install(std::make_unique<fuzzports::Desktop>(scratch));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QVariantMap> dict = PropertyList::readDictionary(bytes);
    if (dict && representable(*dict)) {
        const std::optional<QVariantMap> again = PropertyList::readDictionary(writePlist(*dict));
        if (!again || !same(*again, *dict))
            fail("a dictionary read does not read back the same when written out");
    }

    {
        // A new file each time: one rewritten in place at the same size within the clock's tick would be
        // taken for the one read before.
        QSaveFile f(g_plist);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            fail("cannot write the input file");
    }
    const FolderItem plist(g_plist);
    const FolderItem bundle(g_bundle);
    const QString version = forIllustrator::GetBundleVersion(plist);
    const QString build = forIllustrator::GetBuildNumber(plist);
    const QString name = forIllustrator::GetBundleDisplayName(plist);
    const auto text = [&](const char* key) {
        return dict ? General::CFObjectMBStoString(dict->value(QLatin1String(key))) : QString();
    };
    if (version != text("CFBundleVersion") || build != text("AdobeBuildNumber")
        || name != text("CFBundleDisplayName"))
        fail("a key reader answers other than the dictionary's text");

    const double major = forIllustrator::GetVersionInPlist(plist);
    if (!std::isfinite(major) || major != std::floor(major) || (version.isEmpty() && major != 0))
        fail("the major version is not a whole number, or not 0 without a version");
    // A version of digits and dots: its first field.
    static const QRegularExpression dotted(QStringLiteral("^([0-9]{1,9})(\\.[0-9]*)*$"));
    const QRegularExpressionMatch m = dotted.match(version);
    if (m.hasMatch() && major != m.captured(1).toDouble())
        fail("the major version of a dotted version is not its first field");
    if (forIllustrator::CheckAIVersion(bundle) != major)
        fail("the bundle's major version differs from its Info.plist's");
    if (forIllustrator::CheckAIVersionFull(bundle) != (dict ? version + "." + build : QString()))
        fail("the full version is not the version and the build joined by a dot");
    if (forIllustrator::CheckAIBundleDisplayName(bundle) != name)
        fail("the bundle's display name differs from its Info.plist's");
    return 0;
}
