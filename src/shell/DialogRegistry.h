#pragma once

#include <QtGlobal>
#include <functional>
#include <map>
#include <memory>

class QDialog;

namespace qensys {

// Which dialog each ShowSystem code opens. The component registers its dialogs when it is
// loaded; a code without an entry opens nothing.
class DialogRegistry {
public:
    using Factory = std::function<std::unique_ptr<QDialog>()>;

    static DialogRegistry& instance();

    void add(qint32 code, Factory factory);
    void clear();
    // A fresh dialog for the code, or nullptr when the code has none.
    std::unique_ptr<QDialog> create(qint32 code) const;

private:
    std::map<qint32, Factory> m_factories;
};

} // namespace qensys
