/*
 * Shows the last backup record as a selectable label with the backup progress bar to its right.
 * showRecord rewrites the label's text, tooltip and colour on each call.
 */
#include "maintenance/backup/BackupResultLine.h"

#include "maintenance/backup/BackupProgressBar.h"
#include "platform/ui/WidgetBuilding.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace qensys {

BackupResultLine::BackupResultLine(QWidget* parent) : QWidget(parent) {
    m_text = named(new QLabel, u"LblBackupResult"_s);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long path breaks the line between its parts rather than widening the fixed dialog.
    m_text->setWordWrap(true);
    m_bar = named(new BackupProgressBar, u"PrgBackup"_s);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the label all spare width, so the bar keeps its fixed width at the right.
    row->addWidget(m_text, 1);
    row->addWidget(m_bar);
}

void BackupResultLine::showRecord(const BackupRecord& record) {
    m_text->setText(record.isEmpty() ? u"尚无备份记录"_s : u"上次备份: "_s + record.line());
    m_text->setToolTip(record.file);
    // Starting from the widget's own palette on each call clears a red left by an earlier failed
    // record.
    QPalette colour = palette();
    if (!record.isEmpty() && !record.verified) {
        colour.setColor(QPalette::WindowText, Qt::red);
    }
    m_text->setPalette(colour);
}

} // namespace qensys
