#include "platform/ui/QtFileChooser.h"

#include <QFileDialog>

namespace qensys {

QString QtFileChooser::openFile(QWidget* parent, const QString& caption, const QString& startPath,
                                const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, startPath, filter);
}

namespace {
std::unique_ptr<FileChooser>& chooserSlot() {
    static std::unique_ptr<FileChooser> chooser = std::make_unique<QtFileChooser>();
    return chooser;
}
} // namespace

FileChooser& FileChooser::current() {
    return *chooserSlot();
}

void FileChooser::setCurrent(std::unique_ptr<FileChooser> chooser) {
    chooserSlot() = chooser ? std::move(chooser) : std::make_unique<QtFileChooser>();
}

} // namespace qensys
