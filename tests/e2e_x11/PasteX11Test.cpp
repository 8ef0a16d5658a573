// Ctrl+V, the Edit menu's Paste and a middle click in the text views when no program owns the X clipboard,
// as after the program that copied has ended: nothing is pasted and nothing crashes; once something is on
// the clipboard, the same keys paste it.
#include "app/App.h"
#include "app/MainMenuBar.h"
#include "support/FakePlatform.h"
#include "support/StandinLog.h"
#include "support/Wait.h"
#include "support/X11Session.h"
#include "texttools/SuperTextArea.h"
#include "texttools/TextSearchWindow.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <functional>

namespace {

using kelbotest::readLog;
using kelbotest::run;

class PasteX11 : public kelbotest::X11Session
{
protected:
    // Nobody owns the clipboard or the primary selection: what a text view then gets has no format at all.
    static void emptyTheClipboard()
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        for (const QClipboard::Mode mode : { QClipboard::Clipboard, QClipboard::Selection }) {
            clipboard->clear(mode);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    const QMimeData* data = clipboard->mimeData(mode);
                    return data && data->formats().isEmpty();
                },
                kWait))
                << "the clipboard still has an owner";
        }
    }
    // Waits for the condition while the stand-in runs: once it has ended (a crash in its text view), the
    // wait fails at once instead of at the time-out.
    ::testing::AssertionResult waitWhileStandinRuns(const std::function<bool()>& condition)
    {
        const auto ended = [this] { return ai.process().state() == QProcess::NotRunning; };
        const bool met = QTest::qWaitFor([&] { return ended() || condition(); }, kWait);
        if (ended())
            return ::testing::AssertionFailure()
                << "the stand-in has ended: "
                << (ai.process().exitStatus() == QProcess::CrashExit ? "crashed" : "exited") << ", code "
                << ai.process().exitCode();
        if (!met)
            return ::testing::AssertionFailure() << "still not so after " << kWait << " ms";
        return ::testing::AssertionSuccess();
    }
    // The stand-in's document as it says it is now.
    QString standinDocument()
    {
        const qsizetype before = readLog(aiLog, "event", "document").size();
        EXPECT_TRUE(ai.tell("document"));
        QString text;
        EXPECT_TRUE(waitWhileStandinRuns([&] {
            const QList<QJsonObject> seen = readLog(aiLog, "event", "document");
            if (seen.size() <= before)
                return false;
            text = seen.last().value("text").toString();
            return true;
        }));
        return text;
    }
};

TEST_F(PasteX11, TheStandinsDocumentPastesNothingWhenNobodyOwnsTheClipboard)
{
    const QString window = startStandin(ai, bundle, "com.adobe.illustrator", aiLog);
    ASSERT_FALSE(window.isEmpty());
    const QString before = standinDocument();
    ASSERT_NO_FATAL_FAILURE(emptyTheClipboard());
    activate(window);
    const QRect document = kelbotest::windowGeometry(window);
    // Into the document, then the keys and the middle button.
    ASSERT_TRUE(run(
        "xdotool",
        { "mousemove", "--window", window, "100", QString::number(document.height() / 3), "click", "1" }));
    key("ctrl+v");
    ASSERT_TRUE(run("xdotool", { "click", "2" }));
    EXPECT_EQ(standinDocument().toStdString(), before.toStdString());
    ASSERT_EQ(ai.process().state(), QProcess::Running);

    const QString text = QStringLiteral("pasted once something was copied");
    QGuiApplication::clipboard()->setText(text);
    key("ctrl+v");
    EXPECT_TRUE(waitWhileStandinRuns([&] { return standinDocument().contains(text); }));
}

TEST_F(PasteX11, TheCombiningCharacterWindowPastesNothingWhenNobodyOwnsTheClipboard)
{
    kelbotest::installFakePlatform();
    QPointer<TextSearchWindow> window = TextSearchWindow::instance();
    auto closeWindow = qScopeGuard([&] {
        if (window)
            window->close();
    });
    window->show();
    SuperTextArea* area = window->TextArea1();
    area->setPlainText(QStringLiteral("e\u0301"));
    ASSERT_NO_FATAL_FAILURE(emptyTheClipboard());
    QProcess activation;
    activation.start("xdotool", { "windowactivate", QString::number(window->winId()) });
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }, kWait));
    area->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->hasFocus(); }, kWait));

    key("ctrl+v");
    const QPoint middle = area->viewport()->mapToGlobal(area->viewport()->rect().center());
    ASSERT_TRUE(run("xdotool",
                    { "mousemove", QString::number(middle.x()), QString::number(middle.y()), "click", "2" }));
    // The keys and the click are handled once a later key has come.
    key("End");
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->textCursor().atEnd(); }, kWait));
    EXPECT_EQ(area->toPlainText(), QStringLiteral("e\u0301"));

    // Edit ▸ Paste: off, and nothing pasted when chosen all the same.
    MainMenuBar::MenuBar* menus = MainMenuBar::MainMenuBar();
    menus->updateMenuStates();
    EXPECT_FALSE(menus->item(QStringLiteral("EditPaste"))->isEnabled());
    menus->choose(QStringLiteral("EditPaste"));
    EXPECT_EQ(area->toPlainText(), QStringLiteral("e\u0301"));

    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    key("ctrl+v");
    EXPECT_TRUE(QTest::qWaitFor([&] { return area->toPlainText() == QStringLiteral("e\u0301x"); }, kWait))
        << area->toPlainText().toStdString();
}

} // namespace
