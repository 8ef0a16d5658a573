#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>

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
    // holds. False when there is no file or it is not a JSON object; the document is then unchanged.
    virtual bool Load();
    // Writes the whole document, pretty-printed, to the located file; false when nothing is
    // located or the write failed (the previous file then stays whole).
    virtual bool Save();
    // Stores the value under the key, in memory only.
    virtual void Set(const QString& key, const QJsonValue& value);
    // Moves the settings file aside to "Kelbo.pref.bak"; the document keeps every member.
    virtual void Remove();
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

    QJsonObject mPrefs;
    QString mPrefsFile;
};

} // namespace Preferences
