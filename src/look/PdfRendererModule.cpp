#include "look/PdfRendererModule.h"

#include "common/BundleModule.h"
#include "look/PdfRenderer.h"

namespace PdfRendererModule {

PdfRenderer* renderer()
{
    // Kept for the run: pages it made live until the application object goes.
    static const BundleModule::Loaded<PdfRenderer> module
        = BundleModule::load<PdfRenderer>(QStringLiteral("KelboPdf"), "no PDF renderer, pictures stay empty");
    return module.instance;
}

} // namespace PdfRendererModule
