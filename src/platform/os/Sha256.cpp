/*
 * Wraps an OpenSSL EVP digest context that the Free deleter releases. add feeds bytes and hex
 * finalises the digest once. ofFile streams a file through it in 1 MiB blocks.
 */
#include "platform/os/Sha256.h"

#include <QByteArray>
#include <QFile>
#include <openssl/evp.h>

namespace qensys {

void Sha256::Free::operator()(evp_md_ctx_st* context) const {
    EVP_MD_CTX_free(context);
}

Sha256::Sha256() : m_context(EVP_MD_CTX_new()) {
    EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr);
}

Sha256::~Sha256() = default;

void Sha256::add(const char* data, qsizetype size) {
    EVP_DigestUpdate(m_context.get(), data, static_cast<size_t>(size));
}

QString Sha256::hex() {
    // EVP_MAX_MD_SIZE fits any digest; for SHA-256 length comes back as 32 bytes, which become 64
    // hex characters.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_context.get(), digest, &length);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)).toHex());
}

QString Sha256::ofFile(const QString& path) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        return {};
    }
    constexpr qsizetype Block = qsizetype{1} << 20;
    QByteArray buffer(Block, Qt::Uninitialized);
    Sha256 hash;
    for (;;) {
        const qint64 got = in.read(buffer.data(), Block);
        // A read error gives the same empty string as a file that cannot be opened.
        if (got < 0) {
            return {};
        }
        // A read of zero bytes means end of file, so the digest is final; an empty file yields the
        // hash of no data.
        if (got == 0) {
            return hash.hex();
        }
        hash.add(buffer.constData(), got);
    }
}

} // namespace qensys
