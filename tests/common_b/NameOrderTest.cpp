/*
 * Checks the name order used for sorting: numbers by value and letters without regard to case,
 * taken from an item's name rather than its path, under several default locales. It also checks
 * that RemoveDuplicate keeps the first of each item in its place. items builds the lists, and an
 * empty string in it stands for an item with no file.
 */
#include "common/ArrayEx.h"
#include "common/FolderItem.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

QList<FolderItem> items(const QStringList& paths)
{
    QList<FolderItem> out;
    for (const QString& p : paths)
        out.append(p.isEmpty() ? FolderItem() : FolderItem(p));
    return out;
}

// Name order must not depend on the locale the tests happen to run under, the C locale included.
class NameOrder : public ::testing::TestWithParam<std::string>
{
protected:
    // The current default locale is kept and then replaced by the parameter. TearDown restores it,
    // so later tests run under the locale they started with.
    void SetUp() override
    {
        saved = QLocale();
        QLocale::setDefault(QLocale(QString::fromStdString(GetParam())));
    }
    void TearDown() override { QLocale::setDefault(saved); }
    QLocale saved;
};

TEST_P(NameOrder, FinderOrderSortsNumbersByValueAndIgnoresCase)
{
    QList<FolderItem> list = items({ "/s/Script 10.jsx", "/s/script 2.jsx", "/s/Alpha.jsx" });
    ArrayEx::Ascending(list);
    EXPECT_EQ(list, items({ "/s/Alpha.jsx", "/s/script 2.jsx", "/s/Script 10.jsx" }));

    EXPECT_EQ(ArrayEx::FinderCompare("Script 2", "Script 10"), -1);
    EXPECT_EQ(ArrayEx::FinderCompare("Script 10", "script 2"), 1);
    EXPECT_EQ(ArrayEx::FinderCompare("abc", "ABC"), 0);
    // "9" and "10" are compared by value, so 9 comes first, even though the letters after them,
    // "b" and "a", would order them the other way.
    EXPECT_EQ(ArrayEx::FinderCompare("a9b", "a10a"), -1);
}

INSTANTIATE_TEST_SUITE_P(Locales, NameOrder, ::testing::Values("C", "en_US", "ja_JP"));

TEST(NameOrderItems, SortsByNameNotPathAndToleratesMissingItems)
{
    QList<FolderItem> list = items({ "/z/a/B 2", "/a/z/b 1", "/m/A 11" });
    ArrayEx::Ascending(list);
    EXPECT_EQ(list, items({ "/m/A 11", "/a/z/b 1", "/z/a/B 2" }));

    // When either side is none, the compare gives 0, whatever the other item is.
    EXPECT_EQ(ArrayEx::AscendingFolderItemName(FolderItem(), FolderItem("/x/a")), 0);
    EXPECT_EQ(ArrayEx::AscendingFolderItemName(FolderItem("/x/b"), FolderItem()), 0);
    // The names are "b 2" and "B 10": case is ignored and 2 comes before 10, so the result is -1,
    // although the path "/a" would put the second item first.
    EXPECT_EQ(ArrayEx::AscendingFolderItemName(FolderItem("/x/b 2"), FolderItem("/a/B 10")), -1);

    // None compares equal to everything: a list holding one loses no item.
    list = items({ "/x/b 10", "", "/x/b 9" });
    ArrayEx::Ascending(list);
    EXPECT_EQ(list.size(), 3);
    EXPECT_TRUE(list.contains(FolderItem()));

    QList<FolderItem> one = items({ "/only" });
    ArrayEx::Ascending(one);
    EXPECT_EQ(one, items({ "/only" }));
}

TEST(RemoveDuplicate, KeepsFirstOccurrencesInPlace)
{
    const struct {
        QList<QByteArray> in;
        QList<QByteArray> out;
    } cases[] = {
        { { "x", "y", "x", "z", "y" }, { "x", "y", "z" } },
        { { "x" }, { "x" } },
        { {}, {} },
        { { "a", "a", "a" }, { "a" } },
        // Alias strings that differ by letter case alone are different items.
        { { "QUJD", "qujd" }, { "QUJD", "qujd" } },
    };
    for (const auto& c : cases) {
        QList<QByteArray> bytes = c.in;
        ArrayEx::RemoveDuplicate(bytes);
        EXPECT_EQ(bytes, c.out) << c.in.join(',').toStdString();

        // The same input also goes through the QStringList overload, which must give the same
        // result as the byte-array one.
        QStringList texts;
        for (const QByteArray& b : c.in)
            texts << QString::fromLatin1(b);
        ArrayEx::RemoveDuplicate(texts);
        EXPECT_EQ(texts.join(',').toLatin1(), c.out.join(','));
    }
}

} // namespace
