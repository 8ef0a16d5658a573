// Stand-in for macOS's osascript: records each run (its arguments) in the stand-in log.
#include "common/StandinLog.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QStringList>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    StandinLog::append(StandinLog::defaultPath(),
                       { { "op", "osascript" },
                         { "arguments", QJsonArray::fromStringList(args) },
                         { "path", args.isEmpty() ? QString() : args.last() } });
    return 0;
}
