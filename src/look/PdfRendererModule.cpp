#include "look/PdfRendererModule.h"

#include "look/PdfRenderer.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>
#include <QStringList>

namespace PdfRendererModule {

namespace {

const QString kModuleName = QStringLiteral("KelboPdf");

QStringList folders()
{
    QStringList dirs { QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../PlugIns")) };
#ifdef KELBO_BUILT_PLUGINS_DIR
    // Programs of the build tree outside the bundle (tests, tools) use the bundle's module.
    dirs << QStringLiteral(KELBO_BUILT_PLUGINS_DIR);
#endif
    return dirs;
}

PdfRenderer* load()
{
    QStringList errors;
    for (const QString& dir : folders()) {
        // Never unloaded: pages it made live until the application object goes.
        auto* loader = new QPluginLoader(QDir(dir).filePath(kModuleName));
        if (auto* renderer = qobject_cast<PdfRenderer*>(loader->instance()))
            return renderer;
        errors << loader->errorString();
        delete loader;
    }
    qWarning("Kelbo: no PDF renderer, pictures stay empty: %s", qPrintable(errors.join(QLatin1String("; "))));
    return nullptr;
}

} // namespace

PdfRenderer* renderer()
{
    static PdfRenderer* const loaded = load();
    return loaded;
}

} // namespace PdfRendererModule
