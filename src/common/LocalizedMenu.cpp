#include "common/LocalizedMenu.h"

#include "common/Localization.h"

namespace LocalizedMenu {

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

#define DEFINE_TEXT(name, english)                                                                           \
    QString name(const QString& language)                                                                    \
    {                                                                                                        \
        return Localization::text(QStringLiteral("LocalizedMenu." #name), QString::fromUtf16(english),       \
                                  language);                                                                 \
    }
LOCALIZEDMENU_TEXTS(DEFINE_TEXT)
#undef DEFINE_TEXT

QList<QPair<QString, QString>> texts()
{
#define TEXT_ENTRY(name, english) { QStringLiteral("LocalizedMenu." #name), QString::fromUtf16(english) },
    return { LOCALIZEDMENU_TEXTS(TEXT_ENTRY) };
#undef TEXT_ENTRY
}

} // namespace LocalizedMenu
