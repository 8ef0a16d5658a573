#pragma once

#include "app/HTMLViewer.h"

#include <QTextBrowser>

class QNetworkAccessManager;
class QNetworkReply;

// Stands in for the web view when its module can't be loaded: the page's text and simple markup, without
// its style sheets and scripts, or a page that says why it could not be loaded.
class RichTextViewer : public QTextBrowser, public HTMLViewer
{
    Q_OBJECT
public:
    explicit RichTextViewer(QWidget* parent);

    QWidget* widget() override { return this; }
    // Pages run no scripts here.
    void addScriptToEveryPage(const QString&) override { }
    void loadFromOrigin(const QUrl& url) override;
    void setLoadFinished(std::function<void(bool ok)> handler) override
    {
        mLoadFinished = std::move(handler);
    }
    void edit(Edit action) override;
    bool canEdit(Edit action) const override;

    // The page that says the address could not be loaded, and why.
    static QString errorPage(const QUrl& url, const QString& reason);

private:
    void pageArrived(QNetworkReply* reply);

    QNetworkAccessManager* mNetwork = nullptr;
    QUrl mUrl;
    std::function<void(bool)> mLoadFinished;
};
