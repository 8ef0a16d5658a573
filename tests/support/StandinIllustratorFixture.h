#pragma once

#include "platform/linux/LinuxScriptHost.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/StandinDesktop.h"
#include "support/AppleScriptText.h"
#include "support/StandinIllustrator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace kelbotest {

constexpr int kWait = 30000; // a loaded machine starts a Qt program slowly

// The stand-in desktop of this process, with one real illustrator-standin joined to it and a script host
// that drives it as Kelbo does.
class StandinIllustratorFixture : public ::testing::Test
{
protected:
    // The bundle folder's name; a test may choose another before SetUp.
    QString bundleName = QStringLiteral("Adobe Illustrator 2025/Adobe Illustrator 2025.app");

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        bundle = dir.filePath(bundleName);
        log = dir.filePath("illustrator.log");
        standin.process().setWorkingDirectory(dir.path());
        ASSERT_TRUE(standin.startJoined(desktop->serverName(), workspace, bundle, log));
    }
    void TearDown() override { standin.stop(); }

    void writeFile(const QString& path, const QByteArray& bytes) const
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    ScriptResult runScriptFile(const QString& path)
    {
        auto script = host.compile(tell(bundle, "do javascript file " + quoted(path)));
        return script ? script->execute() : ScriptResult { false, "did not compile", {} };
    }

    QTemporaryDir dir;
    QString bundle;
    QString log;
    std::shared_ptr<StandinDesktop> desktop = std::make_shared<StandinDesktop>();
    LinuxWorkspace workspace { desktop };
    LinuxScriptHost host { desktop };
    StandinIllustrator standin;
};

} // namespace kelbotest
