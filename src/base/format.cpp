/*
 * Fills numbered placeholders in a text and writes numbers by short codes such as N2 or by
 * pictures such as "#,##0.0#". FormatList cuts out each placeholder, FillPlaceholder picks its
 * argument, and WriteNumber chooses the form. The fixed and picture forms share one route:
 * PlainDigits gives decimal text, and Lay rounds, groups and trims it as text, so rounding follows
 * the digits a reader sees rather than the binary value.
 */
#include "base/format.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "base/exceptions.h"
#include "base/numbers.h"

namespace kinfolds {
namespace {

struct NumberLayout {
    int minWhole = 1;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouped = false;
};

// About as many decimal digits as the type holds reliably; digits beyond them would show binary
// noise.
template <class T>
constexpr int kSignificantDigits = std::is_same_v<T, float> ? 7 : 15;

// A 0 is a digit that must appear, a # one that may. "#,##0.0#" gives at least one whole digit,
// one to two decimals, and groups of three, wherever the comma stands in the whole part.
NumberLayout ReadPicture(std::string_view picture) {
    if (picture.find_first_not_of("0#,.") != std::string_view::npos)
        throw FormatException("Unknown number format: " + std::string(picture));
    const std::string_view whole = picture.substr(0, picture.find('.'));
    const std::string_view decimals = picture.substr(std::min(whole.size() + 1, picture.size()));
    return {static_cast<int>(std::ranges::count(whole, '0')), static_cast<int>(std::ranges::count(decimals, '0')),
            static_cast<int>(decimals.size()), whole.find(',') != std::string_view::npos};
}

// Rounds decimal digits half away from zero, as players expect of 2.5; printf would round the binary value to even.
std::string RoundDigits(std::string digits, size_t keep) {
    const bool up = keep < digits.size() && digits[keep] >= '5';
    digits.resize(keep, '0');
    if (!up) return digits;
    for (size_t i = keep; i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    // Only nines were kept, so the carry adds a digit: "995" kept to 2 becomes "100", one longer
    // than asked.
    return "1" + digits;
}

template <class T>
std::string PlainDigits(T value) {
    if constexpr (std::is_floating_point_v<T>) {
        const int wholeDigits =
            std::abs(value) < 1 ? 0 : static_cast<int>(std::log10(std::abs(static_cast<double>(value)))) + 1;
        // Whole digits use up the precision first: 1234.5 as a double has 4, which leaves 11
        // decimals.
        return fmt::format("{:.{}f}", value, std::max(kSignificantDigits<T> - wholeDigits, 0));
    } else {
        return fmt::to_string(value);
    }
}

std::string Lay(std::string plain, const NumberLayout& layout) {
    const bool negative = plain.starts_with('-');
    std::erase(plain, '-');
    const size_t point = std::min(plain.find('.'), plain.size());
    std::erase(plain, '.');
    // With two decimals, 2.675 arrives as "2.67500000000000"; three digits of "2675..." are kept
    // and the 5 after them rounds up, giving "268" and so 2.68.
    const std::string digits = RoundDigits(plain, point + layout.maxDecimals);

    // Split from the right, so that a digit carried in by rounding lands in the whole part.
    std::string whole = digits.substr(0, digits.size() - layout.maxDecimals);
    std::string decimals = digits.substr(whole.size());
    // A whole part of zeros is emptied entirely, then filled to the minimum: 0.5 gives ".5" with
    // "#.##" and "0.5" with "0.##".
    whole.erase(0, whole.find_first_not_of('0'));
    if (std::ssize(whole) < layout.minWhole) whole.insert(0, layout.minWhole - whole.size(), '0');
    // Works from the right so that earlier commas do not shift later places: 1234567, 1234,567,
    // 1,234,567.
    for (auto at = std::ssize(whole) - 3; layout.grouped && at > 0; at -= 3) {
        whole.insert(at, ",");
    }
    while (std::ssize(decimals) > layout.minDecimals && decimals.back() == '0') {
        decimals.pop_back();
    }
    // Judged after rounding, so -0.004 with two decimals is "0.00" without a minus.
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    return (negative && !zero ? "-" : "") + whole + (decimals.empty() ? "" : "." + decimals);
}

template <class T>
std::string WriteNumber(T value, std::string_view pattern) {
    const char kind = pattern.empty() ? 'G' : pattern[0];
    const std::optional<int> stated = pattern.empty() ? std::nullopt : TryParse<int>(pattern.substr(1));
    // A missing or unreadable count takes the fallback, and a stated one is held to 0 to 99.
    const auto count = [&](int fallback) { return std::clamp(stated.value_or(fallback), 0, 99); };
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(value)) return "NaN";
        if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
        if (kind == 'G') return value == 0 ? "0" : fmt::format("{:.{}G}", value, count(kSignificantDigits<T>));
        if (kind == 'R') return fmt::to_string(value);
    } else {
        if (kind == 'G') return fmt::to_string(value);
        if (kind == 'X') return fmt::format("{:0{}X}", value, count(1));
        if (kind == 'x') return fmt::format("{:0{}x}", value, count(1));
    }
    switch (kind) {
        case 'N':
        case 'n': return Lay(PlainDigits(value), {1, count(2), count(2), true});
        case 'F':
        case 'f': return Lay(PlainDigits(value), {1, count(2), count(2), false});
        case 'D':
        case 'd': return Lay(PlainDigits(value), {count(1), 0, 0, false});
        // Codes that do not fit the type, such as X for a float or R for an integer, also end
        // here, and ReadPicture throws on their letter.
        default: return Lay(PlainDigits(value), ReadPicture(pattern));
    }
}

std::string FillPlaceholder(std::string_view placeholder, std::span<const FormatArg> args) {
    const size_t colon = std::min(placeholder.find(':'), placeholder.size());
    const auto index = TryParse<unsigned>(placeholder.substr(0, colon));
    if (!index || *index >= args.size()) throw FormatException("No argument for {" + std::string(placeholder) + "}");
    // "0:N2" passes "N2" on; without a colon the pattern is empty, which WriteNumber takes as G.
    return args[*index].ToString(placeholder.substr(std::min(colon + 1, placeholder.size())));
}

}  // namespace

std::string FormatArg::ToString(std::string_view pattern) const {
    return std::visit(
        [&]<class T>(const T& value) {
            if constexpr (std::is_same_v<T, std::string>) {
                // Text ignores its pattern.
                return value;
            } else {
                return WriteNumber(value, pattern);
            }
        },
        m_value);
}

std::string FormatList(std::string_view text, std::span<const FormatArg> args) {
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '{' && c != '}') {
            result += c;
        } else if (i + 1 < text.size() && text[i + 1] == c) {
            // A doubled brace gives one, and the extra step skips its twin.
            result += text[i++];
        } else {
            const size_t close = text.find('}', i);
            if (c == '}' || close == std::string_view::npos)
                throw FormatException("Unmatched brace in \"" + std::string(text) + "\"");
            result += FillPlaceholder(text.substr(i + 1, close - i - 1), args);
            // Continues after the closing brace. The first one ends the placeholder, so a pattern
            // cannot contain any.
            i = close;
        }
    }
    return result;
}

}  // namespace kinfolds
