/*
 * Turns a toolkit-neutral message request into a QMessageBox, and the button that closed it back
 * into a MessageAnswer. show builds the box through makeBox, parented to the current owner window,
 * runs it with exec and maps the result. The helper switches translate icons, button sets and
 * default answers one way and answers the other way.
 */
#include "platform/ui/QtMessageService.h"

#include "platform/ui/CentredMessageBox.h"
#include "platform/ui/DialogPositioner.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <utility>

namespace qensys {

namespace {

QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::NoIcon:
        return QMessageBox::NoIcon;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    }
    // Reached only for a value outside the enumerators.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return QMessageBox::Ok;
    case MessageButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton boxButton(MessageAnswer answer) {
    switch (answer) {
    case MessageAnswer::Ok:
        return QMessageBox::Ok;
    case MessageAnswer::Cancel:
        return QMessageBox::Cancel;
    case MessageAnswer::Yes:
        return QMessageBox::Yes;
    case MessageAnswer::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

// buttons matters only for a result that is none of the four standard buttons, to choose the
// answer a dismissed box gives.
MessageAnswer answerOf(int button, MessageButtons buttons) {
    switch (button) {
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    default:
        // Closed by Escape or the window frame: the box's way of saying no.
        return buttons == MessageButtons::Ok      ? MessageAnswer::Ok
               : buttons == MessageButtons::YesNo ? MessageAnswer::No
                                                  : MessageAnswer::Cancel;
    }
}

void nameButtons(QMessageBox& box) {
    // The component's own words, whatever translations the host has loaded.
    const std::pair<QMessageBox::StandardButton, const char16_t*> captions[] = {
        {QMessageBox::Yes, u"是(&Y)"},
        {QMessageBox::No, u"否(&N)"},
        {QMessageBox::Ok, u"确定"},
        {QMessageBox::Cancel, u"取消"},
    };
    // button() gives nullptr for buttons the box does not carry, so the same table serves every
    // button set.
    for (const auto& [which, caption] : captions) {
        if (QAbstractButton* button = box.button(which); button != nullptr) {
            button->setText(QString::fromUtf16(caption));
        }
    }
}

} // namespace

std::unique_ptr<QMessageBox> QtMessageService::makeBox(const MessageRequest& request, QWidget* parent) {
    // Built as a CentredMessageBox and handed back through its QMessageBox base.
    auto box = std::make_unique<CentredMessageBox>(boxIcon(request.icon), request.title, request.text,
                                                   boxButtons(request.buttons), parent);
    nameButtons(*box);
    const QMessageBox::StandardButton defaultButton = boxButton(request.defaultAnswer);
    // A default answer with no matching button, such as Cancel on a YesNo box, is ignored and the
    // box keeps its own default.
    if (box->standardButtons().testFlag(defaultButton)) {
        box->setDefaultButton(defaultButton);
    }
    return box;
}

MessageAnswer QtMessageService::show(const MessageRequest& request) {
    const std::unique_ptr<QMessageBox> box = makeBox(request, DialogPositioner::currentOwner());
    // The box is deleted when show returns, after its exec result has been mapped.
    return answerOf(box->exec(), request.buttons);
}

} // namespace qensys
