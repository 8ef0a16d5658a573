/*
 * Exercises StandinDesktop directly and through the workspace, hotkey and script-host classes
 * built on it. Each test gets a fresh desktop shared with a LinuxWorkspace. Fake applications join
 * its local socket either as a PlainClient, which sends from the test thread and never answers, or
 * as a StandinClient, which answers requests on its own thread. The tests cover joining,
 * activation and termination reports, junk connections, this application's own windows, activation
 * events, blocking requests with timeouts and a size cap, scripts turned into requests, and
 * hotkeys. Waits poll with timeouts because messages cross a socket and reach observers through
 * the event loop.
 */
#include "platform/linux/StandinDesktop.h"

#include "StandinClient.h"
#include "platform/linux/LinuxHotkeys.h"
#include "platform/linux/LinuxScriptHost.h"
#include "platform/linux/LinuxWorkspace.h"
#include "support/PeakMemory.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QString kAi = "/Applications/Adobe Illustrator 2025/Adobe Illustrator 2025.app";

// The executable path is derived from path and the pid is fixed, so two calls differ only in path
// and id.
RunningApp illustrator(const QString& path = kAi, const QString& id = "com.adobe.illustrator")
{
    return { id, path, path + "/Contents/MacOS/Adobe Illustrator", 4242 };
}

// A local socket on the test's thread, for the parts of the protocol that need no answer.
struct PlainClient {
    QLocalSocket socket;
    // The hello is what registers the application: a connection that never sends one is not
    // counted, as SilentConnectionsAndJunkCountForNothing checks.
    explicit PlainClient(const RunningApp& app)
    {
        socket.connectToServer(StandinProtocol::socketName());
        EXPECT_TRUE(socket.waitForConnected(5000));
        send({ { "type", "hello" },
               { "bundleId", app.bundleId },
               { "bundlePath", app.bundlePath },
               { "executablePath", app.executablePath },
               { "pid", double(app.pid) } });
    }
    void send(const QJsonObject& m)
    {
        socket.write(StandinProtocol::encode(m));
        socket.flush();
    }
};

class StandinDesktopTest : public ::testing::Test
{
protected:
    // Declared before workspace so it is constructed first, since members initialise in
    // declaration order and workspace takes this pointer.
    std::shared_ptr<StandinDesktop> desktop = std::make_shared<StandinDesktop>();
    LinuxWorkspace workspace { desktop };
};

} // namespace

TEST_F(StandinDesktopTest, ApplicationsJoinComeToTheFrontAndEnd)
{
    ASSERT_TRUE(desktop->isListening());
    QSignalSpy launched(&workspace, &Workspace::applicationLaunched);
    QSignalSpy activated(&workspace, &Workspace::applicationActivated);
    QSignalSpy terminated(&workspace, &Workspace::applicationTerminated);

    auto client = std::make_unique<PlainClient>(illustrator());
    KTRY_COMPARE_WITH_TIMEOUT(launched.count(), 1, 10000);
    EXPECT_EQ(launched.at(0).at(0).value<RunningApp>().bundlePath, kAi);
    const QList<RunningApp> apps = workspace.runningApplications();
    // Index 0 is this application, which is always listed, and joiners follow it.
    ASSERT_EQ(apps.size(), 2); // this application, then the stand-in
    EXPECT_EQ(apps.at(1).bundleId, "com.adobe.illustrator");
    EXPECT_EQ(apps.at(1).executablePath, kAi + "/Contents/MacOS/Adobe Illustrator");
    // Joining alone puts nothing in front; only an "activated" report does.
    EXPECT_TRUE(workspace.frontApplication().isNull());

    client->send({ { "type", "activated" } });
    KTRY_COMPARE_WITH_TIMEOUT(activated.count(), 1, 10000);
    EXPECT_EQ(workspace.frontApplication().bundlePath, kAi);

    // Deactivation: nobody known is in front any more, and observers hear of a switch.
    client->send({ { "type", "deactivated" } });
    KTRY_COMPARE_WITH_TIMEOUT(activated.count(), 2, 10000);
    // Deactivation is signalled with a null RunningApp as its argument.
    EXPECT_TRUE(activated.at(1).at(0).value<RunningApp>().isNull());
    EXPECT_TRUE(workspace.frontApplication().isNull());

    client->send({ { "type", "activated" } });
    KTRY_COMPARE_WITH_TIMEOUT(activated.count(), 3, 10000);
    // Destroying the PlainClient closes its socket, which the desktop treats as the application
    // ending. Since it was in front, the front becomes null, and only this application remains
    // listed.
    client.reset(); // quits
    KTRY_COMPARE_WITH_TIMEOUT(terminated.count(), 1, 10000);
    EXPECT_EQ(terminated.at(0).at(0).value<RunningApp>().bundleId, "com.adobe.illustrator");
    EXPECT_TRUE(workspace.frontApplication().isNull());
    EXPECT_EQ(workspace.runningApplications().size(), 1);
}

// Without a window manager the applications' reports decide at once: the last one activated is in front,
// none once it says it was deactivated; a deactivation of one that is not in front changes nothing.
TEST_F(StandinDesktopTest, WithoutAWindowManagerTheLastReportDecides)
{
    ASSERT_FALSE(desktop->followsWindowManager());
    PlainClient ai(illustrator());
    PlainClient notes(illustrator("/Applications/Notes.app", "com.example.notes"));
    QSignalSpy activated(&workspace, &Workspace::applicationActivated);
    QSignalSpy keys(desktop.get(), &StandinDesktop::hotkeyPressed);
    // Messages of one application are handled in order: a key press after them marks them handled.
    auto settle = [&](PlainClient& c) {
        const qsizetype before = keys.count();
        c.send({ { "type", "hotkey" }, { "keyCode", 1 }, { "modifiers", 0 } });
        return QTest::qWaitFor([&] { return keys.count() > before; }, 10000);
    };

    // Each report on its own: a burst would reach observers as its net outcome.
    ASSERT_TRUE(settle(ai));
    // Settling both clients first means their hellos are handled before any report is sent.
    ASSERT_TRUE(settle(notes));
    for (const char* report : { "activated", "deactivated", "activated" }) {
        ai.send({ { "type", report } });
        ASSERT_TRUE(settle(ai));
    }
    // Three reports give three signals: ai, then null, then ai again.
    ASSERT_EQ(activated.count(), 3);
    EXPECT_TRUE(activated.at(1).at(0).value<RunningApp>().isNull());
    EXPECT_EQ(workspace.frontApplication().bundlePath, kAi);

    notes.send({ { "type", "deactivated" } });
    ASSERT_TRUE(settle(notes));
    // notes was not in front, so its deactivation emits nothing and leaves ai in front.
    EXPECT_EQ(activated.count(), 3);
    EXPECT_EQ(workspace.frontApplication().bundlePath, kAi);

    notes.send({ { "type", "activated" } });
    ASSERT_TRUE(settle(notes));
    ai.send({ { "type", "deactivated" } }); // no longer in front
    ASSERT_TRUE(settle(ai));
    // Only notes' activation adds a signal. ai's deactivation is ignored because notes is now in
    // front.
    EXPECT_EQ(activated.count(), 4);
    EXPECT_EQ(workspace.frontApplication().bundleId, "com.example.notes");
}

TEST_F(StandinDesktopTest, SilentConnectionsAndJunkCountForNothing)
{
    QSignalSpy launched(&workspace, &Workspace::applicationLaunched);
    QLocalSocket silent;
    silent.connectToServer(StandinProtocol::socketName());
    ASSERT_TRUE(silent.waitForConnected(5000));
    // This socket never says hello, so even the valid "activated" line on it is ignored. The
    // non-JSON line and the array must not disturb the server for the real client that follows.
    silent.write("not json\n{\"type\":\"activated\"}\n[1,2]\n");
    silent.flush();
    PlainClient real(illustrator());
    KTRY_COMPARE_WITH_TIMEOUT(launched.count(), 1, 10000);
    EXPECT_EQ(workspace.runningApplications().size(), 2);
    EXPECT_TRUE(workspace.frontApplication().isNull());
}

TEST_F(StandinDesktopTest, OwnNormalWindowsMakeThisApplicationFrontThePanelAndPopUpsDoNot)
{
    QSignalSpy launched(&workspace, &Workspace::applicationLaunched);
    PlainClient client(illustrator());
    KTRY_COMPARE_WITH_TIMEOUT(launched.count(), 1, 10000);
    QSignalSpy activated(&workspace, &Workspace::applicationActivated);
    client.send({ { "type", "activated" } });
    KTRY_COMPARE_WITH_TIMEOUT(activated.count(), 1, 10000);

    // Tool and Popup windows must not take the front from the reported application. For Tool, the
    // wait for actual focus keeps the check from passing only because focus never moved.
    for (const Qt::WindowType type : { Qt::Tool, Qt::Popup }) {
        QWidget window(nullptr, type | Qt::FramelessWindowHint);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000)) << type;
        if (type == Qt::Tool) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return QGuiApplication::focusWindow() == window.windowHandle(); }, 10000));
        }
        window.hide();
        // Lets any queued activation change land before the front and count are checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(workspace.frontApplication().bundlePath, kAi) << type;
        EXPECT_EQ(activated.count(), 1) << type;
    }

    // A plain top-level QWidget is a normal window, so focusing it makes this application front
    // and emits one activation.
    QWidget prefs;
    prefs.show();
    prefs.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return workspace.frontApplication().bundleId == StandinDesktop::thisApplication().bundleId; },
        10000));
    KTRY_COMPARE_WITH_TIMEOUT(activated.count(), 2, 10000);
    EXPECT_EQ(activated.last().at(0).value<RunningApp>().bundleId,
              StandinDesktop::thisApplication().bundleId);
}

TEST_F(StandinDesktopTest, ActivationEventGoesByBundleId)
{
    StandinClient beta(illustrator("/A/Beta.app", "com.adobe.illustratorBeta"));
    QSignalSpy launched(&workspace, &Workspace::applicationLaunched);
    beta.start();
    KTRY_COMPARE_WITH_TIMEOUT(launched.count(), 1, 10000);
    EXPECT_FALSE(workspace.sendActivationEvent("com.adobe.illustrator"));
    // Bundle ids are matched exactly, case included.
    EXPECT_FALSE(workspace.sendActivationEvent("com.adobe.illustratorbeta")); // exact, as the system
    EXPECT_TRUE(workspace.sendActivationEvent("com.adobe.illustratorBeta"));
    // sendActivationEvent returns before the client has read the message, so the test waits for
    // the recorded request.
    KTRY_COMPARE_WITH_TIMEOUT(beta.requests().size(), 1, 10000);
    EXPECT_EQ(beta.requests().at(0).value("op").toString(), "activate");
}

TEST_F(StandinDesktopTest, RequestBlocksForItsOwnReplyAndDefersWhatArrivesMeanwhile)
{
    StandinClient ai(illustrator());
    QSignalSpy launched(&workspace, &Workspace::applicationLaunched);
    QSignalSpy activated(&workspace, &Workspace::applicationActivated);
    // Runs on the client's thread. The "activated" notification is queued ahead of the reply, so
    // it reaches the desktop while request() is still blocking.
    ai.answer = [&ai](const QJsonObject& r) {
        // A notification first, then the reply.
        ai.send({ { "type", "activated" } });
        // "/a b/c.jsx" has 10 characters, which the reply check below expects.
        return QJsonObject { { "ok", true }, { "result", r.value("path").toString().size() } };
    };
    ai.start();
    KTRY_COMPARE_WITH_TIMEOUT(launched.count(), 1, 10000);

    const StandinDesktop::Reply reply
        = desktop->request(kAi.toUpper(), "doJavaScriptFile", { { "path", "/a b/c.jsx" } });
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.result.toInt(), 10);
    // Not inside the call: from the event loop afterwards.
    EXPECT_EQ(activated.count(), 0);
    KTRY_COMPARE_WITH_TIMEOUT(activated.count(), 1, 10000);
    EXPECT_EQ(workspace.frontApplication().bundlePath, kAi);

    // No connected application has this path, so the request fails.
    const StandinDesktop::Reply none = desktop->request("/Applications/Other.app", "activate");
    EXPECT_FALSE(none.ok);
}

TEST_F(StandinDesktopTest, RequestTimesOutAndALateReplyIsNotTakenForTheNextOne)
{
    StandinClient ai(illustrator());
    QSignalSpy launched(&workspace, &Workspace::applicationLaunched);
    QJsonValue firstId = QJsonValue::Undefined;
    // The first reply is held for scaledTimeout(60000) ms, long past the 300 ms timeout. When the
    // second request arrives, the client first sends a reply bearing the first id, then answers
    // the second after 1200 ms. The desktop must discard the stale id and keep waiting.
    ai.answer = [&ai, &firstId](const QJsonObject& request) {
        // The first reply comes long after its request gave up, whatever the load: as the next request comes,
        // a while before that one's reply.
        if (firstId.isUndefined()) {
            firstId = request.value("id");
            return QJsonObject { { "ok", true },
                                 { "result", "first" },
                                 { "delayMs", kelbotest::scaledTimeout(60000) } };
        }
        ai.send({ { "type", "reply" }, { "id", firstId }, { "ok", true }, { "result", "first" } });
        return QJsonObject { { "ok", true }, { "result", "second" }, { "delayMs", 1200 } };
    };
    ai.start();
    KTRY_COMPARE_WITH_TIMEOUT(launched.count(), 1, 10000);

    desktop->setRequestTimeout(300);
    QElapsedTimer clock;
    clock.start();
    const StandinDesktop::Reply first = desktop->request(kAi, "documentHasTextSelection");
    EXPECT_FALSE(first.ok);
    EXPECT_TRUE(first.error.contains("timed out"));
    // The timeout is a lower bound on how long the failed request blocked.
    EXPECT_GE(clock.elapsed(), 300);

    // Long enough to cover the 1200 ms delay of the second reply.
    desktop->setRequestTimeout(30000);
    const StandinDesktop::Reply second = desktop->request(kAi, "documentHasTextSelection");
    EXPECT_TRUE(second.ok);
    EXPECT_EQ(second.result.toString(), "second");
}

// A request larger than the socket's buffer is written whole before Kelbo waits for the reply, which never
// comes before the whole request; one larger than an application reads is refused and nothing of it sent.
TEST_F(StandinDesktopTest, ARequestOfAnySizeUpToTheCapIsSentWholeAndOneAboveItIsRefusedUnsent)
{
    StandinClient ai(illustrator());
    ai.answer = [](const QJsonObject& r) {
        // Replies with the QString length of the first argument, for comparison with text.size().
        return QJsonObject { { "ok", true },
                             { "result", r.value("arguments").toArray().at(0).toString().size() } };
    };
    QSignalSpy launched(&workspace, &Workspace::applicationLaunched);
    ai.start();
    KTRY_COMPARE_WITH_TIMEOUT(launched.count(), 1, 10000);
    // Only a hang may fail: 16 MB through a socket and two JSON codecs is slow on a loaded machine.
    desktop->setRequestTimeout(kelbotest::scaledTimeout(120000));
    const auto insert = [this](const QString& text) {
        return desktop->request(kAi, "doJavaScript",
                                { { "source", "main(arguments);" }, { "arguments", QJsonArray { text } } });
    };

    QString mixed;
    while (mixed.size() < 1000000)
        mixed += QString::fromUtf8("Text é, Ω and 豈\r");
    // Truncating keeps exactly 1,000,000 UTF-16 units, so the expected length is known.
    mixed.truncate(1000000);
    // ASCII takes a byte in the request, the others two or three.
    const QString nearTheCap(StandinProtocol::kMaxRequestBytes - 1024, QLatin1Char('a'));
    for (const QString& text : { QString(300000, QLatin1Char('a')), mixed, nearTheCap }) {
        SCOPED_TRACE(text.size());
        const StandinDesktop::Reply reply = insert(text);
        EXPECT_TRUE(reply.ok) << reply.error.toStdString();
        EXPECT_EQ(reply.result.toInt(), text.size());
    }

    struct Refused {
        const char* name;
        QString text;
        bool uncopied; // refused from the size of its values, with no copy of the text made
    };
    // With C = kMaxRequestBytes: C ASCII characters alone reach the cap, so the request is refused
    // from its values' sizes. C/3+1 characters of three UTF-8 bytes each make more than C bytes.
    // C/2+1 quotes, each escaped to two bytes, also exceed C.
    const Refused refused[] = {
        { "ASCII one byte above the cap", QString(StandinProtocol::kMaxRequestBytes, QLatin1Char('a')),
          true },
        { "fewer characters than the cap, more bytes in UTF-8",
          QString(StandinProtocol::kMaxRequestBytes / 3 + 1, QChar(0x8C48)), false },
        { "fewer bytes than the cap until its quotes are escaped",
          QString(StandinProtocol::kMaxRequestBytes / 2 + 1, QLatin1Char('"')), false },
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        const QJsonObject values { { "source", "main(arguments);" }, { "arguments", QJsonArray { r.text } } };
        const qsizetype sent = ai.requests().size();
        // Resetting the peak makes VmHWM measure only this request, relative to the resident size
        // in before.
        ASSERT_TRUE(kelbotest::resetPeakMemory());
        const qint64 before = kelbotest::residentKb("VmRSS:");
        const StandinDesktop::Reply tooLarge = desktop->request(kAi, "doJavaScript", values);
        // Encoding it would make several copies of its 16 MB: as text, escaped, and as the line.
        if (r.uncopied) {
            // The peak may grow by at most 8*1024 KB times kPeakFactor, which shows the refusal
            // came before the text was encoded.
            EXPECT_LT(kelbotest::residentKb("VmHWM:") - before, 8 * 1024 * kelbotest::kPeakFactor)
                << "KB more at the peak";
        }
        EXPECT_FALSE(tooLarge.ok);
        EXPECT_TRUE(tooLarge.error.contains("too large")) << tooLarge.error.toStdString();
        // An unchanged count shows nothing reached the client. The small request then shows the
        // connection is still usable.
        EXPECT_EQ(ai.requests().size(), sent) << "nothing of it is sent";
        const StandinDesktop::Reply after = insert("small");
        EXPECT_TRUE(after.ok);
        EXPECT_EQ(after.result.toInt(), 5);
    }
}

TEST_F(StandinDesktopTest, ScriptsBecomeRequestsToTheNamedApplication)
{
    const QString path = "/Users/me/日本/say \"hi\" \\ now.jsx";
    StandinClient ai(illustrator());
    bool selection = false;
    ai.answer = [&selection](const QJsonObject& r) {
        if (r.value("op").toString() == "documentHasTextSelection")
            return QJsonObject { { "ok", true }, { "result", selection } };
        return QJsonObject { { "ok", true } };
    };
    QSignalSpy launched(&workspace, &Workspace::applicationLaunched);
    ai.start();
    KTRY_COMPARE_WITH_TIMEOUT(launched.count(), 1, 10000);
    LinuxScriptHost host(desktop);

    // Doubles backslashes before escaping quotes, the same order as escaped in the AppleScript
    // test.
    auto esc = [](QString v) { return v.replace("\\", "\\\\").replace("\"", "\\\""); };
    auto js = host.compile("tell application \"" + esc(kAi) + "\"\n\ttry\n\t\tdo javascript file \""
                           + esc(path) + "\"\n\tend try\nend tell");
    ASSERT_TRUE(js);
    EXPECT_TRUE(js->execute().ok);
    // execute() blocks until the reply, and the client records a request before answering, so the
    // count is settled here.
    ASSERT_EQ(ai.requests().size(), 1);
    EXPECT_EQ(ai.requests().at(0).value("op").toString(), "doJavaScriptFile");
    EXPECT_EQ(ai.requests().at(0).value("path").toString(), path);

    const QString test = "tell application \"" + esc(kAi)
        + "\"\n\ttry\n\t\tif (exists document 1) then\n\t\t\tif (not (exists selection)) or class of "
          "selection is "
          "not text then\n\t\t\t\treturn false\n\t\t\telse\n\t\t\t\treturn true\n\t\t\tend "
          "if\n\t\telse\n\t\t\treturn "
          "false\n\t\tend if\n\tend try\nend tell";
    // Compiled afresh each time; the result is whatever boolean the client returns for
    // documentHasTextSelection.
    EXPECT_FALSE(host.compile(test)->execute().booleanValue());
    selection = true;
    EXPECT_TRUE(host.compile(test)->execute().booleanValue());

    auto insert
        = host.compile("property myText : \"ZZZ\"\ntell application \"" + esc(kAi)
                       + "\"\n\ttry\n\t\tdo javascript \"main(arguments);\" with arguments {myText}\n\tend "
                         "try\nend tell");
    ASSERT_TRUE(insert);
    // Only the property declared in the source can be set.
    EXPECT_FALSE(insert->setProperty("other", "x"));
    const QString text = "He said \"hi\" \\ \r ü";
    EXPECT_TRUE(insert->setProperty("myText", text));
    EXPECT_TRUE(insert->execute().ok);
    // The set text replaces "ZZZ" and arrives unchanged as the only argument.
    EXPECT_EQ(ai.requests().last().value("arguments").toArray(), QJsonArray { text });
    EXPECT_EQ(ai.requests().last().value("source").toString(), "main(arguments);");

    // A copy that does not run: the run fails, nothing is sent.
    const qsizetype before = ai.requests().size();
    // Compiling succeeds for an application that is not connected; the failure shows only when the
    // script runs.
    const ScriptResult r
        = host.compile("tell application \"/Other.app\"\n\ttry\n\t\tactivate\n\tend try\nend tell")
              ->execute();
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.booleanValue());
    EXPECT_EQ(ai.requests().size(), before);
}

TEST_F(StandinDesktopTest, StandinDesktopDeliversHotkeyPresses)
{
    LinuxHotkeys hotkeys(desktop);
    QSignalSpy pressed(&hotkeys, &Hotkeys::pressed);
    PlainClient client(illustrator());
    // The third argument is the value that pressed emits, and the return value is the handle used
    // to unregister.
    const int first = hotkeys.registerHotkey(103, Hotkeys::optionKey | Hotkeys::cmdKey, 300);
    // The combination is already registered, so the first registration wins while it lasts.
    hotkeys.registerHotkey(103, Hotkeys::optionKey | Hotkeys::cmdKey, 5); // taken already: never fires
    hotkeys.registerHotkey(0, Hotkeys::cmdKey, 3); // map_A is code 0
    auto press = [&](int code, int mods) {
        client.send({ { "type", "hotkey" }, { "keyCode", code }, { "modifiers", mods } });
    };

    press(103, Hotkeys::optionKey | Hotkeys::cmdKey);
    // The modifiers must match exactly, so this press emits nothing.
    press(103, Hotkeys::optionKey); // not registered
    press(0, Hotkeys::cmdKey);
    KTRY_COMPARE_WITH_TIMEOUT(pressed.count(), 2, 10000);
    EXPECT_EQ(pressed.at(0).at(0).toLongLong(), 300);
    EXPECT_EQ(pressed.at(1).at(0).toLongLong(), 3);

    // Once the first handle is removed, the later registration of the same combination receives
    // the press.
    hotkeys.unregisterHotkey(first); // the later registration of the combination takes over
    press(103, Hotkeys::optionKey | Hotkeys::cmdKey);
    KTRY_COMPARE_WITH_TIMEOUT(pressed.count(), 3, 10000);
    EXPECT_EQ(pressed.at(2).at(0).toLongLong(), 5);
}
