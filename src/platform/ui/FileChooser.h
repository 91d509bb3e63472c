#pragma once

#include <QString>
#include <memory>

class QWidget;

namespace qensys {

// Asks the user for an existing file. Production shows Qt's file dialog; tests script the answer.
class FileChooser {
public:
    virtual ~FileChooser() = default;

    // The chosen file, "" when the user cancelled. filter as QFileDialog takes it.
    virtual QString openFile(QWidget* parent, const QString& caption, const QString& startPath,
                             const QString& filter) = 0;

    static FileChooser& current();
    // Replace the chooser (tests); nullptr restores the production one.
    static void setCurrent(std::unique_ptr<FileChooser> chooser);
};

} // namespace qensys
