#pragma once
// The judgement of a finished capture: a status, the warnings as sentences and
// the measured values behind them.
#include <string>
#include <string_view>
#include <vector>

#include "support/base/json.hpp"

namespace tkv {

/// "ok" when every check passed, "warning" when at least one warning was raised;
/// "unknown" only for a stored record that lacks its status.
enum class QualityStatus { Unknown, Ok, Warning };
std::string_view to_text(QualityStatus status);

struct QualityReport {
    QualityStatus status = QualityStatus::Unknown;
    std::vector<std::string> warnings;  // English sentences, empty when all passed
    Json checks = Json::object();       // measured values by name, in check order

    bool operator==(const QualityReport&) const = default;
};

/// {"status", "warnings", "checks"}.
Json to_json(const QualityReport& report);
/// Lenient: a missing or unknown status reads as Unknown, a non-list as no warnings.
QualityReport quality_report_from_json(const Json& value);

}  // namespace tkv
