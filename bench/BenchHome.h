#pragma once

// A benchmark's runs of Kelbo use a home and a stand-in desktop socket of their own: they never read or write
// the user's settings, and never meet a Kelbo that is running.

#include <QProcessEnvironment>
#include <QString>

// The environment of a Kelbo process started from the benchmark, on the Qt platform given (on "xcb", the
// display of the benchmark's own environment).
inline QProcessEnvironment homeOfItsOwn(const QString& home, const QString& socket,
                                        const QString& platform = QStringLiteral("offscreen"))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("QT_QPA_PLATFORM", platform);
    env.insert("KELBO_STANDIN_WORKSPACE", socket);
    return env;
}

// The same home and socket for the benchmark's own process, before its application object is made.
inline void enterHomeOfItsOwn(const QString& home, const QString& socket)
{
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    qputenv("KELBO_STANDIN_WORKSPACE", socket.toUtf8());
}
