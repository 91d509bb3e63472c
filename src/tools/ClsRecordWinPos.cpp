/*
 * Saves a form's place and window state to one entry of the settings file and restores them later.
 * The key is the caption up to its first blank, and the value joins Left, Top, Width, Height and
 * WindowState with bars. Each read or write runs through skipOnFailure, so one failing property or
 * file access does not stop the rest. objForm must be given a form first, or Save and Load do
 * nothing.
 */
#include "tools/ClsRecordWinPos.h"

#include "platform/services/CommonFuncs.h"
#include "platform/ui/WidgetFormAccess.h"
#include "shell/MdlCommon.h"
#include "shell/TextNumber.h"

#include <cmath>
#include <limits>

namespace qensys {

namespace {

const QString Section = QStringLiteral("WindowLocation");
const QString Separator = QStringLiteral("|");

// A stored value is a single-precision number: whole numbers come out as plain integers.
QString singleText(double value) {
    // Rounding through float keeps seven significant digits: 1500.25 gives "1500.25" and 100 gives
    // "100".
    return QString::number(static_cast<double>(static_cast<float>(value)), 'g', 7);
}

double singleOf(const QString& text) {
    const double number = TextNumber::numberOf(text);
    // The negated comparison also rejects NaN; any text that is not wholly a number is a type
    // mismatch.
    if (!TextNumber::isNumber(text) || !(std::fabs(number) <= std::numeric_limits<float>::max())) {
        raiseFormError(FormError::TypeMismatch, text);
    }
    return static_cast<float>(number);
}

} // namespace

ClsRecordWinPos::ClsRecordWinPos() : m_fileName(QStringLiteral("Zelkor.Ini")), m_appPath(GetAppPath()) {}

void ClsRecordWinPos::objForm(std::shared_ptr<FormAccess> form) {
    m_form = std::move(form);
}

void ClsRecordWinPos::objForm(QWidget* form) {
    objForm(std::make_shared<WidgetFormAccess>(form));
}

QString ClsRecordWinPos::key() const {
    const QString caption = m_form->property(QStringLiteral("Caption")).toString();
    const qsizetype blank = caption.indexOf(QLatin1Char(' '));
    return blank < 0 ? caption : caption.left(blank);
}

void ClsRecordWinPos::Save() {
    if (m_form == nullptr) {
        return;
    }
    QString entryKey;
    skipOnFailure([&] { entryKey = key(); });
    bool minimized = false;
    skipOnFailure([&] {
        // A minimized form is not stored, so the entry keeps the place it had before.
        minimized = formNumber(m_form->property(QStringLiteral("WindowState"))) == FormWindowState::Minimized;
    });
    if (minimized) {
        return;
    }
    // Without a complete value there is nothing to store; the previous entry stays.
    skipOnFailure([&] {
        QStringList fields;
        for (const char* name : {"Left", "Top", "Width", "Height"}) {
            fields << singleText(formNumber(m_form->property(QString::fromLatin1(name))));
        }
        // The state is written as a rounded integer, giving for example "1200|900|6000|4500|0".
        fields << QString::number(qRound(formNumber(m_form->property(QStringLiteral("WindowState")))));
        CommonFuncs::WriteIni(fields.join(Separator), entryKey, Section, iniFile());
    });
}

void ClsRecordWinPos::Load() {
    if (m_form == nullptr) {
        return;
    }
    QString entryKey;
    skipOnFailure([&] { entryKey = key(); });
    QString value;
    skipOnFailure([&] { value = CommonFuncs::ReadIni(entryKey, Section, iniFile()).trimmed(); });
    if (value.isEmpty()) {
        return;
    }
    // A state ending in 1 or 2 is applied alone and the stored place is ignored; otherwise only
    // the four geometry fields are applied.
    if (value.endsWith(QLatin1Char('1')) || value.endsWith(QLatin1Char('2'))) {
        skipOnFailure([&] { m_form->setProperty(QStringLiteral("WindowState"), value.right(1).toInt()); });
        return;
    }
    applyPlace(value);
    // A place stored on another screen or at another scale would open the form off screen; the
    // entry itself stays as it was stored.
    skipOnFailure([&] { m_form->keepOnScreen(); });
}

void ClsRecordWinPos::applyPlace(const QString& value) {
    qsizetype start = 0;
    for (const char* name : {"Left", "Top", "Width", "Height"}) {
        const qsizetype bar = value.indexOf(Separator, start);
        // Each of the four fields must be followed by a bar; a shorter value stops here, keeping
        // the fields already applied.
        if (bar < 0) {
            return;
        }
        const QString field = value.mid(start, bar - start);
        start = bar + 1;
        skipOnFailure([&] { m_form->setProperty(QString::fromLatin1(name), singleOf(field)); });
    }
}

} // namespace qensys
