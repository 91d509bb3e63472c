#pragma once

#include "ComponentTest.h"
#include "options/Options.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QMap>
#include <cstdlib>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace qensys::test {

// Both settings dialogs opened through ShowSystem on the sample database, with a host Options
// object read from it and handed over as SysOptions.
class SettingsDialogFixture : public ComponentTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Reads the options as the host does, then opens the dialog of code and hands it to handler.
    void open(qint32 code, CallbackModalRunner::Handler handler);
    // Opens the dialog with the options object as it stands.
    void show(qint32 code, CallbackModalRunner::Handler handler);

    void store(const QString& name, const QString& data);
    QString stored(const QString& name);
    QMap<QString, QString> table();

    // The messages shown so far, as "title|text".
    QStringList shownMessages();

public:
    template <typename T = QWidget> static T* child(const QDialog& dialog, const QString& name) {
        auto* widget = dialog.findChild<T*>(name);
        if (widget == nullptr) {
            ADD_FAILURE() << "no control " << name.toStdString();
            std::abort();
        }
        return widget;
    }
    static QLineEdit* box(const QDialog& dialog, const QString& name) {
        return child<QLineEdit>(dialog, name);
    }
    static QAbstractButton* button(const QDialog& dialog, const QString& name) {
        return child<QAbstractButton>(dialog, name);
    }
    // Makes the dialog the active window, so that focus moves as for a user.
    static void activate(QDialog& dialog);

protected:
    Options options;
};

} // namespace qensys::test
