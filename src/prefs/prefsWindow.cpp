/*
 * The preferences dialog. At most one is open at a time through instance, and it is
 * application-modal. Construction builds fixed-position controls, then Event_Open fills them from
 * the Preferences module variables, sets the App flags and places the window at its stored
 * position. Save copies the controls back into the variables and saves the file. Every way out
 * passes through done, which runs Event_Close once to store the window position and clear the
 * flags. Registering a folder changes pRegisteredFolderAliasString at once, whether the dialog is
 * later saved or cancelled.
 */
#include "prefs/prefsWindow.h"

#include "app/App.h"
#include "app/MainMenuBar.h"
#include "common/AliasConvert.h"
#include "common/FolderItem.h"
#include "common/General.h"
#include "common/Icon.h"
#include "common/Localized.h"
#include "common/WindowEx.h"
#include "illustrator/forIllustrator.h"
#include "look/SystemFonts.h"
#include "prefs/Preferences.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Size of the content widget; the layout's fixed size constraint makes the dialog follow it.
constexpr int kWidth = 400;
constexpr int kHeight = 430;

QFrame* separator(QWidget* parent, int left, int top)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(left, top, 360, 4);
    return line;
}

QCheckBox* checkBox(QWidget* parent, const QString& text, int top)
{
    auto* box = new QCheckBox(text, parent);
    box->setGeometry(20, top, 360, 20);
    return box;
}

} // namespace

// A QPointer becomes null once the dialog is deleted on close, so the next instance call builds a
// fresh window.
QPointer<prefsWindow> prefsWindow::current;

// Returns the open window, or creates one; creating it also runs Event_Open, so the controls show
// the current variables.
prefsWindow* prefsWindow::instance()
{
    if (!current)
        current = new prefsWindow();
    return current;
}

prefsWindow::prefsWindow()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(Localized::kPreferences());
    mContent = new QWidget(this);
    mContent->setFixedSize(kWidth, kHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(mContent);
    MainMenuBar::install(this);
    // CreateControls must come first: Event_Open resizes, moves and fills the controls it creates.
    CreateControls();
    Event_Open();
}

prefsWindow::~prefsWindow() = default;

// The base class handles the change first; WindowEx::UndoMinimize is then given every state change
// event.
void prefsWindow::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    WindowEx::UndoMinimize(this, event);
}

void prefsWindow::CreateControls()
{
    Label4 = new QLabel(Localized::kLabel_Size(), mContent);
    Label4->setGeometry(20, 20, 95, 20);
    PopupSize = new QComboBox(mContent);
    // The item index is pPanelFontSize + 1: Extra Large (-1) is index 0 and Smallest (3) is index
    // 4.
    PopupSize->addItems({ Localized::kMaximum(), Localized::kLarge(), Localized::kMedium(),
                          Localized::kSmall(), Localized::kMinimum() });
    // The longest item ("Extra Large") is wider here than in the layout's own font.
    PopupSize->setGeometry(114, 22, qMax(94, PopupSize->sizeHint().width()), 20);
    PopupSize->setCurrentIndex(2);
    Separator1 = separator(mContent, 20, 55);

    CheckBox2 = checkBox(mContent, Localized::kLabelShowHierarchy(), 71);
    CheckBox3 = checkBox(mContent, Localized::kLabelShowIcon(), 96);
    CheckBox4 = checkBox(mContent, Localized::kLabel_Show_file_extension(), 121);
    CheckBox6 = checkBox(mContent, Localized::kLabel_Show_Keyboard_Shortcut(), 146);
    CheckBox8 = checkBox(mContent, Localized::kLabel_Show_Finder_LabelColor(), 171);
    Separator2 = separator(mContent, 20, 203);

    Label5 = new QLabel(Localized::kExecute_the_Script_file(), mContent);
    Label5->setGeometry(20, 219, 141, 20);
    PopupClick = new QComboBox(mContent);
    PopupClick->addItems({ Localized::kDoubleClick(), Localized::kSingleClick() });
    PopupClick->setGeometry(161, 221, 140, 20);
    Separator3 = separator(mContent, 20, 251);

    // A button's index, which is also its id in the group, is the pDisplayMode value it stands
    // for.
    const QString modeTexts[3]
        = { Localized::kLabel_Display_files_Shortcut(), Localized::kLabel_Display_in_Script_folder(),
            Localized::kLabel_Display_in_registered_folder() };
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        DisplayRadioButton[i] = new QRadioButton(modeTexts[i], mContent);
        DisplayRadioButton[i]->setGeometry(20, 267 + 25 * i, i == 0 ? 370 : 360, 20);
        group->addButton(DisplayRadioButton[i], i);
        // Only the button being turned on calls the action, so each change runs
        // DisplayRadioButton_Action once, with the newly checked index.
        connect(DisplayRadioButton[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                DisplayRadioButton_Action(i);
        });
    }
    // Checking it emits toggled, which runs DisplayRadioButton_Action(1) and leaves CheckBox2
    // enabled until Event_Open sets the real mode.
    DisplayRadioButton[1]->setChecked(true);

    PushButton3 = new QPushButton(Localized::kRegister(), mContent);
    PushButton3->setFont(SystemFonts::font(QStringLiteral("SmallSystem")));
    PushButton3->setGeometry(40, 344, 64, 18);
    connect(PushButton3, &QPushButton::clicked, this, &prefsWindow::PushButton3_Action);
    // Canvas1 shows the registered folder's icon; the event filter turns a double-click on it into
    // Canvas1_DoubleClick.
    Canvas1 = new QLabel(mContent);
    Canvas1->setGeometry(110, 343, 16, 16);
    Canvas1->setFocusPolicy(Qt::NoFocus);
    Canvas1->installEventFilter(this);
    Label3 = new QLabel(mContent);
    Label3->setFont(SystemFonts::font(QStringLiteral("SmallSystem")));
    Label3->setGeometry(130, 343, 250, 16);

    PushButton2 = new QPushButton(Localized::kCancel(), mContent);
    PushButton2->setGeometry(188, 390, 90, 20);
    PushButton2->setAutoDefault(false);
    connect(PushButton2, &QPushButton::clicked, this, &prefsWindow::PushButton2_Action);
    PushButton1 = new QPushButton(Localized::kSave(), mContent);
    PushButton1->setGeometry(290, 390, 90, 20);
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, &prefsWindow::PushButton1_Action);

    // Tab moves through this list in order; each setTabOrder call links one element to the next.
    const QList<QWidget*> focusOrder = { PushButton1,
                                         PushButton2,
                                         CheckBox2,
                                         CheckBox3,
                                         CheckBox4,
                                         DisplayRadioButton[1],
                                         DisplayRadioButton[2],
                                         PushButton3,
                                         CheckBox6,
                                         DisplayRadioButton[0],
                                         PopupSize,
                                         PopupClick,
                                         CheckBox8 };
    for (int i = 1; i < focusOrder.size(); ++i)
        setTabOrder(focusOrder[i - 1], focusOrder[i]);
}

void prefsWindow::Event_Open()
{
    App& app = App::instance();
    app.IsShowPrefsWindow = true;
    app.IsShowSetting = true;

    // Room between a label and its pop-up menu, in every language: the Mac's pop-up draws its frame inside
    // its bounds, which there kept a Japanese label's colon clear of it; ours starts at its edge.
    const int extra = 4;
    // Each label is cut to its text's width in the System font plus the extra space, and its
    // pop-up moved to its right edge: with a text 80 wide, Label4 becomes 84 wide and PopupSize
    // starts at x = 104.
    Label4->resize(General::getSystemFontWidth(QStringLiteral("System"), Label4->text()) + extra,
                   Label4->height());
    Label5->resize(General::getSystemFontWidth(QStringLiteral("System"), Label5->text()) + extra,
                   Label5->height());
    PopupSize->move(Label4->x() + Label4->width(), PopupSize->y());
    PopupClick->move(Label5->x() + Label5->width(), PopupClick->y());

    // Only an edited settings file holds other values. An unknown list size shows no size, and Save keeps it
    // unless the user chooses one; any display mode but 0 and 2 lists the Scripts folder, which is shown.
    const qint64 listSize = Preferences::pPanelFontSize;
    // For example, pPanelFontSize 1 selects index 2 (Medium), while 7 gives index -1 and no item
    // is shown.
    PopupSize->setCurrentIndex(listSize >= -1 && listSize <= 3 ? int(listSize) + 1 : -1);
    CheckBox2->setChecked(Preferences::pIsHierarchical);
    CheckBox3->setChecked(Preferences::pShowIcon);
    CheckBox4->setChecked(Preferences::pShowNameExt);
    CheckBox6->setChecked(Preferences::pShowHotkey);
    CheckBox8->setChecked(Preferences::pIsSetFinderLabelColor);
    PopupClick->setCurrentIndex(Preferences::pIsSingleClick ? 1 : 0);
    const qint64 mode = Preferences::pDisplayMode;
    // For example, a mode of 5 checks button 1.
    DisplayRadioButton[mode == 0 || mode == 2 ? int(mode) : 1]->setChecked(true);

    const FolderItem folder = AliasConvert::toFolderitem(Preferences::pRegisteredFolderAliasString);
    showRegisteredFolder(folder);

    adjustSize();
    // Only the stored left and top are used; the size comes from adjustSize.
    setGeometry(static_cast<int>(Preferences::pPrefsWinLeft), static_cast<int>(Preferences::pPrefsWinTop),
                width(), height());
    WindowEx::AdjustWindow(this);
}

void prefsWindow::showRegisteredFolder(const FolderItem& folder)
{
    // The folder is shown only when it is non-null, exists and is not an alias; anything else
    // shows the Unregistered text and no icon.
    if (!folder.isNull() && folder.Exists() && !folder.Alias()) {
        Canvas1->setPixmap(Icon::GetIcon(folder, 16).pixmap(16, 16));
        Label3->setText(folder.Name());
    } else {
        Canvas1->clear();
        Label3->setText(Localized::kUnregistered());
    }
}

void prefsWindow::PushButton1_Action()
{
    Preferences::pIsHierarchical = CheckBox2->isChecked();
    Preferences::pShowIcon = CheckBox3->isChecked();
    Preferences::pShowNameExt = CheckBox4->isChecked();
    Preferences::pShowHotkey = CheckBox6->isChecked();
    Preferences::pIsSetFinderLabelColor = CheckBox8->isChecked();
    // With no size chosen (index -1), the loaded value stays: a stored 7 is saved again as 7.
    if (PopupSize->currentIndex() >= 0)
        Preferences::pPanelFontSize = PopupSize->currentIndex() - 1;
    // The button group is exclusive, so exactly one button sets the mode.
    for (int i = 0; i < 3; ++i)
        if (DisplayRadioButton[i]->isChecked())
            Preferences::pDisplayMode = i;
    Preferences::pIsSingleClick = PopupClick->currentIndex() == 1;
    // accept then runs done and Event_Close, which store the window position after this save, so
    // the position reaches the file only at a later save.
    Preferences::Save();
    accept();
}

void prefsWindow::PushButton2_Action()
{
    reject();
}

// Runs only for a button being checked, so selected is true: the Shortcut list mode (0) disables
// the hierarchy check box, the other two enable it.
void prefsWindow::DisplayRadioButton_Action(int index)
{
    const bool selected = DisplayRadioButton[index]->isChecked();
    CheckBox2->setEnabled(index == 0 ? !selected : selected);
}

void prefsWindow::PushButton3_Action()
{
    QFileDialog chooser(this, Localized::kRegister());
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly);
    chooser.setLabelText(QFileDialog::Accept, Localized::kRegister());
    // The chooser opens in the registered folder if it still exists, otherwise in Illustrator's
    // Scripts folder for the current application, otherwise in the home folder.
    const FolderItem registered = AliasConvert::toFolderitem(Preferences::pRegisteredFolderAliasString);
    if (!registered.isNull() && registered.Exists()) {
        chooser.setDirectory(registered.NativePath());
    } else {
        // Not the program's working folder: where the user's scripts are, else home.
        const FolderItem scripts
            = forIllustrator::ScriptsFolder(FolderItem(App::instance().curentAppNativePath));
        chooser.setDirectory(scripts.isNull() ? QDir::homePath() : scripts.NativePath());
    }
    // The nested event loop of exec may delete this dialog; the guard returns without touching any
    // member when it has.
    const QPointer<prefsWindow> self(this);
    const bool chosen = chooser.exec() == QDialog::Accepted;
    if (!self || !chosen || chooser.selectedFiles().isEmpty())
        return;
    FolderItem folder(chooser.selectedFiles().constFirst());
    // The chooser answers a link to a folder as the link: the folder it leads to is the one registered.
    if (folder.Alias() && folder.IsFolder())
        folder = FolderItem(QFileInfo(folder.NativePath()).canonicalFilePath());
    // Stored in the module at once; Cancel does not undo it, and it reaches the file at the next
    // Save.
    Preferences::pRegisteredFolderAliasString = AliasConvert::toAliasString(folder);
    showRegisteredFolder(folder);
}

void prefsWindow::Canvas1_DoubleClick()
{
    // Shows the folder with General::ShowInFinder only when the stored alias still resolves to an
    // existing folder.
    const FolderItem folder = AliasConvert::toFolderitem(Preferences::pRegisteredFolderAliasString);
    if (!folder.isNull() && folder.Exists())
        General::ShowInFinder(folder);
}

bool prefsWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The double-click is consumed here; every other event goes on to the base class.
    if (watched == Canvas1 && event->type() == QEvent::MouseButtonDblClick) {
        Canvas1_DoubleClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Every way out (Save, Cancel, Escape, the close box) ends here.
void prefsWindow::done(int result)
{
    // done can be reached more than once, and the flag keeps Event_Close to a single run.
    if (!closing) {
        closing = true;
        Event_Close();
    }
    QDialog::done(result);
}

void prefsWindow::Event_Close()
{
    // The top-left corner is stored for the next Event_Open.
    Preferences::pPrefsWinTop = geometry().top();
    Preferences::pPrefsWinLeft = geometry().left();
    App& app = App::instance();
    app.IsShowPrefsWindow = false;
    // IsShowSetting stays true while the shortcut window is still open.
    if (!app.IsShowShortcutWindow)
        app.IsShowSetting = false;
    forIllustrator::activateAiApp(app.curentAppNativePath);
}
