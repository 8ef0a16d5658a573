#include "app/ChangeLogHelper.h"

#include "app/App.h"
#include "app/MainMenuBar.h"
#include "platform/Desktop.h"
#include "platform/Platform.h"
#include "prefs/Preferences.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

QPointer<ChangeLogHelper> ChangeLogHelper::s_instance;

ChangeLogHelper::ChangeLogHelper()
    : QObject(QCoreApplication::instance())
{
    m_process.setProgram(program());
    m_process.setArguments({ QString::fromLatin1(ChangeLogChannel::kHelperArgument) });
    // Its messages are Kelbo's; its standard output is the channel.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &ChangeLogHelper::readLines);
    connect(&m_process, &QProcess::bytesWritten, this, &ChangeLogHelper::flush);
    // Ended by itself, crashed or killed: the next Change Log starts a new one.
    connect(&m_process, &QProcess::finished, this, &QObject::deleteLater);
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            deleteLater();
    });
    // The panel's state changes in many places of Kelbo; it is looked at once Kelbo has handled what woke
    // it, and as it wakes when it handles events without ever waiting.
    if (QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance()) {
        connect(events, &QAbstractEventDispatcher::aboutToBlock, this, &ChangeLogHelper::flush);
        connect(events, &QAbstractEventDispatcher::awake, this, &ChangeLogHelper::flush);
    }
    m_killTimer.setSingleShot(true);
    connect(&m_killTimer, &QTimer::timeout, this, [this] { m_process.kill(); });
}

ChangeLogHelper::~ChangeLogHelper()
{
    // Kelbo is going: what is left of the helper's grace, then it is killed.
    if (m_process.state() == QProcess::Running && !m_endDeadline.isForever())
        m_process.waitForFinished(int(m_endDeadline.remainingTime()));
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QString ChangeLogHelper::program()
{
    return QDir::cleanPath(Platform::desktop().resourcesFolder() + QStringLiteral("/../MacOS/Kelbo"));
}

void ChangeLogHelper::Show()
{
    if (s_instance && s_instance->m_process.state() != QProcess::NotRunning) {
        s_instance->m_showPending = true;
        s_instance->flush();
        return;
    }
    s_instance = new ChangeLogHelper;
    s_instance->m_process.start();
    // Written once the process runs; the window shows itself as it opens.
    s_instance->flush();
}

qint64 ChangeLogHelper::processId()
{
    return s_instance ? s_instance->m_process.processId() : 0;
}

void ChangeLogHelper::End()
{
    if (ChangeLogHelper* helper = s_instance) {
        s_instance = nullptr;
        helper->end();
    }
}

void ChangeLogHelper::end()
{
    m_showPending = m_raisePending = false;
    disconnect(&m_process, &QProcess::readyReadStandardOutput, this, nullptr);
    m_process.closeWriteChannel();
    if (m_process.state() == QProcess::NotRunning) {
        deleteLater();
        return;
    }
    m_endDeadline.setRemainingTime(kEndGraceMs);
    m_killTimer.start(kEndGraceMs);
}

void ChangeLogHelper::flush()
{
    // One line of each kind at most waits for the helper to read it; an ending helper hears nothing more.
    if (s_instance != this || m_process.bytesToWrite() > 0)
        return;
    QByteArray lines;
    if (m_sentPanelHidden != Preferences::pIsHidePanel) {
        m_sentPanelHidden = Preferences::pIsHidePanel;
        lines += Preferences::pIsHidePanel ? ChangeLogChannel::kPanelHidden : ChangeLogChannel::kPanelShown;
        lines += '\n';
    }
    if (std::exchange(m_showPending, false))
        lines += QByteArray(ChangeLogChannel::kShow) + '\n';
    if (std::exchange(m_raisePending, false))
        lines += QByteArray(ChangeLogChannel::kRaise) + '\n';
    if (!lines.isEmpty())
        m_process.write(lines);
}

void ChangeLogHelper::readLines()
{
    QPointer<ChangeLogHelper> self = this;
    const QList<QByteArray> lines = m_reader.feed(m_process.readAllStandardOutput());
    for (const QByteArray& line : lines) {
        // An item's handler may quit Kelbo, which ends this helper.
        if (!self || s_instance != self)
            return;
        handle(line);
    }
}

void ChangeLogHelper::handle(const QByteArray& line)
{
    // Only the items the helper's menus pass on; any other item name acts on nothing here.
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
        if (self) {
            m_raisePending = true;
            flush();
        }
    }
}
