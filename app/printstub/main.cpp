// Stand-in for the report program: shows the arguments it was started with in a window that
// keeps its controls in place when resized. With QENSYS_PRINTSTUB_RECORD set to a file path it
// writes them there instead, one per line, and exits without a window.
#include "tools/ClsResize.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>

namespace {

// The argument list stretches with the window; the close button follows its lower right corner.
class ArgumentsWindow : public QDialog {
public:
    explicit ArgumentsWindow(const QStringList& arguments) {
        setWindowTitle(QStringLiteral("报表程序 (演示)"));
        resize(420, 240);
        auto* caption = new QLabel(QStringLiteral("报表程序已启动,收到的参数:"), this);
        caption->setObjectName(QStringLiteral("LblArguments"));
        caption->setGeometry(10, 8, 400, 22);
        caption->setProperty("Tag", QStringLiteral("width"));
        auto* list = new QPlainTextEdit(this);
        list->setObjectName(QStringLiteral("TxtArguments"));
        list->setReadOnly(true);
        list->setGeometry(10, 34, 400, 160);
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            list->appendPlainText(QStringLiteral("%1: %2").arg(i + 1).arg(arguments.at(i)));
        }
        auto* close = new QPushButton(QStringLiteral("&Q.关闭"), this);
        close->setObjectName(QStringLiteral("CmdClose"));
        close->setGeometry(330, 204, 80, 28);
        close->setProperty("Tag", QStringLiteral("all"));
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        m_resize.oForm(this);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QDialog::resizeEvent(event);
        m_resize.Resize();
    }

private:
    qensys::ClsResize m_resize;
};

} // namespace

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
    ArgumentsWindow window(QApplication::arguments().mid(1));
    window.show();
    window.raise();
    window.activateWindow();
    return QApplication::exec();
}
