#pragma once

#include <QObject>
#include <QPluginLoader>
#include <QString>

// The modules in the bundle's PlugIns folder beside MacOS and Resources, each loaded when first needed rather
// than at start-up.
namespace BundleModule {

template<typename T>
struct Loaded {
    // Never unloaded: what the module made may live until the application ends. Kept, not dropped, so the
    // loader is not taken for a leak.
    QPluginLoader* loader = nullptr;
    // Null when the module is missing or does not load.
    T* instance = nullptr;
};

// The module named name, from the first folder where it loads with a root object that fits. When none does,
// a warning says what goes without it.
QPluginLoader* find(const QString& name, bool (*fits)(QObject*), const char* without);

template<typename T>
Loaded<T> load(const QString& name, const char* without)
{
    QPluginLoader* loader = find(
        name, [](QObject* o) { return qobject_cast<T*>(o) != nullptr; }, without);
    return { loader, loader ? qobject_cast<T*>(loader->instance()) : nullptr };
}

} // namespace BundleModule
