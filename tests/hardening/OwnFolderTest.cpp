// A folder opened for saving is the folder written into: replaced by a link to a third user's folder once
// it was checked, it still gets every change, and the link's target gets none.
#include "platform/OwnFolder.h"

#include "TreeSnapshot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using hardeningtest::snapshot;

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(OwnFolder, AFolderSwappedForALinkAfterItWasOpenedStillGetsTheChanges)
{
    // Each folder on the way, moved aside and a link to the third user's folder put in its place.
    for (const QString swapped : { "", "/Velmora", "/Velmora/Kelbo" }) {
        SCOPED_TRACE(swapped.isEmpty() ? "the Application Support folder" : swapped.toStdString());
        QTemporaryDir home;
        QTemporaryDir theirs;
        const QString support = home.filePath("share");
        ASSERT_TRUE(QDir().mkpath(support + "/Velmora/Kelbo"));
        QFile old(support + "/Velmora/Kelbo/Kelbo.pref");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        ASSERT_TRUE(QDir().mkpath(theirs.filePath("Velmora/Kelbo")));
        QFile their(theirs.filePath("Velmora/Kelbo/Kelbo.pref"));
        ASSERT_TRUE(their.open(QIODevice::WriteOnly) && their.write("theirs") == 6);
        their.close();

        const OwnFolder folder = OwnFolder::open(support, { "Velmora", "Kelbo" });
        ASSERT_TRUE(folder.isValid());
        const QString moved = home.filePath("moved");
        ASSERT_TRUE(QDir().rename(support + swapped, moved));
        ASSERT_TRUE(QFile::link(theirs.path() + swapped, support + swapped));
        const std::string before = snapshot(theirs.path());

        EXPECT_TRUE(folder.hasOwnFile("Kelbo.pref"));
        EXPECT_EQ(folder.read("Kelbo.pref"), QByteArray("old"));
        EXPECT_TRUE(folder.rename("Kelbo.pref", "Kelbo.pref.bak"));
        EXPECT_TRUE(folder.replace("Kelbo.pref", "new"));
        EXPECT_TRUE(folder.replace("Shortcut.setting", "made"));
        EXPECT_TRUE(folder.remove("Shortcut.setting"));

        const QString real = moved + QString("/Velmora/Kelbo").mid(swapped.size());
        EXPECT_EQ(contents(real + "/Kelbo.pref"), "new");
        EXPECT_EQ(contents(real + "/Kelbo.pref.bak"), "old");
        EXPECT_EQ(QDir(real).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({ "Kelbo.pref", "Kelbo.pref.bak" }));
        EXPECT_EQ(snapshot(theirs.path()), before);
    }
}

} // namespace
