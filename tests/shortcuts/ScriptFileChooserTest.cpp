// The add button's file chooser, driven as the user drives it while the container waits for it.
#include "shortcuts/ScriptFileChooser.h"

#include "ShortcutFixture.h"
#include "shortcuts/ShortcutContainer.h"
#include "shortcuts/ShortcutWindow.h"
#include "shortcuts/myListBox.h"
#include "support/FakeWorkspace.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

class ScriptFileChooserTest : public kelbotest::ShortcutFixture
{
protected:
    void SetUp() override
    {
        ShortcutFixture::SetUp();
        ASSERT_TRUE(ai.isValid());
        QDir().mkpath(ai.path() + "/Adobe Illustrator.app");
        folder = ai.path() + "/Presets.localized/en_US/Scripts";
        QDir().mkpath(folder + "/Folder");
        // A compiled AppleScript bundle and an applet: folders that the panel runs as scripts.
        for (const char* bundle : { "Tool.scptd", "Applet.app" }) {
            const QString path = folder + '/' + bundle;
            QDir().mkpath(path + "/Contents/Resources/Scripts");
            QFile main(path + "/Contents/Resources/Scripts/main.scpt");
            ASSERT_TRUE(main.open(QIODevice::WriteOnly));
            main.write("FasdUAS 1.101.10");
            // The bundle is registered under its cleaned path, so the fake workspace reports it as
            // a package and the chooser treats it as one item, not a folder to enter.
            workspace().packages.insert(QDir::cleanPath(path));
        }
        for (const char* name : { "one.jsx", "alpha.jsx", "alpine.jsx" }) {
            QFile f(folder + '/' + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("alert('hi');\n");
        }
        // With the app path set, a new chooser opens in the Scripts folder above, which the
        // directory test below checks.
        App::instance().curentAppNativePath = illustrator();
    }
    void TearDown() override
    {
        // Several tests delete the window themselves, and the QPointer is then null, so it is not
        // deleted twice.
        if (window)
            delete window.data();
    }

    static kelbotest::FakeWorkspace& workspace()
    {
        // The cast holds only because the fixture's fake platform installs a FakeWorkspace.
        return static_cast<kelbotest::FakeWorkspace&>(Platform::workspace());
    }
    // An Illustrator whose Scripts folder is `folder`.
    QString illustrator() const { return ai.path() + "/Adobe Illustrator.app"; }

    // This is valid only after add() has set window.
    ShortcutContainer& container() { return *window->ShortcutContainer1(); }
    ShortcutList& scripts() { return container().Listbox1()->list(); }

    // Presses "+" and hands the chooser, once shown with its folder listed, to act; answers whether
    // the chooser closed again.
    bool add(const std::function<void(ScriptFileChooser&)>& act)
    {
        window = ShortcutWindow::instance();
        bool acted = false;
        // Adding blocks in the chooser's modal loop, so this timer does the work. Parented to the
        // window, it fires inside that loop every 20 ms until the active modal widget is a
        // ScriptFileChooser that has laid out one.jsx.
        auto* poll = new QTimer(window);
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            auto* chooser = qobject_cast<ScriptFileChooser*>(QApplication::activeModalWidget());
            if (!chooser || !listed(*chooser, folder + "/one.jsx"))
                return;
            // Stopping first makes act run once, even if act itself spins the event loop.
            poll->stop();
            acted = true;
            act(*chooser);
            // Whatever the step left open is closed, so the test cannot hang in the chooser.
            QTimer::singleShot(5000, chooser, [chooser] {
                if (chooser->isVisible())
                    chooser->reject();
            });
        });
        poll->start(20);
        // This returns only once the chooser has closed. If it never showed a listing, acted stays
        // false and the caller's ASSERT fails.
        container().ListRowButton_Add();
        delete poll;
        return acted;
    }
    static QFileSystemModel* model(ScriptFileChooser& chooser)
    {
        return chooser.findChild<QFileSystemModel*>();
    }
    static QAbstractItemView* listView(ScriptFileChooser& chooser)
    {
        // The view is found by object name, so this returns null for a chooser that has no child
        // named "listView".
        return chooser.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    }
    // Whether the view shows the path's row yet (the folder is read in the background).
    static bool listed(ScriptFileChooser& chooser, const QString& path)
    {
        const QModelIndex index = model(chooser)->index(QDir::cleanPath(path));
        // The model can index the path before the view has placed the row; a valid visual rect
        // means the row is actually shown.
        return index.isValid() && listView(chooser)->visualRect(index).isValid();
    }
    QModelIndex indexOf(ScriptFileChooser& chooser, const QString& name) const
    {
        return model(chooser)->index(QDir::cleanPath(folder + '/' + name));
    }
    // Selects rows of the chooser's list as clicks with Ctrl would.
    void select(ScriptFileChooser& chooser, const QStringList& names) const
    {
        QItemSelectionModel* selection = listView(chooser)->selectionModel();
        // Clearing first makes the selection exactly the given rows. Each row is added with Select
        // rather than ClearAndSelect, so several can be chosen at once.
        selection->clear();
        for (const QString& name : names)
            selection->select(indexOf(chooser, name),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QStringList rowNames()
    {
        QStringList names;
        for (int i = 0; i < scripts().RowCount(); ++i)
            names << scripts().row(i).name;
        return names;
    }

    QTemporaryDir ai;
    QString folder;
    QPointer<ShortcutWindow> window;
};

// Every way of choosing must close the chooser, rather than navigate into the bundle, and must add
// exactly the expected rows. The rows are sorted, so "Applet.app" comes before "one.jsx" because
// uppercase sorts before lowercase.
TEST_F(ScriptFileChooserTest, BundlesAndAppletsAreChosenAsOneItem)
{
    struct Case {
        const char* name;
        std::function<void(ScriptFileChooser&)> choose;
        QStringList rows;
    };
    const Case cases[] = {
        { "Open with a bundle selected",
          [this](ScriptFileChooser& c) {
              select(c, { "Tool.scptd" });
              c.accept();
          },
          { "Tool.scptd" } },
        { "Open with a script and an applet selected",
          [this](ScriptFileChooser& c) {
              select(c, { "one.jsx", "Applet.app" });
              c.accept();
          },
          { "Applet.app", "one.jsx" } },
        { "a double-click on a bundle",
          [this](ScriptFileChooser& c) {
              QAbstractItemView* view = listView(c);
              const QPoint at = view->visualRect(indexOf(c, "Tool.scptd")).center();
              // The single click selects the row first, so the double-click acts on a selected
              // bundle.
              QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
              QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
          },
          { "Tool.scptd" } },
        { "Return on a bundle in the list",
          [this](ScriptFileChooser& c) {
              QAbstractItemView* view = listView(c);
              view->setFocus();
              view->setCurrentIndex(indexOf(c, "Applet.app"));
              QTest::keyClick(view, Qt::Key_Return);
          },
          { "Applet.app" } },
        { "its name typed and Return",
          [this](ScriptFileChooser& c) {
              auto* edit = c.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
              // The selection is cleared so that only the typed name decides what gets opened.
              listView(c)->clearSelection();
              edit->setFocus();
              edit->setText(QStringLiteral("Tool.scptd"));
              QTest::keyClick(edit, Qt::Key_Return);
          },
          { "Tool.scptd" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<ScriptFileChooser> chooser;
        bool closedByChoice = false;
        ASSERT_TRUE(add([&](ScriptFileChooser& shown) {
            chooser = &shown;
            c.choose(shown);
            // Visibility is read right after the choice, before the five-second fallback in add()
            // could close the chooser and hide a failure.
            closedByChoice = !shown.isVisible();
        }));
        EXPECT_TRUE(closedByChoice) << "the chooser took the item instead of opening it";
        QStringList rows = rowNames();
        rows.sort();
        EXPECT_EQ(rows, c.rows);
        // The window is deleted so that each case counts only the rows that its own choice added.
        delete window.data();
    }
}

TEST_F(ScriptFileChooserTest, APlainFolderIsStillOpened)
{
    QString shownFolder;
    ASSERT_TRUE(add([&](ScriptFileChooser& chooser) {
        select(chooser, { "Folder" });
        chooser.accept();
        // Accepting with a plain folder selected enters that folder instead of closing, so the
        // chooser is still shown and its directory has changed.
        EXPECT_TRUE(chooser.isVisible());
        shownFolder = chooser.directory().absolutePath();
        // The chooser is rejected here because accept did not close it; otherwise add() would wait
        // for the five-second fallback.
        chooser.reject();
    }));
    EXPECT_EQ(QFileInfo(shownFolder).fileName(), QStringLiteral("Folder"));
    EXPECT_EQ(scripts().RowCount(), 0);
}

TEST_F(ScriptFileChooserTest, OpensInTheScriptsFolderUnderANamedFilter)
{
    struct Case {
        const char* name;
        bool served;
        QString folder;
    };
    const Case cases[] = {
        { "served Illustrator", true, QFileInfo(folder).canonicalFilePath() },
        { "no Illustrator", false, QFileInfo(QDir::homePath()).canonicalFilePath() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A directly built chooser reads curentAppNativePath when it is constructed. Without an
        // Illustrator it opens in the home folder.
        App::instance().curentAppNativePath = c.served ? illustrator() : QString();
        ScriptFileChooser chooser;
        // Canonical paths on both sides keep symlinked temporary or home paths from failing the
        // comparison.
        EXPECT_EQ(QFileInfo(chooser.directory().absolutePath()).canonicalFilePath(), c.folder);
        ASSERT_EQ(chooser.nameFilters().size(), 1);
        EXPECT_EQ(chooser.nameFilters().constFirst(),
                  QStringLiteral("Script Files (*.js *.jsx *.jsxbin *.scpt *.applescript *.scptd *.app)"));
    }
    // Through "+": the chooser the container shows is that one.
    App::instance().curentAppNativePath = illustrator();
    QString shownFolder;
    ASSERT_TRUE(add([&](ScriptFileChooser& chooser) {
        shownFolder = chooser.directory().absolutePath();
        chooser.reject();
    }));
    EXPECT_EQ(QFileInfo(shownFolder).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
}

} // namespace

namespace {

// Each press of "+" shows a new chooser; the one shown before does not stay behind.
TEST_F(ScriptFileChooserTest, OneChooserAtATime)
{
    for (int press = 0; press < 3; ++press)
        ASSERT_TRUE(add([](ScriptFileChooser& chooser) { chooser.reject(); }));
    // Any chooser or model left for deleteLater is destroyed before the count, so only live
    // objects are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After three presses the window holds one chooser and one file model, not three of each.
    EXPECT_EQ(window->findChildren<ScriptFileChooser*>().size(), 1);
    EXPECT_EQ(window->findChildren<QFileSystemModel*>().size(), 1);
    EXPECT_TRUE(container().p);
}

} // namespace
