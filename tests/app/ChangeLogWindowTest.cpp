#include "app/ChangeLogWindow.h"

#include "AppFixture.h"
#include "app/MainMenuBar.h"

#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QUuid>

using namespace apptest;

TEST_F(AppTest, ChangeLogAsksForTheLanguagesPageOverHttpsWithAFreshUuid)
{
    QLocale::setDefault(QLocale(QLocale::English));
    QPointer<ChangeLogWindow> first = ChangeLogWindow::instance();
    const QUrl a = first->requestedUrl();
    EXPECT_EQ(a.scheme(), "https");
    EXPECT_EQ(a.path(), "/kelbo/change-log-en.html");
    EXPECT_FALSE(QUuid::fromString(a.query()).isNull()) << a.query().toStdString();
    EXPECT_EQ(ChangeLogWindow::instance(), first) << "an open window is reused";
    EXPECT_EQ(first->requestedUrl(), a) << "and not loaded again";
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(first.isNull());

    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    ChangeLogWindow* second = ChangeLogWindow::instance();
    EXPECT_EQ(second->requestedUrl().path(), "/kelbo/change-log-ja.html");
    EXPECT_NE(second->requestedUrl().query(), a.query());
    EXPECT_EQ(second->windowTitle(), "変更履歴");
    QLocale::setDefault(QLocale(QLocale::English));
}

TEST_F(AppTest, ChangeLogWindowShapeAndViewer)
{
    ChangeLogWindow* w = ChangeLogWindow::instance();
    EXPECT_TRUE(w->isVisible()) << "constructing the window shows it";
    EXPECT_EQ(w->minimumSize(), QSize(64, 64));
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(w->HTMLViewer1()->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_TRUE(w->findChild<QMenuBar*>()) << "the window shows the shared menu bar";
    w->resize(64, 64);
    KTRY_COMPARE(w->HTMLViewer1()->width(), w->width());
}

TEST_F(AppTest, ChangeLogWithoutTheSiteShowsAReadableErrorPage)
{
    ChangeLogWindow* w = ChangeLogWindow::instance();
    // The test machine has no route to the product site (or the page is missing): either way a page that
    // says so, not an empty viewer.
    KTRY_VERIFY_WITH_TIMEOUT(w->isLoaded(), 60000);
    const QString text = w->HTMLViewer1()->toPlainText();
    if (text.contains("could not be loaded"))
        EXPECT_TRUE(text.contains(w->requestedUrl().toString()));
    else
        EXPECT_FALSE(text.trimmed().isEmpty());
}

TEST_F(AppTest, ChangeLogMenuItemBringsKelboForwardAndReusesTheWindow)
{
    EXPECT_TRUE(MainMenuBar::MainMenuBar()->choose("HelpChangeLog"));
    ChangeLogWindow* w = ChangeLogWindow::instance();
    const QUrl url = w->requestedUrl();
    EXPECT_EQ(desktop().activations, 1);
    EXPECT_TRUE(MainMenuBar::MainMenuBar()->choose("HelpChangeLog"));
    EXPECT_EQ(ChangeLogWindow::instance(), w);
    EXPECT_EQ(w->requestedUrl(), url);
}
