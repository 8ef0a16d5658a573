/*
 * Holds the AppleScript texts that drive Illustrator and fills their placeholders with escaped
 * values. Each template wraps its command in try … end try, so an error inside it is swallowed
 * there. fillTemplate first locates every placeholder and sorts the hits by position. It then
 * copies the template piece by piece, putting the escaped values between the pieces.
 */
#include "illustrator/AppleScriptTemplates.h"

#include <algorithm>

namespace forIllustrator {

const QString kActivateTemplate = QStringLiteral("tell application \"XXX\"\n"
                                                 "\ttry\n"
                                                 "\t\tactivate\n"
                                                 "\tend try\n"
                                                 "end tell");

const QString kJavaScriptTemplate = QStringLiteral("tell application \"XXX\"\n"
                                                   "\ttry\n"
                                                   "\t\tdo javascript file \"myFile\"\n"
                                                   "\tend try\n"
                                                   "end tell");

// Returns true only when a document is open and its selection exists and is of class text. It
// returns false when there is no document, no selection or a non-text selection.
const QString kSelectionTestTemplate
    = QStringLiteral("tell application \"XXX\"\n"
                     "\ttry\n"
                     "\t\tif (exists document 1) then\n"
                     "\t\t\tif (not (exists selection)) or class of selection is not text then\n"
                     "\t\t\t\treturn false\n"
                     "\t\t\telse\n"
                     "\t\t\t\treturn true\n"
                     "\t\t\tend if\n"
                     "\t\telse\n"
                     "\t\t\treturn false\n"
                     "\t\tend if\n"
                     "\tend try\n"
                     "end tell");

// "ZZZ" sits inside the quoted property value, so the inserted text reaches the JavaScript as its
// first argument, not as source. With an empty selection past the second character, the script
// steps back two, grows the selection by one, appends the text and puts the caret after it.
// Otherwise it replaces the selection and moves the caret to its offset plus the text length minus
// one.
const QString kInsertionTemplate
    = QStringLiteral("property myText : \"ZZZ\"\n"
                     "tell application \"XXX\"\n"
                     "\ttry\n"
                     "\t\t\n"
                     "\t\tdo javascript \"\n"
                     "\n"
                     "\t\tfunction main(args) { \n"
                     "\t\t\ts=args[0]\n"
                     "\t\t\ttextObj=app.selection;\n"
                     "\t\t\tif(textObj.length==0 && textObj.characterOffset>1){\n"
                     "\t\t\t\ttextObj.characterOffset-=2;\n"
                     "\t\t\t\ttextObj.length++;\n"
                     "\t\t\t\ttextObj.contents+=s;\n"
                     "\t\t\t\ttextObj.length=0;\n"
                     "\t\t\t\ttextObj.characterOffset=textObj.characterOffset+s.length;\n"
                     "\t\t\t} else {\n"
                     "\t\t\t\ttextObj.contents=s;\n"
                     "\t\t\t\ttextObj.length=0;\n"
                     "\t\t\t\ttextObj.characterOffset=textObj.characterOffset+s.length-1;\n"
                     "\t\t\t}\n"
                     "\t\t\ttextObj.select()\n"
                     "\t\t};\n"
                     "\t\t\n"
                     "\t\tmain(arguments);\n"
                     "\n"
                     "\t\t\" with arguments {myText}\n"
                     "\t\t\n"
                     "\tend try\n"
                     "end tell");

QString escapeForAppleScript(const QString& value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return escaped;
}

QString fillTemplate(const QString& templ, const QList<QPair<QString, QString>>& values)
{
    struct Slot {
        qsizetype at;
        qsizetype length;
        QString value;
    };
    QList<Slot> fills;
    // A placeholder missing from the template adds no slot and is simply not filled.
    for (const auto& [placeholder, value] : values) {
        const qsizetype at = templ.indexOf(placeholder);
        if (at >= 0)
            fills.append({ at, placeholder.size(), escapeForAppleScript(value) });
    }
    // Sorting by position lets one left-to-right pass copy the template. For example, "a XXX b
    // myFile" with myFile→p and XXX→q" gives "a q\" b p", whatever the order of the values.
    std::sort(fills.begin(), fills.end(), [](const Slot& a, const Slot& b) { return a.at < b.at; });

    QString result;
    qsizetype from = 0;
    for (const Slot& slot : fills) {
        if (slot.at < from)
            continue; // overlapping placeholders: the earlier one wins
        result += QStringView(templ).mid(from, slot.at - from);
        result += slot.value;
        // from moves past the placeholder, so the placeholder's own text never reaches the result.
        from = slot.at + slot.length;
    }
    result += QStringView(templ).mid(from);
    return result;
}

} // namespace forIllustrator
