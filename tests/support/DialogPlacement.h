#pragma once

#include <QString>
#include <QtGlobal>

namespace qensys {
class System;
}

namespace qensys::test {

class CallbackModalRunner;

// Opens the dialog of code through ShowSystem while a host window is the active window, and
// expects it centred on that window and closed by Enter on its focused cancel button (which is
// not its default button).
void expectCentredOnHostAndCancelledByEnter(System& system, CallbackModalRunner& runner, qint32 code,
                                            const QString& cancelButton);

} // namespace qensys::test
