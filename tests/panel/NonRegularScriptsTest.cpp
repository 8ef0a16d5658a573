// Pipes, sockets and devices named like scripts are no rows: not in a folder's list, not in the shortcut-file
// view, not in a folder pop-up menu. Only regular files and bundles are scripts there, so nothing can hand
// such a thing to a runner. Scripts beside them are listed as usual.
#include "PanelFixture.h"
#include "support/NonRegularFiles.h"

namespace {

using Rows = QStringList;

class NonRegularScripts : public PanelFixture
{
protected:
    // One item of each kind under each script name, in the folder given; their paths.
    QStringList makeAll(const QString& folderPath)
    {
        QStringList made;
        int n = 0;
        for (const kelbotest::NonRegularFile& kind : kelbotest::kNonRegularFiles) {
            for (const char* ext : { "jsx", "js", "applescript", "scpt", "scptd", "app" }) {
                const QString p = folderPath + QString("/odd%1.%2").arg(n++).arg(ext);
                EXPECT_TRUE(kind.make(p)) << kind.kind << " " << p.toStdString();
                made << p;
            }
        }
        return made;
    }
};

TEST_F(NonRegularScripts, AreListedNowhere)
{
    const QString real = file(scripts("real.jsx"));
    const QString bundle = package(scripts("Bundle.scptd"));
    const QStringList odd = makeAll(scripts());
    ASSERT_FALSE(HasFailure());

    list.setScriptAI(app());
    EXPECT_EQ(rows(), (Rows { "Bundle||AS", "real||JS" })) << "folder list";

    EXPECT_EQ(list.popupRowMenu(FolderItem(scripts()))->children.size(), 2u) << "folder pop-up menu";

    Preferences::pDisplayMode = 0;
    QStringList lines { line(real, "") };
    for (const QString& p : odd)
        lines << line(p, "\u2318,map_B");
    lines << line(bundle, "");
    file(ShortcutPrefs::getShortcutSettingFile().NativePath(), lines.join('\n').toUtf8());
    list.setScriptAI(app());
    EXPECT_EQ(rows(), (Rows { "real||JS", "Bundle||AS" })) << "shortcut-file view";
}

} // namespace
