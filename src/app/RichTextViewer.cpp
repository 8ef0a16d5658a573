/*
 * Shows a page fetched over the network as rich text. loadFromOrigin records the address and sends
 * the request, and the manager's finished signal brings the reply to pageArrived. pageArrived
 * shows the body or an error page, then tells the load-finished handler whether it succeeded. edit
 * and canEdit allow only copying and selecting.
 */
#include "app/RichTextViewer.h"

#include "common/Localized.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

RichTextViewer::RichTextViewer(QWidget* parent)
    : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("HTMLViewer1"));
    setOpenExternalLinks(true);
    mNetwork = new QNetworkAccessManager(this);
    connect(mNetwork, &QNetworkAccessManager::finished, this, &RichTextViewer::pageArrived);
}

QString RichTextViewer::errorPage(const QUrl& url, const QString& reason)
{
    return QStringLiteral("<html><body style=\"font-family: sans-serif; margin: 24px;\">"
                          "<h2>%1</h2><p>The page could not be loaded.</p>"
                          "<p style=\"color: gray;\">%2</p><p style=\"color: gray;\">%3</p></body></html>")
        .arg(Localized::Change_Log().toHtmlEscaped(), reason.toHtmlEscaped(), url.toString().toHtmlEscaped());
}

void RichTextViewer::loadFromOrigin(const QUrl& url)
{
    mUrl = url;
    QNetworkRequest request(url);
    // Every load goes to the network and skips any cached copy.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Cache-Control", "no-cache");
    // Redirects are followed unless they go from https to http, and the transfer is aborted after
    // 20 seconds without data.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(20000);
    mNetwork->get(request);
}

void RichTextViewer::pageArrived(QNetworkReply* reply)
{
    // The reply is deleted once control returns to the event loop, after its body has been read
    // below.
    reply->deleteLater();
    const bool ok = reply->error() == QNetworkReply::NoError;
    // A page served without a charset is taken as UTF-8, as the site writes it.
    setHtml(ok ? QString::fromUtf8(reply->readAll()) : errorPage(mUrl, reply->errorString()));
    if (mLoadFinished)
        mLoadFinished(ok);
}

void RichTextViewer::edit(Edit action)
{
    // The page is read only: there is nothing to cut, paste or clear.
    if (action == Edit::Copy)
        copy();
    else if (action == Edit::SelectAll)
        selectAll();
}

bool RichTextViewer::canEdit(Edit action) const
{
    // Copy needs a selection; select all is always possible.
    if (action == Edit::Copy)
        return textCursor().hasSelection();
    return action == Edit::SelectAll;
}
