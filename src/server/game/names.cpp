#include "server/game/names.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>
#include <unicode/utf8.h>

#include <memory>
#include <utility>

namespace kinfolds::server::names {
namespace {

// Line and paragraph separators are not format characters, but break a line all the same.
bool IsInappropriate(UChar32 c) {
    const int8_t category = u_charType(c);
    return category == U_CONTROL_CHAR || category == U_FORMAT_CHAR || category == U_LINE_SEPARATOR ||
           category == U_PARAGRAPH_SEPARATOR || category == U_SURROGATE || category == U_UNASSIGNED;
}

// Spaces of every width and characters that are drawn as nothing, such as variation selectors and fillers.
bool IsInvisible(UChar32 c) {
    return u_isUWhiteSpace(c) || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

// Invisible characters go; runs of space become one, and the ends are trimmed.
icu::UnicodeString Visible(const icu::UnicodeString& text) {
    icu::UnicodeString visible;
    bool pendingSpace = false;
    for (int32_t at = 0; at < text.length(); at = text.moveIndex32(at, 1)) {
        const UChar32 c = text.char32At(at);
        if (u_isUWhiteSpace(c)) {
            pendingSpace = !visible.isEmpty();
        } else if (!IsInvisible(c)) {
            if (std::exchange(pendingSpace, false)) visible.append(static_cast<UChar>(' '));
            visible.append(c);
        }
    }
    return visible;
}

bool IsUtf8(std::string_view text) {
    for (int32_t at = 0; at < static_cast<int32_t>(text.size());) {
        UChar32 c = 0;
        U8_NEXT(text.data(), at, static_cast<int32_t>(text.size()), c);
        if (c < 0) return false;
    }
    return true;
}

struct SpoofCheckerDeleter {
    void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};

// The checker is safe to share once made; only its skeletons are asked for.
const USpoofChecker& Checker() {
    static const auto checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<USpoofChecker, SpoofCheckerDeleter> made(uspoof_open(&status));
        if (U_FAILURE(status)) throw std::runtime_error("The look-alike table cannot be opened.");
        return made;
    }();
    return *checker;
}

}  // namespace

Verdict Judge(std::string_view name, int shortest, int longest) {
    if (!IsUtf8(name)) return Verdict::Inappropriate;
    // A name is kept and sent to others as typed, so what cannot be seen is bounded too: without that, a short name
    // could carry a megabyte of variation selectors or spaces into every list of kinfolds and players.
    const std::size_t mostCharacters = static_cast<std::size_t>(longest) * 2;
    if (name.size() > mostCharacters * U8_MAX_LENGTH) return Verdict::WrongLength;
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), name.size()));
    if (std::cmp_greater(text.countChar32(), mostCharacters)) return Verdict::WrongLength;
    for (int32_t at = 0; at < text.length(); at = text.moveIndex32(at, 1)) {
        if (IsInappropriate(text.char32At(at))) return Verdict::Inappropriate;
    }
    const int32_t length = Visible(text).countChar32();
    return length >= shortest && length <= longest ? Verdict::Usable : Verdict::WrongLength;
}

std::string Skeleton(std::string_view name) {
    if (!IsUtf8(name)) return {};
    icu::UnicodeString text = Visible(icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), name.size())));
    // Case is folded on both sides, as some look-alikes stand for a capital and others for a small letter.
    text.foldCase();
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString skeleton;
    uspoof_getSkeletonUnicodeString(&Checker(), 0, text, skeleton, &status);
    if (U_FAILURE(status)) return {};
    std::string bytes;
    return skeleton.foldCase().toUTF8String(bytes);
}

}  // namespace kinfolds::server::names
