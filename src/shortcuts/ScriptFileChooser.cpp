/*
 * A Qt-drawn file dialog for script files that treats script bundles and applets, which are
 * folders, as items to pick. The constructor filters the views' double-clicks and Return presses
 * so such a folder is accepted instead of opened. accept lets a selection of only files and
 * bundles close the dialog directly. isBundle and startFolder are static and work without a
 * chooser.
 */
#include "shortcuts/ScriptFileChooser.h"

#include "app/App.h"
#include "common/FolderItem.h"
#include "illustrator/forIllustrator.h"
#include "shortcuts/LocalizedShortcutPrefs.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>

ScriptFileChooser::ScriptFileChooser(QWidget* parent)
    : QFileDialog(parent, LocalizedShortcutPrefs::kChooseScriptFile())
{
    // Qt's own chooser: its choice of a bundle can be taught; a desktop's native one opens the folder.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::DontResolveSymlinks, true);
    setFileMode(QFileDialog::ExistingFiles);
    setNameFilter(LocalizedShortcutPrefs::kScriptFiles()
                  + QStringLiteral(" (*.js *.jsx *.jsxbin *.scpt *.applescript *.scptd *.app)"));
    setDirectory(startFolder());
    // Opening a folder is the views' answer to a double-click or Return; a bundle is caught before.
    for (const QString& name : { QStringLiteral("listView"), QStringLiteral("treeView") }) {
        // The views are found by Qt's internal object names, and one that is absent is simply not
        // filtered. The view is watched for keys and its viewport for mouse events.
        if (auto* view = findChild<QAbstractItemView*>(name)) {
            view->installEventFilter(this);
            view->viewport()->installEventFilter(this);
        }
    }
}

bool ScriptFileChooser::isBundle(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return false;
    const QString extension = info.suffix();
    // Only folders count, and the extension test ignores case: a folder named Foo.APP is a bundle,
    // but a plain file named x.app is not.
    return extension.compare(QLatin1String("scptd"), Qt::CaseInsensitive) == 0
        || extension.compare(QLatin1String("app"), Qt::CaseInsensitive) == 0;
}

QString ScriptFileChooser::startFolder()
{
    const QString app = App::instance().curentAppNativePath;
    const FolderItem scripts = app.isEmpty() ? FolderItem() : forIllustrator::ScriptsFolder(FolderItem(app));
    // Falls back to the home folder when no application path is set, or when the Scripts folder is
    // null or not a folder.
    return !scripts.isNull() && scripts.IsFolder() ? scripts.NativePath() : QDir::homePath();
}

void ScriptFileChooser::accept()
{
    // Qt's chooser opens a chosen folder; a choice of script files and bundles alone is taken as it is.
    const QStringList files = selectedFiles();
    const bool bundles = std::any_of(files.cbegin(), files.cend(), isBundle);
    const bool onlyItems = std::all_of(files.cbegin(), files.cend(), [](const QString& path) {
        const QFileInfo info(path);
        return (info.exists() && !info.isDir()) || isBundle(path);
    });
    // The selection holds at least one bundle and otherwise only existing files. Skipping
    // QFileDialog::accept keeps Qt from opening the bundle, while any other selection, a plain
    // folder for instance, goes the usual way.
    if (bundles && onlyItems) {
        QDialog::accept();
        return;
    }
    QFileDialog::accept();
}

void ScriptFileChooser::done(int result)
{
    // The file-name completion's pop-up would otherwise stay over the window below, since this chooser is
    // kept after it closes.
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->setCompleter(nullptr);
    QFileDialog::done(result);
}

QAbstractItemView* ScriptFileChooser::viewOf(QObject* watched) const
{
    if (auto* view = qobject_cast<QAbstractItemView*>(watched))
        return view;
    return watched->parent() ? qobject_cast<QAbstractItemView*>(watched->parent()) : nullptr;
}

bool ScriptFileChooser::eventFilter(QObject* watched, QEvent* event)
{
    QAbstractItemView* view = nullptr;
    QModelIndex index;
    if (event->type() == QEvent::MouseButtonDblClick && (view = viewOf(watched))
        && watched == view->viewport()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        index = view->indexAt(mouse->position().toPoint());
    } else if (event->type() == QEvent::KeyPress && (view = qobject_cast<QAbstractItemView*>(watched))) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            index = view->currentIndex();
    }
    // Only a valid index whose path is a bundle is taken here; everything else, including Return
    // on a plain folder, goes on to QFileDialog.
    if (index.isValid() && isBundle(index.data(QFileSystemModel::FilePathRole).toString())) {
        // The bundle is selected first so that selectedFiles in accept holds it even when the
        // click or Return landed on an unselected row.
        if (view->selectionModel() && !view->selectionModel()->isSelected(index))
            view->selectionModel()->select(index,
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        accept();
        return true;
    }
    return QFileDialog::eventFilter(watched, event);
}
