/*
 * Writes a database copy into a file of its own beside the target and renames it over the target
 * only once the data is on disk. The writer creates the file exclusively and holds an exclusive
 * flock on it for as long as the object lives; that lock is what lets removeAbandoned tell a
 * running copy from one a killed program left. When the file lies outside the database folder, a
 * symlink in that folder points to it, so a later scan of that one folder also reaches files in
 * other folders. commit fsyncs the file, renames it and then fsyncs the folder; the destructor
 * removes whatever was not committed.
 */
#include "platform/db/PartialFile.h"

#include "platform/error/FailureReason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

const QString Marker = u".partial-"_s;
const QString LinkPrefix = u".partial-copy-"_s;
constexpr int Attempts = 100;

QString systemError() {
    return FailureReason::ofErrno(errno).words();
}

// Each of the six characters is drawn uniformly from 62 letters and digits, so there are 62^6
// possible suffixes per target.
QString randomSuffix() {
    static const QString letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"_s;
    QString suffix;
    for (int i = 0; i < 6; ++i) {
        suffix += letters.at(static_cast<qsizetype>(QRandomGenerator::global()->bounded(letters.size())));
    }
    return suffix;
}

// Stricter than the glob in removeAbandoned, which accepts any six characters: this requires at
// least one character before ".partial-" and exactly six ASCII letters or digits after it.
bool isPartialName(const QString& path) {
    static const QRegularExpression name(uR"(^.+\.partial-[A-Za-z0-9]{6}$)"_s);
    return name.match(QFileInfo(path).fileName()).hasMatch();
}

// Whether a file's first bytes can be those of a database copy in the making: none yet, the
// database header, or pages not written yet.
bool startsLikeACopy(int fd) {
    std::array<char, 16> head{};
    // Reads at most the first 16 bytes from offset 0 without moving the file position. A read of 0
    // bytes is an empty file that was created but not written yet.
    const ssize_t read = ::pread(fd, head.data(), head.size(), 0);
    if (read == 0) {
        return true;
    }
    static const QByteArray header("SQLite format 3", 16); // with its terminating zero
    // A negative read gives an empty start, which equals header.left(0) and so counts as a copy. A
    // partial read is compared with the same length of the header: five bytes "SQLit" match
    // header.left(5).
    const QByteArray start(head.data(), static_cast<qsizetype>(std::max<ssize_t>(read, 0)));
    return start == header.left(start.size()) || start.count('\0') == start.size();
}

// Removes the partial file at path unless a running copy holds it or it is something else.
void removeIfAbandoned(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // lstat is used rather than stat, so a symlink or any other non-regular entry is skipped
    // instead of being followed.
    if (!isPartialName(path) || ::lstat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return;
    }
    // O_NOFOLLOW refuses a symlink that replaced the name after the lstat check.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    // The writer holds LOCK_EX until its destructor closes the file, so this non-blocking lock
    // succeeds only on a file that no live PartialFile has open. The lock is released by the close
    // below.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && startsLikeACopy(fd)) {
        ::unlink(name.constData());
    }
    ::close(fd);
}

// fsync on the directory makes a rename within it durable; failures are ignored.
void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

PartialFile::PartialFile(const QString& target, mode_t mode, const QString& databaseFolder)
    : m_target(QFileInfo(target).absoluteFilePath()) {
    // Retries with a fresh suffix only when the name already exists (EEXIST), for up to Attempts
    // tries; any other open error stops at once.
    for (int attempt = 0; m_fd < 0 && attempt < Attempts; ++attempt) {
        m_path = m_target + Marker + randomSuffix();
        // Created with no more than mode, then given exactly mode whatever the umask took away.
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (m_fd < 0 && errno != EEXIST) {
            break;
        }
    }
    // Any failure here leaves m_error set. If the file was opened, the destructor still unlinks
    // it, because m_committed stays false.
    if (m_fd < 0 || ::fchmod(m_fd, mode) != 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        m_error = systemError();
        return;
    }
    // No link is made when no database folder is given or when the file already lies in that
    // folder, comparing absolute paths.
    if (databaseFolder.isEmpty() || QFileInfo(m_path).absolutePath() == QDir(databaseFolder).absolutePath()) {
        return;
    }
    // Without the link only a copy into the same folder finds what a killed copy left.
    for (int attempt = 0; m_link.isEmpty() && attempt < Attempts; ++attempt) {
        const QString link = QDir(databaseFolder).filePath(LinkPrefix + randomSuffix());
        // The link is a new name in the database folder pointing at m_path. If it cannot be made,
        // m_link stays empty and m_error is untouched, so the copy itself still goes ahead.
        if (::symlink(QFile::encodeName(m_path).constData(), QFile::encodeName(link).constData()) == 0) {
            m_link = link;
        } else if (errno != EEXIST) {
            break;
        }
    }
}

// The partial file is unlinked while the lock is still held and only closed afterwards, so a
// concurrent removeAbandoned cannot lock a name that is about to disappear.
PartialFile::~PartialFile() {
    if (m_fd >= 0 && !m_committed) {
        ::unlink(QFile::encodeName(m_path).constData());
    }
    if (!m_link.isEmpty()) {
        ::unlink(QFile::encodeName(m_link).constData());
    }
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

QString PartialFile::flush() const {
    return ::fsync(m_fd) == 0 ? QString() : systemError();
}

// The fsync comes before the rename so that the target name never points at data not yet on disk.
// If either step fails, m_committed stays false and the destructor deletes the partial file.
QString PartialFile::commit() {
    if (::fsync(m_fd) != 0 ||
        ::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_target).constData()) != 0) {
        return systemError();
    }
    m_committed = true;
    // The partial name no longer exists after the rename; the destructor skips it because
    // m_committed is set. A failure to sync the folder is not reported.
    syncFolder(QFileInfo(m_target).absolutePath());
    return {};
}

void PartialFile::removeAbandoned(const QStringList& folders, const QString& databaseFolder) {
    QSet<QString> seen;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        // Folders are deduplicated by absolute path. An empty entry is skipped rather than read as
        // QDir's current directory.
        if (folder.isEmpty() || seen.contains(dir.absolutePath())) {
            continue;
        }
        seen.insert(dir.absolutePath());
        for (const QString& name :
             dir.entryList({u"*"_s + Marker + u"??????"_s}, QDir::Files | QDir::Hidden)) {
            removeIfAbandoned(dir.absoluteFilePath(name));
        }
    }
    if (databaseFolder.isEmpty()) {
        return;
    }
    const QDir links(databaseFolder);
    for (const QString& name :
         links.entryList({LinkPrefix + u"??????"_s}, QDir::Files | QDir::System | QDir::Hidden)) {
        const QString link = links.absoluteFilePath(name);
        // Empty when the entry is not a symlink; such entries are left alone.
        const QString partial = QFile::symLinkTarget(link);
        if (partial.isEmpty()) {
            continue;
        }
        removeIfAbandoned(partial);
        struct stat info {};
        // The link is dropped only when its file no longer exists, whether it was removed just now
        // or earlier. A link to a file that a running copy still holds is kept.
        if (::lstat(QFile::encodeName(partial).constData(), &info) != 0) {
            ::unlink(QFile::encodeName(link).constData());
        }
    }
}

} // namespace qensys
