/*
 * A base fixture that gives each preference test fake platform ports and a fresh temporary folder
 * standing in for Application Support, with the settings file two folders down in Kelbo.pref. It
 * also gives helpers that write and read that file as raw bytes. It puts the Preferences variables
 * at their starting values with no store, and drops the store again after each test.
 */
#pragma once

#include "platform/Platform.h"
#include "prefs/Preferences.h"
#include "support/FakeDesktop.h"
#include "support/FakeKeyboardInput.h"
#include "support/FakePlatform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kelbotest {

// Fake ports, a private Application Support folder and the settings variables at their initial
// values, as when the program starts.
class PrefsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // If the temporary folder could not be made, the settings would have nowhere private to
        // go, so the test stops here.
        ASSERT_TRUE(supportDir.isValid());
        // The fakes are installed before desktop() casts the platform's desktop to FakeDesktop.
        installFakePlatform();
        // Pointing the support path at the temporary folder keeps each test's files apart and
        // removes them along with the folder.
        desktop().support = supportDir.path();
        resetVariables();
    }

    // Dropping the shared store keeps a later test from seeing this one's document.
    void TearDown() override { Preferences::Prefs.reset(); }

    static FakeDesktop& desktop() { return static_cast<FakeDesktop&>(Platform::desktop()); }
    static FakeKeyboardInput& keyboard()
    {
        return static_cast<FakeKeyboardInput&>(Platform::keyboardInput());
    }

    QString kelboFolder() const { return supportDir.filePath("Velmora/Kelbo"); }
    QString prefsFile() const { return kelboFolder() + "/Kelbo.pref"; }

    void writePrefsFile(const QByteArray& bytes) const
    {
        // The folder chain is created first, because a test may write the file before any Load has
        // made it.
        ASSERT_TRUE(QDir().mkpath(kelboFolder()));
        QFile f(prefsFile());
        // Truncate replaces any earlier content, so writing an empty byte array leaves an empty
        // file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    QByteArray readPrefsFile() const
    {
        QFile f(prefsFile());
        // A missing or unreadable file reads as empty bytes, the same as an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static void resetVariables()
    {
        using namespace Preferences;
        // These are zeros and false rather than the defaults SetDefault gives, so tests can tell
        // loaded, defaulted and untouched values apart.
        pIsHierarchical = pShowIcon = pShowNameExt = pShowHotkey = false;
        pDisplayMode = pPanelFontSize = 0;
        pIsSingleClick = pIsSetFinderLabelColor = false;
        pRegisteredFolderAliasString.clear();
        pPanelTop = pPanelLeft = pPanelWidth = pPanelHeight = 0;
        pIsMinimize = pIsHidePanel = false;
        pArrExpandIArias.clear();
        pPanelListIndex = -1;
        pPanelScrollPosition = 0;
        pShortcatWinTop = pShortcatWinLeft = pShortcatWinWidth = pShortcatWinHeight = 0;
        pPrefsWinTop = pPrefsWinLeft = 0;
        pPrefsVer = 0;
        // Without a store, the next Raed loads from disk again.
        Prefs.reset();
    }

    QTemporaryDir supportDir;
};

} // namespace kelbotest
