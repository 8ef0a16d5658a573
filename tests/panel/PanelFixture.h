/*
 * Gives panel tests a PanelScriptList over a private Illustrator layout in a temporary folder.
 * SetUp resets the static preferences, removes the shortcut settings file, and replaces the script
 * runners with lambdas that only append "JS", "AS" or "JXA" plus the path to ran. Helpers build
 * scripts, folders and packages under the Scripts folder, write shortcut lines in the stored
 * format, and read the list back as text rows for comparison. installFakePlatform must run before
 * workspace() and finder() are called, since both cast the installed platform objects.
 */
#pragma once

#include "common/AliasConvert.h"
#include "illustrator/ShortcutPrefs.h"
#include "panel/PanelScriptList.h"
#include "prefs/Preferences.h"
#include "support/FakeFinderInfo.h"
#include "support/FakePlatform.h"
#include "support/FakeWorkspace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Makes gtest print QString values quoted in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// A private Illustrator installation on disk: the bundle and its Presets.localized beside it.
class PanelFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kelbotest::installFakePlatform();
        Preferences::SetDefault(Preferences::MainScreen {});
        Preferences::pArrExpandIArias.clear();
        Preferences::pDisplayMode = 1;
        Preferences::pIsHierarchical = true;
        Preferences::pShowNameExt = false;
        Preferences::pShowHotkey = true;
        Preferences::pPanelFontSize = 0;
        Preferences::pIsSingleClick = false;
        Preferences::pPanelListIndex = -1;
        Preferences::pPanelScrollPosition = 0;
        ShortcutPrefs::pArrRegist.clear();
        ShortcutPrefs::pScriptDic.reset();
        // Keeps a shortcut file written by an earlier test from feeding this one's list.
        QFile::remove(ShortcutPrefs::getShortcutSettingFile().NativePath());
        list.runners.doJavascript = [this](const FolderItem& f) { ran << "JS " + f.NativePath(); };
        list.runners.doAppleScript = [this](const FolderItem& f) { ran << "AS " + f.NativePath(); };
        list.runners.doJXA = [this](const FolderItem& f) { ran << "JXA " + f.NativePath(); };
        // Decides by name alone: "x.jxa.scpt" is JXA, any other name AS, and the file is never
        // read.
        list.runners.getKindAS = [](const FolderItem& f) {
            return f.Name().endsWith(".jxa.scpt") ? QStringLiteral("JXA") : QStringLiteral("AS");
        };
        // Only the bundle folder is made. No Info.plist is written.
        QDir().mkpath(app().NativePath());
    }

    QString path(const QString& rel) const { return m_dir.filePath(rel); }
    FolderItem app() const { return FolderItem(path("Adobe Illustrator 2025/Adobe Illustrator 2025.app")); }
    QString scripts(const QString& rel = QString()) const
    {
        const QString base = path("Adobe Illustrator 2025/Presets.localized/en_US/Scripts");
        return rel.isEmpty() ? base : base + "/" + rel;
    }
    // Creates parent folders first and returns the path, so calls can nest, as in line(file(...),
    // ...).
    QString file(const QString& p, const QByteArray& content = "//") const
    {
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return p;
    }
    QString folder(const QString& p) const
    {
        QDir().mkpath(p);
        return p;
    }
    // A script bundle or applet whose compiled main script starts with the AppleScript magic.
    QString package(const QString& p) const
    {
        file(p + "/Contents/Resources/Scripts/main.scpt", "FasdUAS");
        // Registered in the workspace's packages so the bundle counts as one item rather than a
        // folder.
        workspace().packages.insert(p);
        return p;
    }
    static kelbotest::FakeWorkspace& workspace()
    {
        return static_cast<kelbotest::FakeWorkspace&>(Platform::workspace());
    }
    static kelbotest::FakeFinderInfo& finder()
    {
        return static_cast<kelbotest::FakeFinderInfo&>(Platform::finderInfo());
    }

    // The rows as "  name|shortcut|kind", two spaces per level.
    QStringList rows() const
    {
        QStringList out;
        for (int i = 0; i < list.Listbox1.RowCount(); ++i) {
            const PanelRow& r = list.Listbox1.row(i);
            // A top-level script "real" with no shortcut and kind JS reads "real||JS", and one
            // level deeper it gains two leading spaces.
            out << QString(r.depth * 2, ' ') + r.text[0] + "|" + r.text[1] + "|" + r.kind();
        }
        return out;
    }
    int rowNamed(const QString& name) const
    {
        for (int i = 0; i < list.Listbox1.RowCount(); ++i)
            if (list.Listbox1.row(i).text[0] == name)
                return i;
        // -1 when no row has that name.
        return -1;
    }
    static QString line(const QString& path, const QString& hotkey, const QString& active = "1")
    {
        const QByteArray alias = AliasConvert::toAliasString(FolderItem(path));
        // The alias and the hotkey's UTF-8 are each Base64-encoded and joined by "::", with the
        // fixed "1" and "2" fields around active.
        return QString::fromLatin1(alias.toBase64()) + "::" + QString::fromLatin1(hotkey.toUtf8().toBase64())
            + "::1::" + active + "::2";
    }

    // Declared before list, so the list is destroyed before the folder it reads from.
    QTemporaryDir m_dir;
    PanelScriptList list;
    QStringList ran;
};
