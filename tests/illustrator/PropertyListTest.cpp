/*
 * Tests PropertyList. readDictionary turns an XML property list whose root is a dictionary into a
 * QVariantMap and answers none for binary, malformed or non-dictionary input, or for text that
 * withinBounds refuses. withinBounds is a single pass that refuses entity declarations and
 * references, internal subsets, too many attributes on one element and nesting deeper than
 * kMaxDepth, while skipping comments, CDATA, processing instructions and quoted values. readFile
 * reads from disk and keeps its reading while the file stays the same; it reads again once the
 * file is rewritten or replaced, and it keeps readings only within a budget. The helpers build
 * property lists, deeply nested or attribute-heavy text, and set file times to the nanosecond.
 */
#include "platform/PropertyList.h"

#include <QStringEncoder>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QByteArray plist(const QByteArray& body)
{
    // Wraps body in the XML declaration, the document type and the plist root, so each test writes
    // only what sits under the root.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n"
        + body + "\n</plist>\n";
}

TEST(PropertyList, ReadsTheTopDictionary)
{
    // The cases cover each value type: string, array, nested dict, integer, true, false, real and
    // data. &amp; in text must be decoded, and UTF-8 text must be kept as written.
    const auto dict = PropertyList::readDictionary(
        plist("<dict><key>CFBundleVersion</key><string>29.0.0</string>"
              "<key>AdobeBuildNumber</key><string>64</string>"
              "<key>Name</key><string>Adobe &amp; Co \xE6\x97\xA5</string>"
              "<key>List</key><array><string>a</string><string>b</string></array>"
              "<key>Nested</key><dict><key>x</key><integer>7</integer><key>y</key><true/></dict>"
              "<key>Real</key><real>1.5</real><key>Off</key><false/>"
              "<key>Blob</key><data>AAEC</data></dict>"));
    ASSERT_TRUE(dict.has_value());
    EXPECT_EQ(dict->value("CFBundleVersion").toString(), "29.0.0");
    EXPECT_EQ(dict->value("AdobeBuildNumber").toString(), "64");
    EXPECT_EQ(dict->value("Name").toString(), QString::fromUtf8("Adobe & Co \xE6\x97\xA5"));
    EXPECT_EQ(dict->value("List").toList(), (QVariantList { "a", "b" }));
    EXPECT_EQ(dict->value("Nested").toMap().value("x").toLongLong(), 7);
    EXPECT_EQ(dict->value("Nested").toMap().value("y").toBool(), true);
    EXPECT_EQ(dict->value("Real").toDouble(), 1.5);
    EXPECT_EQ(dict->value("Off").toBool(), false);
    EXPECT_EQ(dict->value("Blob").toByteArray(), QByteArray("\x00\x01\x02", 3));
}

TEST(PropertyList, RejectsWhatIsNotADictionaryPropertyList)
{
    // Each input fails for its own reason: empty input, a binary header, not XML, an array root,
    // an unclosed string, a key without a value, a value without a key, a non-numeric integer, two
    // roots, a non-plist root, and text cut off after 60 bytes.
    const QList<QByteArray> bad = {
        QByteArray(),
        "bplist00\x01\x02",
        "not xml at all",
        plist("<array><string>a</string></array>"),
        plist("<dict><key>a</key><string>unterminated</dict>"),
        plist("<dict><key>a</key></dict>"),
        plist("<dict><string>no key</string></dict>"),
        plist("<dict><key>n</key><integer>x1</integer></dict>"),
        plist("<dict></dict><dict></dict>"),
        "<html><dict></dict></html>",
        plist("<dict><key>a</key><string>b</string></dict>").left(60),
    };
    for (const QByteArray& bytes : bad)
        EXPECT_FALSE(PropertyList::readDictionary(bytes).has_value()) << bytes.constData();
}

TEST(PropertyList, DeepNestingIsRefusedNotRecursedForever)
{
    // Ten thousand nested arrays go far past the depth limit. The reader must answer none instead
    // of recursing until the stack runs out.
    QByteArray body = "<dict><key>k</key>";
    for (int i = 0; i < 10000; ++i)
        body += "<array>";
    for (int i = 0; i < 10000; ++i)
        body += "</array>";
    body += "</dict>";
    EXPECT_FALSE(PropertyList::readDictionary(plist(body)).has_value());
}

} // namespace

namespace {

// Elements nested n deep, the innermost holding text.
QByteArray nested(int n)
{
    // For example, nested(2) gives "<a><a>x</a></a>".
    return QByteArray("<a>").repeated(n) + "x" + QByteArray("</a>").repeated(n);
}

QByteArray attributes(int n)
{
    // For example, attributes(2) gives <dict a0="1" a1="1"/>: one empty element with n distinct
    // attributes.
    QByteArray tag = "<dict";
    for (int i = 0; i < n; ++i)
        tag += " a" + QByteArray::number(i) + "=\"1\"";
    return tag + "/>";
}

} // namespace

// The one-pass check before the reader runs: each thing that makes a reader's work grow faster than its text
// is refused, and what a property list holds around it is passed over as the reader does.
TEST(PropertyList, TheCheckBeforeReadingRefusesWhatNoPropertyListNeeds)
{
    // An internal subset that declares one entity. It is reused where it must be refused, and
    // inside a comment where it must be skipped.
    const QByteArray entity = "<!DOCTYPE plist [<!ENTITY e \"x\">]>";
    struct Case {
        const char* name;
        QByteArray text;
        bool within;
    };
    // within is the expected answer of withinBounds. Brackets and > inside quoted doctype literals
    // do not start a subset or end the declaration. A > inside a quoted value does not end the
    // tag, so the attributes after it still count. Depth kMaxDepth + 2 passes because plist and
    // the top dict each add a level. A processing instruction ends only at ?>, so a CDATA opener
    // inside it hides nothing.
    const Case cases[] = {
        { "an internal subset", entity + "<plist/>", false },
        { "an internal subset after the literals",
          "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"x.dtd\" []><plist/>", false },
        { "a document type whose literals hold [ and >",
          "<!DOCTYPE plist PUBLIC \"-//A[p>p//EN\" 'http://x/[a>b].dtd'><plist/>", true },
        { "an entity referenced in text", "<string>&e;</string>", false },
        { "an entity referenced in a value", "<plist version=\"&e;\"/>", false },
        { "an entity referencing another",
          "<!DOCTYPE p [<!ENTITY a \"xx\"><!ENTITY b \"&a;&a;\">]><p>&b;</p>", false },
        { "the predefined entities and character references",
          "<string a=\"&lt;&#65;\">&lt;&gt;&amp;&apos;&quot;&#65;&#x4a;</string>", true },
        { "a reference without its semicolon", "<string>&amp</string>", false },
        { "a character reference without digits", "<string>&#x;</string>", false },
        { "more attributes than a property list uses", attributes(PropertyList::kMaxAttributes + 1), false },
        { "as many as may be", attributes(PropertyList::kMaxAttributes), true },
        { "a > in a quoted value, more attributes after it",
          "<dict a=\"x>y\"" + attributes(PropertyList::kMaxAttributes).mid(5), false },
        { "= in quoted values", "<plist version=\"1.0\" a='==========' b=\"=\"/>", true },
        { "values nested as deep as may be, in <plist> and the top dictionary",
          nested(PropertyList::kMaxDepth + 2), true },
        { "one level deeper", nested(PropertyList::kMaxDepth + 3), false },
        { "empty elements, which nest nothing", QByteArray("<a/>").repeated(1000), true },
        { "a > in a processing instruction, which ends only at ?>",
          "<?pi > <![CDATA[ ?>" + attributes(PropertyList::kMaxAttributes + 1) + "]]>", false },
        { "markup in comments, CDATA sections and processing instructions",
          "<!-- " + entity + " &e; " + attributes(20) + " --><p><![CDATA[&e; " + attributes(20)
              + " ]]><?pi &e; " + attributes(20) + " ?></p>",
          true },
        { "an entity after a comment", "<!-- x -->&e;", false },
        { "a declaration other than the document type", "<!ENTITY e \"x\">", false },
        { "a comment without its end", "<!-- x", false },
    };
    // The byte overload and the decoded-string overload must give the same answer on every case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PropertyList::withinBounds(QByteArrayView(c.text)), c.within) << "UTF-8";
        EXPECT_EQ(PropertyList::withinBounds(QString::fromUtf8(c.text)), c.within) << "decoded";
    }
}

// Each kind the check refuses, in a property list that the reader alone would take.
TEST(PropertyList, APropertyListOutsideTheBoundsIsNotRead)
{
    // One key and value that readDictionary returns when nothing around it is refused.
    const QByteArray value = "<key>CFBundleIconFile</key><string>ai</string>";
    // Each of these would parse if the reader alone saw it: an entity in a string, nine attributes
    // on the dictionary (more than the check allows), and two encodings named where the check and
    // the reader would pick different ones.
    QList<QByteArray> refused = {
        "<!DOCTYPE plist [<!ENTITY e \"ai\">]><plist><dict><key>CFBundleIconFile</key><string>&e;</string>"
        "</dict></plist>",
        "<plist><dict a0=\"\" a1=\"\" a2=\"\" a3=\"\" a4=\"\" a5=\"\" a6=\"\" a7=\"\" a8=\"\">" + value
            + "</dict></plist>",
        // The reader decodes by the last encoding named, the check by the first.
        "<?xml version=\"1.0\" encoding=\"UTF-8\" encoding=\"ISO-8859-1\"?><plist><dict>" + value
            + "</dict></plist>",
    };
    // In UTF-16 a character of a name may hold the byte of ">": the check reads characters, as the reader
    // does.
    const auto utf16 = [&value](int attributes) {
        // The first attribute name holds a character one of whose UTF-16 bytes equals ">". A
        // byte-wise scan would end the tag there and count too few attributes. The tag gets
        // exactly the number of attributes asked for: this one plus attributes − 1 more.
        QString tag = QString::fromUtf8("<dict x\u3E41=\"\"");
        for (int i = 1; i < attributes; ++i)
            tag += QStringLiteral(" a%1=\"\"").arg(i);
        // The byte order mark is written so the text can be recognised as UTF-16LE.
        QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        return QByteArray(encoder("<?xml version=\"1.0\" encoding=\"UTF-16\"?><plist>" + tag + ">"
                                  + QString::fromUtf8(value) + "</dict></plist>"));
    };
    refused.append(utf16(PropertyList::kMaxAttributes + 1));
    for (const QByteArray& bytes : refused)
        EXPECT_FALSE(PropertyList::readDictionary(bytes).has_value()) << bytes.constData();
    // One attribute, and exactly kMaxAttributes in UTF-16, are read normally. This shows the
    // refusals above come from the bounds and not from the reader.
    EXPECT_TRUE(PropertyList::readDictionary("<plist><dict a=\"\">" + value + "</dict></plist>").has_value());
    EXPECT_TRUE(PropertyList::readDictionary(utf16(PropertyList::kMaxAttributes)).has_value());
}

// Comments, CDATA, processing instructions, references and quoted values as writers put them, in UTF-8 and
// UTF-16, values nested as deep as the reader takes them, and a prefix that no namespace declares.
TEST(PropertyList, ReadsWhatWritersPutAroundTheValues)
{
    // Wraps the string in kMaxDepth − 1 arrays, so together with the top dictionary it sits at the
    // deepest level the reader takes.
    QByteArray deep = "<string>deep</string>";
    for (int i = 1; i < PropertyList::kMaxDepth; ++i)
        deep = "<array>" + deep + "</array>";
    const QString body = QString::fromUtf8(
        "<!-- <dict> &nbsp; <key>Hidden</key> -->\n"
        "<?editor note=\"a > b\"?>\n"
        "<plist version=\"1.0\" note=\"a > b &amp; c\">\n<dict>\n"
        "\t<key>Text</key><string><![CDATA[<b> & ]]>&lt;&#x65E5;&#26412;&gt; &apos;&quot;</string>\n"
        "\t<key>Nested</key><dict><key>List</key><array><dict><key>n</key><integer> 3 </integer></dict>"
        "<array/></array></dict>\n"
        "\t<key>Prefixed</key><x:string>b</x:string>\n"
        "\t<key>Deep</key>"
        + deep + "\n</dict>\n</plist>\n<!-- after -->\n");
    const QByteArray utf8Head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
    // The same body is declared as UTF-16 and encoded as UTF-16LE with a byte order mark. Both
    // encodings must give the same dictionary.
    const QString utf16Head = QString::fromUtf8(utf8Head).replace("UTF-8", "UTF-16");
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    for (const QByteArray& bytes : { utf8Head + body.toUtf8(), QByteArray(utf16(utf16Head + body)) }) {
        const auto dict = PropertyList::readDictionary(bytes);
        ASSERT_TRUE(dict.has_value());
        // The keys come back sorted, as QVariantMap orders them. Hidden is absent because it sits
        // in a comment, and a prefix with no declared namespace is still read as a string.
        EXPECT_EQ(dict->keys(), (QStringList { "Deep", "Nested", "Prefixed", "Text" }));
        EXPECT_EQ(dict->value("Prefixed").toString(), "b");
        // CDATA stays literal, and references are decoded, including character references in both
        // hex and decimal.
        EXPECT_EQ(dict->value("Text").toString(), QString::fromUtf8("<b> & <日本> '\""));
        const QVariantList list = dict->value("Nested").toMap().value("List").toList();
        ASSERT_EQ(list.size(), 2);
        // Integer text with spaces around it still reads as 3.
        EXPECT_EQ(list.at(0).toMap().value("n").toLongLong(), 3);
        EXPECT_EQ(list.at(1).toList(), QVariantList());
        QVariant v = dict->value("Deep");
        for (int i = 1; i < PropertyList::kMaxDepth; ++i)
            v = v.toList().value(0);
        EXPECT_EQ(v.toString(), "deep");
    }
}

namespace {

// A property list whose version is the text given, padded with a string to size bytes when given.
QByteArray versioned(const QByteArray& version, qint64 size = 0)
{
    // The body is built twice: once unpadded to measure it, then padded with the difference. For
    // example, 200 unpadded bytes with size 1000 get 800 'x'. When size is no larger than the
    // unpadded length, qMax gives no padding.
    const auto body = [&](qint64 padding) {
        return plist("<dict><key>V</key><string>" + version + "</string><key>T</key><string>"
                     + QByteArray(padding, 'x') + "</string></dict>");
    };
    return body(qMax<qint64>(0, size - body(0).size()));
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written. WriteOnly truncates an existing
    // file.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The modification time of the file at path, to the nanosecond.
timespec modified(const QString& path)
{
    // The stat result is not checked. The zero-initialised struct means a failure gives a zero
    // time.
    struct stat st {
    };
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mtim;
}

bool setModified(const QString& path, timespec when)
{
    const timespec times[] = { when, when };
    // Sets both the access and modification times to when. Flags 0 follows symbolic links.
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

QString versionIn(const std::optional<QVariantMap>& dict)
{
    // No dictionary gives an empty string, the same as a dictionary without V.
    return dict ? dict->value("V").toString() : QString();
}

} // namespace

// A file is read once while it stays the same file: its answer is the reading kept. Rewritten or replaced, it
// is read anew, also when what changed is not its time alone, or its size alone.
TEST(PropertyListFile, IsReadAgainOnceItChanged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Info.plist");
    ASSERT_TRUE(writeFile(path, versioned("29.0")));
    struct Case {
        const char* name;
        QByteArray version;
        std::function<bool(const QByteArray&)> change;
    };
    // Each case keeps some attribute of the file the same. A check on size alone, time alone, or
    // size and time together would miss the change.
    const Case cases[] = {
        { "rewritten at another size, at the same time", "30.0.1",
          [&](const QByteArray& bytes) {
              // The old time is put back after the rewrite, so only the size differs.
              const timespec before = modified(path);
              return writeFile(path, bytes) && setModified(path, before);
          } },
        { "rewritten at the same size, later", "31.0.1",
          [&](const QByteArray& bytes) {
              timespec later = modified(path);
              // 30.0.1 and 31.0.1 are the same length, so the size stays the same and only the
              // time moves on by one second.
              later.tv_sec += 1;
              return writeFile(path, bytes) && setModified(path, later);
          } },
        { "replaced by another file of the same size and time", "32.0.1",
          [&](const QByteArray& bytes) {
              // A new file with the same size and time is renamed over the old one, so only the
              // file's identity changes.
              const QString next = dir.filePath("next");
              return writeFile(next, bytes) && setModified(next, modified(path))
                  && ::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()) == 0;
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QVariantMap> first = PropertyList::readFile(path);
        // With no change in between, the second reading must share data with the first
        // (isSharedWith compares implicit sharing), which shows the kept reading was returned.
        const std::optional<QVariantMap> again = PropertyList::readFile(path);
        ASSERT_TRUE(first && again);
        EXPECT_TRUE(again->isSharedWith(*first)) << "read once";
        // Each version differs from the one before, so returning a stale kept reading would fail
        // the check below.
        ASSERT_TRUE(c.change(versioned(c.version)));
        EXPECT_EQ(versionIn(PropertyList::readFile(path)), c.version);
    }
}

// Over the cap, refused by the check or malformed, a file is read as none, and stays none while it is the
// same.
TEST(PropertyListFile, AnswersNoneForWhatIsNoPropertyListWithinTheCap)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        QByteArray bytes;
        QString version;
    } cases[] = {
        { "as large as may be", versioned("29.0", PropertyList::kMaxFileSize), "29.0" },
        { "a byte larger", versioned("29.0", PropertyList::kMaxFileSize + 1), QString() },
        { "refused by the check",
          "<!DOCTYPE plist [<!ENTITY e "
          "\"29.0\">]><plist><dict><key>V</key><string>&e;</string></dict></plist>",
          QString() },
        { "malformed", versioned("29.0").chopped(12), QString() },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::number(++n));
        ASSERT_TRUE(writeFile(path, c.bytes));
        EXPECT_EQ(versionIn(PropertyList::readFile(path)), c.version);
        // Asking a second time must give the same answer, including none.
        EXPECT_EQ(versionIn(PropertyList::readFile(path)), c.version) << "asked again";
    }
}

// Readings are kept within a budget: after many large files, the first one read is read anew.
TEST(PropertyListFile, ManyLargeFilesAreNotAllKept)
{
    QTemporaryDir dir;
    const QString first = dir.filePath("first");
    ASSERT_TRUE(writeFile(first, versioned("29.0")));
    const std::optional<QVariantMap> kept = PropertyList::readFile(first);
    ASSERT_TRUE(kept);
    // Four files at the maximum size are read. Afterwards the first file's new reading no longer
    // shares data with the one kept earlier, so that reading was dropped to stay within the
    // budget.
    for (int i = 0; i < 4; ++i) {
        const QString large = dir.filePath(QString::number(i));
        ASSERT_TRUE(writeFile(large, versioned("30.0", PropertyList::kMaxFileSize)));
        ASSERT_EQ(versionIn(PropertyList::readFile(large)), "30.0");
    }
    const std::optional<QVariantMap> again = PropertyList::readFile(first);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->isSharedWith(*kept));
}
