/*
 * Recording versions of the shell's service components, used to check the order of calls across
 * them. RecordingService wraps any service base, appends each of the four setter calls to a list
 * the test owns, then forwards the call to the base. RecordingFactory creates these wrappers and
 * logs each creation except the picker's. It returns nullptr for any name in failing.
 * RecordingSelectDialog answers ShowPicker with a fixed string instead of opening a window. The
 * log is held by reference and must outlive the factory and every component it made.
 */
#pragma once

#include "platform/db/Connection.h"
#include "shell/ServiceFactory.h"

#include <QStringList>
#include <memory>
#include <optional>

namespace qensys::test {

// Service components that log each setter call ("DataTools.SetLanguage(2)") into one shared
// list, so the order of calls across components shows.
template <typename Base> class RecordingService : public Base {
public:
    RecordingService(QString name, QStringList& log) : m_name(std::move(name)), m_log(log) {}

    void SetConnection(Connection* connection) override {
        m_log.append(
            m_name +
            QStringLiteral(".SetConnection(%1)").arg(connection ? connection->objectName() : "none"));
        // Forwarded after logging so the base keeps its own handling, such as the connection
        // SystemTest reads back from DataTools.
        Base::SetConnection(connection);
    }
    void SetLanguage(qint16 language) override {
        m_log.append(m_name + QStringLiteral(".SetLanguage(%1)").arg(language));
        Base::SetLanguage(language);
    }
    void SetAppPath(const QString& appPath) override {
        m_log.append(m_name + QStringLiteral(".SetAppPath(%1)").arg(appPath));
        Base::SetAppPath(appPath);
    }
    void SetOperator(const QString& operatorNo) override {
        m_log.append(m_name + QStringLiteral(".SetOperator(%1)").arg(operatorNo));
        Base::SetOperator(operatorNo);
    }

protected:
    QString m_name;
    QStringList& m_log;
};

// A picker that answers without a window and logs its call.
class RecordingSelectDialog : public RecordingService<SelectDialog> {
public:
    RecordingSelectDialog(QStringList& log, QString answer)
        : RecordingService("SelectDialog", log), m_answer(std::move(answer)) {}

    QString ShowPicker(qint32 kind, const QString& text1, const QString& text2, const QString& text3,
                       const QString& text4, const QString& text5) override {
        // The multi-argument arg() fills %2 to %6 in one pass, so a '%' inside one text is never
        // taken for the next placeholder.
        m_log.append(QStringLiteral("SelectDialog.ShowPicker(%1,%2,%3,%4,%5,%6)")
                         .arg(kind)
                         .arg(text1, text2, text3, text4, text5));
        return m_answer;
    }

private:
    QString m_answer;
};

// Creates recording components; a component named in failing cannot be created (nullptr).
class RecordingFactory : public ServiceFactory {
public:
    explicit RecordingFactory(QStringList& log) : m_log(log) {}

    std::unique_ptr<DataTools> createDataTools() override {
        return create<DataTools>(QStringLiteral("DataTools"));
    }
    std::unique_ptr<TableTools> createTableTools() override {
        return create<TableTools>(QStringLiteral("TableTools"));
    }
    std::unique_ptr<AuxTools> createAuxTools() override {
        return create<AuxTools>(QStringLiteral("AuxTools"));
    }
    std::unique_ptr<SelectDialog> createSelectDialog() override {
        // Checked on every call, so a test can mark the picker failing after the factory is
        // installed.
        if (failing.contains(QStringLiteral("SelectDialog"))) {
            return nullptr;
        }
        // pickerAnswer is copied in when the picker is created, so it must be set beforehand.
        return std::make_unique<RecordingSelectDialog>(m_log, pickerAnswer);
    }

    QStringList failing;
    QString pickerAnswer;

private:
    template <typename Base> std::unique_ptr<Base> create(const QString& name) {
        // A failing name returns before anything is logged, so the log never shows a creation that
        // did not happen.
        if (failing.contains(name)) {
            return nullptr;
        }
        m_log.append(QStringLiteral("create ") + name);
        return std::make_unique<RecordingService<Base>>(name, m_log);
    }

    QStringList& m_log;
};

} // namespace qensys::test
