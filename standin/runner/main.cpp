// Stand-in for the compiled runner "runAppleScript.scpt": given a script's path, it "runs" the script
// when it is an AppleScript and answers "Not AS" otherwise, recording each run in the stand-in log.
//
// An AppleScript here is a compiled script whose first bytes are "FasdUAS" (the signature real
// compiled AppleScripts carry), or a text file with the extension "applescript" (source). Anything else,
// a JavaScript-for-Automation compiled script ("JsOsaDAS") included, is not. For a script bundle or
// applet the file read is Contents/Resources/Scripts/main.scpt.
#include "common/StandinLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString path = app.arguments().value(1);
    QString file = path;
    if (QFileInfo(path).isDir())
        file = path + "/Contents/Resources/Scripts/main.scpt";
    QFile f(file);
    QByteArray head;
    if (f.open(QIODevice::ReadOnly))
        head = f.read(8);
    const bool compiled = head.startsWith("FasdUAS");
    const bool source = f.isOpen() && !compiled
        && QFileInfo(path).suffix().compare(QLatin1String("applescript"), Qt::CaseInsensitive) == 0;
    const bool isAppleScript = compiled || source;
    StandinLog::append(StandinLog::defaultPath(),
                       { { "op", "runAppleScript" },
                         { "path", path },
                         { "kind",
                           compiled     ? "compiled"
                               : source ? "source"
                                        : "not AppleScript" } });
    QTextStream out(stdout);
    out << (isAppleScript ? QString() : QStringLiteral("Not AS")) << '\n';
    return 0;
}
