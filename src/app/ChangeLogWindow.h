#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

class HTMLViewer;

// The product's change-log page, English or Japanese by the interface language, fetched afresh from the
// web site each time the window is made.
class ChangeLogWindow : public QWidget
{
    Q_OBJECT
public:
    // The open window, or a new one, which shows itself and starts loading the page.
    static ChangeLogWindow* instance();
    // The open window; none when there is none.
    static ChangeLogWindow* existing() { return sInstance; }

    // A new random UUID in upper-case canonical form.
    static QString GetUUID();

    // The web view, or the rich-text viewer that stands in when the web view's module is missing.
    HTMLViewer* HTMLViewer1() const { return mHTMLViewer1; }
    // The address this window asked for.
    QUrl requestedUrl() const { return mRequestedUrl; }
    // True once the page or the error page is shown.
    bool isLoaded() const { return mLoaded; }

    // The script that keeps the browser's context menu off every page of the window.
    static QString contextMenuScript();

    static bool IsEventImplemented(const QString& eventName);

    ~ChangeLogWindow() override;

public slots:
    // The Edit items act on the page.
    bool EditClear();
    bool EditCopy();
    bool EditCut();
    bool EditPaste();
    bool EditSelectAll();
    // Whether the page can do what the item of that name asks now.
    bool validateMenuItem(const QString& name) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ChangeLogWindow();

    void Layout();
    void _CreateControls0();
    void HTMLViewer1_Open();
    void Event_Open();

    HTMLViewer* mHTMLViewer1 = nullptr;
    QUrl mRequestedUrl;
    bool mOpened = false;
    bool mLoaded = false;

    static QPointer<ChangeLogWindow> sInstance;
};
