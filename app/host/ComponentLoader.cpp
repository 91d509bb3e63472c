/*
 * Loads the component library through a registry file and returns its class factory. load() asks
 * the registry which library serves the System class. If none is named, or the one named is not
 * the .so beside this executable, the bundled library's own qensys_register_server writes itself
 * into the registry. load() then loads whichever library the registry names and resolves
 * qensys_get_class_factory from it. m_library keeps that library for the loader's lifetime.
 */
#include "ComponentLoader.h"

#include "component/ComponentEntry.h"
#include "platform/component/ComponentRegistry.h"
#include "platform/error/ComError.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <utility>

namespace qensys::host {

using namespace Qt::StringLiterals;

namespace {

const QString source = u"qensys-host"_s;

QString bundledLibrary() {
    return QCoreApplication::applicationDirPath() + u"/QenSystemForTrel63.so"_s;
}

// An empty name never matches, so an unregistered class always leads to registration; paths are
// compared canonically, so a symlink or relative path to the bundled library counts as the same
// file.
bool sameFile(const QString& a, const QString& b) {
    return !a.isEmpty() && QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

} // namespace

ComponentLoader::ComponentLoader(QString registryFile) : m_registryFile(std::move(registryFile)) {}

// The registration function receives the registry path as UTF-8 and reports success with 0; any
// other result, or an entry point that cannot be resolved, raises a ComError.
void ComponentLoader::registerBundledComponent() {
    QLibrary bundled(bundledLibrary());
    const auto registerServer =
        reinterpret_cast<RegisterServerFunction>(bundled.resolve("qensys_register_server"));
    if (registerServer == nullptr) {
        throw ComError(ErrorNumber::Application, u"无法加载组件: %1"_s.arg(bundled.errorString()), source);
    }
    if (registerServer(m_registryFile.toUtf8().constData()) != 0) {
        throw ComError(ErrorNumber::Application, u"无法注册组件到 %1"_s.arg(m_registryFile), source);
    }
}

ClassFactory& ComponentLoader::load() {
    const ComponentRegistry registry(m_registryFile);
    const QString systemProgId = QString::fromLatin1(SystemProgId);
    if (!sameFile(registry.libraryOf(systemProgId), bundledLibrary())) {
        registerBundledComponent();
    }
    m_library.setFileName(registry.libraryOf(systemProgId));
    const auto getClassFactory =
        reinterpret_cast<GetClassFactoryFunction>(m_library.resolve("qensys_get_class_factory"));
    // A missing entry point and a null factory end in the same ComError carrying QLibrary's error
    // string.
    ClassFactory* factory = getClassFactory != nullptr ? getClassFactory() : nullptr;
    if (factory == nullptr) {
        throw ComError(ErrorNumber::Application, u"无法加载组件: %1"_s.arg(m_library.errorString()), source);
    }
    return *factory;
}

} // namespace qensys::host
