#include "app/ChangeLogProcess.h"

#include "app/App.h"
#include "app/ChangeLogChannel.h"
#include "app/ChangeLogWindow.h"
#include "app/MainMenuBar.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace ChangeLogProcess {

namespace {

// Kelbo's end of the channel: the helper's original standard output. Everything else the process prints
// (the engine's own messages included) goes to standard error, so that nothing but these lines reaches
// Kelbo there.
int g_channel = -1;
ChangeLogChannel::LineReader g_reader;
bool g_panelHidden = false;

void send(const QByteArray& line)
{
    const QByteArray data = line + '\n';
    qsizetype done = 0;
    while (g_channel >= 0 && done < data.size()) {
        const ssize_t n = ::write(g_channel, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Kelbo is gone; its input closing ends this process.
            g_channel = -1;
            return;
        }
        done += n;
    }
}

void bringForward(QWidget* window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

// Queued, so that it holds also when it comes before the event loop runs.
void endProcess()
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

// Handles one line from Kelbo; true when it was the menu state.
bool handle(const QByteArray& line)
{
    ChangeLogWindow* window = ChangeLogWindow::existing();
    if (line == ChangeLogChannel::kShow) {
        if (window)
            bringForward(window);
    } else if (line == ChangeLogChannel::kRaise) {
        if (window)
            window->raise();
    } else if (line == ChangeLogChannel::kPanelHidden || line == ChangeLogChannel::kPanelShown) {
        g_panelHidden = line == ChangeLogChannel::kPanelHidden;
        App::showPanelMenuState(g_panelHidden);
        return true;
    }
    return false;
}

// Reads what Kelbo has sent and handles it; true when the menu state came. Kelbo gone ends the process.
bool readInput()
{
    bool state = false;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return state;
        if (n == 0) {
            endProcess();
            return state;
        }
        for (const QByteArray& line : g_reader.feed(QByteArray(buffer, n)))
            state = handle(line) || state;
    }
}

// The menus show the panel's state as Kelbo has it: asked for as a menu opens, waited for briefly. A Kelbo
// busy running a script leaves the state last told.
void askMenuState()
{
    send(ChangeLogChannel::kMenuState);
    QDeadlineTimer deadline(250);
    while (g_channel >= 0 && !deadline.hasExpired()) {
        pollfd input { STDIN_FILENO, POLLIN, 0 };
        const int n = ::poll(&input, 1, int(deadline.remainingTime()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || readInput())
            return;
    }
}

} // namespace

bool isHelperCommandLine(int argc, char** argv)
{
    return argc == 2 && std::strcmp(argv[1], ChangeLogChannel::kHelperArgument) == 0;
}

void prepareToolkit()
{
    // The web view draws through the OpenGL context that Qt's contexts share; Qt makes it only when asked
    // before the application object.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

int run(App& app)
{
    g_channel = ::dup(STDOUT_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    if (g_channel >= 0)
        ::fcntl(g_channel, F_SETFD, FD_CLOEXEC);
    // A write to a Kelbo that is gone fails instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);

    app.setApplicationName(QStringLiteral("Kelbo"));
    app.setOrganizationName(QStringLiteral("Velmora"));
    app.setWindowIcon(App::KelboIcon());

    MainMenuBar::MenuBar* bar = MainMenuBar::MainMenuBar();
    for (const QByteArray& name : ChangeLogChannel::applicationItems())
        bar->addMenuHandler(
            QString::fromLatin1(name),
            [name] {
                send(name);
                return true;
            },
            MainMenuBar::MenuBar::HandlerOrder::BeforeStandardAction);
    QObject::connect(bar, &MainMenuBar::MenuBar::enableMenuItems, &app, [] { askMenuState(); });
    app.setMenuLocalText();
    App::showPanelMenuState(g_panelHidden);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [] { readInput(); });

    QPointer<ChangeLogWindow> window = ChangeLogWindow::instance();
    QObject::connect(window, &QObject::destroyed, &app, [] { endProcess(); });
    return app.exec();
}

} // namespace ChangeLogProcess
