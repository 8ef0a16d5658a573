#pragma once

#include <QString>
#include <QUrl>
#include <QtPlugin>
#include <functional>

class QWidget;

// The change-log window's web view. A full web engine is large and slow to load and most runs never show
// the change log, so the engine lives in a module of its own that the window loads when it first opens.
class HTMLViewer
{
public:
    enum class Edit { Clear, Copy, Cut, Paste, SelectAll };

    virtual ~HTMLViewer() = default;
    // The view itself, a child of the widget it was made for, which deletes it.
    virtual QWidget* widget() = 0;
    // Runs the script in every document the view shows from now on, as the document begins.
    virtual void addScriptToEveryPage(const QString& source) = 0;
    // Loads the address from its origin: neither the page nor anything it uses comes from a cache.
    virtual void loadFromOrigin(const QUrl& url) = 0;
    // Called when a load ends: true with the page shown, false with a page that says it failed.
    virtual void setLoadFinished(std::function<void(bool ok)> handler) = 0;
    virtual void edit(Edit action) = 0;
    // Whether the action can be done now: copying needs a selection; cutting, pasting and deleting need it in
    // a place of the page that takes typing.
    virtual bool canEdit(Edit action) const = 0;
    // A view that learns some of that only later (a page tells its selection late, or not at all) asks again
    // now, and calls the handler whenever canEdit's answers may have changed.
    virtual void askEditState() { }
    virtual void setEditStateChanged(std::function<void()> handler) { Q_UNUSED(handler); }
};

// What the module gives: web views.
class HTMLViewerFactory
{
public:
    virtual ~HTMLViewerFactory() = default;
    virtual HTMLViewer* create(QWidget* parent) = 0;
};

#define KelboHTMLViewerFactory_iid "com.velmora.Kelbo.HTMLViewerFactory/1.0"
Q_DECLARE_INTERFACE(HTMLViewerFactory, KelboHTMLViewerFactory_iid)
