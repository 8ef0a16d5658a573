// Kelbo started again in the same session, as a user does from a launcher: the second start brings the
// running Kelbo forward and ends, touching nothing of it; a Kelbo killed outright never blocks the next.
#include "KelboTrayX11.h"
#include "platform/linux/SessionInstance.h"
#include "platform/linux/StandinProtocol.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace {

using kelbotest::run;

// What a launcher and a window manager see of a start on the X server: the launcher takes the time of the
// user's action for the startup id and hears the program say that start is over; the manager hears the
// program ask for a window to be activated, and on what time.
class Launcher
{
public:
    struct Activation {
        quint32 source = 0;
        quint32 time = 0;
    };

    Launcher()
        : m_c(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_c))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        // Both go to the root window: startup messages to whoever hears its property changes, activation
        // requests also to whoever hears its children's changes.
        const quint32 rootMask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &rootMask);
        m_window = xcb_generate_id(m_c);
        const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_c, 0, m_window, m_root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        m_begin = atom("_NET_STARTUP_INFO_BEGIN");
        m_more = atom("_NET_STARTUP_INFO");
        m_activate = atom("_NET_ACTIVE_WINDOW");
        xcb_flush(m_c);
    }
    ~Launcher() { xcb_disconnect(m_c); }

    // The X server's time now, 0 when it did not say.
    quint32 now()
    {
        m_time = 0;
        xcb_change_property(m_c, XCB_PROP_MODE_APPEND, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                            nullptr);
        xcb_flush(m_c);
        [[maybe_unused]] const bool came = QTest::qWaitFor(
            [&] {
                readEvents();
                return m_time != 0;
            },
            kelbotest::programWaitMs());
        return m_time;
    }
    // Forgets what was heard so far.
    void forget()
    {
        readEvents();
        m_messages.clear();
        m_activations.clear();
    }
    // Whether the startup message came; waits for it.
    bool heardStartupMessage(const QString& message)
    {
        return QTest::qWaitFor(
            [&] {
                readEvents();
                return m_messages.contains(message);
            },
            kelbotest::programWaitMs());
    }
    // The last request to activate the window; waits for one.
    Activation activationOf(const QString& window)
    {
        const xcb_window_t id = window.toUInt();
        [[maybe_unused]] const bool came = QTest::qWaitFor(
            [&] {
                readEvents();
                return m_activations.contains(id);
            },
            kelbotest::programWaitMs());
        return m_activations.value(id);
    }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply
            = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, quint16(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return a;
    }
    void readEvents()
    {
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_c)) {
            heard(e);
            free(e);
        }
    }
    void heard(xcb_generic_event_t* e)
    {
        if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            auto* change = reinterpret_cast<xcb_property_notify_event_t*>(e);
            if (change->window == m_window)
                m_time = change->time;
            return;
        }
        if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return;
        auto* message = reinterpret_cast<xcb_client_message_event_t*>(e);
        if (message->type == m_activate && message->format == 32) {
            m_activations.insert(message->window, { message->data.data32[0], message->data.data32[1] });
            return;
        }
        if (message->format != 8 || (message->type != m_begin && message->type != m_more))
            return;
        if (message->type == m_begin)
            m_partial.clear();
        const QByteArray piece(reinterpret_cast<const char*>(message->data.data8), 20);
        m_partial += piece.left(piece.indexOf('\0') < 0 ? 20 : piece.indexOf('\0'));
        if (piece.contains('\0'))
            m_messages << QString::fromUtf8(std::exchange(m_partial, {}));
    }

    xcb_connection_t* m_c;
    xcb_window_t m_root = 0, m_window = 0;
    xcb_atom_t m_begin = 0, m_more = 0, m_activate = 0;
    quint32 m_time = 0;
    QByteArray m_partial;
    QStringList m_messages;
    QMap<xcb_window_t, Activation> m_activations;
};

const QString kProgram = QStringLiteral(KELBO_BUILD_DIR "/Kelbo.app/Contents/MacOS/Kelbo");

class SingleInstanceX11 : public kelbotest::KelboTrayX11
{
protected:
    void TearDown() override
    {
        kelbotest::stopProgram(again);
        KelboTrayX11::TearDown();
    }

    // Kelbo started once more in the session, with the launcher's startup id when one is given; its exit
    // code once it has ended by itself, -1 when it still runs or crashed.
    int startAgain(const QString& startupId = {})
    {
        QProcessEnvironment startEnv = env;
        startEnv.remove("DESKTOP_STARTUP_ID");
        if (!startupId.isEmpty())
            startEnv.insert("DESKTOP_STARTUP_ID", startupId);
        again.setProcessEnvironment(startEnv);
        again.start(kProgram, {});
        if (!again.waitForFinished(kWait) || again.exitStatus() != QProcess::NormalExit)
            return -1;
        return again.exitCode();
    }
    QString saidAgain() { return QString::fromLocal8Bit(again.readAllStandardError()); }
    static QString expectedLine(qint64 pid)
    {
        return QStringLiteral("Kelbo is already running (process %1); asked it to come to the front.\n")
            .arg(pid);
    }

    // Every file under Kelbo's settings folder with its bytes.
    QMap<QString, QByteArray> settingsFiles() const
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(kelboFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            files.insert(it.filePath(), file.open(QIODevice::ReadOnly) ? file.readAll() : "(unreadable)");
        }
        return files;
    }
    // The stand-in desktop's socket file, by its inode: a second start that took it over would make a new
    // one.
    ino_t standinSocket() const
    {
        const QString path = StandinProtocol::socketPath(env.value("KELBO_STANDIN_WORKSPACE"));
        struct stat st {
        };
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode) ? st.st_ino : 0;
    }

    // Kelbo started beside the tray and Illustrator in front, then as below.
    void startWithPreferencesBehindAClickIntoIllustrator(QString* preferences)
    {
        startKelboBesideTheTray();
        bringIllustrator();
        if (HasFatalFailure())
            return;
        preferencesBehindAClickIntoIllustrator(preferences);
    }
    // Kelbo's preferences open from the tray menu, then the user clicks into Illustrator's window, where
    // neither they nor the panel cover it.
    void preferencesBehindAClickIntoIllustrator(QString* preferences)
    {
        *preferences = openPreferences();
        ASSERT_FALSE(preferences->isEmpty()) << "the preferences opened";
        ASSERT_TRUE(becomesActive(*preferences));
        const QRect ai = kelbotest::windowGeometry(aiWindow);
        // Their frames as well: the window manager's title bar above them and its border around them.
        const QRect covered = kelbotest::windowGeometry(*preferences).adjusted(-8, -32, 8, 8);
        const QRect panelFrame = kelbotest::windowGeometry(panel()).adjusted(-8, -8, 8, 8);
        // The middle of the widest strip of Illustrator's window beside them.
        const QRect strips[] = {
            QRect(QPoint(ai.left(), ai.top()), QPoint(covered.left() - 1, ai.bottom())),
            QRect(QPoint(covered.right() + 1, ai.top()), QPoint(ai.right(), ai.bottom())),
            QRect(QPoint(ai.left(), ai.top()), QPoint(ai.right(), covered.top() - 1)),
            QRect(QPoint(ai.left(), covered.bottom() + 1), QPoint(ai.right(), ai.bottom())),
        };
        QPoint at;
        int widest = 0;
        for (const QRect& strip : strips) {
            const int width = std::min(strip.width(), strip.height());
            if (width > widest && !panelFrame.contains(strip.center())) {
                widest = width;
                at = strip.center();
            }
        }
        ASSERT_FALSE(at.isNull()) << "some of Illustrator's window shows beside the preferences: Illustrator "
                                  << ::testing::PrintToString(ai) << ", preferences "
                                  << ::testing::PrintToString(covered) << ", panel "
                                  << ::testing::PrintToString(panelFrame);
        ASSERT_TRUE(
            run("xdotool",
                { "mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1" }));
        ASSERT_TRUE(becomesActive(aiWindow)) << "the click brought Illustrator in front";
    }
    // Kelbo started again, from a launcher when asked: it says so and ends, and the preferences come to the
    // front on a request no older than the user's click elsewhere (a window manager refuses an older one).
    void startAgainBringsForward(const QString& preferences, bool fromLauncher)
    {
        const quint32 clicked = launcher.now();
        ASSERT_NE(clicked, 0u);
        const QString startupId = fromLauncher
            ? QStringLiteral("launcher/Kelbo/%1-0-test_TIME%2").arg(::getpid()).arg(launcher.now())
            : QString();
        launcher.forget();
        ASSERT_EQ(startAgain(startupId), 0) << "the second start ended by itself";
        EXPECT_EQ(saidAgain(), expectedLine(kelbo.processId())) << "one line on standard error";
        EXPECT_TRUE(becomesActive(preferences)) << "the running Kelbo's preferences came to the front";
        const Launcher::Activation asked = launcher.activationOf(preferences);
        EXPECT_EQ(asked.source, 1u) << "asked as an application";
        EXPECT_GE(asked.time, clicked) << "asked on a time no older than the click elsewhere";
        if (fromLauncher) {
            EXPECT_TRUE(launcher.heardStartupMessage("remove: ID=" + startupId))
                << "the launcher heard the start end";
        }
    }

    Launcher launcher;
    QProcess again;
};

} // namespace

// The running Kelbo has its preferences open, and the user has clicked into Illustrator since; the second
// start brings the preferences to the front, says so and ends. The first goes on as before: its files and
// its desktop's socket as they were, stand-ins still joining it, its panel still shown beside Illustrator.
TEST_F(SingleInstanceX11, ASecondStartBringsTheRunningKelboForwardAndEnds)
{
    if (QStandardPaths::findExecutable("trayer").isEmpty())
        GTEST_SKIP() << "trayer is not installed";
    QString preferences;
    startWithPreferencesBehindAClickIntoIllustrator(&preferences);
    if (HasFatalFailure())
        return;

    const QMap<QString, QByteArray> files = settingsFiles();
    ASSERT_FALSE(files.isEmpty());
    const ino_t socket = standinSocket();
    ASSERT_NE(socket, ino_t(0));

    startAgainBringsForward(preferences, false);
    if (HasFatalFailure())
        return;

    ASSERT_EQ(kelbo.state(), QProcess::Running);
    EXPECT_EQ(settingsFiles(), files);
    EXPECT_EQ(standinSocket(), socket);
    const QString notes = startStandin(other, work.filePath("Notes/Notes.app"), "com.example.notes",
                                       work.filePath("notes.log"));
    EXPECT_FALSE(notes.isEmpty());
    EXPECT_TRUE(other.waitUntilJoined()) << "a stand-in still joins the running Kelbo's desktop";

    // Done with the preferences, the user goes back to Illustrator: the panel shows there as before.
    ASSERT_TRUE(run("xdotool", { "windowactivate", "--sync", preferences }));
    ASSERT_TRUE(run("xdotool", { "key", "--clearmodifiers", "alt+F4" }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return kelboWindow("Preferences$").isEmpty(); }, kWait));
    bringIllustrator();
}

// Each Kelbo process keeps its windows in an order of its own, and the tray icon is one of them: whichever
// the order, the window the user had in front comes forward, on the time of the launcher's start when the
// start came with one.
TEST_F(SingleInstanceX11, TheWindowLastInFrontComesForwardInEveryKelbo)
{
    if (QStandardPaths::findExecutable("trayer").isEmpty())
        GTEST_SKIP() << "trayer is not installed";
    startTray();
    if (HasFatalFailure())
        return;
    struct Start {
        const char* name;
        bool fromLauncher;
    };
    for (const Start& start :
         { Start { "first Kelbo", false }, Start { "second Kelbo, from a launcher", true },
           Start { "third Kelbo", false }, Start { "fourth Kelbo, from a launcher", true } }) {
        SCOPED_TRACE(start.name);
        startKelbo();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !trayIcon().isEmpty(); }, kWait))
            << "Kelbo's icon in the tray";
        bringIllustrator();
        if (HasFatalFailure())
            return;
        QString preferences;
        preferencesBehindAClickIntoIllustrator(&preferences);
        if (HasFatalFailure())
            return;
        startAgainBringsForward(preferences, start.fromLauncher);
        if (HasFatalFailure())
            return;
        kelbotest::stopProgram(kelbo);
        ASSERT_EQ(kelbo.state(), QProcess::NotRunning);
    }
}

// A process of the user's holds as many connections to Kelbo's session socket as Kelbo may open files; a
// second start still reaches Kelbo, brings it forward and ends.
TEST_F(SingleInstanceX11, ASecondStartIsHeardAfterAFloodOfConnections)
{
    if (QStandardPaths::findExecutable("trayer").isEmpty())
        GTEST_SKIP() << "trayer is not installed";
    constexpr rlim_t kelboFiles = 1024;
    kelbo.setChildProcessModifier([] {
        const rlimit limit { kelboFiles, kelboFiles };
        ::setrlimit(RLIMIT_NOFILE, &limit);
    });
    QString preferences;
    startWithPreferencesBehindAClickIntoIllustrator(&preferences);
    if (HasFatalFailure())
        return;

    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit more = saved;
    more.rlim_cur = std::max<rlim_t>(saved.rlim_cur, std::min<rlim_t>(saved.rlim_max, 4 * kelboFiles));
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &more), 0);
    ASSERT_GT(more.rlim_cur, kelboFiles + 64) << "the flood needs more files than this test may open";
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray path
        = QFile::encodeName(SessionInstance(env.value("KELBO_STANDIN_WORKSPACE")).socketPath());
    qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
    std::vector<int> flood;
    // Connections wait in line until Kelbo takes them: the flood goes on as the line moves.
    const bool flooded = QTest::qWaitFor(
        [&] {
            while (flood.size() < kelboFiles - 4) {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
                if (fd < 0)
                    return false;
                if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                    ::close(fd);
                    return false;
                }
                flood.push_back(fd);
            }
            return true;
        },
        kWait);
    EXPECT_TRUE(flooded) << flood.size() << " connections made: " << std::strerror(errno);

    startAgainBringsForward(preferences, false);
    for (const int fd : flood)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(kelbo.state(), QProcess::Running);
}

// A Kelbo killed outright leaves its files behind but holds nothing: the next start runs, and is the one a
// later start finds.
TEST_F(SingleInstanceX11, AKelboKilledOutrightDoesNotBlockTheNextStart)
{
    startKelbo();
    bringIllustrator();
    if (HasFatalFailure())
        return;
    ::kill(pid_t(kelbo.processId()), SIGKILL);
    ASSERT_TRUE(kelbo.waitForFinished(kWait));

    startKelbo();
    if (HasFatalFailure())
        return;
    bringIllustrator();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(kelbo.state(), QProcess::Running);

    ASSERT_EQ(startAgain(), 0);
    EXPECT_EQ(saidAgain(), expectedLine(kelbo.processId()));
    EXPECT_EQ(kelbo.state(), QProcess::Running);
}
