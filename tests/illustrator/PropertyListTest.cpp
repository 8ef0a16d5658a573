#include "illustrator/PropertyList.h"

#include <gtest/gtest.h>

namespace {

QByteArray plist(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n"
        + body + "\n</plist>\n";
}

TEST(PropertyList, ReadsTheTopDictionary)
{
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
    QByteArray body = "<dict><key>k</key>";
    for (int i = 0; i < 10000; ++i)
        body += "<array>";
    for (int i = 0; i < 10000; ++i)
        body += "</array>";
    body += "</dict>";
    EXPECT_FALSE(PropertyList::readDictionary(plist(body)).has_value());
}

} // namespace
