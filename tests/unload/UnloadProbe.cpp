// A host that knows the component only at run time: it loads the library, opens the system
// settings dialog, uses the shared formula editor from it, releases its objects, unloads the
// library when it says it may, and ends. Prints each step; exits 0 only when every step held
// and no window of the library is left behind.
//   qensys-unload-probe <library file>

#include "component/ComponentEntry.h"
#include "platform/component/ClassFactory.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLibrary>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

// Works whatever modal window is open: answers message boxes, opens the formula editor from the
// settings dialog once, closes the editor with its return button, then closes the settings.
class DialogDriver {
public:
    bool editorUsed() const { return m_editorUsed; }

    void step() {
        QWidget* window = QApplication::activeModalWidget();
        if (window == nullptr) {
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            std::printf("message: %s\n", qPrintable(box->text()));
            box->reject();
        } else if (window->objectName() == QLatin1String("FrmFormula")) {
            m_editorUsed = true;
            clickLater(window, "CmdExit");
        } else if (!m_editorUsed) {
            clickLater(window, "CmdFormula");
        } else {
            window->close();
        }
    }

private:
    // The click opens a modal window of its own, so it runs after this step has returned.
    static void clickLater(QWidget* window, const char* name) {
        if (auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(name))) {
            QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
        }
    }

    bool m_editorUsed = false;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: qensys-unload-probe <library file>\n");
        return 64;
    }
    QLibrary library(QString::fromLocal8Bit(argv[1]));
    const auto getFactory =
        reinterpret_cast<qensys::GetClassFactoryFunction>(library.resolve("qensys_get_class_factory"));
    const auto canUnload =
        reinterpret_cast<qensys::CanUnloadNowFunction>(library.resolve("qensys_can_unload_now"));
    if (getFactory == nullptr || canUnload == nullptr) {
        std::fprintf(stderr, "cannot load: %s\n", qPrintable(library.errorString()));
        return 65;
    }
    qensys::ClassFactory* factory = getFactory();
    DialogDriver driver;
    {
        std::unique_ptr<QObject> system(factory->createInstance(QString::fromLatin1(qensys::SystemProgId)));
        std::unique_ptr<QObject> options(factory->createInstance(QString::fromLatin1(qensys::OptionsProgId)));
        system->setProperty("SoftType", 6);
        system->setProperty("SysOptions", QVariant::fromValue<QObject*>(options.get()));
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&driver] { driver.step(); });
        timer.start(20);
        QMetaObject::invokeMethod(system.get(), "ShowSystem", Qt::DirectConnection, Q_ARG(qint32, 10));
        std::printf("editor used: %d\n", driver.editorUsed() ? 1 : 0);
        std::printf("live objects while the host holds its objects: %d\n", factory->liveObjects());
        std::printf("can unload while the host holds its objects: %d\n", canUnload());
    }
    const int afterRelease = canUnload();
    std::printf("can unload after the host released them: %d\n", afterRelease);
    // Nothing of the library may be left for the application's end to call into.
    const QWidgetList windows = QApplication::topLevelWidgets();
    std::printf("windows left: %d\n", static_cast<int>(windows.size()));
    if (!driver.editorUsed() || afterRelease != 1 || !windows.isEmpty()) {
        return 1;
    }
    const bool unloaded = library.unload();
    std::printf("unloaded: %d\n", unloaded ? 1 : 0);
    std::fflush(stdout);
    return unloaded ? 0 : 1;
}
