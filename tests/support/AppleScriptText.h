#pragma once

#include <QString>

namespace kelbotest {

// AppleScript's quoting of a text literal.
inline QString quoted(QString text)
{
    return '"' + text.replace('\\', "\\\\").replace('"', "\\\"") + '"';
}

// A command sent to an application inside a try block, as Kelbo's scripts send theirs.
inline QString tell(const QString& application, const QString& command)
{
    return "tell application " + quoted(application) + "\n\ttry\n\t\t" + command + "\n\tend try\nend tell";
}

// The selection test Kelbo sends to Illustrator, inside its tell block.
inline const QString kSelectionTest
    = "if (exists document 1) then\n\t\t\tif (not (exists selection)) or class of selection is not text "
      "then\n\t\t\t\treturn false\n\t\t\telse\n\t\t\t\treturn true\n\t\t\tend if\n\t\telse\n\t\t\treturn "
      "false\n\t\tend if";
// The JavaScript that inserts a text at Illustrator's selection, as Kelbo sends it.
inline const QString kInsertJs
    = "\n\n\t\tfunction main(args) { "
      "\n\t\t\ts=args[0]\n\t\t\ttextObj=app.selection;\n\t\t\tif(textObj.length==0 && "
      "textObj.characterOffset>1){\n\t\t\t\ttextObj.characterOffset-=2;\n\t\t\t\ttextObj.length++;"
      "\n\t\t\t\ttextObj."
      "contents+=s;\n\t\t\t\ttextObj.length=0;\n\t\t\t\ttextObj.characterOffset=textObj.characterOffset+s."
      "length;"
      "\n\t\t\t} else "
      "{\n\t\t\t\ttextObj.contents=s;\n\t\t\t\ttextObj.length=0;\n\t\t\t\ttextObj.characterOffset="
      "textObj.characterOffset+s.length-1;\n\t\t\t}\n\t\t\ttextObj.select()\n\t\t};\n\t\t\n\t\tmain("
      "arguments);\n\n\t\t";

} // namespace kelbotest
