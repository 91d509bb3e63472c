/*
 * A labelled one-line editor for the copy-destination setting. load puts the raw ini text in the
 * box, save writes the trimmed text back without checking it, and problem checks it by running the
 * same parser that turns the setting into destinations. The box is exposed so that other code can
 * reach it.
 */
#include "maintenance/schedule/CopyDestinationsLine.h"

#include "maintenance/schedule/CopyDestination.h"
#include "platform/error/ComError.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace qensys {

CopyDestinationsLine::CopyDestinationsLine(QWidget* parent) : QWidget(parent), m_box(new QLineEdit) {
    setObjectName(u"CopyDestinations"_s);
    auto* label = new QLabel(u"异地备份:"_s);
    label->setObjectName(u"LblCopyTo"_s);
    label->setBuddy(m_box);
    m_box->setObjectName(u"TxtCopyTo"_s);
    m_box->setPlaceholderText(u"文件夹或 sftp://用户@主机[:端口]/路径,多个用 ; 分隔"_s);
    m_box->setToolTip(u"定时备份完成并校验后,再把备份文件复制到这些位置(安装定时备份后生效)。"
                      u"sftp 使用本机用户的 SSH 密钥,服务器的主机密钥须已在 known_hosts 中。"_s);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label);
    // Stretch 1 gives the box all the spare width of the row.
    row->addWidget(m_box, 1);
}

void CopyDestinationsLine::load(const QString& iniPath) {
    m_box->setText(CopyDestination::setting(iniPath));
}

bool CopyDestinationsLine::save(const QString& iniPath) const {
    return CopyDestination::storeSetting(m_box->text().trimmed(), iniPath);
}

QString CopyDestinationsLine::problem() const {
    try {
        // The parsed list is thrown away; only whether parsing throws matters, and only the first
        // bad destination is reported.
        CopyDestination::parseList(m_box->text());
        return {};
    } catch (const ComError& error) {
        return error.description();
    }
}

} // namespace qensys
