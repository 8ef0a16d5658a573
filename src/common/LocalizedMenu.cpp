/*
 * Defines the menu-bar text accessors declared in LocalizedMenu.h. It lists each text once as an
 * X-macro entry and hands that list, with the key prefix, to KELBO_DEFINE_LOCALIZED_TEXTS.
 */
#include "common/LocalizedMenu.h"

#include "common/Localization.h"

namespace LocalizedMenu {

// Each X(name, default) entry pairs an accessor declared in LocalizedMenu.h with its English text.
// A new text needs both an entry here and a declaration there. kLocal's default "en" is a language
// code rather than a visible word.
#define LOCALIZEDMENU_TEXTS(X)                                                                               \
    X(kDelete, u"Delete")                                                                                    \
    X(kCut, u"Cut")                                                                                          \
    X(kFile, u"File")                                                                                        \
    X(kEdit, u"Edit")                                                                                        \
    X(kCopy, u"Copy")                                                                                        \
    X(kPaste, u"Paste")                                                                                      \
    X(kHelp, u"Help")                                                                                        \
    X(kSelectAll, u"Select All")                                                                             \
    X(kQuit, u"Quit")                                                                                        \
    X(kFileClose, u"Close")                                                                                  \
    X(kWindow, u"Window")                                                                                    \
    X(kMinimize, u"Minimize")                                                                                \
    X(kZoom, u"Zoom")                                                                                        \
    X(kBringAllToFront, u"Bring All to Front")                                                               \
    X(kLocal, u"en")                                                                                         \
    X(kUndo, u"Undo")                                                                                        \
    X(kRedo, u"Redo")

// The prefix ends in a dot, giving keys of the same "Module.name" shape as the key
// Localization::text receives in RegExFramework.
const QLatin1String kKeyPrefix("LocalizedMenu.");

// Produces, from the list above, the accessors and texts() that LocalizedMenu.h declares.
KELBO_DEFINE_LOCALIZED_TEXTS(LOCALIZEDMENU_TEXTS)

} // namespace LocalizedMenu
