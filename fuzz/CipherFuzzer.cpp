// The password cipher is its own inverse for every text and key.
#include "FuzzCheck.h"
#include "platform/services/CommonFuncs.h"

#include <fuzzer/FuzzedDataProvider.h>

// The key takes an input prefix of at most 64 bytes and the text takes every byte left; both pass
// through fromStdString, so invalid UTF-8 becomes replacement characters before ciphering.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const QString key = QString::fromStdString(input.ConsumeRandomLengthString(64));
    const QString text = QString::fromStdString(input.ConsumeRemainingBytesAsString());
    const QString enciphered = qensys::CommonFuncs::CipherText(text, key);
    // Ciphering twice with the same key must give back the text exactly; on failure the detail
    // prints both key and text.
    qensys::fuzz::check(qensys::CommonFuncs::CipherText(enciphered, key) == text,
                        "CipherText(CipherText(t, k), k) == t",
                        QStringLiteral("key: %1\ntext: %2").arg(key, text));
    return 0;
}
