#pragma once

#include "platform/ui/MessageService.h"

#include <memory>

class QMessageBox;

namespace qensys {

// Production message boxes: a modal QMessageBox centred on the window that raised it (the modal
// dialog on top, else the active window), its buttons named in Chinese.
class QtMessageService : public MessageService {
public:
    MessageAnswer show(const MessageRequest& request) override;

    // The box show() runs, not yet shown; its standard buttons read 是(Y), 否(N), 确定, 取消.
    static std::unique_ptr<QMessageBox> makeBox(const MessageRequest& request, QWidget* parent);
};

} // namespace qensys
