#include "app/ChangeLogProcess.h"

#include "app/App.h"
#include "app/ChangeLogChannel.h"
#include "app/ChangeLogWindow.h"
#include "app/MainMenuBar.h"
#include "platform/ParentChannel.h"

#include <QLoggingCategory>
#include <QPointer>
#include <cstring>

namespace ChangeLogProcess {

namespace {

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

void handle(const QByteArray& line, bool& panelHidden)
{
    ChangeLogWindow* window = ChangeLogWindow::existing();
    if (line == ChangeLogChannel::kShow) {
        if (window)
            bringForward(window);
    } else if (line == ChangeLogChannel::kRaise) {
        if (window)
            window->raise();
    } else if (line == ChangeLogChannel::kPanelHidden || line == ChangeLogChannel::kPanelShown) {
        panelHidden = line == ChangeLogChannel::kPanelHidden;
        App::showPanelMenuState(panelHidden);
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
    // The engine describes its set-up at length each time it starts; its warnings still show, and
    // QT_LOGGING_RULES still brings the description back.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}

void attach(App& app, ParentChannel& kelbo)
{
    // Registered before the items' standard actions: Bring All to Front is one, and it is Kelbo's windows
    // that it has to bring.
    MainMenuBar::MenuBar* bar = MainMenuBar::MainMenuBar();
    QPointer<ParentChannel> channel = &kelbo;
    for (const QByteArray& name : ChangeLogChannel::applicationItems())
        bar->addMenuHandler(
            QString::fromLatin1(name),
            [channel, name] {
                if (channel)
                    channel->write(name + '\n');
                return true;
            },
            MainMenuBar::MenuBar::HandlerOrder::BeforeStandardAction);
    // The menus show the state Kelbo told last: Kelbo tells it whenever it changes, and a menu opening
    // never waits for it.
    auto panelHidden = std::make_shared<bool>(false);
    QObject::connect(bar, &MainMenuBar::MenuBar::enableMenuItems, &kelbo,
                     [panelHidden] { App::showPanelMenuState(*panelHidden); });
    App::showPanelMenuState(*panelHidden);

    auto reader = std::make_shared<ChangeLogChannel::LineReader>();
    QObject::connect(&kelbo, &ParentChannel::received, &app, [reader, panelHidden](const QByteArray& data) {
        for (const QByteArray& line : reader->feed(data))
            handle(line, *panelHidden);
    });
    QObject::connect(&kelbo, &ParentChannel::closed, &app, [] { endProcess(); });
}

int run(App& app, ParentChannel& kelbo)
{
    app.setApplicationName(QStringLiteral("Kelbo"));
    app.setOrganizationName(QStringLiteral("Velmora"));
    app.setWindowIcon(App::KelboIcon());
    app.setMenuLocalText();
    attach(app, kelbo);

    QPointer<ChangeLogWindow> window = ChangeLogWindow::instance();
    QObject::connect(window, &QObject::destroyed, &app, [] { endProcess(); });
    return app.exec();
}

} // namespace ChangeLogProcess
