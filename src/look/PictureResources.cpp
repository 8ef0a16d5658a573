/*
 * Defines every accessor declared in PictureResources.h by expanding one of two macros per file.
 * Each expansion is a function with a function-local static, built on its first call (the language
 * makes that construction happen once, even across threads) and kept until the run ends. Data
 * accessors hand out the bytes their ResourceData read on that first call. Picture accessors hand
 * out their ResourcePicture's picture, which is opened again on later calls for as long as it has
 * proved unreadable.
 */
#include "look/PictureResources.h"

#include "look/ResourceData.h"
#include "look/ResourcePicture.h"

// Each accessor keeps its own state for the whole run.
#define KELBO_DATA_RESOURCE(accessor, file)                                                                  \
    QByteArray accessor()                                                                                    \
    {                                                                                                        \
        static ResourceData resource(QStringLiteral(file));                                                  \
        return resource.bytes();                                                                             \
    }

// The state here is a ResourcePicture rather than bytes. Each call returns a copy of the kept
// QIcon, so callers share its document and its cache key. A call made after a failed open looks in
// the Resources folder again, so a file that appears later is still picked up.
#define KELBO_PICTURE_RESOURCE(accessor, file)                                                               \
    QIcon accessor()                                                                                         \
    {                                                                                                        \
        static ResourcePicture resource(QStringLiteral(file));                                               \
        return resource.picture();                                                                           \
    }

// The file name is relative to the Resources folder and is joined to it at the first read. A
// missing folder or file leaves that accessor empty for the rest of the run, because ResourceData
// marks itself loaded before it tries.
KELBO_DATA_RESOURCE(ResizeNormal, "ResizeNormal.pdf")
KELBO_DATA_RESOURCE(ResizeDark, "ResizeDark.pdf")
KELBO_DATA_RESOURCE(AdvancedNormal, "AdvancedNormal.pdf")
KELBO_DATA_RESOURCE(AdvancedNormalOver, "AdvancedNormalOver.pdf")
KELBO_DATA_RESOURCE(AdvancedNormalPush, "AdvancedNormalPush.pdf")
KELBO_DATA_RESOURCE(AdvancedDark, "AdvancedDark.pdf")
KELBO_DATA_RESOURCE(AdvancedDarkOver, "AdvancedDarkOver..pdf")
KELBO_DATA_RESOURCE(AdvancedDarkPush, "AdvancedDarkPush.pdf")
KELBO_DATA_RESOURCE(AdvancedNormal20, "AdvancedNormal20.pdf")
KELBO_DATA_RESOURCE(AdvancedNormalOver20, "AdvancedNormalOver20.pdf")
KELBO_DATA_RESOURCE(AdvancedNormalPush20, "AdvancedNormalPush20.pdf")
KELBO_DATA_RESOURCE(AdvancedDark20, "AdvancedDark20.pdf")
KELBO_DATA_RESOURCE(AdvancedDarkOver20, "AdvancedDarkOver.20.pdf")
KELBO_DATA_RESOURCE(AdvancedDarkPush20, "AdvancedDarkPush20.pdf")
KELBO_DATA_RESOURCE(Add, "Add.pdf")
KELBO_DATA_RESOURCE(AddDisabled, "AddDisabled.pdf")
KELBO_DATA_RESOURCE(AddPressed, "AddPressed.pdf")
KELBO_DATA_RESOURCE(Remove, "Remove.pdf")
KELBO_DATA_RESOURCE(RemoveDisabled, "RemoveDisabled.pdf")
KELBO_DATA_RESOURCE(RemovePressed, "RemovePressed.pdf")
KELBO_DATA_RESOURCE(DMAdd, "DMAdd.pdf")
KELBO_DATA_RESOURCE(DMAddDisabled, "DMAddDisabled.pdf")
KELBO_DATA_RESOURCE(DMAddPressed, "DMAddPressed.pdf")
KELBO_DATA_RESOURCE(DMRemove, "DMRemove.pdf")
KELBO_DATA_RESOURCE(DMRemoveDisabled, "DMRemoveDisabled.pdf")
KELBO_DATA_RESOURCE(DMRemovePressed, "DMRemovePressed.pdf")

KELBO_PICTURE_RESOURCE(ScriptFileNormal_14, "ScriptFileNormal_14.pdf")
KELBO_PICTURE_RESOURCE(ScriptFileNormal_16, "ScriptFileNormal_16.pdf")
KELBO_PICTURE_RESOURCE(ScriptFileNormal_17, "ScriptFileNormal_17.pdf")
KELBO_PICTURE_RESOURCE(ScriptFileDark_14, "ScriptFileDark_14.pdf")
KELBO_PICTURE_RESOURCE(ScriptFileDark_16, "ScriptFileDark_16.pdf")
KELBO_PICTURE_RESOURCE(ScriptFileDark_17, "ScriptFileDark_17.pdf")
KELBO_PICTURE_RESOURCE(FolderNormal_14, "FolderNormal_14.pdf")
KELBO_PICTURE_RESOURCE(FolderNormal_16, "FolderNormal_16.pdf")
KELBO_PICTURE_RESOURCE(FolderNormal_17, "FolderNormal_17.pdf")
KELBO_PICTURE_RESOURCE(FolderDark_14, "FolderDark_14.pdf")
KELBO_PICTURE_RESOURCE(FolderDark_16, "FolderDark_16.pdf")
KELBO_PICTURE_RESOURCE(FolderDark_17, "FolderDark_17.pdf")
KELBO_PICTURE_RESOURCE(CloseLight, "Close-Light.pdf")
KELBO_PICTURE_RESOURCE(CloseLightOver, "Close-Light-Over.pdf")
KELBO_PICTURE_RESOURCE(CloseDark, "Close-Dark.pdf")
KELBO_PICTURE_RESOURCE(CloseDarkOver, "Close-Dark-Over.pdf")
KELBO_PICTURE_RESOURCE(AppShortcut, "AppShortcut.pdf")
KELBO_PICTURE_RESOURCE(AppShortcut_Dark, "AppShortcut_Dark.pdf")
