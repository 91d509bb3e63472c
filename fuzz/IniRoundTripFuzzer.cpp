// Writing one value into any INI file: the value reads back as written, every other key keeps
// its value, and a refused write changes nothing.
#include "FuzzCheck.h"
#include "platform/services/IniDocument.h"

#include <QFile>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

using namespace qensys;

// Each input overwrites this one file in the scratch folder, and the path is built only once.
const QString& scratchFile() {
    static const QString path = fuzz::scratchFolder() + QStringLiteral("Setting.ini");
    return path;
}

// Each call takes at most 24 bytes from the front of the input, which keeps names and value short
// and leaves most bytes for the file content.
QString consumeText(FuzzedDataProvider& input) {
    return QString::fromStdString(input.ConsumeRandomLengthString(24));
}

// Names match as the document matches them: without regard to case or surrounding blanks.
bool sameName(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const QString section = consumeText(input);
    const QString key = consumeText(input);
    const QString value = consumeText(input);
    // A second key, read before and after the write.
    const QString otherSection = consumeText(input);
    const QString otherKey = consumeText(input);
    // Whatever bytes remain become the raw content of the INI file, well formed or not.
    const std::string content = input.ConsumeRemainingBytesAsString();

    QFile file(scratchFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fuzz::fail("scratch file opens", scratchFile());
    }
    file.write(content.data(), static_cast<qint64>(content.size()));
    file.close();

    // Loading must succeed whatever the file holds; both values are read before the write so they
    // can be compared afterwards.
    std::optional<IniDocument> document = IniDocument::load(scratchFile());
    fuzz::check(document.has_value(), "an existing readable file loads");
    const QString otherBefore = document->value(otherSection, otherKey);
    const QString valueBefore = document->value(section, key);
    const bool written = document->setValue(section, key, value);
    // When setValue refuses and returns false, the document in memory must still give the value it
    // gave before.
    if (!written) {
        fuzz::check(document->value(section, key) == valueBefore, "a refused write changes nothing");
    }
    fuzz::check(document->save(scratchFile()), "the document saves");

    // The remaining checks run on a fresh load of the saved file, so they test what save wrote
    // rather than the document in memory.
    const std::optional<IniDocument> reread = IniDocument::load(scratchFile());
    fuzz::check(reread.has_value(), "the saved file loads");
    const QString detail =
        QStringLiteral("[%1] %2 = %3 into:\n%4").arg(section, key, value, QString::fromStdString(content));
    if (written) {
        fuzz::check(reread->value(section, key) == value, "a written value reads back", detail);
    } else {
        fuzz::check(reread->value(section, key) == valueBefore, "a refused write keeps the value", detail);
    }
    // The other key is compared only when it is a different entry under the document's trimmed,
    // case-insensitive matching; section ' Main' with key 'A' and section 'main' with key 'a '
    // name the same entry, so that pair is skipped.
    if (!(sameName(section, otherSection) && sameName(key, otherKey))) {
        fuzz::check(reread->value(otherSection, otherKey) == otherBefore, "other keys keep their values",
                    detail + QStringLiteral("\nother: [%1] %2").arg(otherSection, otherKey));
    }
    return 0;
}
