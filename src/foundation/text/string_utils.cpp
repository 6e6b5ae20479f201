/*
 * Number text takes one route: GenerateFormattingString builds a picture, the FormatNumber
 * templates hand it to InCulture, and InCulture writes the number neutrally before swapping in the
 * separators of the current culture. The percentage, file size and big number helpers scale their
 * value first and then join that route. Case changes go through ICU's UTF-16 strings under the
 * root locale, so neither the device nor the game's language alters them. What outlives a call is
 * the collator that CompareInCulture keeps per thread.
 */
#include "foundation/text/string_utils.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>

#include "base/files.h"
#include "base/text.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "foundation/localization/localization_service.h"

namespace kinfolds::foundation {
namespace {

// FormatBigNumber takes the first entry that fits, so the table below has to run from the largest
// threshold to the smallest.
struct Suffix {
    double threshold;
    const char* suffix;
};

// The three largest thresholds are not powers of a thousand, on purpose.
constexpr Suffix Suffixes[] = {{1e32, "N"}, {1e25, "S"}, {1e22, "s"}, {1e18, "Q"}, {1e15, "q"},
                               {1e12, "T"}, {1e9, "B"},  {1e6, "M"},  {1e3, "K"}};

// Indexed by the value of FileSizePrecision, so both must keep the same order and length.
constexpr const char* FileSizePrecisionTIDs[] = {"TID_GEN_FILESIZE_B",  "TID_GEN_FILESIZE_KB", "TID_GEN_FILESIZE_MB",
                                                 "TID_GEN_FILESIZE_GB", "TID_GEN_FILESIZE_TB", "TID_GEN_FILESIZE_PB"};

// The length is passed along, so the view needs no terminating null. ICU puts U+FFFD in place of
// malformed UTF-8.
icu::UnicodeString ToUtf16(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string ToUtf8(const icu::UnicodeString& text) {
    std::string result;
    return text.toUTF8String(result);
}

// A byte of a multi-byte UTF-8 character turns into a value above 127 when widened to char32_t,
// even where char is signed, so it fails these three tests.
bool IsAsciiLower(char32_t c) {
    return c >= 'a' && c <= 'z';
}
bool IsAsciiUpper(char32_t c) {
    return c >= 'A' && c <= 'Z';
}
bool IsAsciiLetterOrDigit(char32_t c) {
    return IsAsciiLower(c) || IsAsciiUpper(c) || (c >= '0' && c <= '9');
}

// Works on the first code point and leaves the rest alone. A character outside the basic plane
// fills two UTF-16 units, and U16_LENGTH makes the replacement cover both.
std::string ChangeFirstLetter(std::string_view text, UChar32 (*change)(UChar32)) {
    if (text.empty()) return {};
    icu::UnicodeString result = ToUtf16(text);
    const UChar32 first = result.char32At(0);
    return ToUtf8(result.replace(0, U16_LENGTH(first), change(first)));
}

// Words in capitals are taken to be acronyms and stay as they are.
icu::UnicodeString ToTitleCase(const icu::UnicodeString& text) {
    const icu::Locale& locale = icu::Locale::getRoot();
    // The apostrophe counts as part of a word; otherwise "don't" would be cut in two and come out
    // as "Don'T".
    const auto isInWord = [&](int32_t at) { return u_isalnum(text.char32At(at)) || text[at] == u'\''; };
    icu::UnicodeString result;
    for (int32_t start = 0, end = 0; start < text.length(); start = end) {
        // Each round takes the longest run that is all word or all gap, so "max HP" is cut into
        // "max", " " and "HP". Stepping by code point keeps surrogate pairs whole.
        do {
            end = text.moveIndex32(end, 1);
        } while (end < text.length() && isInWord(end) == isInWord(start));
        icu::UnicodeString word(text, start, end - start);
        // toUpper changes its object, hence the copy to compare with. Gaps and digits equal their
        // own upper case and are copied as they are, while "hELLO" becomes "Hello".
        result += icu::UnicodeString(word).toUpper(locale) == word ? word : word.toTitle(nullptr, locale);
    }
    return result;
}

icu::UnicodeString ToSentenceCase(icu::UnicodeString text) {
    text.toLower(icu::Locale::getRoot());
    // ICU answers U+FFFF for an index outside the string, so empty text fails the test and is not
    // written to.
    if (IsAsciiLower(text[0])) text.setCharAt(0, static_cast<char16_t>(u_toupper(text[0])));
    for (int32_t i = 0; i < text.length(); ++i) {
        if (text[i] != u'.' && text[i] != u'!' && text[i] != u'?') continue;
        int32_t next = i + 1;
        while (next < text.length() && u_isUWhiteSpace(text[next])) {
            ++next;
        }
        // At least one space must follow the mark: "hi. you" becomes "Hi. You", but the letter in
        // "v1.a" stays small. The second test covers text that ends in spaces.
        if (next > i + 1 && next < text.length()) text.setCharAt(next, static_cast<char16_t>(u_toupper(text[next])));
    }
    return text;
}

// Small percentages keep two decimals so that they don't collapse to 0: 0.25 stays "0.25", while
// 12.4 becomes "12".
std::string FormatPercent(double percent) {
    return StringUtils::FormatNumber(percent, std::abs(percent) < 1 ? 2 : 0);
}

}  // namespace

// Both counts are clamped, because append would take a negative one for a huge length. With 2
// decimals, no padding and thousand separators this gives "#,0.##", or "#,0.00" when decimals are
// forced.
std::string StringUtils::GenerateFormattingString(int decimalPlaces, int zeroPadding, bool useThousandSeparators,
                                                  bool forceDecimals) {
    std::string picture = useThousandSeparators ? "#," : "#";
    picture.append(std::max(1, zeroPadding), '0');
    picture += '.';
    picture.append(std::max(0, decimalPlaces), forceDecimals ? '0' : '#');
    return picture;
}

// The picture is applied without any culture first, and that text is returned unchanged while
// there is no localiser.
std::string StringUtils::InCulture(const FormatArg& number, const std::string& picture) {
    const std::string invariant = number.ToString(picture);
    const auto localiser = CurrentLocaliser();
    if (!localiser) return invariant;

    const Culture& culture = localiser->CurrentCulture();
    std::string result;
    // Each character is replaced once, in a single pass. Two successive replacements would fail
    // for a culture that swaps the marks: "1,234.5" has to become "1.234,5", and the second would
    // also hit the output of the first.
    for (const char c : invariant) {
        switch (c) {
            case ',': result += culture.groupSeparator; break;
            case '.': result += culture.decimalSeparator; break;
            case '-': result += culture.negativeSign; break;
            default: result += c;
        }
    }
    return result;
}

int StringUtils::CompareInCulture(std::string_view a, std::string_view b) {
    // Building a collator is costly, so the last one is kept for as long as the language stays.
    struct Cached {
        std::string culture;
        std::unique_ptr<icu::Collator> collator;
    };
    // One per thread, so no lock is needed around it.
    thread_local Cached cached;
    const auto localiser = CurrentLocaliser();
    const std::string culture = localiser ? localiser->CurrentCulture().name : std::string();
    // A failed creation leaves the collator null, so the next call tries again even if the culture
    // is the same.
    if (!cached.collator || cached.culture != culture) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale locale =
            culture.empty() ? icu::Locale::getRoot() : icu::Locale::forLanguageTag(culture, status);
        std::unique_ptr<icu::Collator> collator;
        if (U_SUCCESS(status)) collator.reset(icu::Collator::createInstance(locale, status));
        // Name and collator are replaced together; a name left from another language would make
        // the test above accept the wrong collator.
        cached = {culture, U_SUCCESS(status) ? std::move(collator) : nullptr};
    }
    const auto piece = [](std::string_view text) {
        return icu::StringPiece(text.data(), static_cast<int32_t>(text.size()));
    };
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult order =
        cached.collator ? cached.collator->compareUTF8(piece(a), piece(b), status) : UCOL_EQUAL;
    // Without a collator, the order of the bytes.
    return cached.collator && U_SUCCESS(status) ? static_cast<int>(order) : a.compare(b);
}

std::string StringUtils::FormatBigNumber(double num, int decimalPlaces, double minValue, double maxSuffix) {
    // The sign is taken off first, so minValue and maxSuffix are compared with the magnitude.
    if (num < 0) return "-" + FormatBigNumber(-num, decimalPlaces, minValue, maxSuffix);
    for (const Suffix& entry : Suffixes) {
        // For 1234567 the first threshold that fits is 1e6, leaving 1.234567 to format. With
        // maxSuffix at 1e3 the larger entries are passed over and the result counts thousands:
        // "1,234.57K" in neutral notation.
        if (num >= minValue && entry.threshold <= maxSuffix && entry.threshold <= num) {
            return FormatNumber(num / entry.threshold, decimalPlaces) + entry.suffix;
        }
    }
    return FormatNumber(num, decimalPlaces);
}

// The sign is split off and written only on request, so without it 0.75 and 1.25 both give "25%"
// and the surrounding text must tell a loss from a gain. A multiplier of 1 counts as a gain,
// "+0%".
std::string StringUtils::MultiplierToPercentageIncrease(double multiplier, bool includeSign) {
    const double percent = multiplier * 100 - 100;
    const char* sign = percent < 0 ? "-" : "+";
    return (includeSign ? sign : "") + FormatPercent(std::abs(percent)) + "%";
}

std::string StringUtils::MultiplierToPercentage(double multiplier, bool addPercentSymbol) {
    return FormatPercent(multiplier * 100) + (addPercentSymbol ? "%" : "");
}

std::string StringUtils::FormatFileSize(double bytes, int decimalPlaces, int zeroPadding, bool useThousandSeparators,
                                        bool forceDecimals, FileSizePrecision minPrecision,
                                        FileSizePrecision maxPrecision) {
    const int smallest = static_cast<int>(minPrecision);
    const int largest = static_cast<int>(maxPrecision);
    double amount = std::abs(bytes);
    int unit = 0;
    // Units below the minimum are passed whatever the amount; after that, division goes on while
    // 1024 or more is left and the maximum isn't reached. 1536 bytes thus stop at 1.5 in unit 1,
    // and an amount too big for the maximum simply stays large.
    for (; unit < smallest || (unit < largest && amount >= 1024); ++unit) {
        amount /= 1024;
    }
    return (bytes < 0 ? "-" : "") +
           FormatNumber(amount, decimalPlaces, zeroPadding, useThousandSeparators, forceDecimals) + " " +
           Localise(FileSizePrecisionTIDs[unit]);
}

// Returns an id, which the caller still has to localise. The sign is ignored, so -3 is plural,
// while 0 and fractions up to 1 keep the base id.
std::string StringUtils::PluralizeTid(const std::string& baseTid, double amount) {
    if (std::abs(amount) <= 1) return baseTid;
    const auto localiser = CurrentLocaliser();
    return localiser && localiser->ContainsTid(baseTid + "_PL") ? baseTid + "_PL" : baseTid;
}

std::string StringUtils::SplitWords(std::string_view text, CapitalStyle style) {
    std::string spaced;
    for (const char c : text) {
        // Only a small letter directly before a capital makes a break, so "heroHP" becomes "hero
        // HP" and the run of capitals stays together. A digit before a capital makes none.
        if (IsAsciiUpper(c) && !spaced.empty() && IsAsciiLower(spaced.back())) spaced += ' ';
        spaced += c;
    }
    return Capitalize(spaced, style);
}

std::string StringUtils::Capitalize(std::string_view text, CapitalStyle style) {
    switch (style) {
        case CapitalStyle::LowerCase: return ToUtf8(ToUtf16(text).toLower(icu::Locale::getRoot()));
        case CapitalStyle::UpperCase: return ToUtf8(ToUtf16(text).toUpper(icu::Locale::getRoot()));
        case CapitalStyle::TitleCase: return ToUtf8(ToTitleCase(ToUtf16(text)));
        case CapitalStyle::SentenceCase: return ToUtf8(ToSentenceCase(ToUtf16(text)));
        // The default style returns the bytes untouched, without the trip through UTF-16.
        case CapitalStyle::Default: break;
    }
    return std::string(text);
}

std::string StringUtils::FirstLetterToUpper(std::string_view text) {
    return ChangeFirstLetter(text, u_toupper);
}

std::string StringUtils::FirstLetterToLower(std::string_view text) {
    return ChangeFirstLetter(text, u_tolower);
}

std::string StringUtils::EncodeNonAsciiCharacters(std::string_view text) {
    const icu::UnicodeString units = ToUtf16(text);
    std::string result;
    for (int32_t i = 0; i < units.length(); ++i) {
        const int unit = units[i];
        result += unit > 127 ? "\\u" + ToText(unit, "x4") : std::string(1, static_cast<char>(unit));
    }
    return result;
}

std::string StringUtils::DecodeEncodedNonAsciiCharacters(std::string_view text) {
    constexpr size_t kDigitCount = 4;
    icu::UnicodeString result;
    for (size_t at = text.find("\\u"); at != std::string_view::npos; at = text.find("\\u", at)) {
        const std::string_view digits = text.substr(at + 2, kDigitCount);
        if (digits.size() < kDigitCount || !std::ranges::all_of(digits, IsAsciiLetterOrDigit)) {
            at += 2;
            continue;
        }
        uint16_t unit = 0;
        // Comparing the end pointer is enough, since four hexadecimal digits can't overflow 16
        // bits.
        if (std::from_chars(digits.begin(), digits.end(), unit, 16).ptr != digits.end()) {
            throw FormatException(Format("\"{0}\" is not a hexadecimal character code.", digits));
        }
        // Units are collected as UTF-16, so the two halves of an escaped pair join up before the
        // conversion to UTF-8.
        result.append(ToUtf16(text.substr(0, at))).append(static_cast<char16_t>(unit));
        text.remove_prefix(at + 2 + kDigitCount);
        at = 0;
    }
    return ToUtf8(result.append(ToUtf16(text)));
}

std::map<std::string, std::string> StringUtils::GetURLParams(std::string_view url) {
    const std::vector<std::string> sections = Split(url, '?');
    if (sections.size() < 2)
        QsLogger::Instance().LogWarning("GetURLParams got a url with no parameters separator '?': " + std::string(url));

    std::map<std::string, std::string> parameters;
    // Text without '?' is read as a bare parameter list after the warning, so "a=1&b=2" still
    // gives two entries. Pieces without '=' are dropped, and the last of several equal names wins.
    for (const std::string& piece : Split(sections.size() < 2 ? url : sections[1], '&')) {
        const std::vector<std::string> pair = Split(piece, '=');
        if (pair.size() >= 2) parameters[pair[0]] = pair[1];
    }
    return parameters;
}

std::string StringUtils::SafePath(std::string_view path) {
    return ReplaceAll(path, "\\", "/");
}

std::string StringUtils::FormatPath(std::string_view path, PathFormat format) {
    // Slashes are unified first, because the prefixes below are joined with "/" and would not
    // match otherwise.
    const std::string full = SafePath(path);
    const std::string assets = (ShareFolder() / "assets").string();
    // Recurses with the matching format that keeps the extension, so it goes one level deep. Only
    // the last extension is removed.
    const auto withoutExtension = [&](PathFormat base) {
        return Path(FormatPath(full, base)).replace_extension().string();
    };
    // For "Resources/ui/icon.png" under the assets folder, ProjectRoot gives
    // "Assets/Resources/ui/icon.png", AssetsRoot "Resources/ui/icon.png" and ResourcesRoot
    // "ui/icon.png". A path that doesn't contain the prefix comes back whole.
    switch (format) {
        case PathFormat::FullPath: break;
        case PathFormat::FullPathWithoutExtension: return withoutExtension(PathFormat::FullPath);
        case PathFormat::ProjectRoot: return ReplaceAll(full, assets, "Assets");
        case PathFormat::ProjectRootWithoutExtension: return withoutExtension(PathFormat::ProjectRoot);
        case PathFormat::AssetsRoot: return ReplaceAll(full, assets + "/", "");
        case PathFormat::AssetsRootWithoutExtension: return withoutExtension(PathFormat::AssetsRoot);
        case PathFormat::ResourcesRoot: return ReplaceAll(full, assets + "/Resources/", "");
        case PathFormat::ResourcesRootWihtoutExtension: return withoutExtension(PathFormat::ResourcesRoot);
        case PathFormat::FilenameWithExtension: return Path(full).filename().string();
        case PathFormat::FilenameWithoutExtension: return Path(full).stem().string();
    }
    return full;
}

}  // namespace kinfolds::foundation
