// Stand-in for the report program: shows the arguments it was started with. With
// QENSYS_PRINTSTUB_RECORD set to a file path it writes them there instead, one per line, and
// exits without a window.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QVBoxLayout>

int main(int argc, char** argv) {
    const QByteArray recordPath = qgetenv("QENSYS_PRINTSTUB_RECORD");
    if (!recordPath.isEmpty()) {
        QSaveFile record(QString::fromLocal8Bit(recordPath));
        if (!record.open(QIODevice::WriteOnly)) {
            return 1;
        }
        for (int i = 1; i < argc; ++i) {
            record.write(argv[i]);
            record.write("\n");
        }
        return record.commit() ? 0 : 1;
    }

    QApplication app(argc, argv);
    QDialog window;
    window.setWindowTitle(QStringLiteral("报表程序 (演示)"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("报表程序已启动, 收到的参数:"), &window));
    auto* list = new QPlainTextEdit(&window);
    list->setReadOnly(true);
    const QStringList arguments = QApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        list->appendPlainText(QStringLiteral("%1: %2").arg(i).arg(arguments.at(i)));
    }
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &window);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
    layout->addWidget(buttons);
    window.resize(420, 240);
    window.show();
    window.raise();
    window.activateWindow();
    return QApplication::exec();
}
