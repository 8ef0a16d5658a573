// The panel's listing against a Scripts folder that misbehaves: unreadable folders, link loops, scripts and
// folders that vanish between the listing and the click. The list shows what it can read, runs nothing that
// is gone and never crashes.
#include "panel/PanelFixture.h"

#include <QFile>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using Rows = QStringList;

// Root reads any folder whatever its permission bits: for a while, this thread reads as an ordinary user
// does (the capabilities stay permitted, so they come back).
class WithoutReadOverride
{
public:
    WithoutReadOverride()
    {
        m_ok = ::syscall(SYS_capget, &m_header, m_saved) == 0;
        if (!m_ok)
            return;
        __user_cap_data_struct lowered[2] = { m_saved[0], m_saved[1] };
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_ok = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutReadOverride()
    {
        if (m_ok)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    bool ok() const { return m_ok; }

private:
    __user_cap_header_struct m_header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct m_saved[2] {};
    bool m_ok = false;
};

bool unreadable(const QString& folder)
{
    return QFile::setPermissions(folder, QFileDevice::Permissions());
}

class PanelListingFault : public PanelFixture
{
protected:
    void TearDown() override
    {
        // The temporary folder must stay removable.
        for (const QString& f : locked)
            QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QStringList locked;
};

TEST_F(PanelListingFault, AnUnreadableFolderListsNothingAndTheRestStays)
{
    file(scripts("a.jsx"));
    file(scripts("Locked/inside.jsx"));
    file(scripts("z.jsx"));
    ASSERT_TRUE(unreadable(scripts("Locked")));
    locked << scripts("Locked");
    WithoutReadOverride guard;
    ASSERT_TRUE(guard.ok());

    list.setScriptAI(app());
    ASSERT_EQ(rows(), (Rows { "a||JS", "Locked||fold", "z||JS" }));
    // Opening it adds nothing and leaves the other rows as they were.
    list.Listbox1.setListIndex(rowNamed("Locked"));
    list.ExecuteScriptFile();
    EXPECT_EQ(rows(), (Rows { "a||JS", "Locked||fold", "z||JS" }));
    // The flat list's pop-up menu of it is empty.
    EXPECT_TRUE(list.popupRowMenu(FolderItem(scripts("Locked")))->children.empty());

    // The Scripts folder itself unreadable: an empty list, not a crash nor a stale one.
    ASSERT_TRUE(unreadable(scripts()));
    locked << scripts();
    list.setScriptAI(app());
    EXPECT_EQ(rows(), Rows {});
}

TEST_F(PanelListingFault, LinkLoopsAreLeftOutOfTheListAndTheMenus)
{
    file(scripts("a.jsx"));
    folder(scripts("Sub"));
    file(scripts("Sub/b.jsx"));
    QFile::link(scripts("loop2.jsx"), scripts("loop1.jsx"));
    QFile::link(scripts("loop1.jsx"), scripts("loop2.jsx"));
    QFile::link(scripts("self.jsx"), scripts("self.jsx"));
    QFile::link(scripts(), scripts("Sub/Up")); // a folder that holds its own ancestor
    Preferences::pArrExpandIArias.append(AliasConvert::toAliasString(FolderItem(scripts("Sub"))));

    list.setScriptAI(app());
    EXPECT_EQ(rows(), (Rows { "a||JS", "Sub||fold", "  b||JS" }));

    const auto menu = list.popupRowMenu(FolderItem(scripts()));
    QStringList names;
    for (const auto& entry : menu->children)
        names << entry->text;
    EXPECT_FALSE(names.contains("loop1"));
    EXPECT_FALSE(names.contains("self"));
}

TEST_F(PanelListingFault, WhatVanishesBetweenListingAndClickRunsNothing)
{
    const QString js = file(scripts("gone.jsx"));
    const QString as = file(scripts("gone.scpt"), "FasdUAS");
    file(scripts("Gone Folder/x.jsx"));
    list.setScriptAI(app());
    const Rows before = rows();

    QFile::remove(js);
    QFile::remove(as);
    QDir(scripts("Gone Folder")).removeRecursively();

    for (const char* name : { "gone", "Gone Folder" }) {
        for (int i = 0; i < list.Listbox1.RowCount(); ++i) {
            if (list.Listbox1.row(i).text[0] != name)
                continue;
            list.Listbox1.setListIndex(i);
            list.ExecuteScriptFile();
        }
    }
    Preferences::pIsHierarchical = false;
    list.Listbox1.setHierarchical(false);
    list.Listbox1.setListIndex(rowNamed("Gone Folder"));
    list.ExecuteScriptFile();

    EXPECT_EQ(ran, QStringList {});
    EXPECT_EQ(rows(), before) << "a vanished folder does not open";
}

} // namespace
