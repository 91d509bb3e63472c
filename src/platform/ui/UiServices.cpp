#include "platform/ui/UiServices.h"

#include "platform/ui/ExecModalRunner.h"
#include "platform/ui/QtMessageService.h"

namespace qensys {

namespace {

std::unique_ptr<MessageService>& messageSlot() {
    static std::unique_ptr<MessageService> service = std::make_unique<QtMessageService>();
    return service;
}

std::unique_ptr<ModalRunner>& runnerSlot() {
    static std::unique_ptr<ModalRunner> runner = std::make_unique<ExecModalRunner>();
    return runner;
}

} // namespace

MessageService& UiServices::messages() {
    return *messageSlot();
}

ModalRunner& UiServices::modalRunner() {
    return *runnerSlot();
}

void UiServices::setMessages(std::unique_ptr<MessageService> service) {
    messageSlot() = service ? std::move(service) : std::make_unique<QtMessageService>();
}

void UiServices::setModalRunner(std::unique_ptr<ModalRunner> runner) {
    runnerSlot() = runner ? std::move(runner) : std::make_unique<ExecModalRunner>();
}

} // namespace qensys
