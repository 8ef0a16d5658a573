// The web view module: Qt WebEngine behind HTMLViewer. Built apart from Kelbo and loaded when the change-log
// window first opens, so that no other run pays for the engine.
#include "app/HTMLViewer.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <unistd.h>
#include <utility>

namespace {

class WebEngineHTMLViewer : public QWebEngineView, public HTMLViewer
{
public:
    explicit WebEngineHTMLViewer(QWidget* parent)
        : QWebEngineView(parent)
    {
        connect(this, &QWebEngineView::loadFinished, &mAlive, [this](bool ok) {
            mLoading = false;
            // Select All chosen while the window was still empty selects the page that has come.
            if (std::exchange(mSelectAllPending, false)) {
                triggerPageAction(QWebEnginePage::SelectAll);
                askEditState();
            }
            if (mLoadFinished)
                mLoadFinished(ok);
        });
        // The page tells only asynchronously where its selection lies; the menus ask synchronously, so the
        // answer is kept from the selection's last change.
        connect(this, &QWebEngineView::selectionChanged, &mAlive, [this] {
            // The engine may answer while the view is already half destroyed (its page's destructor calls
            // back), so the lifetime token is a member, gone before the view's own destructor runs.
            QPointer<QObject> alive(&mAlive);
            page()->runJavaScript(kSelectionEditable, [this, alive](const QVariant& editable) {
                if (alive)
                    mSelectionEditable = editable.toBool();
            });
            askEditState();
            if (mEditStateChanged)
                mEditStateChanged();
        });
        connect(this, &QWebEngineView::loadStarted, &mAlive, [this] {
            mLoading = true;
            mPageHasSelection = false;
        });
    }

    QWidget* widget() override { return this; }

    void addScriptToEveryPage(const QString& source) override
    {
        QWebEngineScript script;
        script.setSourceCode(source);
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setRunsOnSubFrames(true);
        mScripts << script;
        page()->scripts().insert(script);
    }

    void loadFromOrigin(const QUrl& address) override
    {
        // A reload bypassing the caches, asked for before the first load of a page has gone anywhere, is
        // that load made from the origin, style sheets, scripts and pictures included; so every load
        // gets a page of its own.
        if (!history()->items().isEmpty() || !url().isEmpty()) {
            // The view deletes a page it made itself; one made here is deleted here.
            QPointer<QWebEnginePage> old = page();
            auto* fresh = new QWebEnginePage(this);
            for (const QWebEngineScript& script : std::as_const(mScripts))
                fresh->scripts().insert(script);
            setPage(fresh);
            if (old)
                old->deleteLater();
        }
        mLoading = true;
        mSelectAllPending = false;
        load(address);
        triggerPageAction(QWebEnginePage::ReloadAndBypassCache);
    }

    void setLoadFinished(std::function<void(bool ok)> handler) override
    {
        mLoadFinished = std::move(handler);
    }

    void edit(Edit action) override
    {
        switch (action) {
        case Edit::Clear:
            // The engine has no action of its own for it; the page's editing command does the same.
            page()->runJavaScript(QStringLiteral("document.execCommand(\"delete\");"));
            break;
        case Edit::Copy:
            if (hasSelection())
                triggerPageAction(QWebEnginePage::Copy);
            else
                copyPageSelection();
            break;
        case Edit::Cut:
            triggerPageAction(QWebEnginePage::Cut);
            break;
        case Edit::Paste:
            triggerPageAction(QWebEnginePage::Paste);
            break;
        case Edit::SelectAll:
            mSelectAllPending = mLoading;
            triggerPageAction(QWebEnginePage::SelectAll);
            break;
        }
    }

    bool canEdit(Edit action) const override
    {
        switch (action) {
        case Edit::Copy:
            return hasSelection() || mPageHasSelection;
        case Edit::Cut:
        case Edit::Clear:
            return hasSelection() && mSelectionEditable;
        case Edit::Paste:
            return mSelectionEditable && QGuiApplication::clipboard()->mimeData()
                && QGuiApplication::clipboard()->mimeData()->hasText();
        case Edit::SelectAll:
            return true;
        }
        return false;
    }

    void askEditState() override
    {
        QPointer<QObject> alive(&mAlive);
        page()->runJavaScript(kPageHasSelection, QWebEngineScript::ApplicationWorld,
                              [this, alive](const QVariant& selected) {
                                  if (!alive || selected.toBool() == mPageHasSelection)
                                      return;
                                  mPageHasSelection = selected.toBool();
                                  if (mEditStateChanged)
                                      mEditStateChanged();
                              });
    }

    void setEditStateChanged(std::function<void()> handler) override
    {
        mEditStateChanged = std::move(handler);
    }

private:
    // A selection the engine has not reported (one made as the page finished loading may never be), copied
    // as the page's plain text.
    void copyPageSelection()
    {
        QPointer<QObject> alive(&mAlive);
        page()->runJavaScript(QStringLiteral("window.getSelection().toString()"),
                              QWebEngineScript::ApplicationWorld, [alive](const QVariant& text) {
                                  if (alive && !text.toString().isEmpty())
                                      QGuiApplication::clipboard()->setText(text.toString());
                              });
    }

    // The engine reports the page's selection late, and misses one made as the page finishes loading.
    static inline const QString kPageHasSelection = QStringLiteral("window.getSelection().toString() !== ''");
    static constexpr const char* kSelectionEditable
        = "(function () { var e = document.activeElement; return !!e && (e.isContentEditable"
          " || e.tagName === 'TEXTAREA' || (e.tagName === 'INPUT' && !e.readOnly)); })()";

    bool mSelectionEditable = false;
    bool mPageHasSelection = false;
    bool mLoading = false;
    bool mSelectAllPending = false;
    std::function<void(bool)> mLoadFinished;
    std::function<void()> mEditStateChanged;
    QList<QWebEngineScript> mScripts;
    // Last, so that it is the first member gone.
    QObject mAlive;
};

} // namespace

class WebEngineHTMLViewerFactory : public QObject, public HTMLViewerFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KelboHTMLViewerFactory_iid)
    Q_INTERFACES(HTMLViewerFactory)

public:
    HTMLViewer* create(QWidget* parent) override
    {
        static const bool prepared = prepare();
        Q_UNUSED(prepared);
        return new WebEngineHTMLViewer(parent);
    }

private:
    static bool prepare()
    {
        // Chromium's sandbox refuses to run for root and would end the whole program; an administrator who
        // starts Kelbo still sees the change log, without the sandbox.
        if (::geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        return true;
    }
};

#include "WebEngineHTMLViewer.moc"
