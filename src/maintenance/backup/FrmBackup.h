#pragma once

#include "maintenance/backup/BackupSettings.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;

namespace qensys {

class BackupResultLine;
class CopyDestinationsLine;
class ComError;
class HourglassPointer;
class InstalledScheduleLine;
class ProtectionStatusLine;
class ScheduleSummaryPanel;
class SpinArrows;

// Database backup: an immediate BACKUP DATABASE to a file on the server, or a server job that
// runs it on a schedule. Remembers its entries in Setting.ini.
class FrmBackup : public QDialog {
    Q_OBJECT
public:
    explicit FrmBackup(QWidget* parent = nullptr);

    // The values the controls hold, and back.
    BackupSettings settings() const;
    void showSettings(const BackupSettings& settings);

    // The backup statement for the file name box, trimmed (see BackupStatement::build).
    QString GetBackupScript(bool direct) const;

private:
    void buildForm();
    QWidget* buildDailyFrame();
    QWidget* buildWeeklyFrame();
    QWidget* buildMonthlyFrame();
    void SetControls();
    void LoadOption();
    void SaveOption();
    void CmdOK_Click();
    void CmbBackupType_Click(int index);
    void ChkEndDate_Click();
    void refuseFileName(const QString& text, const QString& reason = {});
    // Returns false when the user chose not to write over what the file holds.
    bool backUpNow(const QString& file, HourglassPointer& busy);
    QString noRunReason() const;
    void installSchedule();

    QString m_iniPath;
    QString m_dbName;

    std::array<QRadioButton*, 2> OptBackup{};
    QComboBox* CmbBackupType = nullptr;
    QTimeEdit* DTPStartTime = nullptr;
    std::array<QGroupBox*, 3> FraBackupType{};
    QLineEdit* TxtDaily = nullptr;
    QLineEdit* TxtWeekly = nullptr;
    std::array<QCheckBox*, 7> ChkWeek{};
    std::array<QRadioButton*, 2> OptMonth{};
    QLineEdit* TxtMonths1 = nullptr;
    QLineEdit* TxtDaySN = nullptr;
    QLineEdit* TxtMonths2 = nullptr;
    QComboBox* CmbWeekSN = nullptr;
    QComboBox* CmbWeek = nullptr;
    std::array<QDateEdit*, 2> DTPDate{};
    QCheckBox* ChkEndDate = nullptr;
    QLineEdit* TxtFileName = nullptr;
    BackupResultLine* m_result = nullptr;
    ProtectionStatusLine* m_protection = nullptr;
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCancel = nullptr;
    ScheduleSummaryPanel* m_scheduleSummary = nullptr;
    InstalledScheduleLine* m_installedSchedule = nullptr;
    CopyDestinationsLine* m_copyTo = nullptr;
};

} // namespace qensys
