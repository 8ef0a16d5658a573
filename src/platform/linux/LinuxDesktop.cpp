#include "platform/linux/LinuxDesktop.h"

#include "platform/linux/X11Activation.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QUrl>
#include <QWidget>
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Written by the signal handler, read on the main thread: the only safe way out of a handler.
int g_quitPipe[2] = { -1, -1 };
// Stays set once the signal came: the event loop empties the pipe, and waits after that must not block.
volatile std::sig_atomic_t g_quitRequested = 0;

void onQuitSignal(int)
{
    const int saved = errno;
    g_quitRequested = 1;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_quitPipe[1], &byte, 1);
    errno = saved;
}

// The program inside a bundle folder (Contents/MacOS/<one file>), or the path itself when it is a program.
QString programOf(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return info.isExecutable() ? info.absoluteFilePath() : QString();
    const QDir macos(path + QStringLiteral("/Contents/MacOS"));
    const QFileInfoList programs = macos.entryInfoList(QDir::Files | QDir::Executable);
    return programs.size() == 1 ? programs.first().absoluteFilePath() : QString();
}

} // namespace

namespace {

// A window that can stand for the application in front: an ordinary window or a dialog, never the floating
// panel (a tool window that takes no focus), a menu, a tool tip, or the tray icon (under X11 a frameless
// window that bypasses the window manager, which could not activate it).
bool isOrdinary(const QWidget* w)
{
    const Qt::WindowType type = w->windowType();
    return w->isWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet)
        && !(w->windowFlags() & (Qt::BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus));
}

bool canComeForward(const QWidget* w)
{
    return w && w->isVisible() && isOrdinary(w);
}

// Which of Kelbo's windows the user had in front last, and which were shown most recently.
class FrontMemory : public QObject
{
public:
    static FrontMemory* instance()
    {
        static QPointer<FrontMemory> one;
        if (!one && qApp) {
            one = new FrontMemory(qApp);
            qApp->installEventFilter(one);
        }
        return one;
    }

    QWidget* choice() const
    {
        if (canComeForward(m_lastActive))
            return m_lastActive;
        for (const QPointer<QWidget>& w : m_shown)
            if (canComeForward(w))
                return w;
        // Shown before anyone watched.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (canComeForward(top))
                return top;
        return nullptr;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::WindowActivate || type == QEvent::Show) && object->isWidgetType()) {
            auto* w = static_cast<QWidget*>(object);
            if (isOrdinary(w)) {
                if (type == QEvent::WindowActivate) {
                    m_lastActive = w;
                } else {
                    m_shown.removeIf([w](const QPointer<QWidget>& seen) { return !seen || seen == w; });
                    m_shown.prepend(w);
                }
            }
        }
        return false;
    }

private:
    using QObject::QObject;

    QPointer<QWidget> m_lastActive;
    QList<QPointer<QWidget>> m_shown; // the most recent first
};

} // namespace

LinuxDesktop::LinuxDesktop()
{
    // From the start on: the windows shown before the first request count.
    FrontMemory::instance();
}

bool QuitRequest::requested()
{
    return g_quitRequested != 0;
}

bool QuitRequest::waitReadable(int fd, int ms)
{
    QDeadlineTimer deadline(ms < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(ms));
    while (!requested()) {
        pollfd fds[2] = { { fd, POLLIN, 0 }, { g_quitPipe[0], POLLIN, 0 } };
        const qint64 left = deadline.remainingTime();
        const int n
            = ::poll(fds, g_quitPipe[0] >= 0 ? 2 : 1, left < 0 ? -1 : int(qMin<qint64>(left, INT_MAX)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (fds[0].revents != 0)
            return true;
        if (n == 0)
            return false;
    }
    return false;
}

LinuxDesktop::~LinuxDesktop()
{
    QObject::disconnect(m_quitCleanup);
    if (m_quitNotifier) {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        m_quitNotifier.reset();
        ::close(g_quitPipe[0]);
        ::close(g_quitPipe[1]);
        g_quitPipe[0] = g_quitPipe[1] = -1;
        g_quitRequested = 0;
    }
}

QString LinuxDesktop::resourcesFolder() const
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../Resources");
}

QString LinuxDesktop::applicationSupportFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

void LinuxDesktop::activateThisApplication()
{
    // Asked on a click or key of the user's, whose time the toolkit's request carries.
    QWidget* w = FrontMemory::instance() ? FrontMemory::instance()->choice() : nullptr;
    // With none on screen there is nothing to bring: the window the caller shows next comes up in front.
    if (w) {
        w->raise();
        w->activateWindow();
    }
}

void LinuxDesktop::comeForward(const QByteArray& startupId)
{
    QWidget* w = FrontMemory::instance() ? FrontMemory::instance()->choice() : nullptr;
    if (!w || X11Activation::activate(w->windowHandle(), startupId))
        return;
    // A Wayland compositor takes the launcher's token with the toolkit's request.
    if (!startupId.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        qputenv("XDG_ACTIVATION_TOKEN", startupId);
    w->raise();
    w->activateWindow();
}

bool LinuxDesktop::askAccessibilityTrust()
{
    // Linux needs no permission to grab keys or talk to other programs.
    return true;
}

bool LinuxDesktop::openUrl(const QString& url)
{
    return QDesktopServices::openUrl(QUrl(url));
}

bool LinuxDesktop::openApplicationInBackground(const QString& path)
{
    const QString program = programOf(path);
    return !program.isEmpty() && QProcess::startDetached(program, {});
}

void LinuxDesktop::setDockMenuProvider(std::function<QMenu*()> provider)
{
    m_dockMenuProvider = std::move(provider);
    if (!m_dockMenuProvider) {
        m_tray.reset();
        m_trayMenu.reset();
        return;
    }
    // Under X11 the toolkit docks a shown icon once a tray appears, so Kelbo started before the desktop's
    // tray still gets its icon there; elsewhere only a tray that is there now can take it.
    if (m_tray
        || (!QSystemTrayIcon::isSystemTrayAvailable()
            && QGuiApplication::platformName() != QLatin1String("xcb")))
        return;
    m_trayMenu = std::make_unique<QMenu>();
    // The menu is built anew each time it opens, so it shows the settings of that moment.
    QObject::connect(m_trayMenu.get(), &QMenu::aboutToShow, m_trayMenu.get(), [this] {
        m_trayMenu->clear();
        if (!m_dockMenuProvider)
            return;
        if (QMenu* menu = m_dockMenuProvider())
            m_trayMenu->addActions(menu->actions());
    });
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
    m_tray = std::make_unique<QSystemTrayIcon>(icon);
    m_tray->setToolTip(QCoreApplication::applicationName());
    m_tray->setContextMenu(m_trayMenu.get());
    m_tray->show();
    // Gone with the event loop: the menu may hold the focus, and the application reacts to losing it while
    // the platform can still answer.
    m_quitCleanup = QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [this] {
        m_tray.reset();
        m_trayMenu.reset();
    });
}

void LinuxDesktop::setQuitHandler(std::function<void()> handler)
{
    m_quitHandler = std::move(handler);
    if (m_quitNotifier || ::pipe2(g_quitPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_quitRequested = 0;
    m_quitNotifier = std::make_unique<QSocketNotifier>(g_quitPipe[0], QSocketNotifier::Read);
    QObject::connect(m_quitNotifier.get(), &QSocketNotifier::activated, m_quitNotifier.get(), [this] {
        char buffer[16];
        while (::read(g_quitPipe[0], buffer, sizeof buffer) > 0) { }
        if (m_quitHandler)
            m_quitHandler();
    });
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
