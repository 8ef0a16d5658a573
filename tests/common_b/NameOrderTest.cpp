#include "common/ArrayEx.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Stands for FolderItem: a path, none when empty.
struct Item {
    QString path;
    bool isNull() const { return path.isEmpty(); }
    QString Name() const { return path.section('/', -1); }
    bool operator==(const Item&) const = default;
};

QList<Item> items(const QStringList& paths)
{
    QList<Item> out;
    for (const QString& p : paths)
        out.append(Item { p });
    return out;
}

// Name order must not depend on the locale the tests happen to run under, the C locale included.
class NameOrder : public ::testing::TestWithParam<std::string>
{
protected:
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
    QList<Item> list = items({ "/s/Script 10.jsx", "/s/script 2.jsx", "/s/Alpha.jsx" });
    ArrayEx::Ascending(list);
    EXPECT_EQ(list, items({ "/s/Alpha.jsx", "/s/script 2.jsx", "/s/Script 10.jsx" }));

    EXPECT_EQ(ArrayEx::FinderCompare("Script 2", "Script 10"), -1);
    EXPECT_EQ(ArrayEx::FinderCompare("Script 10", "script 2"), 1);
    EXPECT_EQ(ArrayEx::FinderCompare("abc", "ABC"), 0);
    EXPECT_EQ(ArrayEx::FinderCompare("a9b", "a10a"), -1);
}

INSTANTIATE_TEST_SUITE_P(Locales, NameOrder, ::testing::Values("C", "en_US", "ja_JP"));

TEST(NameOrderItems, SortsByNameNotPathAndToleratesMissingItems)
{
    QList<Item> list = items({ "/z/a/B 2", "/a/z/b 1", "/m/A 11" });
    ArrayEx::Ascending(list);
    EXPECT_EQ(list, items({ "/m/A 11", "/a/z/b 1", "/z/a/B 2" }));

    EXPECT_EQ(ArrayEx::AscendingFolderItemName(Item {}, Item { "/x/a" }), 0);
    EXPECT_EQ(ArrayEx::AscendingFolderItemName(Item { "/x/b" }, Item {}), 0);
    EXPECT_EQ(ArrayEx::AscendingFolderItemName(Item { "/x/b 2" }, Item { "/a/B 10" }), -1);

    // None compares equal to everything: a list holding one loses no item.
    list = items({ "/x/b 10", "", "/x/b 9" });
    ArrayEx::Ascending(list);
    EXPECT_EQ(list.size(), 3);
    EXPECT_TRUE(list.contains(Item {}));

    QList<Item> one = items({ "/only" });
    ArrayEx::Ascending(one);
    EXPECT_EQ(one, items({ "/only" }));
}

TEST(RemoveDuplicate, KeepsFirstOccurrencesInPlace)
{
    const struct {
        QStringList in;
        QStringList out;
    } cases[] = {
        { { "x", "y", "x", "z", "y" }, { "x", "y", "z" } },
        { { "x" }, { "x" } },
        { {}, {} },
        { { "a", "a", "a" }, { "a" } },
        // Base64 alias strings differ by letter case alone.
        { { "QUJD", "qujd" }, { "QUJD", "qujd" } },
    };
    for (const auto& c : cases) {
        QStringList list = c.in;
        ArrayEx::RemoveDuplicate(list);
        EXPECT_EQ(list, c.out) << c.in.join(',').toStdString();
    }
}

} // namespace
