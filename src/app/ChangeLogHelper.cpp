#include "app/ChangeLogHelper.h"

#include "app/App.h"
#include "app/MainMenuBar.h"
#include "platform/Desktop.h"
#include "platform/Platform.h"
#include "prefs/Preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

QPointer<ChangeLogHelper> ChangeLogHelper::s_instance;

namespace {

// The helper closes its window and its engine once its input closes; past this it is ended.
constexpr int kEndWaitMs = 5000;

} // namespace

ChangeLogHelper::ChangeLogHelper()
    : QObject(QCoreApplication::instance())
{
    m_process.setProgram(program());
    m_process.setArguments({ QString::fromLatin1(ChangeLogChannel::kHelperArgument) });
    // Its messages are Kelbo's; its standard output is the channel.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &ChangeLogHelper::readLines);
    // Ended by itself, crashed or killed: the next Change Log starts a new one.
    connect(&m_process, &QProcess::finished, this, &QObject::deleteLater);
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            deleteLater();
    });
}

ChangeLogHelper::~ChangeLogHelper()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(kEndWaitMs);
    }
}

QString ChangeLogHelper::program()
{
    return QDir::cleanPath(Platform::desktop().resourcesFolder() + QStringLiteral("/../MacOS/Kelbo"));
}

void ChangeLogHelper::Show()
{
    if (s_instance && s_instance->m_process.state() != QProcess::NotRunning) {
        s_instance->sendMenuState();
        s_instance->send(ChangeLogChannel::kShow);
        return;
    }
    s_instance = new ChangeLogHelper;
    s_instance->m_process.start();
    // Written once the process runs; the window shows itself as it opens.
    s_instance->sendMenuState();
}

qint64 ChangeLogHelper::processId()
{
    return s_instance ? s_instance->m_process.processId() : 0;
}

void ChangeLogHelper::End()
{
    if (!s_instance)
        return;
    QProcess& process = s_instance->m_process;
    process.closeWriteChannel();
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(kEndWaitMs))
        process.kill();
    delete s_instance;
}

void ChangeLogHelper::send(const char* line)
{
    m_process.write(QByteArray(line) + '\n');
}

void ChangeLogHelper::sendMenuState()
{
    send(Preferences::pIsHidePanel ? ChangeLogChannel::kPanelHidden : ChangeLogChannel::kPanelShown);
}

void ChangeLogHelper::readLines()
{
    QPointer<ChangeLogHelper> self = this;
    const QList<QByteArray> lines = m_reader.feed(m_process.readAllStandardOutput());
    for (const QByteArray& line : lines) {
        // An item's handler may quit Kelbo, which ends this helper.
        if (!self)
            return;
        handle(line);
    }
}

void ChangeLogHelper::handle(const QByteArray& line)
{
    if (line == ChangeLogChannel::kMenuState) {
        sendMenuState();
        return;
    }
    if (!ChangeLogChannel::applicationItems().contains(line))
        return;
    QPointer<ChangeLogHelper> self = this;
    if (line == "AppAbout") {
        // Closed, About gives the keyboard back to the change log, if it is still open.
        App::instance()._AppAbout_Action([] {
            if (processId())
                Show();
        });
        return;
    }
    MainMenuBar::MainMenuBar()->choose(QString::fromLatin1(line));
    // Kelbo's windows came up; the window the item was chosen in stays in front of them, once the window
    // system has seen them come up.
    if (self && line == "WindowBringAlltoFront") {
        QGuiApplication::sync();
        if (self)
            send(ChangeLogChannel::kRaise);
    }
}
