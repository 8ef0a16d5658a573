#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Localized texts of the menu bar and its standard items; kLocal is the interface language code
// ("ja" for Japanese, compared ignoring case).
// Each text takes a language code; empty means the interface language.
namespace LocalizedMenu {

QString kDelete(const QString& language = QString());
QString kCut(const QString& language = QString());
QString kFile(const QString& language = QString());
QString kEdit(const QString& language = QString());
QString kCopy(const QString& language = QString());
QString kPaste(const QString& language = QString());
QString kHelp(const QString& language = QString());
QString kSelectAll(const QString& language = QString());
QString kQuit(const QString& language = QString());
QString kFileClose(const QString& language = QString());
QString kWindow(const QString& language = QString());
QString kMinimize(const QString& language = QString());
QString kZoom(const QString& language = QString());
QString kBringAllToFront(const QString& language = QString());
QString kLocal(const QString& language = QString());
QString kUndo(const QString& language = QString());
QString kRedo(const QString& language = QString());

// Every text of the module as (key, English default), in the module's order.
QList<QPair<QString, QString>> texts();

} // namespace LocalizedMenu
