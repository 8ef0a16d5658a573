#include "prefs/PrefsClass.h"

#include "platform/Desktop.h"
#include "platform/OwnFolder.h"
#include "platform/Platform.h"
#include "platform/RegularFile.h"
#include "prefs/PreferenceNotFoundException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <limits>
#include <optional>

namespace Preferences {

namespace {

const QString kPrefsFileName = QStringLiteral("Kelbo.pref");
const QString kBackupFileName = QStringLiteral("Kelbo.pref.bak");
const QString kUnreadableFileName = QStringLiteral("Kelbo.pref.unreadable");

// Below the Application Support folder.
const QStringList kKelboFolder { QStringLiteral("Velmora"), QStringLiteral("Kelbo") };

// The settings folder held open; made when missing and create is set.
OwnFolder openKelboFolder(bool create)
{
    return OwnFolder::open(Platform::desktop().applicationSupportFolder(), kKelboFolder, create);
}

// A JSON number as a whole 64-bit integer, cut toward zero; none for anything else.
std::optional<qint64> toInteger(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = std::trunc(v.toDouble());
    // 2^63 itself is not representable as qint64; the comparison stays exact in double.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
        return std::nullopt;
    return static_cast<qint64>(d);
}

// The document a file's text holds: blanks alone stand for one without members; none for anything but a
// JSON object.
std::optional<QJsonObject> documentOf(const QByteArray& bytes)
{
    const QByteArray text = bytes.trimmed();
    if (text.isEmpty())
        return QJsonObject();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

} // namespace

PrefsClass::PrefsClass() = default;

QString PrefsClass::kelboFolderPath()
{
    return QDir(Platform::desktop().applicationSupportFolder()).filePath(kKelboFolder.join(QLatin1Char('/')));
}

QJsonValue PrefsClass::Get(const QString& key) const
{
    const auto it = mPrefs.constFind(key);
    if (it == mPrefs.constEnd())
        throw PreferenceNotFoundException(key);
    return it.value();
}

bool PrefsClass::Load()
{
    // The whole chain, so that the first Save has a folder to write into.
    const OwnFolder folder = openKelboFolder(true);
    mPrefsFile = QDir(kelboFolderPath()).filePath(kPrefsFileName);

    // A file that is there but cannot be used holds the user's settings all the same: the first save keeps
    // it.
    mKeepBeforeSave = folder.hasOwnFile(kPrefsFileName);
    const std::optional<QByteArray> bytes = folder.read(kPrefsFileName);
    const std::optional<QJsonObject> document = bytes ? documentOf(*bytes) : std::nullopt;
    if (!document)
        return false;
    mPrefs = *document;
    mKeepBeforeSave = false;
    return true;
}

bool PrefsClass::Save()
{
    if (mPrefsFile.isEmpty())
        return false;
    QByteArray text = QJsonDocument(mPrefs).toJson(QJsonDocument::Indented);
    // The file ends with the closing brace.
    while (text.endsWith('\n'))
        text.chop(1);
    // Refused before anything is moved aside: a file past the cap would not be read at the next start.
    if (text.size() > RegularFile::kMaxSize) {
        saidNotSaved(QStringLiteral("%1 bytes are more than the %2 MiB read back")
                         .arg(text.size())
                         .arg(RegularFile::kMaxSize / (1024 * 1024)));
        return false;
    }
    // Anything in the file's place but a file of the user's, or a link of the user's to one, is left as it
    // is, and the save fails.
    const OwnFolder folder = openKelboFolder(true);
    if (mKeepBeforeSave && folder.hasOwnFile(kPrefsFileName)) {
        if (!keepUnreadable(folder)) {
            saidNotSaved(folder.error()); // never replaced unseen
            return false;
        }
        mKeepBeforeSave = false;
    }
    if (!folder.replace(kPrefsFileName, text)) {
        saidNotSaved(folder.error());
        return false;
    }
    return true;
}

void PrefsClass::saidNotSaved(const QString& why) const
{
    qWarning("Kelbo: %s was not saved: %s", qPrintable(mPrefsFile), qPrintable(why));
}

void PrefsClass::Set(const QString& key, const QJsonValue& value)
{
    mPrefs.insert(key, value);
}

void PrefsClass::Remove(const std::function<bool(const QJsonObject& file)>& worthKeeping)
{
    const OwnFolder folder = openKelboFolder(false);
    if (!folder.isValid())
        return;
    mPrefsFile = QDir(kelboFolderPath()).filePath(kPrefsFileName);
    mKeepBeforeSave = false;
    if (!folder.hasOwnFile(kPrefsFileName))
        return;
    const std::optional<QByteArray> bytes = folder.read(kPrefsFileName);
    const std::optional<QJsonObject> document = bytes ? documentOf(*bytes) : std::nullopt;
    if (!document) {
        keepUnreadable(folder);
        return;
    }
    // Kept beside it, in one step replacing an older backup: a reset by a key still held down from the
    // desktop's own shortcut must not lose every setting. A file not worth keeping leaves the older backup
    // as it is: a second reset in a row would otherwise put the first one's defaults in its place.
    if (worthKeeping && folder.hasOwnFile(kBackupFileName) && !worthKeeping(*document)) {
        folder.remove(kPrefsFileName);
        return;
    }
    folder.rename(kPrefsFileName, kBackupFileName);
}

bool PrefsClass::keepUnreadable(const OwnFolder& folder) const
{
    // Under a name of its own: the backup holds the settings from before a reset, which a file Kelbo could
    // not read must never take the place of.
    if (!folder.rename(kPrefsFileName, kUnreadableFileName))
        return false;
    const QDir place = QFileInfo(mPrefsFile).dir();
    QString said = QStringLiteral("Kelbo: %1 could not be read; it is kept as %2")
                       .arg(mPrefsFile, place.filePath(kUnreadableFileName));
    if (folder.hasOwnFile(kBackupFileName))
        said += QStringLiteral(", and the backup %1 is left as it was").arg(place.filePath(kBackupFileName));
    qWarning("%s", qPrintable(said));
    return true;
}

bool PrefsClass::Has(const QString& key) const
{
    return mPrefs.contains(key);
}

QList<qint64> PrefsClass::GetArrayInteger(const QString& key) const
{
    QList<qint64> result;
    const QJsonValue member = Get(key);
    const QJsonArray array = member.toArray();
    for (const QJsonValue& v : array) {
        const std::optional<qint64> n = toInteger(v);
        if (!n)
            return {};
        result.append(*n);
    }
    return result;
}

QStringList PrefsClass::GetArrayString(const QString& key) const
{
    QStringList result;
    const QJsonValue member = Get(key);
    for (const QJsonValue& v : member.toArray())
        if (v.isString())
            result.append(v.toString());
    return result;
}

QVariantList PrefsClass::GetArrayVariant(const QString& key) const
{
    QVariantList result;
    for (const QString& s : GetArrayString(key))
        result.append(s);
    return result;
}

QMap<QString, QString> PrefsClass::GetDictionary(const QString& key) const
{
    QMap<QString, QString> result;
    const QJsonObject object = Get(key).toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        if (it.value().isString())
            result.insert(it.key(), it.value().toString());
    return result;
}

} // namespace Preferences
