/*
 * Sets up each link test with fresh fakes, four recording ports and a private temporary folder,
 * and resets the module state that survives between tests. SetUp installs the fake platform, hands
 * each recorder to Platform::install and keeps raw pointers so tests can set answers and read
 * recordings. It then clears hotkeys, shortcut registrations, the script dictionary, the running
 * flag and the app path. Tests use path, writeFile and runIllustrator to put files and a running
 * app bundle inside the folder.
 */
#pragma once

#include "LinkRecorders.h"
#include "app/App.h"
#include "illustrator/HotkeyNEW.h"
#include "illustrator/ShortcutPrefs.h"
#include "illustrator/forIllustrator.h"
#include "support/FakePlatform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace linktest {

// Fresh fakes, the recorders above in place of four ports, a private folder and empty module state.
class LinkFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kelbotest::installFakePlatform();
        // Raw pointers are taken before the unique_ptrs are moved into Platform::install, because
        // after the move the unique_ptrs are empty.
        auto ws = std::make_unique<RecordingWorkspace>();
        auto sh = std::make_unique<RecordingScriptHost>();
        auto hk = std::make_unique<RecordingHotkeys>();
        auto kb = std::make_unique<RecordingKeyboard>();
        workspace = ws.get();
        scripts = sh.get();
        hotkeys = hk.get();
        keyboard = kb.get();
        // The script host reads the link's running flag through this pointer at each run, so each
        // recording shows whether the flag was set while that script ran.
        scripts->runningFlag = &forIllustrator::IsScriptRunning;
        Platform::install(std::move(ws));
        Platform::install(std::move(sh));
        Platform::install(std::move(hk));
        Platform::install(std::move(kb));
        // A fatal assertion here ends SetUp, and GoogleTest then skips the test body; the state
        // resets below do not run in that case.
        ASSERT_TRUE(dir.isValid());
        // These are statics shared by every test, so leftovers from an earlier test are cleared
        // before this one starts.
        HotkeyNEW::deactivate();
        ShortcutPrefs::pArrRegist.clear();
        ShortcutPrefs::pScriptDic.reset();
        forIllustrator::IsScriptRunning = false;
        App::instance().curentAppNativePath.clear();
    }

    void TearDown() override
    {
        // Hotkeys and the script dictionary are dropped again so none of them outlive this test.
        HotkeyNEW::deactivate();
        ShortcutPrefs::pScriptDic.reset();
    }

    QString path(const QString& relative) const { return QDir(dir.path()).filePath(relative); }

    // Writes a file (and its folders); answers its path.
    QString writeFile(const QString& relative, const QByteArray& bytes)
    {
        const QString p = path(relative);
        // The parent folders are made first so nested paths such as "Scripts/Tool.scptd/..." can
        // be written. A failed open is only an EXPECT, so the path is still returned.
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return p;
    }

    // A running copy of Illustrator with a bundle folder on disk.
    RunningApp runIllustrator(const QString& bundleId, const QString& bundleName)
    {
        const QString bundle = path(bundleName);
        // The bundle folder must exist on disk; the workspace recorder places the executable path
        // under this Contents/MacOS folder.
        QDir().mkpath(bundle + QStringLiteral("/Contents/MacOS"));
        return workspace->addApp(bundleId, bundle);
    }

    QTemporaryDir dir;
    RecordingWorkspace* workspace = nullptr;
    RecordingScriptHost* scripts = nullptr;
    RecordingHotkeys* hotkeys = nullptr;
    RecordingKeyboard* keyboard = nullptr;
};

} // namespace linktest
