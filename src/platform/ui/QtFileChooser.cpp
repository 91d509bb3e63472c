/*
 * Builds and runs Qt's non-native open-file dialog with Chinese labels. It also keeps the
 * process-wide FileChooser in a function-local slot that starts as this Qt chooser; setCurrent
 * swaps in another, and nullptr puts a fresh Qt chooser back.
 */
#include "platform/ui/QtFileChooser.h"

#include "platform/ui/DialogPositioner.h"

#include <QFileDialog>

using namespace Qt::StringLiterals;

namespace qensys {

std::unique_ptr<QFileDialog> QtFileChooser::makeOpenDialog(QWidget* parent, const QString& caption,
                                                           const QString& startPath, const QString& filter) {
    auto dialog = std::make_unique<QFileDialog>(parent, caption, startPath, filter);
    // Only a single file that already exists can be chosen.
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Qt's own dialog, so that its buttons and labels carry the component's words whatever the
    // desktop or the host's translations would show.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setLabelText(QFileDialog::LookIn, u"查找范围:"_s);
    dialog->setLabelText(QFileDialog::FileName, u"文件名(&N):"_s);
    dialog->setLabelText(QFileDialog::FileType, u"文件类型:"_s);
    dialog->setLabelText(QFileDialog::Accept, u"打开(&O)"_s);
    dialog->setLabelText(QFileDialog::Reject, u"取消"_s);
    return dialog;
}

QString QtFileChooser::openFile(QWidget* parent, const QString& caption, const QString& startPath,
                                const QString& filter) {
    const std::unique_ptr<QFileDialog> dialog = makeOpenDialog(parent, caption, startPath, filter);
    // Placed against the parent's top-level window rather than the parent widget itself.
    DialogPositioner::place(*dialog, parent != nullptr ? parent->window() : nullptr);
    // Cancelling, or accepting with no file selected, gives an empty string.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
        return {};
    }
    return dialog->selectedFiles().constFirst();
}

namespace {
// A function-local static, so the default chooser is built on first use rather than during static
// initialisation.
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
