// Figures of a program timed beside its reference in rounds: each round runs both, one after the
// other, so that a change in the machine's load falls on both alike. Printed: the medians, the
// ratio of the medians, the range of the rounds' ratios and the load average while they ran.
#pragma once

#include <QFile>
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// The system's load average over the last minute, as /proc/loadavg gives it; -1 when unknown.
inline double loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readLine().split(' ').value(0).toDouble() : -1;
}

class SideBySide {
public:
    SideBySide(std::string subject, std::string reference)
        : m_subject(std::move(subject)), m_reference(std::move(reference)) {}

    void add(double subjectSeconds, double referenceSeconds) {
        m_subjectSeconds.push_back(subjectSeconds);
        m_referenceSeconds.push_back(referenceSeconds);
        m_ratios.push_back(subjectSeconds / referenceSeconds);
        m_loads.push_back(loadAverage());
    }

    double ratio() const { return median(m_subjectSeconds) / median(m_referenceSeconds); }
    double subjectMedian() const { return median(m_subjectSeconds); }

    void print(const char* goal) const {
        if (m_ratios.empty()) {
            return;
        }
        const auto [lowest, highest] = std::minmax_element(m_ratios.begin(), m_ratios.end());
        const auto [calmest, busiest] = std::minmax_element(m_loads.begin(), m_loads.end());
        std::printf("%s beside %s, %zu rounds: medians %.3f s / %.3f s, ratio %.2f (rounds %.2f to %.2f), "
                    "load average %.1f to %.1f%s%s\n",
                    m_subject.c_str(), m_reference.c_str(), m_ratios.size(), median(m_subjectSeconds),
                    median(m_referenceSeconds), ratio(), *lowest, *highest, *calmest, *busiest,
                    goal[0] != '\0' ? ", goal " : "", goal);
    }

    static double median(std::vector<double> values) {
        if (values.empty()) {
            return 0;
        }
        std::sort(values.begin(), values.end());
        return values.at(values.size() / 2);
    }

private:
    std::string m_subject;
    std::string m_reference;
    std::vector<double> m_subjectSeconds;
    std::vector<double> m_referenceSeconds;
    std::vector<double> m_ratios;
    std::vector<double> m_loads;
};

} // namespace bench
