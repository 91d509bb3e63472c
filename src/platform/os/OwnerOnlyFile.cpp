/*
 * Guards files that hold secrets through raw descriptors. Each call opens the path once and works
 * on that descriptor: prepare strips group and other permissions, while requireOwnerOnly and read
 * first check the owner and mode with fstat. Descriptor closes the descriptor on every path out,
 * including throws. replace writes a temporary file beside the target, syncs it and renames it
 * over the target.
 */
#include "platform/os/OwnerOnlyFile.h"

#include "platform/error/ComError.h"

#include <QFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

constexpr mode_t OwnerOnly = S_IRUSR | S_IWUSR;
constexpr mode_t Others = S_IRWXG | S_IRWXO;

// Why the last call failed, in the system's words.
QString systemError() {
    // errno must be read right after the failing call, before anything else can change it.
    return FailureReason::ofErrno(errno).sentence();
}

// Closes the descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

int openFile(const QString& path, int flags, const QString& source) {
    // The mode applies only when O_CREAT actually creates the file; an existing file keeps its
    // mode until fchmod.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, OwnerOnly);
    if (fd < 0) {
        throw ComError(ErrorNumber::Application, u"无法打开 %1: %2"_s.arg(path, systemError()), source);
    }
    return fd;
}

// Checks the open descriptor rather than the path again, so the file examined is the one that is
// then read.
void checkOwnerOnly(const Descriptor& file, const QString& path, const QString& source) {
    struct stat status {};
    if (::fstat(file.fd(), &status) != 0) {
        throw ComError(ErrorNumber::Application, u"无法读取 %1: %2"_s.arg(path, systemError()), source);
    }
    if (status.st_uid != ::geteuid()) {
        throw ComError(ErrorNumber::Application, u"%1 不属于当前用户,不能从中读取连接字符串!"_s.arg(path),
                       source);
    }
    if ((status.st_mode & Others) != 0) {
        throw ComError(ErrorNumber::Application,
                       u"其他用户可以读取或修改 %1,不能从中读取连接字符串,请先执行 chmod 600 %1!"_s.arg(path),
                       source);
    }
}

} // namespace

void OwnerOnlyFile::prepare(const QString& path, const QString& source) {
    // Without O_TRUNC an existing file keeps its bytes, and opening for writing needs no read
    // permission.
    const Descriptor file(openFile(path, O_WRONLY | O_CREAT, source));
    // An existing file keeps its text but loses what others were allowed, before a secret goes in.
    if (::fchmod(file.fd(), OwnerOnly) != 0) {
        throw ComError(ErrorNumber::Application, u"无法设置 %1 的权限: %2"_s.arg(path, systemError()),
                       source);
    }
}

void OwnerOnlyFile::requireOwnerOnly(const QString& path, const QString& source) {
    const Descriptor file(openFile(path, O_RDONLY, source));
    checkOwnerOnly(file, path, source);
}

QByteArray OwnerOnlyFile::read(const QString& path, const QString& source) {
    const Descriptor file(openFile(path, O_RDONLY, source));
    checkOwnerOnly(file, path, source);
    QFile reader;
    // DontCloseHandle leaves closing to Descriptor, so the descriptor is closed only once.
    if (!reader.open(file.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        throw ComError(
            ErrorNumber::Application,
            u"无法读取 %1: %2"_s.arg(path, FailureReason::ofWords(reader.errorString()).sentence()), source);
    }
    QByteArray bytes = reader.readAll();
    // readAll can return partial bytes on a read error, so the error state is checked before the
    // bytes are trusted.
    if (reader.error() != QFileDevice::NoError) {
        throw ComError(
            ErrorNumber::Application,
            u"无法读取 %1: %2"_s.arg(path, FailureReason::ofWords(reader.errorString()).sentence()), source);
    }
    return bytes;
}

bool OwnerOnlyFile::replace(const QString& path, const QByteArray& bytes) {
    QTemporaryFile temporary(path + u".partial-XXXXXX"_s); // created readable by the owner only
    if (!temporary.open()) {
        return false;
    }
    const bool written = temporary.write(bytes) == bytes.size() && temporary.flush() &&
                         ::fsync(static_cast<int>(temporary.handle())) == 0 &&
                         std::rename(QFile::encodeName(temporary.fileName()).constData(),
                                     QFile::encodeName(path).constData()) == 0;
    // On success the file now lives at path, so auto-removal is turned off; on any failure the
    // partial file is deleted.
    temporary.setAutoRemove(!written);
    return written;
}

} // namespace qensys
