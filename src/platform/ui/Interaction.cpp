/*
 * Keeps the installed message service and row chooser in function-local statics, which exist from
 * first use. It hands each out, or raises ObjectNotSet with the service named when none is
 * installed.
 */
#include "platform/ui/Interaction.h"

#include "platform/error/ComError.h"

namespace qensys {

namespace {

std::unique_ptr<MessageService>& messageSlot() {
    // The slot owns the service; installing another or nullptr destroys the previous one, so a
    // reference from messages() must not be kept past that.
    static std::unique_ptr<MessageService> service;
    return service;
}

std::unique_ptr<RowChooser>& chooserSlot() {
    static std::unique_ptr<RowChooser> chooser;
    return chooser;
}

// Shared by both getters; what names the missing service in the error description.
template <typename Service> Service& installed(const std::unique_ptr<Service>& slot, const QString& what) {
    if (!slot) {
        throw ComError(ErrorNumber::ObjectNotSet, QStringLiteral("未设置") + what,
                       QStringLiteral("Interaction"));
    }
    return *slot;
}

} // namespace

MessageService& Interaction::messages() {
    return installed(messageSlot(), QStringLiteral("消息服务"));
}

RowChooser& Interaction::rowChooser() {
    return installed(chooserSlot(), QStringLiteral("列表选择服务"));
}

bool Interaction::hasMessages() {
    return messageSlot() != nullptr;
}

bool Interaction::hasRowChooser() {
    return chooserSlot() != nullptr;
}

void Interaction::setMessages(std::unique_ptr<MessageService> service) {
    messageSlot() = std::move(service);
}

void Interaction::setRowChooser(std::unique_ptr<RowChooser> chooser) {
    chooserSlot() = std::move(chooser);
}

} // namespace qensys
