/*
 * Writes a quality report as JSON and reads it back leniently, so a damaged record still yields a
 * usable report.
 */
#include "model/quality_report.hpp"

namespace tkv {

std::string_view to_text(QualityStatus status) {
    switch (status) {
        case QualityStatus::Ok:
            return "ok";
        case QualityStatus::Warning:
            return "warning";
        // Leaves the switch for the shared return, which also serves a value outside the enum.
        case QualityStatus::Unknown:
            break;
    }
    return "unknown";
}

Json to_json(const QualityReport& report) {
    Json out = Json::object();
    out["status"] = to_text(report.status);
    out["warnings"] = report.warnings;
    // Readers of the file can rely on an object here, whatever the field held.
    out["checks"] = report.checks.is_object() ? report.checks : Json::object();
    return out;
}

QualityReport quality_report_from_json(const Json& value) {
    QualityReport report;
    if (!value.is_object()) return report;
    const std::string status = json_string(value, "status");
    report.status = status == "ok"        ? QualityStatus::Ok
                    : status == "warning" ? QualityStatus::Warning
                                          : QualityStatus::Unknown;
    // Entries that are not strings are dropped one by one: ["a", 3, "b"] gives two warnings in
    // their order.
    if (const auto it = value.find("warnings"); it != value.end() && it->is_array())
        for (const Json& w : *it)
            if (w.is_string()) report.warnings.push_back(w.get<std::string>());
    if (const auto it = value.find("checks"); it != value.end() && it->is_object()) report.checks = *it;
    return report;
}

}  // namespace tkv
