#include "support/base/numbers.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "support/base/text.hpp"

namespace tkv::numbers {

std::string fixed(double value, int digits) {
    // fmt formats the exact binary value and rounds a true tie to even.
    return fmt::format("{:.{}f}", value, digits);
}

double round_half_even(double value, int digits) {
    if (!std::isfinite(value)) return value;
    const std::string s = fixed(value, digits);
    double out = 0;
    std::from_chars(s.data(), s.data() + s.size(), out);
    if (out == 0) out = std::copysign(0.0, value);
    return out;
}

std::string float_text(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
    // Shortest round-trip digits, then laid out with exponent rules of reports:
    // scientific when the decimal exponent is below -4 or at least 16.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    const auto epos = sci.find('e');
    std::string mant = sci.substr(0, epos);
    const int exp = std::atoi(sci.c_str() + epos + 1);
    const bool negative = mant[0] == '-';
    if (negative) mant.erase(0, 1);
    std::string digits;
    for (char c : mant)
        if (c != '.') digits.push_back(c);
    std::string out;
    if (exp < -4 || exp >= 16) {
        out = digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += fmt::format("e{}{:02d}", exp < 0 ? '-' : '+', std::abs(exp));
    } else if (exp < 0) {
        out = "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + digits;
    } else {
        const auto int_len = static_cast<std::size_t>(exp + 1);
        if (digits.size() <= int_len) {
            out = digits + std::string(int_len - digits.size(), '0') + ".0";
        } else {
            out = digits.substr(0, int_len) + "." + digits.substr(int_len);
        }
    }
    return negative ? "-" + out : out;
}

std::string bool_text(bool value) {
    return value ? "True" : "False";
}

std::optional<long long> parse_int(std::string_view input) {
    const std::string t = text::trim(input);
    if (t.empty()) return std::nullopt;
    std::size_t start = (t[0] == '+') ? 1 : 0;
    long long v = 0;
    const auto res = std::from_chars(t.data() + start, t.data() + t.size(), v);
    if (res.ec != std::errc() || res.ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

std::optional<double> parse_double(std::string_view input) {
    const std::string t = text::trim(input);
    if (t.empty()) return std::nullopt;
    std::size_t start = (t[0] == '+') ? 1 : 0;
    double v = 0;
    const auto res = std::from_chars(t.data() + start, t.data() + t.size(), v);
    if (res.ec != std::errc() || res.ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

int round_to_int(double value) {
    return static_cast<int>(round_half_even(value, 0));
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace tkv::numbers
