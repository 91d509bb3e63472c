#pragma once

#include <QJsonObject>
#include <QString>

namespace qensys::cli {

// What a command prints: lines for a person, or with --json one JSON object at the end.
class Output {
public:
    explicit Output(bool json) : m_json(json) {}

    bool json() const { return m_json; }
    // A line on standard output; left out with --json.
    void line(const QString& text) const;
    // A member of the JSON object.
    void set(const QString& key, const QJsonValue& value) { m_data.insert(key, value); }
    // Prints the JSON object (with --json).
    void finish() const;

private:
    bool m_json;
    QJsonObject m_data;
};

} // namespace qensys::cli
