#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class OwnFolder;

namespace Preferences {

// The settings as one JSON document in memory, bound to the file "Kelbo.pref" in
// <Application Support>/Velmora/Kelbo/. It knows no key and no default.
class PrefsClass
{
public:
    PrefsClass();
    virtual ~PrefsClass() = default;

    // The member's value; throws PreferenceNotFoundException when the document has none.
    virtual QJsonValue Get(const QString& key) const;
    // Locates the file (creating its folders) and replaces the document's content with what it
    // holds. False when there is no file, OwnFolder's rule refuses it, or it is not a JSON object; the
    // document is then unchanged.
    virtual bool Load();
    // Writes the whole document, pretty-printed, to the located file; false when nothing is
    // located or the write failed (the previous file then stays whole). Nothing is written when the text
    // would be too large to be read back, or where OwnFolder's rule refuses the folders or the file. A file
    // that Load found but could not read is first moved aside (see keepUnreadable); when it cannot be moved,
    // nothing is written. A failed save says why on standard error too.
    virtual bool Save();
    // Stores the value under the key, in memory only.
    virtual void Set(const QString& key, const QJsonValue& value);
    // Moves the settings file aside to "Kelbo.pref.bak", in place of an older backup, unless worthKeeping
    // answers false for the file's document: then the file is deleted and the older backup stays. A file
    // that cannot be read is moved aside as in Save. The document keeps every member.
    virtual void Remove(const std::function<bool(const QJsonObject& file)>& worthKeeping = {});
    virtual bool Has(const QString& key) const;
    // The member's array; elements of another type are left out (GetArrayInteger answers an
    // empty list unless every element is a number). Each throws for a missing member.
    virtual QList<qint64> GetArrayInteger(const QString& key) const;
    virtual QStringList GetArrayString(const QString& key) const;
    virtual QVariantList GetArrayVariant(const QString& key) const;
    virtual QMap<QString, QString> GetDictionary(const QString& key) const;

    // The located settings file; empty until Load or Remove has located it.
    QString prefsFilePath() const { return mPrefsFile; }

private:
    // <Application Support>/Velmora/Kelbo
    static QString kelboFolderPath();

    // Moves the file that could not be read to "Kelbo.pref.unreadable", in place of an earlier such copy
    // alone, and says in one line on standard error where it and the backup, if any, are. False when it
    // cannot be moved.
    bool keepUnreadable(const OwnFolder& folder) const;
    // One line on standard error: the save was refused, and why.
    void saidNotSaved(const QString& why) const;

    QJsonObject mPrefs;
    QString mPrefsFile;
    bool mKeepBeforeSave = false; // Load found a file it could not read
};

} // namespace Preferences
