/*
 * Opens the shortcut window through PanelWindow::openShortcutWindow and checks which script rows
 * it held and which row was selected, both when registering a script and when pointing at one. The
 * window is modal, so open() queues a zero-delay timer that runs inside the window's loop; the
 * timer records the rows and closes the window, and only then does openShortcutWindow return.
 * Message boxes are routed into a list, and the settings file is read back as raw bytes to show
 * whether anything was written.
 */
#include "PanelFixture.h"
#include "common/MsgBox.h"
#include "illustrator/myScriptFile.h"
#include "panel/PanelWindow.h"
#include "platform/linux/LinuxKeyboardInput.h"
#include "shortcuts/ShortcutContainer.h"
#include "shortcuts/ShortcutList.h"
#include "shortcuts/ShortcutWindow.h"
#include "shortcuts/myListBox.h"

#include <QTimer>

namespace {

// What the modal shortcut window held while it was open: its script rows' files and the selected row.
struct Seen {
    QStringList files;
    // The value stays -2 only if the timer never ran, which keeps it apart from -1, the value for
    // no selected row.
    int selected = -2;
};

} // namespace

class PanelShortcutWindowTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        Platform::install(std::make_unique<LinuxKeyboardInput>());
        setMsgBoxPresenter([this](const QString& text) { messages << text; });
    }
    void TearDown() override { setMsgBoxPresenter({}); }

    // Opens the window through the panel and closes it from inside its modal loop.
    Seen open(const FolderItem& file, bool addRow)
    {
        Seen seen;
        // Queued before the call below, this runs once the window's modal loop is turning.
        QTimer::singleShot(0, [&seen] {
            ShortcutWindow* window = ShortcutWindow::instance();
            const ShortcutList& rows = window->ShortcutContainer1()->Listbox1()->list();
            for (int i = 0; i < rows.RowCount(); ++i)
                seen.files << (rows.row(i).entry ? rows.row(i).entry->FolderItem().NativePath() : QString());
            seen.selected = rows.ListIndex();
            window->close();
        });
        PanelWindow::openShortcutWindow(file, addRow);
        return seen;
    }
    QByteArray setting() const
    {
        QFile f(ShortcutPrefs::getShortcutSettingFile().NativePath());
        // A missing or unreadable file reads as empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QStringList messages;
};

TEST_F(PanelShortcutWindowTest, RegisteringAddsOneSelectedRowAndWritesNothing)
{
    const QString a = file(scripts("a.jsx"));
    const QString b = file(scripts("b.jsx"));
    const QByteArray lines
        = (ShortcutPrefs::defaultLines() << line(b, "\u2325\u2318,map_F5")).join('\n').toUtf8();
    file(ShortcutPrefs::getShortcutSettingFile().NativePath(), lines);

    // With addRow true, a, which has no line in the file, gets a new row after b's row, and that
    // new row is selected.
    const Seen seen = open(FolderItem(a), true);

    EXPECT_EQ(seen.files, (QStringList { b, a }));
    EXPECT_EQ(seen.selected, 1);
    // The file's bytes are unchanged, so registering adds the row only in the window.
    EXPECT_EQ(setting(), lines);
}

TEST_F(PanelShortcutWindowTest, TheShortcutItemSelectsTheFilesRowOrNone)
{
    const QString a = file(scripts("a.jsx"));
    const QString b = file(scripts("b.jsx"));
    file(ShortcutPrefs::getShortcutSettingFile().NativePath(),
         (ShortcutPrefs::defaultLines() << line(a, "\u2318,map_A") << line(b, "\u2318,map_B"))
             .join('\n')
             .toUtf8());

    // b is the second row. An empty item and c.jsx, which has no row and was never created, both
    // leave no row selected.
    const QList<std::pair<FolderItem, int>> cases = {
        { FolderItem(b), 1 },
        { FolderItem(), -1 },
        { FolderItem(scripts("c.jsx")), -1 },
    };
    for (const auto& [file, selected] : cases) {
        const Seen seen = open(file, false);
        // With addRow false, the rows are exactly those from the file, whatever item is passed.
        EXPECT_EQ(seen.files, (QStringList { a, b })) << file.NativePath().toStdString();
        EXPECT_EQ(seen.selected, selected) << file.NativePath().toStdString();
    }
}
