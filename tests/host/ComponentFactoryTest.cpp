/*
 * Registers the component into an ini registry inside a temporary folder, then acts as a host: it
 * loads the library path the registry returns, resolves the exported factory and unload-check
 * functions, creates objects by name and drives them through Qt properties and invokeMethod. The
 * unload check is followed through object creation, release and server locking. A second test
 * shows that unregistering leaves entries that point at another library.
 */
#include "ScriptedMessages.h"
#include "component/ComponentEntry.h"
#include "platform/component/ClassFactory.h"
#include "platform/component/ComponentRegistry.h"
#include "platform/ui/UiServices.h"
#include "shell/HostContext.h"

#include <QLibrary>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace qensys {
namespace {

using namespace Qt::StringLiterals;

const QString systemName = QString::fromLatin1(SystemProgId);
const QString optionsName = QString::fromLatin1(OptionsProgId);

class ComponentFactoryTest : public ::testing::Test {
protected:
    // UiServices takes ownership of the scripted messages; the fixture keeps only a raw pointer so
    // tests can read what was shown.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        auto messages = std::make_unique<test::ScriptedMessages>();
        m_messages = messages.get();
        UiServices::setMessages(std::move(messages));
    }
    // Resetting the host context keeps the shared context properties from carrying over into the
    // next test.
    void TearDown() override {
        HostContext::instance().reset();
        UiServices::setMessages(nullptr);
    }
    // In a folder that does not exist yet: registering creates it.
    QString registryFile() const { return m_dir.filePath(u"config/qensys/components.ini"_s); }

    QTemporaryDir m_dir;
    test::ScriptedMessages* m_messages = nullptr;
};

TEST_F(ComponentFactoryTest, HostReachesBothClassesThroughTheRegistryAndDrivesThemByName) {
    // A return of 0 is treated as success, and the registry file is read only afterwards.
    ASSERT_EQ(qensys_register_server(registryFile().toUtf8().constData()), 0);
    const ComponentRegistry registry(registryFile());
    const QString library = registry.libraryOf(systemName);
    ASSERT_FALSE(library.isEmpty());
    // Both names resolve to the same library path.
    EXPECT_EQ(registry.libraryOf(optionsName), library);

    QLibrary component(library);
    const auto getFactory =
        reinterpret_cast<GetClassFactoryFunction>(component.resolve("qensys_get_class_factory"));
    const auto canUnload = reinterpret_cast<CanUnloadNowFunction>(component.resolve("qensys_can_unload_now"));
    ASSERT_NE(getFactory, nullptr) << component.errorString().toStdString();
    ASSERT_NE(canUnload, nullptr);
    ClassFactory* factory = getFactory();
    ASSERT_NE(factory, nullptr);
    // Getting the factory does not count as a live object, so the library still reports it may
    // unload.
    EXPECT_EQ(canUnload(), 1);
    // A name the factory does not serve yields nullptr, not an object.
    EXPECT_EQ(factory->createInstance(u"QenSystemForTrel63.Report"_s), nullptr);

    std::unique_ptr<QObject> system(factory->createInstance(systemName));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(canUnload(), 0);
    std::unique_ptr<QObject> options(factory->createInstance(optionsName));
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(factory->liveObjects(), 2);

    // Properties by name; the context properties of both classes are one shared state.
    EXPECT_TRUE(system->setProperty("Operator", u"0001"_s));
    EXPECT_TRUE(system->setProperty("SoftType", 6));
    EXPECT_TRUE(options->setProperty("Language", 2));
    EXPECT_TRUE(options->setProperty("CompanyName", u"广州华盛制衣有限公司"_s));
    EXPECT_EQ(options->property("Operator").toString(), u"0001"_s);
    EXPECT_EQ(system->property("Language").toInt(), 2);
    EXPECT_EQ(system->property("SoftType").toInt(), 6);
    EXPECT_EQ(options->property("CompanyName").toString(), u"广州华盛制衣有限公司"_s);
    // ReturnBln reads false before any dialog has run.
    EXPECT_FALSE(system->property("ReturnBln").toBool());

    // Code 60 has no dialog: the call returns, and nothing is reported.
    EXPECT_TRUE(
        QMetaObject::invokeMethod(system.get(), "ShowSystem", Qt::DirectConnection, Q_ARG(qint32, 60)));
    EXPECT_TRUE(m_messages->shown().isEmpty());

    system.reset();
    // Each live object blocks unloading, so one remaining object is enough.
    EXPECT_EQ(canUnload(), 0) << "Options is still alive";
    options.reset();
    EXPECT_EQ(canUnload(), 1);
    // A server lock blocks unloading even with no live objects, until it is released.
    factory->lockServer(true);
    EXPECT_EQ(canUnload(), 0);
    factory->lockServer(false);
    EXPECT_EQ(canUnload(), 1);
}

TEST_F(ComponentFactoryTest, UnregisterRemovesOnlyTheNamesThatPointAtThisLibrary) {
    ASSERT_EQ(qensys_register_server(registryFile().toUtf8().constData()), 0);
    ComponentRegistry registry(registryFile());
    const QString otherLibrary = u"/opt/other/QenSystemForTrel63.so"_s;
    // The options name now points at a different library path.
    ASSERT_TRUE(registry.add(optionsName, otherLibrary));

    ASSERT_EQ(qensys_unregister_server(registryFile().toUtf8().constData()), 0);
    EXPECT_EQ(registry.libraryOf(systemName), QString());
    // Only the entry still pointing at this library is removed; the redirected options entry keeps
    // its path.
    EXPECT_EQ(registry.libraryOf(optionsName), otherLibrary);
}

} // namespace
} // namespace qensys
