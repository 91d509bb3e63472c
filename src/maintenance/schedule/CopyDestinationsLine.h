#pragma once

#include <QWidget>

class QLineEdit;

namespace qensys {

// Where a scheduled backup also copies its files (Setting.ini, section "ScheduledBackup", key
// "CopyTo"): folders and sftp:// servers, separated by ";". Taken into a schedule when it is
// installed.
class CopyDestinationsLine : public QWidget {
    Q_OBJECT
public:
    explicit CopyDestinationsLine(QWidget* parent = nullptr);

    void load(const QString& iniPath);
    // Returns whether it was written.
    bool save(const QString& iniPath) const;
    // Why the text cannot be taken, in the system's words; "" when it can.
    QString problem() const;
    QLineEdit* box() const { return m_box; }

private:
    QLineEdit* m_box;
};

} // namespace qensys
