#pragma once

#include <QString>
#include <chrono>

namespace qensys {

// An exclusive lock that other processes honour, held on a lock file beside the file it guards,
// for as long as the object lives. The lock file stays behind (removing it would let two
// processes lock different files of one name); the operating system releases the lock when the
// holder exits, even by a crash.
class FileLock {
public:
    // Waits up to wait for the lock on lockFilePath, creating the file when missing.
    explicit FileLock(const QString& lockFilePath,
                      std::chrono::milliseconds wait = std::chrono::milliseconds(10000));
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool isLocked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace qensys
