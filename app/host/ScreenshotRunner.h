#pragma once

#include "platform/ui/ModalRunner.h"

#include <QDir>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <map>
#include <vector>

class QPixmap;
class QWidget;

namespace qensys::host {

// Modal runner of the screenshot mode: instead of waiting for the user it lets the dialog load,
// saves it as code-<code>.png (a dialog with tab pages: code-<code>-page-<n>.png for each visible
// page) and closes it. On a display it also saves the screen with the dialog where it opened, as
// code-<code>-screen.png.
class ScreenshotRunner : public ModalRunner {
public:
    explicit ScreenshotRunner(const QDir& folder);

    // The ShowSystem code whose dialogs come next.
    void setCode(qint32 code);
    // More shots of the first dialog of code, after its pages: shoot works the dialog's controls
    // and saves what they show. Several for one code run in the order they were added.
    using ExtraShots = std::function<void(QDialog& dialog, ScreenshotRunner& runner)>;
    void addExtraShots(qint32 code, ExtraShots shoot);
    // The next dialog opened from within a dialog of the code is saved as <name>.png.
    void nameNextDialog(const QString& name);
    int run(QDialog& dialog) override;

    // Saves a widget, or an image, as <name>.png; returns whether the file was written.
    bool save(QWidget& widget, const QString& name);
    bool save(const QPixmap& image, const QString& name);
    // On a display: the whole screen with window where it was placed, as <name>.png.
    bool saveScreen(const QWidget& window, const QString& name);
    const QStringList& saved() const { return m_saved; }
    int failures() const { return m_failures; }

private:
    static constexpr int ScreenSettleMilliseconds = 300;

    QDir m_folder;
    qint32 m_code = 0;
    int m_dialogsOfCode = 0;
    QStringList m_saved;
    int m_failures = 0;
    std::map<qint32, std::vector<ExtraShots>> m_extraShots;
    QString m_nextName;
};

} // namespace qensys::host
