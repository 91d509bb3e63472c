#pragma once

#include "platform/ui/FileChooser.h"

namespace qensys {

class QtFileChooser : public FileChooser {
public:
    QString openFile(QWidget* parent, const QString& caption, const QString& startPath,
                     const QString& filter) override;
};

} // namespace qensys
