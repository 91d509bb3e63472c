/*
 * A dialog that either backs up the current database now or installs a schedule that backs it up
 * later, remembering its entries in Setting.ini under the application path. The constructor builds
 * every control in code, fills the lists and loads the saved entries, so that order matters: list
 * indices can only be set once the lists have items. settings() and showSettings() carry the
 * entries between the controls and BackupSettings, and the schedule summary reads settings()
 * whenever it redraws. OK saves the entries first, then runs backUpNow or installSchedule, and
 * every failure ends in its catch, where the error is sorted into a bad file name or a general
 * failure.
 */
#include "maintenance/backup/FrmBackup.h"

#include "maintenance/HourglassPointer.h"
#include "maintenance/backup/BackupProgressBar.h"
#include "maintenance/backup/BackupResultLine.h"
#include "maintenance/backup/BackupService.h"
#include "maintenance/backup/BackupStatement.h"
#include "maintenance/backup/CaptionGapOption.h"
#include "maintenance/backup/ProtectionStatusLine.h"
#include "maintenance/schedule/AgentlessSchedule.h"
#include "maintenance/schedule/BackupJobScript.h"
#include "maintenance/schedule/BackupSchedule.h"
#include "maintenance/schedule/CopyDestinationsLine.h"
#include "maintenance/schedule/InstalledScheduleLine.h"
#include "maintenance/schedule/ScheduleSummaryPanel.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/error/ComError.h"
#include "platform/ui/DialogPositioner.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WidgetBuilding.h"
#include "shell/HostContext.h"
#include "shell/MdlCommon.h"
#include "shell/SpinArrows.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

// Upper bound of each "every N days, weeks or months" box's arrows; their lower bound is 1.
constexpr int SpinnerMaximum = 1000;
// The day-of-month arrows stop at 31 whatever the month.
constexpr int DayOfMonthMaximum = 31;
constexpr int NumberBoxWidth = 40;
// Blanks in an option's caption where a number box sits.
constexpr int CaptionGap = 9;

// Monday first and Sunday last; the weekly check boxes and CmbWeek take their order from this
// list, so a stored weekday index 0 is Monday and 6 is Sunday.
const QStringList WeekdayNames{u"星期一"_s, u"星期二"_s, u"星期三"_s, u"星期四"_s,
                               u"星期五"_s, u"星期六"_s, u"星期日"_s};

// Failure kinds that concern the disk, the device, memory or the database's state rather than the
// name typed. CmdOK_Click uses them to keep such a failure from being reported as a bad file name.
bool placeIsNotTheProblem(FailureKind kind) {
    switch (kind) {
    case FailureKind::NoSpace:
    case FailureKind::FileTooLarge:
    case FailureKind::Busy:
    case FailureKind::InputOutput:
    case FailureKind::OutOfMemory:
    case FailureKind::Damaged:
        return true;
    default:
        return false;
    }
}

QLabel* label(const QString& name, const QString& text) {
    return named(new QLabel(text), name);
}

// Starts at 1, the lower bound of every SpinArrows range it is paired with.
QLineEdit* numberBox(const QString& name) {
    auto* box = named(new QLineEdit(u"1"_s), name);
    box->setFixedWidth(NumberBoxWidth);
    return box;
}

// A number box followed by its arrows, as one row item.
QHBoxLayout* boxWithArrows(QLineEdit* box, SpinArrows* arrows) {
    auto* row = new QHBoxLayout;
    // No spacing, so the arrows sit directly against the box.
    row->setSpacing(0);
    row->addWidget(box);
    row->addWidget(arrows);
    return row;
}

QDateEdit* datePicker(const QString& name) {
    auto* picker = named(new QDateEdit, name);
    picker->setDisplayFormat(u"yyyy-MM-dd"_s);
    // Dates outside BackupSettings' first and last date cannot be picked.
    picker->setDateRange(BackupSettings::firstDate(), BackupSettings::lastDate());
    picker->setCalendarPopup(true);
    return picker;
}

// A number box and its arrows as one widget, to sit inside a caption gap.
QWidget* numberWithArrows(QLineEdit* box, SpinArrows* arrows) {
    auto* holder = new QWidget;
    auto* row = boxWithArrows(box, arrows);
    // Zero margins and a fixed size equal to the size hint make the widget take exactly the box
    // and arrows, so it fits the blanks left in an option's caption.
    row->setContentsMargins(0, 0, 0, 0);
    holder->setLayout(row);
    holder->setFixedSize(holder->sizeHint());
    return holder;
}

} // namespace

FrmBackup::FrmBackup(QWidget* parent) : QDialog(parent) {
    setObjectName(u"FrmBackup"_s);
    setWindowTitle(u"数据库备份"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    DialogPositioner::centreOnScreen(*this);
    buildForm();

    // The settings path and database name are set before SetControls and LoadOption, which read
    // them.
    m_iniPath = HostContext::instance().AppPath + u"Setting.ini"_s;
    m_dbName = HostContext::instance().DBName;
    // SetControls must run first: showSettings sets combo indices, which would stay at -1 on empty
    // lists. A failure in either is reported, but the dialog still opens with the lines below
    // filled.
    try {
        SetControls();
        LoadOption();
    } catch (...) {
        ShowErrorMessage(u"程序错误,请重试!"_s, u"Form_Load"_s);
    }
    // Shows the last backup stored for this database in the settings file.
    m_result->showRecord(BackupRecord::load(m_iniPath, m_dbName));
    m_protection->refresh();
    m_installedSchedule->refresh();
    m_copyTo->load(m_iniPath);
}

QWidget* FrmBackup::buildDailyFrame() {
    // Index 0 matches the first entry of CmbBackupType, "every day".
    FraBackupType[0] = named(new QGroupBox(u"按日定时备份"_s), u"FraBackupType_0"_s);
    TxtDaily = numberBox(u"TxtDaily"_s);
    auto* column = new QVBoxLayout(FraBackupType[0]);
    auto* row = new QHBoxLayout;
    column->addLayout(row);
    column->addStretch();
    row->addWidget(label(u"Label3"_s, u"每"_s));
    row->addLayout(boxWithArrows(TxtDaily, named(new SpinArrows(TxtDaily, 1, SpinnerMaximum), u"UpDown1"_s)));
    row->addWidget(label(u"Label4"_s, u"天"_s));
    row->addStretch();
    return FraBackupType[0];
}

QWidget* FrmBackup::buildWeeklyFrame() {
    FraBackupType[1] = named(new QGroupBox(u"按周定时备份"_s), u"FraBackupType_1"_s);
    TxtWeekly = numberBox(u"TxtWeekly"_s);
    auto* grid = new QGridLayout(FraBackupType[1]);
    auto* every = new QHBoxLayout;
    every->addWidget(label(u"Label6"_s, u"每"_s));
    every->addLayout(
        boxWithArrows(TxtWeekly, named(new SpinArrows(TxtWeekly, 1, SpinnerMaximum), u"UpDown2"_s)));
    every->addWidget(label(u"Label5"_s, u"星期的:"_s));
    every->addStretch();
    grid->addLayout(every, 0, 0, 1, 4);
    // One bit per weekday, in WeekdayNames order: Monday 2 up to Saturday 64, with Sunday, shown
    // last, taking 1. Each check box keeps its bit as text in the "Tag" property.
    const std::array<int, 7> bits{2, 4, 8, 16, 32, 64, 1};
    for (int day = 0; day < 7; ++day) {
        ChkWeek.at(day) = named(new QCheckBox(WeekdayNames.at(day)), u"ChkWeek_"_s + QString::number(day));
        ChkWeek.at(day)->setProperty("Tag", QString::number(bits.at(day)));
        // Four per row under the "every" row: day 5, Saturday, goes to row 1 + 5 / 4 = 2, column 5
        // % 4 = 1.
        grid->addWidget(ChkWeek.at(day), 1 + day / 4, day % 4);
    }
    return FraBackupType[1];
}

QWidget* FrmBackup::buildMonthlyFrame() {
    FraBackupType[2] = named(new QGroupBox(u"按月定时备份"_s), u"FraBackupType_2"_s);
    // Each gap is CaptionGap blanks; the first caption has two gaps (months, day) and the second
    // has one (months).
    const QString gap(CaptionGap, u' ');
    auto* byDay = named(new CaptionGapOption(u"每"_s + gap + u"月的第"_s + gap + u"天"_s), u"OptMonth_0"_s);
    auto* byWeekday = named(new CaptionGapOption(u"每"_s + gap + u"月的第"_s), u"OptMonth_1"_s);
    OptMonth = {byDay, byWeekday};
    // The group makes the two options exclusive; ids 0 and 1 match BackupSettings::MonthMode.
    auto* modes = new QButtonGroup(FraBackupType[2]);
    modes->addButton(OptMonth[0], 0);
    modes->addButton(OptMonth[1], 1);
    TxtMonths1 = numberBox(u"TxtMonths1"_s);
    TxtDaySN = numberBox(u"TxtDaySN"_s);
    TxtMonths2 = numberBox(u"TxtMonths2"_s);
    CmbWeekSN = named(new QComboBox, u"CmbWeekSN"_s);
    CmbWeek = named(new QComboBox, u"CmbWeek"_s);
    auto* column = new QVBoxLayout(FraBackupType[2]);
    // Two number widgets for the two gaps of the by-day caption and nothing in the second list.
    column->addWidget(byDay->row(
        {numberWithArrows(TxtMonths1, named(new SpinArrows(TxtMonths1, 1, SpinnerMaximum), u"UpDown4"_s)),
         numberWithArrows(TxtDaySN, named(new SpinArrows(TxtDaySN, 1, DayOfMonthMaximum), u"UpDown3"_s))},
        {}));
    // One number widget for the single gap, with the ordinal and weekday lists passed in the
    // second list.
    column->addWidget(byWeekday->row(
        {numberWithArrows(TxtMonths2, named(new SpinArrows(TxtMonths2, 1, SpinnerMaximum), u"UpDown5"_s))},
        {CmbWeekSN, CmbWeek}));
    column->addStretch();
    return FraBackupType[2];
}

void FrmBackup::buildForm() {
    auto* tabs = named(new QTabWidget, u"SSTab1"_s);
    auto* page = new QWidget;
    tabs->addTab(page, u"&B.备份方式"_s);
    auto* column = new QVBoxLayout(page);

    OptBackup[0] = named(new QRadioButton(u"立即备份"_s), u"OptBackup_0"_s);
    OptBackup[1] = named(new QRadioButton(u"定时备份"_s), u"OptBackup_1"_s);
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(OptBackup[0], 0);
    kinds->addButton(OptBackup[1], 1);
    // Immediate backup is the starting choice, which is why the schedule lines below start hidden.
    OptBackup[0]->setChecked(true);
    auto* note = label(u"Label1"_s, u"立即备份将把当前数据库备份到服务器上所指定的文件"_s);
    note->setFont(QFont(u"宋体"_s, 9, QFont::Bold));
    QPalette blue = note->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    note->setPalette(blue);
    note->setIndent(20);
    column->addWidget(OptBackup[0]);
    column->addWidget(note);
    column->addWidget(OptBackup[1]);

    CmbBackupType = named(new QComboBox, u"CmbBackupType"_s);
    DTPStartTime = named(new QTimeEdit, u"DTPStartTime"_s);
    DTPStartTime->setDisplayFormat(u"HH:mm:ss"_s);
    auto* schedule = new QHBoxLayout;
    schedule->setContentsMargins(20, 0, 0, 0);
    schedule->addWidget(label(u"LblBackupType"_s, u"定时备份方式:"_s));
    schedule->addWidget(CmbBackupType);
    schedule->addSpacing(16);
    schedule->addWidget(label(u"Label8"_s, u"开始时间:"_s));
    schedule->addWidget(DTPStartTime);
    schedule->addStretch();
    column->addLayout(schedule);

    // The three schedule frames share one place; only the chosen kind's is shown.
    auto* frames = new QGridLayout;
    for (QWidget* frame : {buildDailyFrame(), buildWeeklyFrame(), buildMonthlyFrame()}) {
        // With SetFixedSize on the dialog, a hidden frame that gave up its size would make the
        // dialog shrink and grow as the kind changes; keeping it holds the cell at the largest
        // frame's size.
        QSizePolicy policy = frame->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        frame->setSizePolicy(policy);
        frames->addWidget(frame, 0, 0);
    }
    column->addLayout(frames);

    auto* advanced = named(new QGroupBox(u"高级选项"_s), u"Frame1"_s);
    DTPDate[0] = datePicker(u"DTPDate_0"_s);
    DTPDate[1] = datePicker(u"DTPDate_1"_s);
    ChkEndDate = named(new QCheckBox(u"结束日期:"_s), u"ChkEndDate"_s);
    auto* dates = new QHBoxLayout(advanced);
    dates->addWidget(label(u"LblStartDate"_s, u"开始日期:"_s));
    dates->addWidget(DTPDate[0]);
    dates->addSpacing(16);
    dates->addWidget(ChkEndDate);
    dates->addWidget(DTPDate[1]);
    dates->addStretch();
    column->addWidget(advanced);

    // An etched separator: a grey line over a white one.
    for (int line = 0; line < 2; ++line) {
        auto* rule = named(new QFrame, u"Line1_"_s + QString::number(line));
        rule->setFixedHeight(1);
        rule->setAutoFillBackground(true);
        QPalette colour = rule->palette();
        colour.setColor(QPalette::Window, line == 0 ? QColor(128, 128, 128) : QColor(Qt::white));
        rule->setPalette(colour);
        // Four pixels above the grey line and none between the two, so they read as one etched
        // rule.
        column->addSpacing(line == 0 ? 4 : 0);
        column->addWidget(rule);
    }
    column->setSpacing(6);

    TxtFileName = named(new QLineEdit, u"TxtFileName"_s);
    auto* file = new QHBoxLayout;
    file->addWidget(label(u"Label2"_s, u"备份文件名:"_s));
    file->addWidget(TxtFileName, 1);
    column->addLayout(file);
    m_result = named(new BackupResultLine, u"BackupResult"_s);
    column->addWidget(m_result);
    m_protection = new ProtectionStatusLine;
    column->addWidget(m_protection);

    CmdOK = named(new QPushButton(u"&O.确定"_s), u"CmdOK"_s);
    CmdCancel = named(new QPushButton(u"&C.取消"_s), u"CmdCancel"_s);
    // Neither button becomes the dialog's default, so Enter in a box does not press OK or Cancel.
    CmdOK->setAutoDefault(false);
    CmdCancel->setAutoDefault(false);
    // When the schedule runs, shown only for a scheduled backup; its place is kept so that the
    // dialog does not jump when the kind changes.
    m_scheduleSummary = new ScheduleSummaryPanel([this] { return settings(); });
    m_scheduleSummary->watch(*page);
    // One policy copy, set to keep its place, serves all three schedule lines.
    QSizePolicy keepPlace = m_scheduleSummary->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_scheduleSummary->setSizePolicy(keepPlace);
    m_scheduleSummary->setVisible(false);
    // Each schedule line follows the scheduled option: shown when it is checked and hidden when
    // immediate backup is chosen.
    connect(OptBackup[1], &QRadioButton::toggled, m_scheduleSummary, &QWidget::setVisible);
    // Beside the plan being edited, what is installed now: they differ until OK installs the plan.
    m_installedSchedule = new InstalledScheduleLine;
    m_installedSchedule->setSizePolicy(keepPlace);
    m_installedSchedule->setVisible(false);
    connect(OptBackup[1], &QRadioButton::toggled, m_installedSchedule, &QWidget::setVisible);
    // Where a scheduled backup also copies to: a setting of the schedule, beside the plan.
    m_copyTo = new CopyDestinationsLine;
    m_copyTo->setSizePolicy(keepPlace);
    m_copyTo->setVisible(false);
    connect(OptBackup[1], &QRadioButton::toggled, m_copyTo, &QWidget::setVisible);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(tabs);
    outer->addWidget(m_scheduleSummary);
    outer->addWidget(m_installedSchedule);
    outer->addWidget(m_copyTo);
    outer->addLayout(rightAlignedRow({CmdOK, CmdCancel}));
    // The dialog takes its layout's size and cannot be resized; hidden lines that keep their place
    // still count.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    connect(CmbBackupType, &QComboBox::currentIndexChanged, this, &FrmBackup::CmbBackupType_Click);
    connect(ChkEndDate, &QCheckBox::toggled, this, &FrmBackup::ChkEndDate_Click);
    connect(CmdOK, &QPushButton::clicked, this, &FrmBackup::CmdOK_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The backup-type list is still empty here, so the daily frame is shown directly; the end date
    // starts disabled because its box is unchecked.
    CmbBackupType_Click(0);
    ChkEndDate_Click();
}

// The order of items is what BackupSettings stores: type 0 daily, 1 weekly, 2 monthly; ordinal 0
// to 4 with 4 meaning last. Filling the empty type list moves its index from -1 to 0 and so calls
// CmbBackupType_Click(0).
void FrmBackup::SetControls() {
    CmbBackupType->addItems({u"每天"_s, u"每周"_s, u"每月"_s});
    CmbWeekSN->addItems({u"第一个"_s, u"第二个"_s, u"第三个"_s, u"第四个"_s, u"最后一个"_s});
    CmbWeek->addItems(WeekdayNames);
}

void FrmBackup::CmbBackupType_Click(int index) {
    for (int kind = 0; kind < 3; ++kind) {
        // A -1 index, an empty list or no selection, counts as 0 and shows the daily frame; index
        // 2 shows only the monthly frame.
        FraBackupType.at(kind)->setVisible(kind == std::max(index, 0));
    }
}

void FrmBackup::ChkEndDate_Click() {
    // Only the checkbox decides whether the end date can be edited; settings() reads the date
    // either way.
    DTPDate[1]->setEnabled(ChkEndDate->isChecked());
}

BackupSettings FrmBackup::settings() const {
    // Number boxes are copied as text, unchecked; a -1 combo index is stored as 0.
    BackupSettings values;
    values.BackupFile = TxtFileName->text();
    values.BackupType = std::max(CmbBackupType->currentIndex(), 0);
    values.StartTime = DTPStartTime->time();
    values.DailyEvery = TxtDaily->text();
    values.WeeklyEvery = TxtWeekly->text();
    for (std::size_t day = 0; day < ChkWeek.size(); ++day) {
        values.WeekDays.at(day) = ChkWeek.at(day)->isChecked();
    }
    // Mode 1 only when the weekday option is checked; otherwise 0, even when neither option is
    // checked.
    values.MonthMode = OptMonth[1]->isChecked() ? 1 : 0;
    values.Months1 = TxtMonths1->text();
    values.DaySN = TxtDaySN->text();
    values.Months2 = TxtMonths2->text();
    values.WeekSN = std::max(CmbWeekSN->currentIndex(), 0);
    values.Week = std::max(CmbWeek->currentIndex(), 0);
    values.EndDateEnabled = ChkEndDate->isChecked();
    values.StartDate = DTPDate[0]->date();
    values.EndDate = DTPDate[1]->date();
    return values;
}

void FrmBackup::showSettings(const BackupSettings& values) {
    TxtFileName->setText(values.BackupFile);
    CmbBackupType->setCurrentIndex(values.BackupType);
    // Called directly because setCurrentIndex emits nothing when the index is unchanged, and the
    // frame must still match.
    CmbBackupType_Click(values.BackupType);
    DTPStartTime->setTime(values.StartTime);
    TxtDaily->setText(values.DailyEvery);
    TxtWeekly->setText(values.WeeklyEvery);
    for (std::size_t day = 0; day < ChkWeek.size(); ++day) {
        ChkWeek.at(day)->setChecked(values.WeekDays.at(day));
    }
    // Any mode other than 1 checks the by-day option.
    OptMonth.at(values.MonthMode == 1 ? 1 : 0)->setChecked(true);
    TxtMonths1->setText(values.Months1);
    TxtDaySN->setText(values.DaySN);
    TxtMonths2->setText(values.Months2);
    CmbWeekSN->setCurrentIndex(values.WeekSN);
    CmbWeek->setCurrentIndex(values.Week);
    ChkEndDate->setChecked(values.EndDateEnabled);
    // Called directly for the same reason: toggled does not fire when the checkbox keeps its
    // state.
    ChkEndDate_Click();
    DTPDate[0]->setDate(values.StartDate);
    DTPDate[1]->setDate(values.EndDate);
}

void FrmBackup::LoadOption() {
    // Defaults come from the current time first, so the controls still show usable values when
    // loading fails.
    BackupSettings values = BackupSettings::defaults(QDateTime::currentDateTime());
    try {
        values.load(m_iniPath);
        showSettings(values);
    } catch (...) {
        showSettings(values);
        RaiseError(u"LoadOption"_s);
    }
}

// The settings are a convenience: a file that cannot be written does not stop the backup.
void FrmBackup::SaveOption() {
    try {
        // Called from CmdOK_Click before the backup or schedule, so the entries are kept even when
        // that later step fails or is refused.
        settings().save(m_iniPath);
    } catch (...) {
        RaiseError(u"SaveOption"_s);
    }
}

QString FrmBackup::GetBackupScript(bool direct) const {
    return BackupStatement::build(m_dbName, TxtFileName->text().trimmed(), direct);
}

void FrmBackup::refuseFileName(const QString& text, const QString& reason) {
    // The reason below says why (no such folder, no permission); the message stays the same.
    const QString shown = reason.isEmpty() ? text : text + u"\r\n\r\n错误描述:"_s + reason;
    UiServices::messages().show(
        {shown, u"错误"_s, MessageIcon::Critical, MessageButtons::Ok, MessageAnswer::Ok});
    TxtFileName->setFocus();
}

// After the statement, the file is checked; a backup that fails the check is no backup.
bool FrmBackup::backUpNow(const QString& file, HourglassPointer& busy) {
    Connection& connection = HostContext::instance().requireConnection();
    BackupService service(connection, m_dbName);
    // prepare weighs the chosen file against the one last recorded for this database and decides
    // whether overwriting needs the user's consent.
    const BackupTarget target = service.prepare(file, BackupRecord::loadFile(m_iniPath, m_dbName));
    if (target.needsConsent()) {
        // The normal pointer is shown while the user answers; declining returns false without
        // restoring the busy pointer, so the caller returns with none pending.
        busy.restore();
        if (!Messages::ask(target.question(), u"询问?"_s, MessageAnswer::No)) {
            return false;
        }
        busy.show();
    }
    BackupProgressBar& bar = m_result->progress();
    service.setProgress(bar.callback());
    try {
        // Only the backup statement runs inside the transaction; checking and recording the file
        // come after the commit.
        Transaction transaction(connection);
        service.backUp(file);
        transaction.commit();
        const BackupRecord record = service.verifyAndRecord(file, BackupRecord::Kind::Immediate);
        bar.finish();
        // The record is stored and shown even when the file failed its check, so the result line
        // tells why before the error below is raised.
        record.store(m_iniPath, m_dbName);
        m_result->showRecord(record);
        m_protection->refresh();
        if (!record.verified) {
            throw ComError(ErrorNumber::Application, u"备份文件未通过校验: "_s + record.reason,
                           u"VerifyBackup"_s, record.failure);
        }
    } catch (...) {
        // The progress bar is finished on any failure before the error goes on to CmdOK_Click.
        bar.finish();
        throw;
    }
    return true;
}

// A plan that never runs is not installed: a job or timer that fires never is no schedule.
QString FrmBackup::noRunReason() const {
    const QDateTime now = QDateTime::currentDateTime();
    // An empty text means the plan has a run after now; CmdOK_Click refuses to install on any
    // other text and shows it.
    return BackupSchedule(settings(), now.date()).noRunAfter(now);
}

void FrmBackup::installSchedule() {
    Connection& connection = HostContext::instance().requireConnection();
    // Either installs the schedule without the server agent, using the application path, or writes
    // a server job inside a transaction.
    if (AgentlessSchedule::chosen(connection)) {
        AgentlessSchedule::install(connection, settings(), HostContext::instance().AppPath);
    } else {
        Transaction transaction(connection);
        BackupJobScript::WriteScript(connection, settings(), HostContext::instance().Operator, m_dbName);
        transaction.commit();
    }
    // Both lines are refreshed so they show the schedule just installed.
    m_installedSchedule->refresh();
    m_protection->refresh();
}

void FrmBackup::CmdOK_Click() {
    const QString file = TxtFileName->text().trimmed();
    // An empty name is refused before anything is saved.
    if (file.isEmpty()) {
        refuseFileName(u"请选择备份的文件名!"_s);
        return;
    }
    // The busy pointer is restored before every message box and return, so the user never answers
    // under it.
    HourglassPointer busy;
    try {
        SaveOption();
        // Copy destinations are saved with the other entries, before either kind runs.
        m_copyTo->save(m_iniPath);
        if (OptBackup[1]->isChecked()) {
            if (const QString never = noRunReason(); !never.isEmpty()) {
                busy.restore();
                Messages::information(never, u"提示!"_s);
                return;
            }
            if (const QString wrong = m_copyTo->problem(); !wrong.isEmpty()) {
                busy.restore();
                Messages::information(wrong, u"提示!"_s);
                m_copyTo->box()->setFocus();
                return;
            }
            installSchedule();
        } else if (!backUpNow(file, busy)) {
            return;
        }
        busy.restore();
        Messages::information(u"备份成功!"_s, u"提示"_s);
    } catch (...) {
        // The error is taken before anything else runs that might replace it.
        const ComError error = pendingError();
        busy.restore();
        // The server names the file it cannot open: the user has to choose another. A full disk
        // or a failing device names it too, but another name would not help.
        if (error.number() == ErrorNumber::CommandRefused && error.description().contains(file) &&
            !placeIsNotTheProblem(error.reason().kind())) {
            // A refused command that names the typed file, for example a folder the server cannot
            // open, asks for another name and shows the server's text; a full disk naming the file
            // falls through to the general message.
            refuseFileName(u"备份文件名不正确，请重新设置！"_s, error.description());
        } else {
            ShowErrorMessage(u"备份失败,请重新备份!"_s, u"错误"_s);
        }
    }
}

} // namespace qensys
