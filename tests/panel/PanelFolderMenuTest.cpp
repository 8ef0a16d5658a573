#include "PanelFixture.h"

#include <QFile>

namespace {

QStringList texts(const FolderMenuEntry& entry, int depth = 0)
{
    QStringList out;
    for (const auto& child : entry.children) {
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

    EXPECT_EQ(
        texts(*root),
        (QStringList { "Alpha"
                       "opt-Cmd-F11",
                       "Beta/", "  Script 2", "  Script 10", "Gamma", "junk", "Run", "Tool", "Tools.old/" }));
}

TEST_F(PanelFixture, FolderMenuFollowsALinkOnlyOncePerRealFolder)
{
    const QString top = folder(path("Top"));
    file(top + "/Sub/a.jsx");
    // A link back to an ancestor, and two links to one folder elsewhere.
    QFile::link(top, top + "/Sub/Up");
    file(path("Shared/s.jsx"));
    QFile::link(path("Shared"), top + "/Link1");
    QFile::link(path("Shared"), top + "/Link2");

    const auto root = list.popupRowMenu(FolderItem(top));

    // Links show their targets; a real folder met again is a plain entry.
    EXPECT_EQ(texts(*root), (QStringList { "Shared/", "  s", "Shared/", "Sub/", "  a", "  Top/" }));
}

TEST_F(PanelFixture, FolderMenuStopsAtASaneDepth)
{
    QString deep = path("Top");
    for (int i = 0; i < 60; ++i)
        deep += "/d";
    file(deep + "/bottom.jsx");
    const auto root = list.popupRowMenu(FolderItem(path("Top")));
    int depth = 0;
    const FolderMenuEntry* e = root.get();
    while (!e->children.empty()) {
        e = e->children.front().get();
        ++depth;
    }
    EXPECT_LT(depth, 40);
    EXPECT_GT(depth, 10);
}

TEST_F(PanelFixture, FolderMenuRunsTheChosenScriptByExtension)
{
    const QString top = folder(path("Top"));
    const QString js = file(top + "/a.jsx");
    const QString as = file(top + "/b.scpt", "JsOS");
    QString wanted;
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
    EXPECT_EQ(ran, (QStringList { "JS " + js, "AS " + as }));
}
