#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace qensys::fuzz {

// A broken property: say which, with the texts involved, and stop so libFuzzer saves the input.
[[noreturn]] inline void fail(const char* property, const QString& detail = {}) {
    std::fprintf(stderr, "property broken: %s\n%s\n", property, qPrintable(detail));
    std::abort();
}

inline void check(bool holds, const char* property, const QString& detail = {}) {
    if (!holds) {
        fail(property, detail);
    }
}

// The input as text: UTF-8, invalid sequences becoming replacement characters, as a file would.
inline QString textOf(const uint8_t* data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A folder of this process for scratch files, removed when the process ends; in memory where the
// machine offers it: the INI writes sync every file to disk, which would otherwise set the pace.
inline const QString& scratchFolder() {
    struct Folder {
        Folder() {
            const bool memory = QFileInfo(QStringLiteral("/dev/shm")).isWritable();
            path = (memory ? QStringLiteral("/dev/shm") : QDir::tempPath()) +
                   QStringLiteral("/qensys-fuzz-%1/").arg(QCoreApplication::applicationPid());
            QDir().mkpath(path);
        }
        ~Folder() { QDir(path).removeRecursively(); }
        Folder(const Folder&) = delete;
        Folder& operator=(const Folder&) = delete;
        QString path;
    };
    static const Folder folder;
    return folder.path;
}

} // namespace qensys::fuzz
