/*
 * Provides a test fixture that gives each shortcut test fake platform ports, the real Linux
 * key-code mapping and its own Application Support folder, and resets the static shortcut tables
 * and window settings to their start-up values. It also offers helpers to write and read
 * Shortcut.setting, to create script files, and to build one script line of that file.
 */
#pragma once

#include "app/App.h"
#include "illustrator/ShortcutPrefs.h"
#include "platform/Platform.h"
#include "platform/linux/LinuxKeyboardInput.h"
#include "prefs/Preferences.h"
#include "support/FakeAliasRecords.h"
#include "support/FakeAppearance.h"
#include "support/FakeDesktop.h"
#include "support/FakeHotkeys.h"
#include "support/FakePlatform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kelbotest {

// Fake ports (but the real key-code mapping of the Linux keyboard), an Application Support folder of its
// own, and the shortcut tables and window flags as at start-up.
class ShortcutFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installFakePlatform();
        // The real keyboard port is installed after the fake ports, so it replaces the fake
        // keyboard while the other fakes stay.
        Platform::install(std::make_unique<LinuxKeyboardInput>());
        ASSERT_TRUE(support.isValid());
        // Pointing the fake desktop at the temporary folder sends every setting read and write to
        // a folder private to the test.
        desktop().support = support.path();
        // These statics outlive a single test, so clearing them stops one test's rows, window
        // state or app path from leaking into the next.
        ShortcutPrefs::pArrRegist.clear();
        ShortcutPrefs::pScriptDic.reset();
        App::instance().IsShowShortcutWindow = false;
        App::instance().curentAppNativePath.clear();
        Preferences::pShortcatWinTop = Preferences::pShortcatWinLeft = 0;
        Preferences::pShortcatWinWidth = Preferences::pShortcatWinHeight = 0;
    }

    static FakeDesktop& desktop() { return static_cast<FakeDesktop&>(Platform::desktop()); }
    static FakeAliasRecords& aliases() { return static_cast<FakeAliasRecords&>(Platform::aliasRecords()); }
    static FakeHotkeys& hotkeys() { return static_cast<FakeHotkeys&>(Platform::hotkeys()); }
    static FakeAppearance& appearance() { return static_cast<FakeAppearance&>(Platform::appearance()); }

    QString settingPath() const { return support.path() + QStringLiteral("/Velmora/Kelbo/Shortcut.setting"); }

    void writeSetting(const QByteArray& bytes) const
    {
        QDir().mkpath(support.path() + QStringLiteral("/Velmora/Kelbo"));
        QFile f(settingPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readSetting() const
    {
        QFile f(settingPath());
        // A readable marker stands in for a missing file, so a comparison reports it instead of an
        // empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // A script file on disk.
    QString makeScript(const QString& name, const QByteArray& content = "alert('hi');\n") const
    {
        const QString path = scriptDir.path() + QLatin1Char('/') + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }
    // The line of "Shortcut.setting" for a script row.
    static QByteArray scriptLine(const QString& path, const QString& hotkey, bool check, bool active)
    {
        // For example, scriptLine("/s/a.jsx", h, true, false) gives base64("alias:/s/a.jsx") +
        // "::" + base64(h) + "::1::0::2". The path gets its "alias:" prefix before encoding, and
        // the last field is always 2.
        return QByteArray("alias:" + path.toUtf8()).toBase64() + "::" + hotkey.toUtf8().toBase64()
            + "::" + (check ? "1" : "0") + "::" + (active ? "1" : "0") + "::2";
    }

    QTemporaryDir support;
    QTemporaryDir scriptDir;
};

// The hotkey strings used in the tests.
inline const QString kOptV = QStringLiteral("\u2325,map_V");
inline const QString kOptCmdF11 = QStringLiteral("\u2325\u2318,map_F11");
// Two lines in the same five-field layout as scriptLine, each with an empty first field.
inline const QByteArray kDefaultFile = "::4oylLG1hcF9W::1::1::0\n::4oyl4oyYLG1hcF9GMTE=::1::1::1";

} // namespace kelbotest
