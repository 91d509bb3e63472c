/*
 * Replaces the display text of a QFileSystemModel's type and date columns. Every other column and
 * role, and any source that is not a file system model, goes unchanged to the identity proxy.
 */
#include "platform/ui/ChineseFileColumns.h"

#include <QFileSystemModel>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

// Column numbers of the type and date columns in QFileSystemModel.
constexpr int TypeColumn = 2;
constexpr int DateColumn = 3;

} // namespace

QVariant ChineseFileColumns::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files == nullptr || role != Qt::DisplayRole ||
        (index.column() != TypeColumn && index.column() != DateColumn)) {
        return QIdentityProxyModel::data(index, role);
    }
    const QFileInfo info = files->fileInfo(mapToSource(index));
    if (index.column() == DateColumn) {
        // The format is fixed, so the date text does not depend on the machine's locale.
        return QLocale(QLocale::Chinese, QLocale::China).toString(info.lastModified(), u"yyyy-MM-dd HH:mm"_s);
    }
    if (info.isDir()) {
        return u"文件夹"_s;
    }
    // A file without a suffix reads "文件"; "report.bak" reads "bak 文件".
    return info.suffix().isEmpty() ? u"文件"_s : info.suffix() + u" 文件"_s;
}

} // namespace qensys
