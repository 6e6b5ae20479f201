#pragma once

#include <concepts>
#include <limits>
#include <map>
#include <string>
#include <string_view>

#include "base/format.h"

namespace kinfolds::foundation {

enum class CapitalStyle { Default, LowerCase, UpperCase, TitleCase, SentenceCase };

enum class FileSizePrecision { B, KB, MB, GB, TB, PB };

enum class PathFormat {
    FullPath,
    FullPathWithoutExtension,
    ProjectRoot,
    ProjectRootWithoutExtension,
    AssetsRoot,
    AssetsRootWithoutExtension,
    ResourcesRoot,
    ResourcesRootWihtoutExtension,
    FilenameWithExtension,
    FilenameWithoutExtension,
};

// Text shown to the player. Numbers are written in the culture of the game's language, never the
// device's, and are rounded half away from zero. All text is UTF-8.
class StringUtils {
public:
    // A picture such as "#,0.##".
    static std::string GenerateFormattingString(int decimalPlaces, int zeroPadding, bool useThousandSeparators,
                                                bool forceDecimals);

    template <std::integral T>
    static std::string FormatNumber(T num, int zeroPadding = 0, bool useThousandSeparators = true) {
        return InCulture(num, GenerateFormattingString(0, zeroPadding, useThousandSeparators, false));
    }

    template <std::floating_point T>
    static std::string FormatNumber(T num, int decimalPlaces, int zeroPadding = 0, bool useThousandSeparators = true,
                                    bool forceDecimals = false) {
        return InCulture(num,
                         GenerateFormattingString(decimalPlaces, zeroPadding, useThousandSeparators, forceDecimals));
    }

    // 1234567 gives "1.23M". Numbers below minValue get no suffix, and none above maxSuffix is used.
    static std::string FormatBigNumber(double num, int decimalPlaces = 2, double minValue = 0,
                                       double maxSuffix = std::numeric_limits<double>::max());
    // 1.25 gives "25%", or "+25%" with the sign.
    static std::string MultiplierToPercentageIncrease(double multiplier, bool includeSign);
    // 0.25 gives "25%".
    static std::string MultiplierToPercentage(double multiplier, bool addPercentSymbol = true);
    static std::string FormatFileSize(double bytes, int decimalPlaces = 2, int zeroPadding = 0,
                                      bool useThousandSeparators = true, bool forceDecimals = false,
                                      FileSizePrecision minPrecision = FileSizePrecision::B,
                                      FileSizePrecision maxPrecision = FileSizePrecision::PB);

    // Below, at or above zero as `a` sorts before, with or after `b` in the order of the game's language.
    static int CompareInCulture(std::string_view a, std::string_view b);

    // The id with "_PL" when the amount is beyond 1 and the language has such a text.
    static std::string PluralizeTid(const std::string& baseTid, double amount);

    // "maxHeroLevel" gives "Max Hero Level".
    static std::string SplitWords(std::string_view text, CapitalStyle style = CapitalStyle::TitleCase);
    static std::string Capitalize(std::string_view text, CapitalStyle style);
    static std::string FirstLetterToUpper(std::string_view text);
    static std::string FirstLetterToLower(std::string_view text);

    // Escapes each UTF-16 unit above 127. Decoding throws FormatException for an escape that is not hexadecimal.
    static std::string EncodeNonAsciiCharacters(std::string_view text);
    static std::string DecodeEncodedNonAsciiCharacters(std::string_view text);

    // Nothing is decoded.
    static std::map<std::string, std::string> GetURLParams(std::string_view url);
    static std::string SafePath(std::string_view path);
    static std::string FormatPath(std::string_view path, PathFormat format);

private:
    static std::string InCulture(const FormatArg& number, const std::string& picture);
};

}  // namespace kinfolds::foundation
