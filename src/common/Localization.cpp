#include "common/Localization.h"

#include "platform/Desktop.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace Localization {

namespace {

const QLatin1String kPrefix("Localizable.");
const QLatin1String kSuffix(".json");

// Parsed files, kept only while the file on disk is unchanged, so every lookup still sees the current file.
struct CachedFile {
    QDateTime modified;
    qint64 size = -1;
    QJsonObject texts;
};
QHash<QString, CachedFile> g_files;

QJsonObject translations(const QString& path)
{
    const QFileInfo info(path);
    CachedFile& cached = g_files[path];
    if (cached.size != info.size() || cached.modified != info.lastModified()) {
        cached.modified = info.lastModified();
        cached.size = info.size();
        QFile file(path);
        cached.texts = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                                      : QJsonObject();
    }
    return cached.texts;
}

// Translation files of the Resources folder by language code as written in the file name. Listed again only
// when the folder changes: every text of every window is looked up, and listing the folder each time was a
// good part of the start-up.
QHash<QString, QString> availableFiles()
{
    static QString listedFolder;
    static QDateTime listedModified;
    static QHash<QString, QString> files;
    const QString folder = Platform::desktop().resourcesFolder();
    const QDateTime modified = QFileInfo(folder).lastModified();
    if (folder == listedFolder && modified == listedModified && modified.isValid())
        return files;
    listedFolder = folder;
    listedModified = modified;
    files.clear();
    const QDir resources(folder);
    const QStringList names = resources.entryList({ kPrefix + QLatin1Char('*') + kSuffix }, QDir::Files);
    for (const QString& name : names) {
        const QString code = name.mid(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
        if (!code.isEmpty())
            files.insert(code, resources.filePath(name));
    }
    return files;
}

QString fileFor(const QHash<QString, QString>& files, const QString& code)
{
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        if (it.key().compare(code, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

bool isEnglish(const QString& language)
{
    return language.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0;
}

// The translation file for one language code ("ja-JP" tries ja_JP, then ja); empty for English and for a
// language without a file.
QString fileForLanguage(const QHash<QString, QString>& files, QString code)
{
    code.replace(QLatin1Char('-'), QLatin1Char('_'));
    const QString language = code.section(QLatin1Char('_'), 0, 0);
    if (isEnglish(language))
        return {};
    QString path = fileFor(files, code);
    if (path.isEmpty())
        path = fileFor(files, language);
    return path;
}

} // namespace

QStringList interfaceLanguages()
{
    return QLocale().uiLanguages();
}

void loadQtTranslations(const QString& language)
{
    static QPointer<QTranslator> installed;
    static QString installedFor;
    // Qt's files are named in lower case ("qtbase_ja.qm"), whatever case the code comes in.
    QString code = language;
    code.replace(QLatin1Char('-'), QLatin1Char('_'));
    const QString lang = code.section(QLatin1Char('_'), 0, 0).toLower();
    code.replace(0, lang.size(), lang);
    if (code == installedFor)
        return;
    installedFor = code;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    if (lang.isEmpty() || isEnglish(lang) || !QCoreApplication::instance())
        return;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_") + code,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        installed = translator;
    } else {
        delete translator;
    }
}

QString text(const QString& key, const QString& englishDefault, const QString& language)
{
    const QHash<QString, QString> files = availableFiles();
    if (files.isEmpty())
        return englishDefault;
    QString path;
    if (!language.isEmpty()) {
        path = fileForLanguage(files, language);
    } else {
        // The first preferred language that has a translation wins; English, having its texts in the code,
        // is always there.
        for (const QString& preferred : interfaceLanguages()) {
            const QString code = QString(preferred).replace(QLatin1Char('-'), QLatin1Char('_'));
            if (isEnglish(code.section(QLatin1Char('_'), 0, 0)))
                break;
            path = fileForLanguage(files, code);
            if (!path.isEmpty())
                break;
        }
    }
    if (path.isEmpty())
        return englishDefault;
    const QJsonValue value = translations(path).value(key);
    return value.isString() ? value.toString() : englishDefault;
}

} // namespace Localization
