#pragma once

#include "platform/ui/FileChooser.h"

#include <memory>

class QFileDialog;

namespace qensys {

// Production chooser: Qt's file dialog, its buttons and labels in Chinese.
class QtFileChooser : public FileChooser {
public:
    QString openFile(QWidget* parent, const QString& caption, const QString& startPath,
                     const QString& filter) override;

    // The dialog openFile runs, not yet shown.
    static std::unique_ptr<QFileDialog> makeOpenDialog(QWidget* parent, const QString& caption,
                                                       const QString& startPath, const QString& filter);
};

} // namespace qensys
