/*
 * Checks FolderItem's naming, kinds of items, child lookup, listing, shell quoting and folder
 * creation against a TempTree that SetUp builds under Scripts. The tree holds a plain file, a
 * dot-file, a subfolder, a package folder, a link to a file, a link to a folder and a link whose
 * target is missing. By default Child resolves a link to its target and a broken link to null;
 * passing false keeps the link itself. A null FolderItem answers false, empty or null to every
 * query.
 */
#include "common/FolderItem.h"

#include "TempTree.h"
#include "support/FakePlatform.h"
#include "support/FakeWorkspace.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace kelbotest;

namespace {

class FolderItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installFakePlatform();
        tree.file("Scripts/a.jsx");
        tree.file("Scripts/.hidden.js");
        tree.file("Scripts/sub/b.js");
        tree.file("Scripts/Pkg.scptd/Contents/main.scpt");
        tree.link("Scripts/link.jsx", tree.path("Scripts/a.jsx"));
        tree.link("Scripts/linkdir", tree.path("Scripts/sub"));
        tree.link("Scripts/broken.js", tree.path("Scripts/missing.js"));
        // The fake workspace decides what is a package, so Pkg.scptd counts as one only because
        // its path is listed here.
        static_cast<FakeWorkspace&>(Platform::workspace()).packages << tree.path("Scripts/Pkg.scptd");
        scripts = FolderItem(tree.path("Scripts"));
    }
    TempTree tree;
    FolderItem scripts;
};

QStringList names(const QList<FolderItem>& items)
{
    QStringList out;
    for (const FolderItem& i : items)
        out << (i.isNull() ? QStringLiteral("<none>") : i.Name());
    return out;
}

} // namespace

TEST_F(FolderItemTest, NamesAndPaths)
{
    const FolderItem a = scripts.Child("a.jsx");
    EXPECT_EQ(a.Name(), "a.jsx");
    EXPECT_EQ(a.Extension(), "jsx");
    EXPECT_EQ(a.NativePath(), tree.path("Scripts/a.jsx"));
    EXPECT_EQ(a.DisplayName(), "a.jsx");
    EXPECT_EQ(a.Parent(), scripts);
    // Paths are normalised: a ".." step and a trailing slash give the same item, and a relative
    // path is taken against the current directory.
    EXPECT_EQ(FolderItem(tree.path("Scripts/sub/../a.jsx")), a);
    EXPECT_EQ(FolderItem(tree.path("Scripts/")).NativePath(), scripts.NativePath());
    EXPECT_EQ(FolderItem(tree.path("Scripts/sub")).Extension(), "");
    // The root is named "/" and has no parent, which ends any walk up through Parent.
    EXPECT_EQ(FolderItem("/").Name(), "/");
    EXPECT_TRUE(FolderItem("/").Parent().isNull());
    EXPECT_EQ(FolderItem("/etc").Parent().NativePath(), "/");
    EXPECT_EQ(FolderItem("relative.js").NativePath(), QDir::current().absoluteFilePath("relative.js"));
}

TEST_F(FolderItemTest, NoneAnswersNothing)
{
    const FolderItem none;
    EXPECT_TRUE(none.isNull());
    EXPECT_FALSE(none.Exists());
    EXPECT_FALSE(none.IsFolder());
    EXPECT_FALSE(none.Alias());
    EXPECT_FALSE(none.IsPackage());
    EXPECT_FALSE(none.Visible());
    EXPECT_EQ(none.Name(), "");
    EXPECT_EQ(none.Count(), 0);
    EXPECT_TRUE(none.Parent().isNull());
    EXPECT_TRUE(none.Child("a").isNull());
    EXPECT_TRUE(none.Children().isEmpty());
    EXPECT_TRUE(FolderItem(QString()).isNull());
}

TEST_F(FolderItemTest, ChildTakesOnlyOneNameStep)
{
    // Child takes a single name only: a separator, ".", ".." or an empty name give null, while a
    // name not yet on disk gives a non-null item that does not exist.
    EXPECT_TRUE(scripts.Child("sub/b.js").isNull());
    EXPECT_TRUE(scripts.Child("..").isNull());
    EXPECT_TRUE(scripts.Child(".").isNull());
    EXPECT_TRUE(scripts.Child("").isNull());
    const FolderItem notYet = scripts.Child("new.jsx");
    EXPECT_FALSE(notYet.isNull());
    EXPECT_FALSE(notYet.Exists());
    EXPECT_EQ(FolderItem("/").Child("tmp").NativePath(), "/tmp");
}

TEST_F(FolderItemTest, KindsOfItems)
{
    struct Case {
        const char* name;
        bool exists, folder, alias, package, visible;
    };
    const Case cases[] = {
        { "a.jsx", true, false, false, false, true },    { ".hidden.js", true, false, false, false, false },
        { "sub", true, true, false, false, true },       { "Pkg.scptd", true, true, false, true, true },
        { "link.jsx", true, false, true, false, true },  { "linkdir", true, true, true, false, true },
        { "broken.js", true, false, true, false, true }, { "missing.js", false, false, false, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With false, each link is judged as itself: broken.js exists as an entry though its
        // target is gone, and missing.js does not exist yet is still visible.
        const FolderItem item = scripts.Child(c.name, false);
        EXPECT_EQ(item.Exists(), c.exists);
        EXPECT_EQ(item.IsFolder(), c.folder);
        EXPECT_EQ(item.Alias(), c.alias);
        EXPECT_EQ(item.IsPackage(), c.package);
        EXPECT_EQ(item.Visible(), c.visible);
    }
}

TEST_F(FolderItemTest, ResolvingLinksGivesTheTargetOrNone)
{
    EXPECT_EQ(scripts.Child("link.jsx").NativePath(), tree.path("Scripts/a.jsx"));
    EXPECT_EQ(scripts.Child("linkdir").NativePath(), tree.path("Scripts/sub"));
    EXPECT_TRUE(scripts.Child("broken.js").isNull());
    EXPECT_EQ(scripts.Child("link.jsx", false).NativePath(), tree.path("Scripts/link.jsx"));
}

TEST_F(FolderItemTest, ListingHoldsEveryEntryOnce)
{
    // Entries come in code-point order, "." (46) before "P" (80) before lowercase, and the
    // dot-file is listed too.
    const QStringList all { ".hidden.js", "Pkg.scptd", "a.jsx", "broken.js", "link.jsx", "linkdir", "sub" };
    EXPECT_EQ(scripts.Count(), all.size());
    EXPECT_EQ(names(scripts.Children(false)), all);
    // Resolving turns link.jsx into a.jsx, linkdir into sub and broken.js into null, so names
    // repeat while each entry keeps its own position.
    EXPECT_EQ(names(scripts.Children(true)),
              (QStringList { ".hidden.js", "Pkg.scptd", "a.jsx", "<none>", "a.jsx", "sub", "sub" }));
    // ChildAt indexes the same order: 2 is a.jsx, and 4 is link.jsx, which resolves to a.jsx; -1
    // and the count are out of range and give null.
    EXPECT_EQ(scripts.ChildAt(2).Name(), "a.jsx");
    EXPECT_EQ(scripts.ChildAt(4, true).NativePath(), tree.path("Scripts/a.jsx"));
    EXPECT_TRUE(scripts.ChildAt(-1).isNull());
    EXPECT_TRUE(scripts.ChildAt(all.size()).isNull());
    // A file has no children.
    EXPECT_EQ(scripts.Child("a.jsx").Count(), 0);
    EXPECT_TRUE(scripts.Child("a.jsx").Children().isEmpty());
}

TEST_F(FolderItemTest, ShellPathEscapesWhatTheShellWouldRead)
{
    struct Case {
        const char* path;
        const char* shell;
    };
    // Each character the shell treats specially gets a backslash, a backslash is doubled, and a
    // newline is wrapped in single quotes, since a backslash before a newline would join the
    // lines; non-ASCII text passes unchanged.
    const Case cases[] = {
        { "/Users/x/Scripts/a.jsx", "/Users/x/Scripts/a.jsx" },
        { "/Users/x/My Scripts/a b.jsx", "/Users/x/My\\ Scripts/a\\ b.jsx" },
        { "/x/it's \"q\" & $HOME;(1)|*?[a]<>`!#~=",
          "/x/it\\'s\\ \\\"q\\\"\\ \\&\\ \\$HOME\\;\\(1\\)\\|\\*\\?\\[a\\]\\<\\>\\`\\!\\#\\~\\=" },
        { "/x/back\\slash", "/x/back\\\\slash" },
        { "/x/new\nline", "/x/new'\n'line" },
        { "/x/スクリプト/é.jsx", "/x/スクリプト/é.jsx" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderItem(QString::fromUtf8(c.path)).ShellPath(), QString::fromUtf8(c.shell)) << c.path;
}

TEST_F(FolderItemTest, CreateAsFolderMakesTheFoldersOnTheWay)
{
    // Neither Velmora nor Kelbo exists yet, so both levels are made; a second call on the existing
    // folder still succeeds, while an existing file or a null item fails.
    const FolderItem deep(tree.path("Velmora/Kelbo"));
    EXPECT_TRUE(deep.CreateAsFolder());
    EXPECT_TRUE(deep.IsFolder());
    EXPECT_TRUE(deep.CreateAsFolder());
    EXPECT_FALSE(scripts.Child("a.jsx").CreateAsFolder());
    EXPECT_FALSE(FolderItem().CreateAsFolder());
}
