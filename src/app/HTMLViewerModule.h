#pragma once

class HTMLViewer;
class QWidget;

// The module with the web view, in the bundle's PlugIns folder beside MacOS and Resources.
namespace HTMLViewerModule {

// A web view for parent; the module is loaded on the first call and kept for the run. Null when the module
// is missing or does not load.
HTMLViewer* create(QWidget* parent);

} // namespace HTMLViewerModule
