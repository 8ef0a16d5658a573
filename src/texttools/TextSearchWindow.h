#pragma once

#include <QPointer>
#include <QWidget>

class CodePointLabel;
class QComboBox;
class QPushButton;
class SuperTextArea;

// "Kelbo - Search a Combining Character": finds, shows and deletes the combining marks of a text.
class TextSearchWindow : public QWidget
{
    Q_OBJECT
public:
    // The open window, or a new one, shown.
    static TextSearchWindow* instance();

    CodePointLabel* LabelCodePoint() const { return mLabelCodePoint; }
    QPushButton* PushButtonFind() const { return mPushButtonFind; }
    SuperTextArea* TextArea1() const { return mTextArea1; }
    QPushButton* PushButtonDelete() const { return mPushButtonDelete; }
    QComboBox* PopupMenu1() const { return mPopupMenu1; }

    // Writes the selected characters into the label, each combining mark as "U+" and its code point.
    void displaySelection();

    void findNext();
    void runReplace();

public slots:
    // Handlers of the shared menu bar's items of the same names; each reports the command as handled.
    bool FileClose();
    bool WindowZoom();
    bool WindowMinimize();
    bool WindowBringAlltoFront();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TextSearchWindow();

    void CreateControls();
    void Layout();
    void Event_Open();
    void Event_Close();
    void breakUndoCoalescing();
    void fitLabelFont();

    void PushButtonFind_Action();
    void TextArea1_SelChange();
    void PushButtonDelete_Action();
    void PopupMenu1_Change();

    // Holds the controls below the menu bar; the window's size in points is the content's.
    QWidget* mContent = nullptr;
    CodePointLabel* mLabelCodePoint = nullptr;
    QPushButton* mPushButtonFind = nullptr;
    SuperTextArea* mTextArea1 = nullptr;
    QPushButton* mPushButtonDelete = nullptr;
    QComboBox* mPopupMenu1 = nullptr;

    static QPointer<TextSearchWindow> sInstance;
};
