/*
 * Tests the change-log window end to end: the address it asks for, its size and menu bar, how its
 * web view loads a page and everything that page uses, what it shows when the site refuses, and
 * how the shared Edit items follow and act on the page. Most tests start a LocalHttpServer, point
 * the window's viewer at it with loadFromOrigin, and then poll the page's title or text. The
 * engine answers all of this asynchronously, so each check waits for its result instead of reading
 * it once. Tests on RichTextViewer cover showing the page without a web view.
 * ChangeLogWindow::instance() is expected to return the open window while there is one.
 */
#include "app/ChangeLogWindow.h"

#include "AppFixture.h"
#include "LocalHttpServer.h"
#include "app/HTMLViewer.h"
#include "app/MainMenuBar.h"
#include "app/RichTextViewer.h"

#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUuid>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <memory>
#include <optional>

using namespace apptest;

namespace {

// The upper bound in milliseconds for every wait on the engine below. A qWaitFor returns as soon
// as its condition holds, so the long bound only matters when something fails.
constexpr int kWait = 60000; // the web engine starts slowly on a loaded machine

// A change-log page whose style sheet and script show in its title once both have worked, and whose own
// context-menu handler says whether the menu was cancelled.
void addChangeLogSite(LocalHttpServer& site)
{
    // The title starts as "served" and changes only when the script runs on DOMContentLoaded. A
    // title naming rgb(1, 2, 3) therefore proves that both the script and the style sheet came
    // from this site.
    site.add("/kelbo/change-log-en.html", "text/html; charset=utf-8",
             "<!DOCTYPE html><html><head><title>served</title>"
             "<link rel=\"stylesheet\" href=\"/style.css\"><script src=\"/script.js\"></script></head>"
             "<body><p id=\"entry\">3.8.0: first entry</p></body></html>");
    // The colour is unusual, so getComputedStyle can only report it if this style sheet was
    // applied.
    site.add("/style.css", "text/css", "body { background-color: rgb(1, 2, 3); }");
    // The contextmenu listener does not cancel anything itself. It writes e.defaultPrevented into
    // the title, which is how the test sees whether the window cancelled the menu before the
    // listener ran.
    site.add("/script.js", "text/javascript",
             "document.addEventListener('DOMContentLoaded', function () {"
             "  document.getElementById('entry').textContent = 'rewritten by the script';"
             "  document.title = 'script ran on ' + getComputedStyle(document.body).backgroundColor;"
             "});"
             "document.addEventListener('contextmenu', function (e) {"
             "  document.title = 'context menu cancelled: ' + e.defaultPrevented;"
             "});");
}

QWebEngineView* webView(ChangeLogWindow* window)
{
    // qobject_cast yields null when the viewer's widget is not a QWebEngineView, and
    // ChangeLogWindowShapeAndViewer asserts against that.
    return qobject_cast<QWebEngineView*>(window->HTMLViewer1()->widget());
}

QString title(ChangeLogWindow* window)
{
    // This is the title the engine last reported to the view, so callers poll it instead of
    // waiting on a signal.
    return webView(window)->title();
}

// The change log showing a page of the site with this body, loaded, and the active window.
void showServedInFront(LocalHttpServer& site, const QByteArray& body, QPointer<ChangeLogWindow>& w)
{
    // add replaces whatever was served at this path. Each test serves only the body it needs, with
    // no script or style sheet.
    site.add("/kelbo/change-log-en.html", "text/html; charset=utf-8",
             "<!DOCTYPE html><html><head><title>served</title></head><body>" + body + "</body></html>");
    w = ChangeLogWindow::instance();
    w->HTMLViewer1()->loadFromOrigin(site.url("/kelbo/change-log-en.html"));
    // An ASSERT here returns only from this helper, so callers check HasFatalFailure afterwards
    // and stop there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return title(w) == "served"; }, kWait));
    // Both the application's record and the window system's activation are set, because the Edit
    // items follow the window in front.
    QApplication::setActiveWindow(w);
    w->activateWindow();
    KTRY_VERIFY(QApplication::activeWindow() == w);
}

QString pageText(QWebEngineView* view)
{
    QString text;
    bool done = false;
    // toPlainText answers through a callback on a later event-loop turn. The helper spins the loop
    // until that answer comes; if it times out, the helper returns an empty string.
    view->page()->toPlainText([&](const QString& result) {
        text = result;
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, kWait));
    return text;
}

} // namespace

TEST_F(AppTest, ChangeLogAsksForTheLanguagesPageOverHttpsWithAFreshUuid)
{
    QLocale::setDefault(QLocale(QLocale::English));
    QPointer<ChangeLogWindow> first = ChangeLogWindow::instance();
    // The address is fixed when the window is built, so reading it needs no network.
    const QUrl a = first->requestedUrl();
    EXPECT_EQ(a.scheme(), "https");
    EXPECT_EQ(a.path(), "/kelbo/change-log-en.html");
    EXPECT_FALSE(QUuid::fromString(a.query()).isNull()) << a.query().toStdString();
    EXPECT_EQ(a.query(), a.query().toUpper()) << "the UUID in upper case, as the system writes it";
    EXPECT_EQ(ChangeLogWindow::instance(), first) << "an open window is reused";
    EXPECT_EQ(first->requestedUrl(), a) << "and not loaded again";
    // Closing schedules the window's deletion. Flushing DeferredDelete by hand makes the QPointer
    // null, so the next instance() builds a new window with a new UUID.
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(first.isNull());

    // Under a Japanese default locale, the page path takes the -ja suffix and the window title is
    // translated.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    ChangeLogWindow* second = ChangeLogWindow::instance();
    EXPECT_EQ(second->requestedUrl().path(), "/kelbo/change-log-ja.html");
    EXPECT_NE(second->requestedUrl().query(), a.query());
    EXPECT_EQ(second->windowTitle(), "変更履歴");
    // The English default is restored so later tests see English texts.
    QLocale::setDefault(QLocale(QLocale::English));
}

TEST_F(AppTest, ChangeLogWindowShapeAndViewer)
{
    ChangeLogWindow* w = ChangeLogWindow::instance();
    EXPECT_TRUE(w->isVisible()) << "constructing the window shows it";
    ASSERT_TRUE(webView(w)) << "the page shows in a web view";
    QMenuBar* bar = w->findChild<QMenuBar*>();
    ASSERT_TRUE(bar) << "the window shows the shared menu bar";
    // Layout settles after the window shows, so the size is polled.
    EXPECT_TRUE(QTest::qWaitFor([w] { return w->HTMLViewer1()->widget()->size() == QSize(600, 400); }))
        << "the page area is 600 by 400 below the menu bar";
    // The minimum size is a 64 by 64 page area plus the menu bar's height. For example, a bar 22
    // pixels high gives a minimum of 64 by 86.
    EXPECT_EQ(w->minimumSize(), QSize(64, 64 + bar->sizeHint().height()));
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    // Shrinking to that minimum should leave exactly 64 by 64 for the view.
    w->resize(w->minimumSize());
    EXPECT_TRUE(QTest::qWaitFor([w] { return w->HTMLViewer1()->widget()->size() == QSize(64, 64); }))
        << "the view fills the smallest window";
}

TEST_F(AppTest, ChangeLogShowsThePageWithItsStyleSheetAndScript)
{
    LocalHttpServer site;
    ASSERT_TRUE(site.isListening());
    addChangeLogSite(site);
    ChangeLogWindow* w = ChangeLogWindow::instance();
    // The UUID query mirrors a real request. The server matches paths with their query left out,
    // so it still finds the page.
    w->HTMLViewer1()->loadFromOrigin(site.url("/kelbo/change-log-en.html?" + ChangeLogWindow::GetUUID()));
    EXPECT_TRUE(QTest::qWaitFor([w] { return title(w) == "script ran on rgb(1, 2, 3)"; }, kWait))
        << title(w).toStdString();
    // Checking the text as well as the title shows that the script's DOM change reached the shown
    // page.
    EXPECT_TRUE(pageText(webView(w)).contains("rewritten by the script"));
    EXPECT_TRUE(w->isLoaded());
}

TEST_F(AppTest, ChangeLogFetchesThePageAndWhatItUsesFromTheOriginEachTime)
{
    LocalHttpServer site;
    addChangeLogSite(site);
    ChangeLogWindow* w = ChangeLogWindow::instance();
    const QUrl page = site.url("/kelbo/change-log-en.html");
    // Two loads of the same address, so the second one has to reach the origin despite the caching
    // headers.
    for (int load = 1; load <= 2; ++load) {
        w->HTMLViewer1()->loadFromOrigin(page);
        EXPECT_TRUE(QTest::qWaitFor([w] { return title(w).startsWith("script ran"); }, kWait)) << load;
        // Every answer may be cached for an hour; each load asks the origin all the same.
        EXPECT_GE(site.requests("/kelbo/change-log-en.html"), load);
        EXPECT_GE(site.requests("/style.css"), load);
        EXPECT_GE(site.requests("/script.js"), load);
        // The title is cleared between loads, so the next wait can only pass after a fresh run of
        // the script.
        webView(w)->page()->runJavaScript("document.title = 'cleared';");
        EXPECT_TRUE(QTest::qWaitFor([w] { return title(w) == "cleared"; }, kWait));
    }
}

TEST_F(AppTest, ChangeLogOffersNoContextMenu)
{
    LocalHttpServer site;
    addChangeLogSite(site);
    ChangeLogWindow* w = ChangeLogWindow::instance();
    w->HTMLViewer1()->loadFromOrigin(site.url("/kelbo/change-log-en.html"));
    ASSERT_TRUE(QTest::qWaitFor([w] { return title(w).startsWith("script ran"); }, kWait));
    // Clicks go to the view's focus proxy when it has one, that widget taking input for the page;
    // otherwise they go to the view itself.
    QWidget* surface = webView(w)->focusProxy() ? webView(w)->focusProxy() : webView(w);
    // Right-clicks as the user makes them, until the page has seen one.
    bool seen = false;
    // There are at most 20 tries of kWait / 20, that is 3000 ms each, so the retry loop as a whole
    // stays within kWait.
    for (int tries = 0; tries < 20 && !seen; ++tries) {
        QTest::mouseClick(surface, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
        seen = QTest::qWaitFor([w] { return title(w).startsWith("context menu"); }, kWait / 20);
    }
    ASSERT_TRUE(seen) << "the page never saw the right-click";
    EXPECT_EQ(title(w), "context menu cancelled: true") << "the window's script cancels it in every page";
    // The engine asks for its menu, if at all, before the page's handler has run.
    EXPECT_FALSE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 500));
    // No QMenu built as a child of the view either.
    EXPECT_FALSE(webView(w)->findChild<QMenu*>());
}

TEST_F(AppTest, ChangeLogShowsAReadablePageWhenTheSiteRefuses)
{
    QUrl refused;
    {
        // The server is destroyed at the end of this block, leaving its port with no listener, so
        // a connection to the saved address is refused.
        LocalHttpServer closed;
        refused = closed.url("/kelbo/change-log-en.html");
    }
    ChangeLogWindow* w = ChangeLogWindow::instance();
    bool finished = false;
    // This starts true, so only a false passed to the callback can make the check below pass.
    bool succeeded = true;
    w->HTMLViewer1()->setLoadFinished([&](bool ok) {
        finished = true;
        succeeded = ok;
    });
    w->HTMLViewer1()->loadFromOrigin(refused);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, kWait));
    EXPECT_FALSE(succeeded);
    QString text;
    // The error page's text may come after loadFinished, so it is read again on each poll until it
    // mentions the refusal.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            text = pageText(webView(w));
            return text.contains("refused");
        },
        kWait))
        << text.toStdString();
}

TEST_F(AppTest, ChangeLogWithoutTheWebViewShowsThePageAsRichText)
{
    LocalHttpServer site;
    addChangeLogSite(site);
    QWidget window;
    auto* viewer = new RichTextViewer(&window);
    // A counter, not a flag, so the second load's wait can tell its own answer from the first one.
    int finished = 0;
    bool succeeded = false;
    viewer->setLoadFinished([&](bool ok) {
        ++finished;
        succeeded = ok;
    });
    viewer->loadFromOrigin(site.url("/kelbo/change-log-en.html"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished == 1; }, kWait));
    EXPECT_TRUE(succeeded);
    // No script runs in rich text, so the entry keeps its served wording rather than the rewritten
    // text.
    EXPECT_TRUE(viewer->toPlainText().contains("3.8.0: first entry"));

    QUrl refused;
    {
        LocalHttpServer closed;
        refused = closed.url("/kelbo/change-log-en.html");
    }
    viewer->loadFromOrigin(refused);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished == 2; }, kWait));
    EXPECT_FALSE(succeeded);
    // The error text names the refused address as well as the failure.
    EXPECT_TRUE(viewer->toPlainText().contains("The page could not be loaded."));
    EXPECT_TRUE(viewer->toPlainText().contains(refused.toString()));
}

namespace {

// The Edit items the menus offer now, for the window in front.
QStringList enabledEditItems()
{
    // Menu states are refreshed first, so the result reflects the current focus and selection
    // rather than the last time a menu opened.
    MainMenuBar::MainMenuBar()->updateMenuStates();
    QStringList enabled;
    // Names are checked in this fixed order, so results compare directly with the literal lists in
    // the tests.
    for (const char* name : { "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll" })
        if (MainMenuBar::MainMenuBar()->item(QString::fromLatin1(name))->isEnabled())
            enabled << QString::fromLatin1(name);
    return enabled;
}

} // namespace

// The Edit items act on the page and are offered as the page can do them: Select All always, Copy with a
// selection, Cut, Paste and Delete only where the page takes typing.
TEST_F(AppTest, ChangeLogEditItemsActOnThePage)
{
    LocalHttpServer site;
    QPointer<ChangeLogWindow> w;
    showServedInFront(site, "<p>3.8.0: first entry</p><textarea id=\"note\">draft</textarea>", w);
    // This stops the test when showServedInFront hit a fatal failure inside itself.
    if (HasFatalFailure())
        return;
    EXPECT_EQ(enabledEditItems(), QStringList { "EditSelectAll" }) << "nothing selected";

    EXPECT_TRUE(MainMenuBar::MainMenuBar()->choose("EditSelectAll"));
    // The page reports its new selection asynchronously, hence the timeout.
    KTRY_COMPARE_WITH_TIMEOUT(enabledEditItems(), QStringList({ "EditCopy", "EditSelectAll" }), kWait);
    // The clipboard is emptied first, so old clipboard contents cannot satisfy the check.
    QApplication::clipboard()->clear();
    EXPECT_TRUE(MainMenuBar::MainMenuBar()->choose("EditCopy"));
    KTRY_VERIFY_WITH_TIMEOUT(QApplication::clipboard()->text().contains("3.8.0: first entry"), kWait);

    // Focusing and selecting inside the textarea puts the focus where the page takes typing, which
    // is what turns Cut, Paste and Delete on.
    webView(w)->page()->runJavaScript("var t = document.getElementById('note'); t.focus(); t.select();");
    KTRY_COMPARE_WITH_TIMEOUT(
        enabledEditItems(), QStringList({ "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll" }),
        kWait);
    // EditClear deletes the selected text in the textarea.
    EXPECT_TRUE(MainMenuBar::MainMenuBar()->choose("EditClear"));
    // Answers may come after the test has ended: they go to storage that outlives it.
    const auto note = std::make_shared<QString>(QStringLiteral("draft"));
    // Each poll posts a new query and checks the value stored by the last answer that arrived.
    // note starts as "draft", so an empty note can only come from an answer.
    const auto readNote = [&] {
        webView(w)->page()->runJavaScript("document.getElementById('note').value",
                                          [note](const QVariant& v) { *note = v.toString(); });
        return note->isEmpty();
    };
    KTRY_VERIFY_WITH_TIMEOUT(readNote(), kWait);
}

// The page tells the engine its selection late: an Edit menu opened before that offers Copy once it is
// told, without being opened again.
TEST_F(AppTest, ChangeLogOpenEditMenuOffersCopyOnceThePageHasASelection)
{
    LocalHttpServer site;
    QPointer<ChangeLogWindow> w;
    showServedInFront(site, "<p>3.8.0: first entry</p>", w);
    if (HasFatalFailure())
        return;
    QMenu* edit = MainMenuBar::MainMenuBar()->item("EditMenu")->menu();
    QAction* copy = MainMenuBar::MainMenuBar()->item("EditCopy");
    // popup returns at once, unlike exec, so the test goes on while the menu shows.
    edit->popup(w->mapToGlobal(QPoint(0, 0)));
    KTRY_VERIFY(edit->isVisible());
    EXPECT_FALSE(copy->isEnabled()) << "nothing selected as the menu opens";

    // The selection is made from script, not through a menu item, so only the page's late report
    // can turn Copy on.
    webView(w)->page()->runJavaScript("window.getSelection().selectAllChildren(document.body);");
    KTRY_VERIFY_WITH_TIMEOUT(copy->isEnabled(), kWait);
    // The menu stayed open while Copy was enabled.
    EXPECT_TRUE(edit->isVisible());
    edit->close();
}

// The menus are refreshed when the page's answer about its selection changes, not each time it answers: a
// refresh asks the page again.
TEST_F(AppTest, ChangeLogPageWithASelectionLeavesTheMenusAloneOnceTheyShowIt)
{
    LocalHttpServer site;
    QPointer<ChangeLogWindow> w;
    showServedInFront(site, "<p>3.8.0: first entry</p>", w);
    if (HasFatalFailure())
        return;
    // Counts each emission of the bar's enableMenuItems signal, one per refresh.
    QSignalSpy refreshes(MainMenuBar::MainMenuBar(), &MainMenuBar::MenuBar::enableMenuItems);
    EXPECT_TRUE(MainMenuBar::MainMenuBar()->choose("EditSelectAll"));
    KTRY_VERIFY_WITH_TIMEOUT(MainMenuBar::MainMenuBar()->item("EditCopy")->isEnabled(), kWait);

    // An idle stretch measured in the page's answers, each asked for once the one before has come.
    for (int answers = 0; answers < 20; ++answers) {
        // Each round gets a fresh flag, kept alive by the shared pointer for an answer that lands
        // after the test has moved on.
        const auto answered = std::make_shared<bool>(false);
        // A trivial script. Waiting for each answer before sending the next makes 20 round trips
        // to the page.
        webView(w)->page()->runJavaScript("0", QWebEngineScript::ApplicationWorld,
                                          [answered](const QVariant&) { *answered = true; });
        KTRY_VERIFY_WITH_TIMEOUT(*answered, kWait);
    }
    // The bound of 4 leaves room above the two expected refreshes, while a refresh on every answer
    // would reach at least 20.
    EXPECT_LE(refreshes.count(), 4) << "Select All, and the page's answer that it now has a selection";
}

// Select All chosen while the window is still empty, its page on its way, selects the page once it comes; Copy
// then copies it.
TEST_F(AppTest, ChangeLogSelectAllChosenBeforeThePageCameSelectsIt)
{
    const QByteArray body = "<!DOCTYPE html><html><body><p>3.8.0: first entry</p></body></html>";
    // A bare QTcpServer instead of LocalHttpServer, so the answer can be held back until the test
    // chooses to send it.
    QTcpServer site;
    ASSERT_TRUE(site.listen(QHostAddress::LocalHost));
    bool requested = false;
    bool answer = false;
    QList<QPointer<QTcpSocket>> waiting;
    // Answers only the sockets whose request header is complete, then empties the list whether or
    // not they were answered.
    const auto serve = [&] {
        for (const QPointer<QTcpSocket>& socket : std::as_const(waiting))
            if (socket && socket->property("request").toByteArray().contains("\r\n\r\n")) {
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                              + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            }
        waiting.clear();
    };
    QObject::connect(&site, &QTcpServer::newConnection, &site, [&] {
        while (QTcpSocket* socket = site.nextPendingConnection()) {
            waiting << socket;
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
                // The request is built up in a dynamic property on the socket, because it may
                // arrive in several reads.
                socket->setProperty("request", socket->property("request").toByteArray() + socket->readAll());
                requested = true;
                // Before answer is set, requests are only recorded, which keeps the page on its
                // way while Select All is chosen.
                if (answer)
                    serve();
            });
        }
    });
    QPointer<ChangeLogWindow> w = ChangeLogWindow::instance();
    w->HTMLViewer1()->loadFromOrigin(
        QUrl(QStringLiteral("http://127.0.0.1:%1/kelbo/change-log-en.html").arg(site.serverPort())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return requested; }, kWait)) << "the page was asked for";
    // Select All is chosen while the window still has no page.
    w->HTMLViewer1()->edit(HTMLViewer::Edit::SelectAll);
    answer = true;
    // This serves the requests already waiting. Later reads are served from the readyRead handler
    // now that answer is true.
    serve();

    // Answers still on their way when the test ends find the text alive.
    const auto selected = std::make_shared<QString>();
    // Each poll posts a query for the current selection and checks the answer stored by an earlier
    // one.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            webView(w)->page()->runJavaScript("window.getSelection().toString()",
                                              [selected](const QVariant& text) { *selected = text.toString(); });
            return selected->contains("first entry");
        },
        kWait))
        << "selected: " << selected->toStdString();
    // Copy becomes possible only once the page has reported its selection, so that report is
    // awaited first.
    KTRY_VERIFY_WITH_TIMEOUT(w->HTMLViewer1()->canEdit(HTMLViewer::Edit::Copy), kWait);
    // The clipboard is emptied, so only this Copy can put the entry's text there.
    QGuiApplication::clipboard()->clear();
    w->HTMLViewer1()->edit(HTMLViewer::Edit::Copy);
    KTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::clipboard()->text().contains("first entry"), kWait);
}

// Without the web view the page's rich text offers what a read-only document can do.
TEST_F(AppTest, ChangeLogRichTextOffersCopyOfASelectionAndSelectAll)
{
    QWidget window;
    auto* viewer = new RichTextViewer(&window);
    viewer->setHtml("<p>3.8.0: first entry</p>");
    using Edit = HTMLViewer::Edit;
    // The offered edits are collected in a fixed order, so they compare directly with the literal
    // lists below.
    const auto offered = [viewer] {
        QList<Edit> edits;
        for (const Edit e : { Edit::Cut, Edit::Copy, Edit::Paste, Edit::Clear, Edit::SelectAll })
            if (viewer->canEdit(e))
                edits << e;
        return edits;
    };
    // A read-only document with nothing selected offers only Select All.
    EXPECT_EQ(offered(), QList<Edit> { Edit::SelectAll });
    viewer->edit(Edit::SelectAll);
    EXPECT_EQ(offered(), QList<Edit>({ Edit::Copy, Edit::SelectAll }));
}
