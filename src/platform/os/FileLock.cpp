/*
 * Takes an flock exclusive lock without blocking, trying again every 2 ms until the deadline. On
 * failure the descriptor is closed and m_fd stays -1, so isLocked reports false.
 */
#include "platform/os/FileLock.h"

#include <QFile>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qensys {

FileLock::FileLock(const QString& lockFilePath, std::chrono::milliseconds wait) {
    const int fd = ::open(QFile::encodeName(lockFilePath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd;
            return;
        }
        // Any error other than contention or an interrupted call gives up at once instead of
        // waiting out the deadline.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            break;
        }
        QThread::msleep(2);
    }
    ::close(fd);
}

FileLock::~FileLock() {
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

} // namespace qensys
