/*
 * Holds the process-wide modal runner in a function-local slot and installs the default message
 * service and row chooser into Interaction. showModal finds an owner and places the dialog, ties
 * it to the owner's native window, installs Enter handling, then hands the dialog to the runner.
 * Tests may replace the runner, and each setter given nullptr restores the production default.
 */
#include "platform/ui/UiServices.h"

#include "platform/ui/DialogPositioner.h"
#include "platform/ui/ExecModalRunner.h"
#include "platform/ui/FocusedButtonEnter.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/QtMessageService.h"
#include "platform/ui/QtRowChooser.h"

#include <QDialog>
#include <QWindow>

namespace qensys {

namespace {

std::unique_ptr<ModalRunner>& runnerSlot() {
    static std::unique_ptr<ModalRunner> runner = std::make_unique<ExecModalRunner>();
    return runner;
}

} // namespace

MessageService& UiServices::messages() {
    // Installs the Qt defaults first, so a message service is present before it is returned.
    installDefaults();
    return Interaction::messages();
}

ModalRunner& UiServices::modalRunner() {
    return *runnerSlot();
}

int UiServices::showModal(QDialog& dialog, QWidget* owner) {
    if (owner == nullptr) {
        owner = DialogPositioner::currentOwner();
    }
    // An owner whose window is the dialog itself is dropped, so the dialog never becomes its own
    // transient parent.
    QWidget* ownerWindow = owner != nullptr && owner->window() != &dialog ? owner->window() : nullptr;
    DialogPositioner::place(dialog, ownerWindow);
    if (ownerWindow != nullptr) {
        // A transient parent, not a parent widget: the window system keeps the dialog above its
        // owner, and the owner neither styles nor deletes it.
        dialog.winId();
        if (QWindow* ownerHandle = ownerWindow->windowHandle(); ownerHandle != nullptr) {
            dialog.windowHandle()->setTransientParent(ownerHandle);
        }
    }
    FocusedButtonEnter::install(dialog);
    return modalRunner().run(dialog);
}

void UiServices::setMessages(std::unique_ptr<MessageService> service) {
    Interaction::setMessages(service ? std::move(service) : std::make_unique<QtMessageService>());
}

void UiServices::setModalRunner(std::unique_ptr<ModalRunner> runner) {
    runnerSlot() = runner ? std::move(runner) : std::make_unique<ExecModalRunner>();
}

void UiServices::installDefaults() {
    // Only fills gaps: services already installed, for example by tests, are kept.
    if (!Interaction::hasMessages()) {
        Interaction::setMessages(std::make_unique<QtMessageService>());
    }
    if (!Interaction::hasRowChooser()) {
        Interaction::setRowChooser(std::make_unique<QtRowChooser>());
    }
}

} // namespace qensys
