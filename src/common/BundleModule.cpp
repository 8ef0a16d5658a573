/*
 * Finds a plug-in module by trying each candidate folder in turn and keeping the first loader
 * whose root object passes the caller's test.
 */
#include "common/BundleModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

namespace BundleModule {

namespace {

QStringList folders()
{
    QStringList dirs { QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../PlugIns")) };
#ifdef KELBO_BUILT_PLUGINS_DIR
    // Programs of the build tree outside the bundle (tests, tools) use the bundle's module.
    dirs << QStringLiteral(KELBO_BUILT_PLUGINS_DIR);
#endif
    return dirs;
}

} // namespace

QPluginLoader* find(const QString& name, bool (*fits)(QObject*), const char* without)
{
    QStringList errors;
    for (const QString& dir : folders()) {
        auto* loader = new QPluginLoader(QDir(dir).filePath(name));
        // instance() loads the module on its first call; a loader that fails, or whose root object
        // does not fit, is deleted, and its error is kept for the warning.
        if (fits(loader->instance()))
            return loader;
        errors << loader->errorString();
        delete loader;
    }
    qWarning("Kelbo: %s: %s", without, qPrintable(errors.join(QLatin1String("; "))));
    return nullptr;
}

} // namespace BundleModule
