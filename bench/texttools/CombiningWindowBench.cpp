// The combining-character window given 1 MB of text: as one line, as the same text in lines and as one line
// without spaces, put in by Paste Plain Text's Confirm and by a paste into the text area, then a key typed at
// its end, a Search and a selection of the whole text. Each step's time is to the end of the repaint it
// causes. Against the same steps in a bare QPlainTextEdit: what Qt's text layout costs by itself.
#include "BenchHome.h"
#include "app/App.h"
#include "platform/linux/LinuxPlatform.h"
#include "texttools/SuperTextArea.h"
#include "texttools/TextSearchWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <cstdio>
#include <functional>
#include <utility>

namespace {

// Latin, Greek, a kanji and a decomposed letter: the window's own kind of text, with marks to find.
// With no spaces, a line gives Qt's wrapping no place to break: the costliest kind of line to wrap.
enum class Kind { OneLine, InLines, NoSpaces };

QString benchText(qsizetype size, Kind kind)
{
    QString text;
    text.reserve(size + 64);
    for (int i = 0; text.size() < size; ++i) {
        QString piece = QStringLiteral("Line %1: caf\u00E9, \u03A9 and \u8C48 e\u0301 in one text ").arg(i);
        if (kind == Kind::InLines)
            piece.back() = QLatin1Char('\n');
        else if (kind == Kind::NoSpaces)
            piece.remove(QLatin1Char(' '));
        text += piece;
    }
    text.truncate(size);
    return text;
}

// To the end of the repaint that the step caused.
qint64 timed(QPlainTextEdit* view, const std::function<void()>& step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    view->viewport()->repaint();
    return clock.elapsed();
}

struct Figures {
    qint64 put = -1, paste = -1, key = -1, search = -1, selectAll = -1;
};

Figures runWindow(const QString& text)
{
    Figures f;
    TextSearchWindow* window = TextSearchWindow::instance();
    SuperTextArea* area = window->TextArea1();
    QCoreApplication::processEvents();
    // As Paste Plain Text's Confirm puts it in.
    f.put = timed(area, [&] { area->setPlainText(text); });
    area->clear();
    QGuiApplication::clipboard()->setText(text);
    f.paste = timed(area, [&] { area->paste(); });
    f.key = timed(area, [&] {
        area->moveCursor(QTextCursor::End);
        area->insertPlainText(QStringLiteral("x"));
    });
    f.search = timed(area, [&] { window->PushButtonFind()->click(); });
    f.selectAll = timed(area, [&] { area->selectAll(); });
    window->close();
    QCoreApplication::processEvents();
    return f;
}

Figures runBare(const QString& text)
{
    Figures f;
    QPlainTextEdit view;
    view.resize(400, 326);
    view.show();
    QCoreApplication::processEvents();
    f.put = timed(&view, [&] { view.setPlainText(text); });
    view.clear();
    QGuiApplication::clipboard()->setText(text);
    f.paste = timed(&view, [&] { view.paste(); });
    f.key = timed(&view, [&] {
        view.moveCursor(QTextCursor::End);
        view.insertPlainText(QStringLiteral("x"));
    });
    f.selectAll = timed(&view, [&] { view.selectAll(); });
    return f;
}

void print(const char* what, const Figures& f)
{
    std::printf("%-34s put %7lld ms  paste %7lld ms  key %7lld ms  search %7lld ms  select all %7lld ms\n", what,
                f.put, f.paste, f.key, f.search, f.selectAll);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    enterHomeOfItsOwn(home.path(), home.filePath("standin"));
    QApplication app(argc, argv);
    LinuxPlatform::install();
    const qsizetype size = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    for (const auto& [kind, what] : { std::pair{ Kind::OneLine, " chars in one line" },
                                      std::pair{ Kind::InLines, " chars in lines" },
                                      std::pair{ Kind::NoSpaces, " chars, one line without spaces" } }) {
        const QString text = benchText(size, kind);
        const QByteArray name = QByteArray::number(size) + what;
        print(("window, " + name).constData(), runWindow(text));
        // A bare view wraps a line without spaces for minutes.
        if (kind != Kind::NoSpaces)
            print(("bare view, " + name).constData(), runBare(text));
    }
    return 0;
}
