#pragma once

#include "CallbackModalRunner.h"
#include "ScriptedMessages.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace qensys {
class SqliteConnection;
class System;
} // namespace qensys

namespace qensys::test {

// A component as the host leaves it before ShowSystem: a System object created, then a fresh
// sample database (schema and procedures, no rows) in a temporary folder set as its
// connection, AppPath = that folder with a trailing "/", Language 1, Operator "". Messages
// are scripted and modal dialogs go to the callback runner; TearDown puts the production
// services back and the context to its load-time values.
class ComponentTest : public ::testing::Test {
protected:
    ComponentTest();
    ~ComponentTest() override;

    void SetUp() override;
    void TearDown() override;

    // The sample rows of every table.
    void fillSampleRows();
    // Every row of every table and the bytes of Setting.ini: what a cancelled dialog leaves alone.
    QStringList storedState();

    ScriptedMessages& messages() { return *m_messages; }
    CallbackModalRunner& runner() { return *m_runner; }
    SqliteConnection& connection() { return *m_connection; }
    System& system() { return *m_system; }
    // The temporary folder, with a trailing "/" (the AppPath).
    QString folder() const;

private:
    ScriptedMessages* m_messages = nullptr;
    CallbackModalRunner* m_runner = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SqliteConnection> m_connection;
    std::unique_ptr<System> m_system;
};

} // namespace qensys::test
