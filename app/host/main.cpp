// qensys-host: the demo host of the system-maintenance component.
#include "BackupScreenshots.h"
#include "ConsoleMessages.h"
#include "DataInitScreenshots.h"
#include "HostCommandLine.h"
#include "HostSession.h"
#include "HostWindow.h"
#include "ScheduleScreenshots.h"
#include "ScreenshotRunner.h"
#include "SettingsScreenshots.h"
#include "SystemMenuEntry.h"
#include "platform/error/ComError.h"
#include "platform/ui/QtFileChooser.h"
#include "platform/ui/QtMessageService.h"
#include "platform/ui/UiServices.h"
#include "tools/ClsRecordWinPos.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTranslator>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;
using namespace qensys;

namespace {

// Screenshot mode: the window, then every dialog code of the menu, each saved by the runner.
int takeScreenshots(host::HostSession& session, host::HostWindow& window, host::ScreenshotRunner& runner) {
    const QTemporaryDir backups;
    const QString settingsFile = session.appPath() + u"Setting.ini"_s;
    QFile settings(settingsFile);
    const bool hadSettings = settings.open(QIODevice::ReadOnly);
    const QByteArray storedSettings = hadSettings ? settings.readAll() : QByteArray();
    settings.close();
    // The backup goes to a temporary folder and the settings file is put back afterwards, so
    // taking pictures changes nothing of the user's.
    runner.addExtraShots(50, host::shootVerifiedBackup(backups.filePath(u"sample.bak"_s)));
    runner.addExtraShots(80, host::shootBackupContents(backups.filePath(u"sample.bak"_s)));
    window.show();
    QApplication::processEvents();
    runner.save(window, u"host"_s);
    runner.save(window.grabWithSystemMenuOpen(), u"host-menu"_s);
    for (const host::SystemMenuEntry& entry : host::SystemMenuEntry::all()) {
        runner.setCode(entry.code);
        // As when the user picks the menu entry: the dialog belongs to the host window.
        QApplication::setActiveWindow(&window);
        session.showSystem(entry.code);
    }
    if (hadSettings && settings.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        settings.write(storedSettings);
        settings.close();
    } else if (!hadSettings) {
        QFile::remove(settingsFile);
    }
    // A question and the file chooser as the component shows them, for their button texts.
    const std::unique_ptr<QMessageBox> box =
        QtMessageService::makeBox({u"是否进行数据初始化?"_s, u"询问?"_s, MessageIcon::Question,
                                   MessageButtons::YesNo, MessageAnswer::No},
                                  &window);
    // The reminder a database whose protection is 严重 gets once a day, with today's sentence.
    const QString protection = session.protectionState().value(u"sentence"_s).toString();
    const std::unique_ptr<QMessageBox> reminder =
        QtMessageService::makeBox({protection, host::HostWindow::ReminderTitle, MessageIcon::Critical,
                                   MessageButtons::Ok, MessageAnswer::Ok},
                                  &window);
    const std::unique_ptr<QFileDialog> chooser = QtFileChooser::makeOpenDialog(
        &window, u"选择备份文件"_s, host::HostSession::dataFolder(), u"备份文件 (*.bak);;所有文件 (*)"_s);
    for (const auto& [standard, name] :
         {std::pair<QDialog*, QString>{box.get(), u"message-box"_s},
          std::pair<QDialog*, QString>{chooser.get(), u"file-chooser"_s},
          std::pair<QDialog*, QString>{reminder.get(), u"host-protection-reminder"_s}}) {
        standard->show();
        QApplication::processEvents();
        runner.save(*standard, name);
        standard->close();
    }
    std::printf("protection %s\n", qPrintable(protection));
    for (const QString& file : runner.saved()) {
        std::printf("saved %s\n", qPrintable(file));
    }
    return runner.failures() == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    const bool noDisplay =
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const bool screenshotMode = noDisplay || host::screenshotsRequested(argc, argv);
    // Screenshots are taken off screen unless a platform is named, for instance to see under
    // xvfb-run where the dialogs open.
    if (noDisplay || (screenshotMode && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR")) {
            qputenv("QT_QPA_FONTDIR", "/usr/share/fonts");
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"qensys-host"_s);
    QApplication::setApplicationVersion(QStringLiteral(QENSYS_VERSION));
    // Qt's own dialogs and texts in Chinese, as the host's users read them.
    QTranslator qtTranslations;
    if (qtTranslations.load(QLocale(QLocale::Chinese, QLocale::China), u"qtbase"_s, u"_"_s,
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTranslations);
    }
    const host::HostCommandLine commandLine = host::HostCommandLine::parse(app);

    host::ScreenshotRunner* runner = nullptr;
    if (screenshotMode) {
        const QString folder =
            QDir(commandLine.screenshotFolder.isEmpty() ? host::HostSession::dataFolder() + u"screenshots"_s
                                                        : commandLine.screenshotFolder)
                .absolutePath();
        if (noDisplay) {
            std::printf("No display (DISPLAY and WAYLAND_DISPLAY are unset): running offscreen.\n");
        }
        std::printf("Screenshots go to %s\n", qPrintable(folder));
        std::fflush(stdout);
        if (!QDir().mkpath(folder)) {
            std::fprintf(stderr, "qensys-host: cannot create the folder %s\n", qPrintable(folder));
            return 1;
        }
        UiServices::setMessages(std::make_unique<host::ConsoleMessages>());
        auto screenshots = std::make_unique<host::ScreenshotRunner>(QDir(folder));
        screenshots->addExtraShots(50, host::shootScheduleKinds);
        screenshots->addExtraShots(40, host::shootAllTicked);
        screenshots->addExtraShots(10, host::shootSettingsEditors);
        runner = screenshots.get();
        UiServices::setModalRunner(std::move(screenshots));
    }

    std::unique_ptr<host::HostSession> session;
    try {
        session = std::make_unique<host::HostSession>(commandLine);
    } catch (const ComError& error) {
        std::fprintf(stderr, "qensys-host: %s\n", qPrintable(error.description()));
        if (!screenshotMode) {
            // The component installs the message boxes when it loads; a session that failed
            // earlier has not loaded it yet.
            UiServices::installDefaults();
            Messages::critical(error.description(), u"qensys-host"_s);
        }
        return 1;
    }
    session->readOptions();
    // The stand-in report program built beside the host serves the print template dialog.
    const QString printProgram = session->appPath() + u"QenPrintForTrel63.exe"_s;
    if (!QFileInfo::exists(printProgram)) {
        QFile::remove(printProgram);
        QFile::link(QCoreApplication::applicationDirPath() + u"/QenPrintForTrel63.exe"_s, printProgram);
    }

    host::HostWindow window(*session);
    if (runner != nullptr) {
        return takeScreenshots(*session, window, *runner);
    }
    // The main window comes back where the user left it.
    ClsRecordWinPos windowPlace;
    windowPlace.AppPath(host::HostSession::dataFolder());
    windowPlace.objForm(&window);
    windowPlace.Load();
    window.show();
    window.watchProtection();
    const int result = QApplication::exec();
    windowPlace.Save();
    return result;
}
