#pragma once

#include <QString>
#include <QStringList>

// Lookup of localized texts. Translations are files "Localizable.<language>.json" in the Resources folder,
// each one JSON object from qualified names ("Localized.kSave") to texts; English lives in the code.
namespace Localization {

// The translation of key for a language code ("ja", "ja_JP"; empty: the interface language), or the
// English default when there is no file for the language or no entry for the key. Never fails.
QString text(const QString& key, const QString& englishDefault, const QString& language = QString());

// The interface languages in order of preference (the user's settings), as codes such as "ja-JP".
QStringList interfaceLanguages();

// Qt's own texts (the standard buttons, the file choosers) in the interface language: installs Qt's "qtbase"
// translations for language (LocalizedMenu.kLocal: "ja"), in place of those installed before. English, and a
// language Qt has no translations for, leave Qt's texts English.
void loadQtTranslations(const QString& language);

} // namespace Localization

// Defines, inside a module's namespace that declares `const QLatin1String kKeyPrefix("<Module>.")`, one
// lookup function per entry X(name, u"English") of LIST and texts(), every key with its English default.
#define KELBO_LOCALIZED_FUNCTION(name, english)                                                              \
    QString name(const QString& language)                                                                    \
    {                                                                                                        \
        return Localization::text(kKeyPrefix + QLatin1String(#name), QString::fromUtf16(english), language); \
    }
#define KELBO_LOCALIZED_ENTRY(name, english)                                                                 \
    { kKeyPrefix + QLatin1String(#name), QString::fromUtf16(english) },
#define KELBO_DEFINE_LOCALIZED_TEXTS(LIST)                                                                   \
    LIST(KELBO_LOCALIZED_FUNCTION)                                                                           \
    QList<QPair<QString, QString>> texts()                                                                   \
    {                                                                                                        \
        return { LIST(KELBO_LOCALIZED_ENTRY) };                                                              \
    }
