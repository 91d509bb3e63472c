#pragma once

#include <QString>
#include <QtGlobal>

namespace qensys {
class System;
}

namespace qensys::test {

class CallbackModalRunner;

enum class Centred { OnHost, OnScreen };

// Opens the dialog of code through ShowSystem while a host window is the active window, and
// expects it wholly within the screen, centred on that window (or on the screen), its cancel
// button in view, and closed by Enter on that focused button (which is not its default button).
void expectCentredOnHostAndCancelledByEnter(System& system, CallbackModalRunner& runner, qint32 code,
                                            const QString& cancelButton, Centred centred = Centred::OnHost);

} // namespace qensys::test
