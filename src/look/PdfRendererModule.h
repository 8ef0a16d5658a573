#pragma once

class PdfRenderer;

// The module that draws PDF pictures, in the bundle's PlugIns folder beside MacOS and Resources.
namespace PdfRendererModule {

// The renderer, loaded on the first call and kept for the run; null when the module is missing or does
// not load, and then pictures draw nothing.
PdfRenderer* renderer();

} // namespace PdfRendererModule
