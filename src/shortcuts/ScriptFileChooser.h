#pragma once

#include <QFileDialog>

class QAbstractItemView;

// The add button's file chooser: several files of the seven script types at once. Script bundles and
// applets are folders on this platform; the chooser takes one as a single item instead of opening it, as
// the Mac's open panel does with packages. It opens in the served Illustrator's Scripts folder.
class ScriptFileChooser : public QFileDialog
{
    Q_OBJECT
public:
    explicit ScriptFileChooser(QWidget* parent = nullptr);

    // A folder that is chosen as one item: a script bundle or an applet.
    static bool isBundle(const QString& path);
    // Where a chooser of script files or folders opens: the served Illustrator's Scripts folder when there is
    // one, else the home folder.
    static QString startFolder();

    void accept() override;
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* viewOf(QObject* watched) const;
};
