#include "app/HTMLViewerModule.h"

#include "app/HTMLViewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>
#include <QStringList>

namespace HTMLViewerModule {

namespace {

const QString kModuleName = QStringLiteral("KelboWebView");

QStringList folders()
{
    QStringList dirs { QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../PlugIns")) };
#ifdef KELBO_BUILT_PLUGINS_DIR
    // Programs of the build tree outside the bundle (tests, tools) use the bundle's module.
    dirs << QStringLiteral(KELBO_BUILT_PLUGINS_DIR);
#endif
    return dirs;
}

HTMLViewerFactory* load()
{
    QStringList errors;
    for (const QString& dir : folders()) {
        // Never unloaded: the engine it starts runs until the application ends.
        auto* loader = new QPluginLoader(QDir(dir).filePath(kModuleName));
        if (auto* factory = qobject_cast<HTMLViewerFactory*>(loader->instance()))
            return factory;
        errors << loader->errorString();
        delete loader;
    }
    qWarning("Kelbo: no web view, the change log shows as plain rich text: %s",
             qPrintable(errors.join(QLatin1String("; "))));
    return nullptr;
}

} // namespace

HTMLViewer* create(QWidget* parent)
{
    static HTMLViewerFactory* const factory = load();
    return factory ? factory->create(parent) : nullptr;
}

} // namespace HTMLViewerModule
