#pragma once

#include <QIdentityProxyModel>

namespace qensys {

// The file dialog's type and date columns in Chinese: Qt's translation leaves the type of a file
// ("bak File") as it is, and the dates follow the machine's locale, not the dialog's.
class ChineseFileColumns : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override;
};

} // namespace qensys
