/*
 * Exports the library's C entry points: recording and removing its two class names in a component
 * registry, handing out the shared class factory, and reporting whether the library may be
 * unloaded. readyFactory does the one-time setup of default UI services, the System and Options
 * classes and all dialogs on first use, so registering and fetching the factory both find it ready
 * whichever comes first. Paths come from dladdr on an exported function, so the registry records
 * the file actually loaded.
 */
#include "component/ComponentEntry.h"

#include "component/ComponentDialogs.h"
#include "options/Options.h"
#include "platform/component/ClassFactory.h"
#include "platform/component/ComponentRegistry.h"
#include "platform/ui/UiServices.h"
#include "shell/System.h"

#include <QFileInfo>
#include <QString>
#include <dlfcn.h>

namespace {

// The public classes and the dialogs they open, and Qt's message boxes and list picker for the
// logic unless the host installed its own, set up once per load of the library.
qensys::ClassFactory& readyFactory() {
    // A function-local static's initializer runs once per load of the library, even under
    // concurrent first calls, so defaults, classes and dialogs are never added twice.
    static const bool ready = [] {
        qensys::UiServices::installDefaults();
        auto& factory = qensys::ClassFactory::instance();
        factory.add<qensys::System>(QString::fromLatin1(qensys::SystemProgId));
        factory.add<qensys::Options>(QString::fromLatin1(qensys::OptionsProgId));
        qensys::registerComponentDialogs();
        return true;
    }();
    Q_UNUSED(ready);
    return qensys::ClassFactory::instance();
}

qensys::ComponentRegistry registryAt(const char* registryPath) {
    return qensys::ComponentRegistry(registryPath != nullptr ? QString::fromUtf8(registryPath)
                                                             : qensys::ComponentRegistry::defaultPath());
}

// Absolute path of this library's file.
QString libraryPath() {
    Dl_info info{};
    // dladdr on one of this library's own exported functions names the file it was loaded from; on
    // failure the empty path makes registering return 1.
    if (dladdr(reinterpret_cast<void*>(&qensys_register_server), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

} // namespace

extern "C" {

int qensys_register_server(const char* registryPath) {
    const QString library = libraryPath();
    if (library.isEmpty()) {
        return 1;
    }
    readyFactory();
    qensys::ComponentRegistry registry = registryAt(registryPath);
    // The && stops at the first failed add, so Options is not recorded when recording System
    // fails.
    const bool added = registry.add(QString::fromLatin1(qensys::SystemProgId), library) &&
                       registry.add(QString::fromLatin1(qensys::OptionsProgId), library);
    return added ? 0 : 1;
}

int qensys_unregister_server(const char* registryPath) {
    const QString library = libraryPath();
    qensys::ComponentRegistry registry = registryAt(registryPath);
    bool removed = true;
    for (const char* progId : {qensys::SystemProgId, qensys::OptionsProgId}) {
        const QString name = QString::fromLatin1(progId);
        // Only names that still point at this library are removed, leaving a registration by
        // another library file in place; a name not recorded counts as success.
        if (registry.libraryOf(name) == library) {
            // remove is called before the && so a failure for the first name does not skip
            // removing the second.
            removed = registry.remove(name) && removed;
        }
    }
    return removed ? 0 : 1;
}

qensys::ClassFactory* qensys_get_class_factory() {
    return &readyFactory();
}

int qensys_can_unload_now() {
    return qensys::ClassFactory::instance().canUnloadNow() ? 1 : 0;
}

} // extern "C"
