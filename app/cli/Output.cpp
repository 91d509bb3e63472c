#include "Output.h"

#include <QJsonDocument>
#include <cstdio>

namespace qensys::cli {

void Output::line(const QString& text) const {
    if (!m_json) {
        std::fprintf(stdout, "%s\n", text.toUtf8().constData());
    }
}

void Output::finish() const {
    if (m_json) {
        std::fprintf(stdout, "%s", QJsonDocument(m_data).toJson(QJsonDocument::Indented).constData());
    }
    std::fflush(stdout);
}

} // namespace qensys::cli
