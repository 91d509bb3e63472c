#pragma once

#include "platform/ui/FormAccess.h"

#include <QString>
#include <memory>

class QWidget;

namespace qensys {

// Remembers a form's position, size and window state in the "WindowLocation" section of an INI
// file (AppPath followed by FileName) and puts them back when the form opens again. The entry's
// key is the caption up to its first blank. Never raises: a step that fails is skipped.
class ClsRecordWinPos {
public:
    // AppPath starts as the component's folder, FileName as "Zelkor.Ini".
    ClsRecordWinPos();

    void objForm(std::shared_ptr<FormAccess> form);
    void objForm(QWidget* form);
    void FileName(const QString& fileName) { m_fileName = fileName; }
    void AppPath(const QString& appPath) { m_appPath = appPath; }

    // Writes "Left|Top|Width|Height|state" unless the form is minimised.
    void Save();
    // Applies the stored entry: a maximised state alone, else position and size, fitted to the
    // screen the form lands on.
    void Load();

private:
    QString key() const;
    // Left, Top, Width and Height from "Left|Top|Width|Height|state", as far as the fields go.
    void applyPlace(const QString& value);
    QString iniFile() const { return m_appPath + m_fileName; }

    std::shared_ptr<FormAccess> m_form;
    QString m_fileName;
    QString m_appPath;
};

} // namespace qensys
