/*
 * Numbers the dialogs System::ShowSystem can open; DialogRegistry looks up each code's registered
 * factory.
 */
#pragma once

#include <QtGlobal>

namespace qensys {

// Dialog codes of System::ShowSystem.
enum trelSystemType : qint32 {
    trelSysOptions = 10,
    trelSysConstructSize = 20,
    trelSysPrintSetting = 30,
    trelSysDataInit = 40,
    trelSysDataBackup = 50,
    trelSysUpdate = 60,
    trelSysChangePwd = 70,
    trelSysRestore = 80,
    trelSysMOptions = 1000,
};

} // namespace qensys
