/*
 * Stands in for a modal dialog loop when taking screenshots. run shows the dialog and lets it
 * load, then saves it, with each visible tab page saved separately. It then runs the extra shots
 * registered for the current code, but only on that code's first dialog, and finally rejects the
 * dialog. File names come from the current code and a per-code dialog counter that setCode resets,
 * unless nameNextDialog gave the next dialog its own name. Every save either records its file or
 * counts one failure.
 */
#include "ScreenshotRunner.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <cstdio>
#include <utility>

namespace qensys::host {

using namespace Qt::StringLiterals;

ScreenshotRunner::ScreenshotRunner(const QDir& folder) : m_folder(folder) {}

// Resetting the counter makes the first dialog of the new code the one named code-<code>.
void ScreenshotRunner::setCode(qint32 code) {
    m_code = code;
    m_dialogsOfCode = 0;
}

void ScreenshotRunner::nameNextDialog(const QString& name) {
    m_nextName = name;
}

void ScreenshotRunner::addExtraShots(qint32 code, ExtraShots shoot) {
    m_extraShots[code].push_back(std::move(shoot));
}

int ScreenshotRunner::run(QDialog& dialog) {
    ++m_dialogsOfCode;
    // A dialog opened from another one gets its own name.
    QString base = std::exchange(m_nextName, QString());
    // With no name given, code 50's first dialog is code-50 and its second is code-50-dialog-2.
    if (base.isEmpty()) {
        base = m_dialogsOfCode == 1 ? u"code-%1"_s.arg(m_code)
                                    : u"code-%1-dialog-%2"_s.arg(m_code).arg(m_dialogsOfCode);
    }
    dialog.show();
    QCoreApplication::processEvents(); // the first show event runs the dialog's load work
    if (QGuiApplication::platformName() != u"offscreen"_s) {
        saveScreen(dialog, base + u"-screen"_s);
    }
    int pages = 0;
    // Only the first QTabWidget found is paged. Hidden tabs are skipped without using up a number,
    // so with tabs 0 and 2 visible the files are page-1 and page-2.
    if (auto* tabs = dialog.findChild<QTabWidget*>()) {
        for (int index = 0; index < tabs->count(); ++index) {
            if (tabs->isTabVisible(index)) {
                tabs->setCurrentIndex(index);
                QCoreApplication::processEvents();
                save(dialog, u"%1-page-%2"_s.arg(base).arg(++pages));
            }
        }
    }
    if (pages == 0) {
        save(dialog, base);
    }
    // Dialogs that an extra shot opens also pass through run and raise the counter, so the check
    // on 1 keeps the extra shots from starting again inside them.
    if (const auto extra = m_extraShots.find(m_code); extra != m_extraShots.end() && m_dialogsOfCode == 1) {
        for (const ExtraShots& shoot : extra->second) {
            shoot(dialog, *this);
        }
    }
    // The result is always Rejected, so the caller takes its cancel path and nothing is confirmed.
    dialog.reject();
    return QDialog::Rejected;
}

bool ScreenshotRunner::save(QWidget& widget, const QString& name) {
    return save(widget.grab(), name);
}

bool ScreenshotRunner::saveScreen(const QWidget& window, const QString& name) {
    // The window system maps and paints the window on its own time.
    QElapsedTimer painted;
    painted.start();
    // Events are handled for the full 300 ms, even when none are pending.
    while (painted.elapsed() < ScreenSettleMilliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, ScreenSettleMilliseconds);
    }
    QScreen* screen = window.screen();
    // With no screen, false is returned and no failure is counted; grabWindow(0) grabs the whole
    // screen.
    return screen != nullptr && save(screen->grabWindow(0), name);
}

bool ScreenshotRunner::save(const QPixmap& image, const QString& name) {
    const QString file = m_folder.filePath(name + u".png"_s);
    if (!image.save(file)) {
        std::fprintf(stderr, "qensys-host: cannot write %s\n", qPrintable(file));
        ++m_failures;
        return false;
    }
    m_saved.append(file);
    return true;
}

} // namespace qensys::host
