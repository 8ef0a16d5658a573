// illustrator-standin --bundle PATH [--bundle-id ID] [--log FILE]: plays one Illustrator copy on the
// stand-in desktop. Commands on standard input, one a line: activate, deactivate,
// select START LENGTH, select none, key MAC-KEY-CODE CARBON-MODIFIERS, document (logs the
// document's text), quit.
#include "StandinIllustrator.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Plays one Adobe Illustrator on Kelbo's stand-in desktop.");
    parser.addHelpOption();
    const QCommandLineOption bundle("bundle", "The Illustrator application bundle folder.", "PATH");
    const QCommandLineOption bundleId("bundle-id", "Bundle identifier.", "ID", "com.adobe.illustrator");
    const QCommandLineOption log("log", "Append one JSON line per request to FILE.", "FILE");
    parser.addOptions({ bundle, bundleId, log });
    parser.process(app);
    if (!parser.isSet(bundle)) {
        fprintf(stderr, "illustrator-standin: --bundle PATH is required\n");
        return 2;
    }
    StandinIllustrator window(parser.value(bundle), parser.value(bundleId), parser.value(log));
    window.start();
    return app.exec();
}
