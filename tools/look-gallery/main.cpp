// Shows the appearance controls and pictures in each of their states, in the light or the dark
// appearance, on a window or into a PNG file.
#include "app/App.h"
#include "look/AddRemoveButtons.h"
#include "look/AdvancedButton.h"
#include "look/BackdropCanvas.h"
#include "look/CloseButton.h"
#include "look/PDF2Picture.h"
#include "look/PictureResources.h"
#include "look/RowPictures.h"
#include "look/ThemePalette.h"
#include "look/forUIColor.h"
#include "platform/Appearance.h"
#include "platform/Desktop.h"
#include "platform/Platform.h"
#include "prefs/prefsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QFontInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>

namespace {

// Reports a dark or light appearance fixed at construction, taken from the --dark option.
class GalleryAppearance : public Appearance
{
public:
    explicit GalleryAppearance(bool dark)
        : m_dark(dark)
    {
    }
    bool isDark() const override { return m_dark; }

private:
    bool m_dark;
};

// Resources come from a folder set at build time. There is no support folder, and activation does
// nothing. Accessibility is always reported as granted, and opening a URL is always refused.
class GalleryDesktop : public Desktop
{
public:
    QString resourcesFolder() const override { return QStringLiteral(KELBO_RESOURCES_DIR); }
    QString applicationSupportFolder() const override { return QString(); }
    void activateThisApplication() override { }
    bool askAccessibilityTrust() override { return true; }
    bool openUrl(const QString&) override { return false; }
};

// Shows a picture as the backdrop of a fixed square canvas of the given side.
QWidget* pictureLabel(const QIcon& picture, int size, QWidget* parent)
{
    auto* canvas = new BackdropCanvas(parent);
    canvas->setFixedSize(size, size);
    canvas->setBackdrop(picture);
    return canvas;
}

// The toolkit's controls as a window of Kelbo shows them: on the window colour of the appearance.
QWidget* standardControls(bool dark, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setPalette(ThemePalette::palette(dark));
    box->setAutoFillBackground(true);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setHorizontalSpacing(14);
    // Column 0 shows every control enabled, and column 1 shows the same controls disabled.
    for (int column = 0; column < 2; ++column) {
        const bool enabled = column == 0;
        int row = 0;
        auto add = [&](QWidget* w) {
            w->setEnabled(enabled);
            grid->addWidget(w, row++, column);
        };
        add(new QCheckBox(enabled ? "Show icon" : "Show icon (disabled)", box));
        auto* checked = new QCheckBox("Show file extension", box);
        checked->setChecked(true);
        add(checked);
        auto* mixed = new QCheckBox("Mixed", box);
        mixed->setTristate(true);
        mixed->setCheckState(Qt::PartiallyChecked);
        add(mixed);
        // Each column shows a selected and an unselected one.
        auto* on = new QRadioButton("Display in Scripts folder", box);
        // The radio buttons of both columns share one parent, so auto-exclusion would uncheck one
        // column's selected button when the other's is checked.
        on->setAutoExclusive(false);
        on->setChecked(true);
        add(on);
        add(new QRadioButton("Display files", box));
        auto* popup = new QComboBox(box);
        popup->addItems({ "Medium", "Large" });
        add(popup);
        add(new QPushButton("Cancel", box));
        auto* save = new QPushButton("Save", box);
        // The default flag gives Save the look of a default button.
        save->setDefault(true);
        add(save);
    }
    return box;
}

} // namespace

int main(int argc, char** argv)
{
    App app(argc, argv);
    QCommandLineParser cli;
    cli.addHelpOption();
    cli.addOption({ "dark", "Dark appearance." });
    cli.addOption({ "out", "Save a picture of the window to this PNG file and quit.", "file" });
    cli.addOption({ "prefs", "The preferences window instead." });
    cli.process(app);
    const bool dark = cli.isSet("dark");

    // The appearance is installed before the dark palette is applied and before the colour and
    // picture setup that follows.
    Platform::install(std::make_unique<GalleryAppearance>(dark));
    // What a dark desktop gives its applications' own windows and controls.
    if (dark)
        QApplication::setPalette(ThemePalette::palette(true));
    Platform::install(std::make_unique<GalleryDesktop>());
    forUIColor::setUIColorAll();
    forUIColor::setNowUIColor(true);
    PDF2Picture::makeIconPicture();

    QWidget window;
    window.setWindowTitle(dark ? "Kelbo look - dark" : "Kelbo look - light");
    QPalette palette = window.palette();
    // The window background takes forUIColor::uiBackColor, so it must be read after setUIColorAll
    // has run.
    palette.setColor(QPalette::Window, forUIColor::uiBackColor);
    palette.setColor(QPalette::WindowText, dark ? QColor(220, 220, 220) : QColor(40, 40, 40));
    window.setPalette(palette);
    window.setAutoFillBackground(true);

    auto* grid = new QGridLayout(&window);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(10);
    int row = 0;
    // Each caption goes in column 0 of the current row; cells fill columns 1 to 4.
    auto caption = [&](const QString& text) { grid->addWidget(new QLabel(text, &window), row, 0); };
    // Wraps a widget with an optional note underneath, drawn at three quarters of the label font
    // size, for example 16 px to 12 px.
    auto cell = [&](int column, QWidget* w, const QString& note = QString()) {
        auto* box = new QWidget(&window);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        v->addWidget(w, 0, Qt::AlignHCenter);
        if (!note.isEmpty()) {
            auto* l = new QLabel(note, box);
            QFont f = l->font();
            f.setPixelSize(qRound(QFontInfo(f).pixelSize() * 0.75));
            l->setFont(f);
            v->addWidget(l, 0, Qt::AlignHCenter);
        }
        grid->addWidget(box, row, column, Qt::AlignCenter);
    };

    // The advanced button reads the Illustrator version at each event, so each set is driven in turn.
    for (double version : { 29.0, 20.0 }) {
        // The version is set before the row's buttons are built, so each row shows the version it
        // is captioned with.
        App::instance().curentAppVersion = version;
        caption(version > 20 ? "Advanced (newer)" : "Advanced (older)");
        auto* normal = new AdvancedButton(&window);
        auto* hover = new AdvancedButton(&window);
        // Each button is sent the event of its state once, so it keeps showing that state.
        hover->Event_MouseEnter();
        auto* pushed = new AdvancedButton(&window);
        pushed->Event_MouseDown();
        cell(1, normal, "normal");
        cell(2, hover, "over");
        cell(3, pushed, "pushed");
        ++row;
    }

    caption("Close");
    auto* close = new CloseButton(&window);
    auto* closeOver = new CloseButton(&window);
    closeOver->Event_MouseEnter();
    cell(1, close, "normal");
    cell(2, closeOver, "over");
    ++row;

    caption("Resize grip");
    auto* grip = new BackdropCanvas(&window);
    grip->setFixedSize(12, 11);
    grip->setBackdrop(dark ? PDF2Picture::picResizeDark : PDF2Picture::picResizeNormal);
    cell(1, grip);
    ++row;

    caption("Add / remove");
    // Builds a 35 by 18 pair and opens it. With pressAt not negative, it sends a press at that x
    // and y 9; x 9 is labelled "add held" and x 25 "remove held".
    auto pair = [&](bool removeEnabled, int pressAt, const QString& note, int column) {
        auto* p = new AddRemoveButtons(&window);
        p->setFixedSize(35, 18);
        p->Event_Open();
        p->setRemoveEnabled(removeEnabled);
        if (pressAt >= 0)
            p->Event_MouseDown(pressAt, 9);
        cell(column, p, note);
    };
    pair(false, -1, "opened", 1);
    pair(true, -1, "both", 2);
    pair(true, 9, "add held", 3);
    pair(true, 25, "remove held", 4);
    ++row;

    // Sizes come from RowPictures::pictureSize for list sizes -1, 0 and 2, and each row is
    // captioned with the size it yields.
    for (int listSize : { -1, 0, 2 }) {
        const int size = RowPictures::pictureSize(listSize);
        caption(QStringLiteral("Rows %1").arg(size));
        cell(1, pictureLabel(RowPictures::folder(listSize, dark), size, &window), "folder");
        cell(2, pictureLabel(RowPictures::scriptFile(listSize, dark), size, &window), "script");
        ++row;
    }
    caption("Built-in rows");
    cell(1, pictureLabel(AppShortcut(), 16, &window), "light");
    cell(2, pictureLabel(AppShortcut_Dark(), 16, &window), "dark/selected");
    ++row;

    caption("Controls");
    // The standard controls span columns 1 to 4 of their row.
    grid->addWidget(standardControls(dark, &window), row, 1, 1, 4);
    ++row;

    QWidget* shown = &window;
    // With --prefs, the preferences window is shown and grabbed in place of the gallery, which is
    // then left unsized.
    if (cli.isSet("prefs"))
        shown = prefsWindow::instance();
    else
        window.adjustSize();
    shown->show();
    if (cli.isSet("out")) {
        const QString out = cli.value("out");
        // The grab runs from a zero timer once the event loop has started, so the shown window is
        // grabbed after the loop takes over. shown and out are captured by reference and live
        // until main returns.
        QTimer::singleShot(0, [&] {
            const bool saved = shown->grab().save(out);
            if (!saved)
                std::fprintf(stderr, "kelbo_look_gallery: cannot write %s\n", qPrintable(out));
            // The exit code is 1 when the PNG could not be written and 0 otherwise.
            app.exit(saved ? 0 : 1);
        });
    }
    const int rc = app.exec();
    // The installed platform services are reset only after the event loop has returned.
    Platform::reset();
    return rc;
}
