#pragma once

#include "common/MsgBox.h"
#include "prefs/Preferences.h"
#include "prefs/PrefsFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace hardeningtest {

// Only the superuser can give files away.
constexpr uid_t kOtherUser = 65534;

inline QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

inline bool makeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline bool giveAway(const QString& path)
{
    return ::lchown(native(path).constData(), kOtherUser, kOtherUser) == 0;
}

// Gives every entry under path to the other user, folders closed to everyone else, as a third user's home
// would be.
inline bool giveAwayTree(const QString& path)
{
    bool ok = giveAway(path);
    if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink()) {
        ok = ok && ::chmod(native(path).constData(), 0700) == 0;
        for (const QString& name :
             QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            ok = giveAwayTree(path + QLatin1Char('/') + name) && ok;
    }
    return ok;
}

inline QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline mode_t modeOf(const QString& path)
{
    struct stat st {
    };
    return ::stat(native(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Fake ports and a fresh Application Support folder of its own; temporary folders for the cases that each
// live as long as the test.
class SaveFolderFixture : public kelbotest::PrefsFixture
{
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        setMsgBoxPresenter([](const QString&) {});
        freshSupport(home().path());
    }
    void TearDown() override
    {
        setMsgBoxPresenter({});
        PrefsFixture::TearDown();
    }

    // A new temporary folder for each case, so that one case's links never reach the next.
    QTemporaryDir& home()
    {
        m_homes.push_back(std::make_unique<QTemporaryDir>());
        return *m_homes.back();
    }
    void freshSupport(const QString& path)
    {
        m_support = path;
        desktop().support = path;
        Preferences::Prefs.reset();
    }
    QString support() const { return m_support; }
    QString velmora() const { return m_support + "/Velmora"; }
    QString kelbo() const { return m_support + "/Velmora/Kelbo"; }

private:
    std::vector<std::unique_ptr<QTemporaryDir>> m_homes;
    QString m_support;
};

} // namespace hardeningtest
