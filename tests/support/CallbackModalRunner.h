#pragma once

#include "platform/ui/ModalRunner.h"

#include <QStringList>
#include <deque>
#include <functional>

namespace qensys::test {

// Runs each modal dialog's own exec() loop, off screen and as the active window, and hands the
// dialog, in order, to the next queued handler from inside that loop; the handler works its
// controls and closes it (accept(), reject() or a button click). A dialog still open after its
// handler, or one without a handler, is rejected. The object names of all dialogs run are kept.
class CallbackModalRunner : public ModalRunner {
public:
    using Handler = std::function<void(QDialog&)>;

    int run(QDialog& dialog) override;

    void push(Handler handler) { m_handlers.push_back(std::move(handler)); }
    const QStringList& dialogsRun() const { return m_dialogsRun; }
    bool allHandlersUsed() const { return m_handlers.empty(); }

private:
    std::deque<Handler> m_handlers;
    QStringList m_dialogsRun;
};

} // namespace qensys::test
