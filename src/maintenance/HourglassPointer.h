#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace qensys {

// The busy pointer for the life of a long action; restored early by restore() (before a result
// box or a question, after which show() brings it back) or at the latest when it goes out of
// scope, whatever path the action takes.
class HourglassPointer {
public:
    HourglassPointer() { show(); }
    ~HourglassPointer() { restore(); }
    HourglassPointer(const HourglassPointer&) = delete;
    HourglassPointer& operator=(const HourglassPointer&) = delete;

    void show() {
        if (!m_active) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            m_active = true;
        }
    }
    void restore() {
        if (m_active) {
            QGuiApplication::restoreOverrideCursor();
            m_active = false;
        }
    }

private:
    bool m_active = false;
};

} // namespace qensys
