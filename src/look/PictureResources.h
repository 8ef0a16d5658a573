#pragma once

#include <QByteArray>
#include <QIcon>

// The PDF files of the Resources folder, one accessor each, named after its file.

// Data accessors: the file's bytes, read once per run (see ResourceData); empty when it could not be read.
QByteArray ResizeNormal(); // "ResizeNormal.pdf"
QByteArray ResizeDark(); // "ResizeDark.pdf"
QByteArray AdvancedNormal(); // "AdvancedNormal.pdf"
QByteArray AdvancedNormalOver(); // "AdvancedNormalOver.pdf"
QByteArray AdvancedNormalPush(); // "AdvancedNormalPush.pdf"
QByteArray AdvancedDark(); // "AdvancedDark.pdf"
QByteArray AdvancedDarkOver(); // "AdvancedDarkOver..pdf"
QByteArray AdvancedDarkPush(); // "AdvancedDarkPush.pdf"
QByteArray AdvancedNormal20(); // "AdvancedNormal20.pdf"
QByteArray AdvancedNormalOver20(); // "AdvancedNormalOver20.pdf"
QByteArray AdvancedNormalPush20(); // "AdvancedNormalPush20.pdf"
QByteArray AdvancedDark20(); // "AdvancedDark20.pdf"
QByteArray AdvancedDarkOver20(); // "AdvancedDarkOver.20.pdf"
QByteArray AdvancedDarkPush20(); // "AdvancedDarkPush20.pdf"
QByteArray Add(); // "Add.pdf"
QByteArray AddDisabled(); // "AddDisabled.pdf"
QByteArray AddPressed(); // "AddPressed.pdf"
QByteArray Remove(); // "Remove.pdf"
QByteArray RemoveDisabled(); // "RemoveDisabled.pdf"
QByteArray RemovePressed(); // "RemovePressed.pdf"
QByteArray DMAdd(); // "DMAdd.pdf"
QByteArray DMAddDisabled(); // "DMAddDisabled.pdf"
QByteArray DMAddPressed(); // "DMAddPressed.pdf"
QByteArray DMRemove(); // "DMRemove.pdf"
QByteArray DMRemoveDisabled(); // "DMRemoveDisabled.pdf"
QByteArray DMRemovePressed(); // "DMRemovePressed.pdf"

// Picture accessors: the file opened as a picture and kept once it opened (see ResourcePicture); a null
// QIcon while it cannot be opened.
QIcon ScriptFileNormal_14(); // "ScriptFileNormal_14.pdf"
QIcon ScriptFileNormal_16(); // "ScriptFileNormal_16.pdf"
QIcon ScriptFileNormal_17(); // "ScriptFileNormal_17.pdf"
QIcon ScriptFileDark_14(); // "ScriptFileDark_14.pdf"
QIcon ScriptFileDark_16(); // "ScriptFileDark_16.pdf"
QIcon ScriptFileDark_17(); // "ScriptFileDark_17.pdf"
QIcon FolderNormal_14(); // "FolderNormal_14.pdf"
QIcon FolderNormal_16(); // "FolderNormal_16.pdf"
QIcon FolderNormal_17(); // "FolderNormal_17.pdf"
QIcon FolderDark_14(); // "FolderDark_14.pdf"
QIcon FolderDark_16(); // "FolderDark_16.pdf"
QIcon FolderDark_17(); // "FolderDark_17.pdf"
QIcon CloseLight(); // "Close-Light.pdf"
QIcon CloseLightOver(); // "Close-Light-Over.pdf"
QIcon CloseDark(); // "Close-Dark.pdf"
QIcon CloseDarkOver(); // "Close-Dark-Over.pdf"
QIcon AppShortcut(); // "AppShortcut.pdf"
QIcon AppShortcut_Dark(); // "AppShortcut_Dark.pdf"
