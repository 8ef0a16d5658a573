#pragma once

#include <QString>
#include <optional>

// The stand-in AppleScript compiler. It knows only the forms Kelbo sends to Illustrator and parses
// their quoted literals as AppleScript does (\" \\ \n \t \r; any other escape, or an unclosed
// literal, does not compile), so that a text escaped wrongly fails or reads back differently.
// White space between tokens, blank lines and the letter case of keywords are free.
namespace StandinAppleScript {

struct Script {
    enum class Kind { Activate, DoJavaScriptFile, HasTextSelection, DoJavaScript };
    Kind kind = Kind::Activate;
    QString application; // the path in `tell application "…"`
    QString file; // DoJavaScriptFile: the file of `do javascript file "…"`
    QString javascript; // DoJavaScript: the source between the quotes
    QString propertyName; // DoJavaScript: `property NAME : "…"`, handed over `with arguments {NAME}`
    QString propertyValue; // its initial value
};

// The script, or nothing when the source does not compile.
std::optional<Script> compile(const QString& source);

} // namespace StandinAppleScript
