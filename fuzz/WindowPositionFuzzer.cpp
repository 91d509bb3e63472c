// Whatever a window-position file holds, putting a window back neither raises nor misbehaves.
#include "FuzzCheck.h"
#include "tools/ClsRecordWinPos.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

namespace {

const QString FileName = QStringLiteral("qensys-fuzz-winpos.ini");

QApplication* application = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application = new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The stored entry is one line of the file, under the key of the window's caption.
    QByteArray entry(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    entry.replace('\n', ' ').replace('\r', ' ');
    const QString folder =
        QDir::tempPath() + QStringLiteral("/qensys-fuzz-%1/").arg(QApplication::applicationPid());
    QDir().mkpath(folder);
    QFile file(folder + FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qensys::fuzz::fail("scratch file opens", file.fileName());
    }
    file.write("[WindowLocation]\n" + QStringLiteral("订单=").toUtf8() + entry + "\n");
    file.close();

    QWidget window;
    window.setWindowTitle(QStringLiteral("订单 录入"));
    qensys::ClsRecordWinPos place;
    place.AppPath(folder);
    place.FileName(FileName);
    place.objForm(&window);
    place.Load();
    place.Save();
    return 0;
}
