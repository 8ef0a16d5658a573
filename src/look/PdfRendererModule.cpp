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

struct Loaded
{
    // Never unloaded: pages it made live until the application object goes. Kept, not dropped, so the
    // loader is not taken for a leak.
    QPluginLoader* loader = nullptr;
    PdfRenderer* renderer = nullptr;
};

Loaded load()
{
    QStringList errors;
    for (const QString& dir : folders()) {
        auto* loader = new QPluginLoader(QDir(dir).filePath(kModuleName));
        if (auto* renderer = qobject_cast<PdfRenderer*>(loader->instance()))
            return { loader, renderer };
        errors << loader->errorString();
        delete loader;
    }
    qWarning("Kelbo: no PDF renderer, pictures stay empty: %s", qPrintable(errors.join(QLatin1String("; "))));
    return {};
}

} // namespace

PdfRenderer* renderer()
{
    static const Loaded loaded = load();
    return loaded.renderer;
}

} // namespace PdfRendererModule
