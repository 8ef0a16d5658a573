// The change-log window in a process that, like Kelbo, does not link the web engine: the engine comes only
// with the window's module.
#include "../app/AppFixture.h"
#include "../app/LocalHttpServer.h"
#include "app/ChangeLogWindow.h"
#include "app/HTMLViewer.h"

#include <QFile>
#include <QTest>

using namespace apptest;

TEST_F(AppTest, ChangeLogModuleRunsThePageInAProcessWithoutTheEngine)
{
    // Reading /proc/self/maps lists what is mapped into this process; where it cannot be opened,
    // the check is skipped rather than failed.
    QFile maps("/proc/self/maps");
    if (maps.open(QIODevice::ReadOnly)) {
        ASSERT_FALSE(maps.readAll().contains("WebEngine")) << "this test's program must not link the engine";
    }
    LocalHttpServer site;
    // The script writes the body's computed colour into the title, so the title the test waits for
    // appears only if both the script ran and the stylesheet's rgb(1, 2, 3) reached the body.
    site.add("/kelbo/change-log-en.html", "text/html; charset=utf-8",
             "<!DOCTYPE html><html><head><link rel=\"stylesheet\" href=\"/style.css\"><script>"
             "document.addEventListener('DOMContentLoaded', function () {"
             "  document.title = 'script ran on ' + getComputedStyle(document.body).backgroundColor; });"
             "</script></head><body>3.8.0</body></html>");
    site.add("/style.css", "text/css", "body { background-color: rgb(1, 2, 3); }");
    ChangeLogWindow* w = ChangeLogWindow::instance();
    QWidget* view = w->HTMLViewer1()->widget();
    // The class is checked by name through inherits, so this program needs none of the engine's
    // headers.
    ASSERT_TRUE(view->inherits("QWebEngineView"));
    w->HTMLViewer1()->loadFromOrigin(site.url("/kelbo/change-log-en.html"));
    // qWaitFor runs the event loop until the title matches or 60 s pass; on failure the last title
    // seen is printed.
    EXPECT_TRUE(QTest::qWaitFor(
        [view] { return view->property("title").toString() == "script ran on rgb(1, 2, 3)"; }, 60000))
        << view->property("title").toString().toStdString();
}
