#pragma once

#include <QString>

// The application's own fixed texts that are English or Japanese by the interface language code.
namespace AppTexts {

// "ja" in any letter case.
bool IsJapanese(const QString& localCode);
// The application's file name, as the About texts show it.
QString applicationFileName();
QString aboutText(const QString& localCode, const QString& fileName);
QString websiteText(const QString& localCode);
QString restartText(const QString& localCode);

// The product web site: its home page and the change-log page for the language, with query.
QString homePageUrl();
QString changeLogUrl(const QString& localCode, const QString& query);

} // namespace AppTexts
