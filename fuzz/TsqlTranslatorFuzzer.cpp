// Any text a caller sends is translated or refused with the component's error; nothing else.
#include "FuzzCheck.h"
#include "platform/db/TsqlTranslator.h"
#include "platform/error/ComError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        for (const auto& statement : qensys::TsqlTranslator::translate(qensys::fuzz::textOf(data, size))) {
            qensys::fuzz::check(statement.parameterCount >= 0, "parameter count is not negative");
        }
    } catch (const qensys::ComError&) {
        // A refusal in the component's own words is an answer.
    }
    return 0;
}
