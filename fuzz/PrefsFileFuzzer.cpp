// "Kelbo.pref" holding any bytes: start-up reads it without crashing and without touching the file, the next
// save keeps a file it could not read as the backup, and what that save writes (or the file it leaves when
// the settings would be too large to read back) reads back as the same settings.
#include "FuzzPorts.h"
#include "platform/Platform.h"
#include "prefs/Preferences.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <cstdlib>
#include <tuple>

namespace {

namespace P = Preferences;

QString g_prefsFile;

void resetVariables()
{
    P::pIsHierarchical = P::pShowIcon = P::pShowNameExt = P::pShowHotkey = false;
    P::pDisplayMode = P::pPanelFontSize = 0;
    P::pIsSingleClick = P::pIsSetFinderLabelColor = false;
    P::pRegisteredFolderAliasString.clear();
    P::pPanelTop = P::pPanelLeft = P::pPanelWidth = P::pPanelHeight = 0;
    P::pIsMinimize = P::pIsHidePanel = false;
    P::pArrExpandIArias.clear();
    P::pShortcatWinTop = P::pShortcatWinLeft = P::pShortcatWinWidth = P::pShortcatWinHeight = 0;
    P::pPrefsWinTop = P::pPrefsWinLeft = 0;
    P::pPrefsVer = 0;
}

// Every variable the file carries but the version, which every save sets to 10.
auto storedVariables()
{
    return std::make_tuple(P::pIsHierarchical, P::pShowIcon, P::pShowNameExt, P::pShowHotkey, P::pDisplayMode,
                           P::pPanelFontSize, P::pIsSingleClick, P::pIsSetFinderLabelColor,
                           P::pRegisteredFolderAliasString, P::pPanelTop, P::pPanelLeft, P::pPanelWidth,
                           P::pPanelHeight, P::pIsMinimize, P::pIsHidePanel, P::pArrExpandIArias,
                           P::pShortcatWinTop, P::pShortcatWinLeft, P::pShortcatWinWidth,
                           P::pShortcatWinHeight, P::pPrefsWinTop, P::pPrefsWinLeft);
}

QByteArray readFile()
{
    QFile f(g_prefsFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_prefs_file: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The save that keeps an unreadable file says so on standard error at every such input.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const QString support = fuzzports::scratchFolder("prefs");
    Platform::install(std::make_unique<fuzzports::Desktop>(support));
    Platform::install(std::make_unique<fuzzports::KeyboardInput>());
    QDir().mkpath(support + "/Velmora/Kelbo");
    g_prefsFile = support + "/Velmora/Kelbo/Kelbo.pref";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile f(g_prefsFile);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            fail("cannot write the input file");
    }

    QFile::remove(g_prefsFile + ".bak");
    QFile::remove(g_prefsFile + ".unreadable");
    resetVariables();
    P::Raed();
    if (!P::Prefs)
        fail("no settings store after start-up");
    if (readFile() != bytes)
        fail("reading the settings changed the file");
    const auto first = storedVariables();
    const QByteArray trimmed = bytes.trimmed();
    const bool readable = trimmed.isEmpty() || QJsonDocument::fromJson(trimmed).isObject();

    P::Save();
    // A file that could not be read is kept whole beside the new one, apart from any backup; one that was
    // read is simply replaced.
    QFile kept(g_prefsFile + ".unreadable");
    if (readable == kept.exists())
        fail(readable ? "a readable file was kept as unreadable" : "an unreadable file was not kept");
    if (!readable && (!kept.open(QIODevice::ReadOnly) || kept.readAll() != bytes))
        fail("the kept copy is not the file that could not be read");
    if (QFile::exists(g_prefsFile + ".bak"))
        fail("a save made a backup");
    const QJsonDocument saved = QJsonDocument::fromJson(readFile());
    // Only settings too large to be read back are not saved: the file read stays as it was.
    if ((!saved.isObject() || saved.object().value("Prefs Ver").toInteger() != 10)
        && (!readable || readFile() != bytes || P::Prefs->Save()))
        fail("the saved file is not a settings object of version 10");

    resetVariables();
    P::Raed();
    if (storedVariables() != first)
        fail("the saved settings read back differently");
    P::Prefs.reset();
    return 0;
}
