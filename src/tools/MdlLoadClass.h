#pragma once

#include <QString>
#include <QStringList>

namespace qensys {

// What the report program is started with, besides the application folder.
struct PrintRequest {
    qint32 code = 0;
    QString text1;
    bool flag = false;
    QString text2;
    QString text3;
    QString text4;
};

// The report program in an application folder (which ends in a separator).
QString PrintProgramPath(const QString& appPath);

// The report program's arguments in order: the folder, the code, the first text (ten
// underscores when blank), "true" or "false", the other three texts as they are.
QStringList PrintArguments(const QString& appPath, const PrintRequest& request);

// The command line those arguments make: the program path and the arguments, each after one
// blank, nothing quoted.
QString PrintCommandLine(const QString& appPath, const PrintRequest& request);

// Starts the report program of the application folder on a template and returns at once. The
// program gets the non-blank words of the command line, each as one argument and without a
// shell, so a folder with blanks or quotes cannot change what runs. A missing program and a
// failed start are told to the user; nothing is raised.
void RunPrintProgram(qint32 code, const QString& text1, bool flag, const QString& text2, const QString& text3,
                     const QString& text4);

} // namespace qensys
