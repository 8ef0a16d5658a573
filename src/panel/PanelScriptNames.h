#pragma once

#include <QString>

// How the panel tells a script by its name, and the name it shows for it.
namespace PanelScriptNames {

// The text after the last "." of a name; the whole name when it has none.
QString extensionOf(const QString& name);
// "js", "jsx", "jsxbin", in any letter case.
bool isJavaScriptExtension(const QString& ext);
// "scpt", "scptd", "applescript", "app", in any letter case.
bool isAppleScriptExtension(const QString& ext);
// The name, without its last extension unless extensions are shown.
QString shownName(const QString& name);

} // namespace PanelScriptNames
