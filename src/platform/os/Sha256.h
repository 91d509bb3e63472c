#pragma once

#include <QString>
#include <memory>

struct evp_md_ctx_st;

namespace qensys {

// SHA-256 through OpenSSL, which uses the processor's SHA instructions: several times the speed
// of a portable implementation, so that hashing a large backup costs about as much as reading it.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void add(const char* data, qsizetype size);
    // Lower-case hex, as sha256sum prints it; the hash cannot take more data after.
    QString hex();

    // Of the whole file; "" when it cannot be read.
    static QString ofFile(const QString& path);

private:
    struct Free {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, Free> m_context;
};

} // namespace qensys
