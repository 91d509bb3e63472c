#pragma once

#include <QtGlobal>

namespace qensys {
class ClassFactory;
}

// The library's entry points, exported with C names so a host finds them with QLibrary::resolve.
// A registryPath of nullptr means the user's registry (ComponentRegistry::defaultPath()).
extern "C" {
// Records "QenSystemForTrel63.System" and "QenSystemForTrel63.Options" with this library's
// path in the registry. Returns 0 on success.
Q_DECL_EXPORT int qensys_register_server(const char* registryPath);
// Removes those names when they point at this library. Returns 0 on success.
Q_DECL_EXPORT int qensys_unregister_server(const char* registryPath);
// The factory that creates the public classes by name.
Q_DECL_EXPORT qensys::ClassFactory* qensys_get_class_factory();
// 1 when no object made by the factory is alive and no host holds a lock, else 0.
Q_DECL_EXPORT int qensys_can_unload_now();
}

namespace qensys {
// Names of the public classes.
inline constexpr char SystemProgId[] = "QenSystemForTrel63.System";
inline constexpr char OptionsProgId[] = "QenSystemForTrel63.Options";

using RegisterServerFunction = int (*)(const char*);
using GetClassFactoryFunction = ClassFactory* (*)();
using CanUnloadNowFunction = int (*)();
} // namespace qensys
