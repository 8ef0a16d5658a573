/*
 * Gives the application's fixed texts in Japanese when the language code is "ja" and in English
 * otherwise, and builds the product site's web addresses. Each text function passes its code
 * through IsJapanese, so all of them agree on which language a code means.
 */
#include "app/AppTexts.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace AppTexts {

namespace {
const QLatin1String kSite("www.velmora.com");
}

bool IsJapanese(const QString& localCode)
{
    // The match is on the whole code, ignoring case: "JA" counts as Japanese, but "ja_JP" gets
    // English.
    return localCode.compare(QLatin1String("ja"), Qt::CaseInsensitive) == 0;
}

QString applicationFileName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString aboutText(const QString& localCode, const QString& fileName)
{
    return IsJapanese(localCode) ? fileName + QStringLiteral("について")
                                 : QStringLiteral("About ") + fileName;
}

QString websiteText(const QString& localCode)
{
    return IsJapanese(localCode) ? QStringLiteral("ウェブサイト") : QStringLiteral("Website");
}

QString restartText(const QString& localCode)
{
    return IsJapanese(localCode) ? QStringLiteral("再起動") : QStringLiteral("Restart");
}

// Both pages go over HTTPS: nothing on the way may change what the user reads or where a link leads.
QString homePageUrl()
{
    return QStringLiteral("https://%1/kelbo/").arg(kSite);
}

QString changeLogUrl(const QString& localCode, const QString& query)
{
    const QString page
        = IsJapanese(localCode) ? QStringLiteral("change-log-ja.html") : QStringLiteral("change-log-en.html");
    return QStringLiteral("https://%1/kelbo/%2?%3").arg(kSite, page, query);
}

} // namespace AppTexts
