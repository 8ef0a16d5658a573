/*
 * Checks the nested menu that a folder row pops up. popupRowMenu builds a FolderMenuEntry tree,
 * and texts flattens that tree into indented lines for comparison. popupRow shows the menu through
 * the replaceable showFolderMenu hook and runs whichever entry the hook returns, and each run is
 * appended to the fixture's ran list. The tests cover which files are listed and in what order,
 * links shown as their targets, the limits on loops, on the number of folders read and on depth,
 * and how a chosen script is run.
 */
#include "PanelFixture.h"

#include <QFile>
#include <functional>

namespace {

QStringList texts(const FolderMenuEntry& entry, int depth = 0)
{
    QStringList out;
    for (const auto& child : entry.children) {
        // Each entry becomes one line: two spaces per level, the entry's text, a slash for a
        // folder, and the key text appended with no separator. The walk is depth-first, so a
        // folder's children follow it directly.
        out << QString(depth * 2, ' ') + child->text + (child->isFolder ? "/" : "") + child->keyEquivalent;
        out << texts(*child, depth + 1);
    }
    return out;
}

} // namespace

TEST_F(PanelFixture, FolderMenuListsTheWholeTreeInFinderOrder)
{
    const QString top = folder(path("Top"));
    const QString a = file(top + "/Alpha.jsx");
    file(top + "/Gamma.jsx");
    file(top + "/Beta/Script 10.jsx");
    // Script 2 must come before Script 10, so digit runs compare as numbers rather than as
    // characters.
    file(top + "/Beta/Script 2.jsx");
    file(top + "/Tools.old/x.txt");
    file(top + "/notes.txt");
    file(top + "/.hidden.jsx");
    file(top + "/Run.JSX");
    package(top + "/Tool.APP");
    file(top + "/junk.scpt", "neither");
    ShortcutPrefs::pArrRegist
        = { line(a, "\u2325\u2318,map_F11"), line(top + "/Beta/Script 2.jsx", "\u2318,map_B") };

    const auto root = list.popupRowMenu(FolderItem(top));

    // The adjacent literals "Alpha" and "opt-Cmd-F11" join into one string, just as texts joins an
    // entry's text and key text. .hidden.jsx, notes.txt and x.txt are not listed, but Tools.old
    // still shows as a folder with no entries.
    EXPECT_EQ(
        texts(*root),
        (QStringList { "Alpha"
                       "opt-Cmd-F11",
                       "Beta/", "  Script 2", "  Script 10", "Gamma", "junk", "Run", "Tool", "Tools.old/" }));
}

TEST_F(PanelFixture, FolderMenuListsEveryLinkToAFolderAsItsTargetAndStopsOnlyLoops)
{
    const QString top = folder(path("Top"));
    file(top + "/Sub/a.jsx");
    const QString b = file(top + "/Sub2/b.jsx");
    // A link back to a folder open on the way down, a link to a sibling, and two links to one folder.
    QFile::link(top, top + "/Sub/Up");
    QFile::link(top + "/Sub2", top + "/Sub/Sibling");
    const QString s = file(path("Shared/s.jsx"));
    QFile::link(path("Shared"), top + "/Link1");
    QFile::link(path("Shared"), top + "/Link2");

    const auto root = list.popupRowMenu(FolderItem(top));

    // Links show their targets; only the loop is an entry without children.
    EXPECT_EQ(texts(*root),
              (QStringList { "Shared/", "  s", "Shared/", "  s", "Sub/", "  a", "  Sub2/", "    b", "  Top/",
                             "Sub2/", "  b" }));

    // The scripts under the second link and under the sibling link run.
    list.showFolderMenu = [](const FolderMenuEntry& menu) -> const FolderMenuEntry* {
        // Child 1 is the second Shared link, and its child 0 is s. ran records the target's path,
        // not the link's.
        return menu.children.at(1)->children.at(0).get();
    };
    list.popupRow(FolderItem(top));
    list.showFolderMenu = [](const FolderMenuEntry& menu) -> const FolderMenuEntry* {
        // Child 2 is Sub; its child 1 is the Sibling link, listed as Sub2 after a; that entry's
        // child 0 is b.
        return menu.children.at(2)->children.at(1)->children.at(0).get();
    };
    list.popupRow(FolderItem(top));
    EXPECT_EQ(ran, (QStringList { "JS " + s, "JS " + b }));
}

// Links to links multiply the entries of a tree: fourteen levels of two links each would list one folder
// 16,384 times. The menu stops reading folders long before.
TEST_F(PanelFixture, FolderMenuReadsABoundedNumberOfFolders)
{
    const int levels = 14;
    for (int i = 0; i < levels; ++i) {
        const QString level = folder(path(QString("L%1").arg(i)));
        // Each level Li holds two links, x and y, to L(i+1). A full listing would therefore reach
        // L14 by 2^14 = 16,384 paths.
        QFile::link(path(QString("L%1").arg(i + 1)), level + "/x");
        QFile::link(path(QString("L%1").arg(i + 1)), level + "/y");
    }
    file(path(QString("L%1/s.jsx").arg(levels)));

    const auto root = list.popupRowMenu(FolderItem(path("L0")));

    std::function<int(const FolderMenuEntry&)> foldersListed = [&](const FolderMenuEntry& e) {
        // An entry counts as a listed folder only when it has children, so scripts and folders
        // left unread add nothing to the count.
        int n = e.children.empty() ? 0 : 1;
        for (const auto& c : e.children)
            n += foldersListed(*c);
        return n;
    };
    const int listed = foldersListed(*root);
    EXPECT_GT(listed, 500) << "links are followed";
    EXPECT_LE(listed, 2000);
}

TEST_F(PanelFixture, FolderMenuStopsAtASaneDepth)
{
    QString deep = path("Top");
    // Sixty nested d folders, deeper than the menu goes.
    for (int i = 0; i < 60; ++i)
        deep += "/d";
    file(deep + "/bottom.jsx");
    const auto root = list.popupRowMenu(FolderItem(path("Top")));
    int depth = 0;
    const FolderMenuEntry* e = root.get();
    // Follows the first child down. Each d holds only the next d, so depth ends up counting the
    // folder levels the menu listed.
    while (!e->children.empty()) {
        e = e->children.front().get();
        ++depth;
    }
    // The menu stops somewhere between 11 and 39 levels down, before bottom.jsx at level 61.
    EXPECT_LT(depth, 40);
    EXPECT_GT(depth, 10);
}

TEST_F(PanelFixture, FolderMenuRunsTheChosenScriptByExtension)
{
    const QString top = folder(path("Top"));
    const QString js = file(top + "/a.jsx");
    const QString as = file(top + "/b.scpt", "JsOS");
    QString wanted;
    // Returns the top-level entry whose text equals wanted. For "none" nothing matches and the
    // hook returns null, so popupRow has nothing to run.
    list.showFolderMenu = [&](const FolderMenuEntry& root) -> const FolderMenuEntry* {
        for (const auto& c : root.children)
            if (c->text == wanted)
                return c.get();
        return nullptr;
    };
    for (const char* name : { "a", "b", "none" }) {
        wanted = name;
        list.popupRow(FolderItem(top));
    }
    // a.jsx runs as JS and b.scpt as AS; the "none" round adds nothing to ran.
    EXPECT_EQ(ran, (QStringList { "JS " + js, "AS " + as }));
}
