#include "app/ChangeLogWindow.h"

#include "app/AppTexts.h"
#include "app/MainMenuBar.h"
#include "common/Localized.h"
#include "common/LocalizedMenu.h"
#include "common/WindowEx.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextBrowser>
#include <QUuid>
#include <QVBoxLayout>

QPointer<ChangeLogWindow> ChangeLogWindow::sInstance;

namespace {

// A page served without a charset is taken as UTF-8, as the site writes it.
QString decodePage(const QByteArray& body)
{
    return QString::fromUtf8(body);
}

QString errorPage(const QUrl& url, const QString& reason)
{
    return QStringLiteral("<html><body style=\"font-family: sans-serif; margin: 24px;\">"
                          "<h2>%1</h2><p>The page could not be loaded.</p>"
                          "<p style=\"color: gray;\">%2</p><p style=\"color: gray;\">%3</p></body></html>")
        .arg(Localized::Change_Log().toHtmlEscaped(), reason.toHtmlEscaped(), url.toString().toHtmlEscaped());
}

} // namespace

ChangeLogWindow* ChangeLogWindow::instance()
{
    if (!sInstance)
        sInstance = new ChangeLogWindow;
    return sInstance;
}

QString ChangeLogWindow::GetUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool ChangeLogWindow::IsEventImplemented(const QString& eventName)
{
    return eventName == QLatin1String("Open");
}

ChangeLogWindow::ChangeLogWindow()
    : QWidget(nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::WindowMinimizeButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    _CreateControls0();
    show();
}

void ChangeLogWindow::Layout()
{
    setObjectName(QStringLiteral("ChangeLogWindow"));
    setWindowTitle(Localized::Change_Log());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainMenuBar::install(this);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(600, 400);
}

void ChangeLogWindow::_CreateControls0()
{
    mHTMLViewer1 = new QTextBrowser(this);
    mHTMLViewer1->setObjectName(QStringLiteral("HTMLViewer1"));
    mHTMLViewer1->setOpenExternalLinks(true);
    mHTMLViewer1->setFocusPolicy(Qt::StrongFocus);
    mHTMLViewer1->setMinimumSize(0, 0);
    layout()->addWidget(mHTMLViewer1);
    mNetwork = new QNetworkAccessManager(this);
    connect(mNetwork, &QNetworkAccessManager::finished, this, &ChangeLogWindow::pageArrived);
    HTMLViewer1_Open();
}

void ChangeLogWindow::HTMLViewer1_Open()
{
    // The page is a document to read, not a place for the viewer's own context menu.
    mHTMLViewer1->setContextMenuPolicy(Qt::NoContextMenu);
    mRequestedUrl = QUrl(AppTexts::changeLogUrl(LocalizedMenu::kLocal(), GetUUID()));
    QNetworkRequest request(mRequestedUrl);
    // Reload from the origin, never from a cache.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(20000);
    mNetwork->get(request);
}

void ChangeLogWindow::pageArrived(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply->error() == QNetworkReply::NoError)
        mHTMLViewer1->setHtml(decodePage(reply->readAll()));
    else
        mHTMLViewer1->setHtml(errorPage(mRequestedUrl, reply->errorString()));
    mLoaded = true;
}

void ChangeLogWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!mOpened) {
        mOpened = true;
        Event_Open();
    }
}

void ChangeLogWindow::Event_Open()
{
    WindowEx::AdjustWindow(this);
}

bool ChangeLogWindow::EditClear()
{
    return true;
}

bool ChangeLogWindow::EditCopy()
{
    mHTMLViewer1->copy();
    return true;
}

bool ChangeLogWindow::EditCut()
{
    return true;
}

bool ChangeLogWindow::EditPaste()
{
    return true;
}

bool ChangeLogWindow::EditSelectAll()
{
    mHTMLViewer1->selectAll();
    return true;
}
