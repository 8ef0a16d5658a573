#include "app/HTMLViewerModule.h"

#include "app/HTMLViewer.h"
#include "common/BundleModule.h"

namespace HTMLViewerModule {

HTMLViewer* create(QWidget* parent)
{
    // Kept for the run: the engine it starts runs until the application ends.
    static const BundleModule::Loaded<HTMLViewerFactory> module = BundleModule::load<HTMLViewerFactory>(
        QStringLiteral("KelboWebView"), "no web view, the change log shows as plain rich text");
    return module.instance ? module.instance->create(parent) : nullptr;
}

} // namespace HTMLViewerModule
