#include "maintenance/schedule/CopyDestination.h"

#include "platform/error/ComError.h"
#include "platform/services/CommonFuncs.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

const QString Source = u"CopyDestination"_s;
const QString SftpScheme = u"sftp://"_s;
constexpr int LargestPort = 65535;

[[noreturn]] void refuse(const QString& text, const QString& why) {
    throw ComError(ErrorNumber::Application, u"异地备份位置 %1 无效:%2"_s.arg(text, why), Source);
}

bool hasControlCharacter(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

CopyDestination sftp(const QString& text) {
    CopyDestination destination{text, CopyDestination::Kind::Sftp, {}, {}, {}, 0};
    const QString rest = text.mid(SftpScheme.size());
    const qsizetype slash = rest.indexOf(u'/');
    if (slash < 0) {
        refuse(text, u"没有服务器上的路径(sftp://用户@主机[:端口]/路径)"_s);
    }
    destination.folder = rest.mid(slash);
    const QString authority = rest.left(slash);
    // A user name may itself hold "@": the host follows the last one.
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at <= 0) {
        refuse(text, u"没有用户名(sftp://用户@主机[:端口]/路径)"_s);
    }
    destination.user = authority.left(at);
    QString host = authority.mid(at + 1);
    const qsizetype colon = host.lastIndexOf(u':');
    // A host ending in "]" is a bracketed IPv6 address whose colons belong to it, so "[::1]" keeps
    // port 0, while "[::1]:22" ends in "2" and splits off port 22.
    if (colon >= 0 && !host.endsWith(u']')) {
        bool number = false;
        destination.port = host.mid(colon + 1).toInt(&number);
        // toInt fails on empty text, so "h:/x" is refused rather than read as port 0.
        if (!number || destination.port < 1 || destination.port > LargestPort) {
            refuse(text, u"端口必须是 1 到 65535 的整数"_s);
        }
        host = host.left(colon);
    }
    destination.host = host;
    // A leading "-" is refused in host and user because command-line tools read such an argument
    // as an option.
    if (host.isEmpty() || host.startsWith(u'-') || host.contains(u' ')) {
        refuse(text, u"主机名不正确"_s);
    }
    if (destination.user.startsWith(u'-')) {
        refuse(text, u"用户名不能以 - 开头"_s);
    }
    return destination;
}

} // namespace

CopyDestination CopyDestination::parse(const QString& text) {
    // Runs over the whole text before any splitting, so a newline is refused for folders and sftp
    // alike.
    if (hasControlCharacter(text)) {
        refuse(text, u"含有换行符或其他控制字符"_s);
    }
    if (text.startsWith(SftpScheme, Qt::CaseInsensitive)) {
        return sftp(text);
    }
    // Any scheme other than sftp is refused here rather than being taken for a folder name.
    if (text.contains(u"://"_s)) {
        refuse(text, u"只支持文件夹和 sftp://"_s);
    }
    if (!QDir::isAbsolutePath(text)) {
        refuse(text, u"文件夹必须是绝对路径"_s);
    }
    // For a folder the configured text is kept unchanged both as its name and as the folder
    // itself.
    return {text, Kind::Folder, text, {}, {}, 0};
}

QList<CopyDestination> CopyDestination::parseList(const QString& setting) {
    QList<CopyDestination> destinations;
    for (const QString& part : setting.split(u';')) {
        // Each part is trimmed and empty ones are skipped, so "a; ;b" yields two destinations.
        if (const QString text = part.trimmed(); !text.isEmpty()) {
            destinations.append(parse(text));
        }
    }
    return destinations;
}

QString CopyDestination::setting(const QString& iniPath) {
    return CommonFuncs::ReadIni(u"CopyTo"_s, u"ScheduledBackup"_s, iniPath);
}

bool CopyDestination::storeSetting(const QString& setting, const QString& iniPath) {
    return CommonFuncs::WriteIni(setting, u"CopyTo"_s, u"ScheduledBackup"_s, iniPath);
}

} // namespace qensys
