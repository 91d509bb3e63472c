/*
 * Shows what a chosen backup holds as text above the progress bar, in red when it may not be
 * restored.
 */
#include "maintenance/backup/BackupContentsView.h"

#include "maintenance/backup/BackupProgressBar.h"
#include "platform/ui/WidgetBuilding.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qensys {

BackupContentsView::BackupContentsView(QWidget* parent) : QWidget(parent) {
    m_text = named(new QLabel, u"LblBackupContents"_s);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_bar = named(new BackupProgressBar, u"PrgRestore"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_text);
    column->addWidget(m_bar);
    // Starts with the placeholder text until a file is chosen.
    clear();
}

void BackupContentsView::showContents(const BackupContents& contents) {
    m_text->setText(contents.lines().join(u'\n'));
    QPalette colour = palette();
    if (!contents.restorable()) {
        colour.setColor(QPalette::WindowText, Qt::red);
    }
    // The palette is taken from the widget each time, so red left by an earlier unrestorable file
    // does not stay.
    m_text->setPalette(colour);
}

void BackupContentsView::clear() {
    m_text->setText(u"选择备份文件后,这里显示它的内容。"_s);
    m_text->setPalette(palette());
}

} // namespace qensys
