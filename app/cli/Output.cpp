#include "Output.h"

#include "Terminal.h"

#include <QJsonDocument>
#include <cstdio>

namespace qensys::cli {

void Output::line(const QString& text) const {
    if (!m_json) {
        // A program reading the output gets the text as it is.
        const QString shown = Terminal::outputIsTerminal() ? Terminal::visible(text) : text;
        std::fprintf(stdout, "%s\n", shown.toUtf8().constData());
    }
}

void Output::finish() const {
    if (m_json) {
        std::fprintf(stdout, "%s", QJsonDocument(m_data).toJson(QJsonDocument::Indented).constData());
    }
    std::fflush(stdout);
}

} // namespace qensys::cli
