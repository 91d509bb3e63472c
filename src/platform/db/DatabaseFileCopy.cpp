#include "platform/db/DatabaseFileCopy.h"

#include "platform/error/FailureReason.h"

#include <QFile>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace qensys::DatabaseFileCopy {

namespace {

// Bytes copied between two progress reports: often enough for a responsive window, seldom
// enough to cost nothing.
constexpr std::size_t Chunk = std::size_t{4} << 20;
// How often the waiting side looks at the copy when no report came.
constexpr int WaitMs = 100;

// What the child tells through its pipe: the bytes done after each chunk, or the step that
// failed and the system's error number.
enum Step : qint64 { Progressing, OpenSource, OpenTarget, Copy };
struct Message {
    qint64 step = Progressing;
    qint64 value = 0;
};

qint64 sizeOf(const QByteArray& path) {
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 ? static_cast<qint64>(info.st_size) : 0;
}

void tell(int report, const Message& message) {
    [[maybe_unused]] const ssize_t written = ::write(report, &message, sizeof message);
}

[[noreturn]] void fail(int report, Step step) {
    tell(report, {step, errno});
    ::_exit(1);
}

// Copies from into to by reading and writing, from where both stand, telling the bytes done.
bool readAndWrite(int from, int to, std::vector<char>& buffer, int report, qint64 done) {
    ssize_t read = 0;
    while ((read = ::read(from, buffer.data(), buffer.size())) > 0) {
        for (ssize_t written = 0; written < read;) {
            const ssize_t step =
                ::write(to, buffer.data() + written, static_cast<std::size_t>(read - written));
            if (step < 0) {
                return false;
            }
            written += step;
        }
        done += read;
        tell(report, {Progressing, done});
    }
    return read == 0;
}

// The child's whole life. After a fork in a program with threads, only calls that are safe in a
// signal handler may be made: system calls, nothing that allocates or locks.
[[noreturn]] void runChild(const char* source, const char* target, int report, pid_t parent,
                           std::vector<char>& buffer) {
    // It must not outlive a parent that is killed midway.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) {
        ::_exit(1);
    }
    // Descriptors inherited from the parent would keep the locks of its files alive as long as
    // this runs; the report pipe is all it needs of them.
    if (report > 3) {
        ::close_range(3, static_cast<unsigned>(report) - 1, 0);
    }
    ::close_range(static_cast<unsigned>(report) + 1, UINT_MAX, 0);
    const int from = ::open(source, O_RDONLY | O_CLOEXEC);
    if (from < 0) {
        fail(report, OpenSource);
    }
    const int to = ::open(target, O_WRONLY | O_CLOEXEC);
    if (to < 0) {
        fail(report, OpenTarget);
    }
    qint64 done = 0;
    ssize_t copied = 0;
    while ((copied = ::copy_file_range(from, nullptr, to, nullptr, Chunk, 0)) > 0) {
        done += copied;
        tell(report, {Progressing, done});
    }
    const bool inKernel = copied == 0;
    if (!inKernel && errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        fail(report, Copy);
    }
    if (!inKernel && !readAndWrite(from, to, buffer, report, done)) {
        fail(report, Copy);
    }
    ::_exit(0);
}

// Ends and reaps the child when the parent leaves early (a progress callback that raised).
class Child {
public:
    explicit Child(pid_t pid) : m_pid(pid) {}
    ~Child() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            wait();
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Its exit status once it ended.
    int wait() {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        return status;
    }

private:
    pid_t m_pid;
};

QString reason(const Message& failure) {
    QString error = FailureReason::ofErrno(static_cast<int>(failure.value)).words();
    switch (failure.step) {
    case OpenSource:
        return u"cannot read the database file: "_s + error;
    case OpenTarget:
        return u"cannot open the copy: "_s + error;
    default:
        return error;
    }
}

} // namespace

QString copy(const QString& source, const QString& target, const Progress& progress) {
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    std::vector<char> buffer(std::size_t{1} << 20); // for the fallback, allocated before the fork
    std::array<int, 2> pipe{-1, -1};
    if (::pipe2(pipe.data(), O_CLOEXEC) != 0) {
        return FailureReason::ofErrno(errno).words();
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        runChild(from.constData(), to.constData(), pipe[1], parent, buffer);
    }
    const int forkError = errno;
    ::close(pipe[1]);
    if (pid < 0) {
        ::close(pipe[0]);
        return FailureReason::ofErrno(forkError).words();
    }
    Child child(pid);
    const qint64 total = sizeOf(from);
    std::optional<Message> failure;
    pollfd told{pipe[0], POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&told, 1, WaitMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        Message message;
        if (ready < 0 || (ready > 0 && ::read(pipe[0], &message, sizeof message) !=
                                           static_cast<ssize_t>(sizeof message))) {
            break; // the child ended
        }
        if (ready > 0 && message.step != Progressing) {
            failure = message;
        } else if (progress) {
            progress(ready > 0 ? message.value : sizeOf(to), total);
        }
    }
    ::close(pipe[0]);
    const int status = child.wait();
    if (failure) {
        return reason(*failure);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return u"the copying process ended before the copy was complete"_s;
    }
    return {};
}

} // namespace qensys::DatabaseFileCopy
