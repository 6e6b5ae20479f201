# The game's four fonts, where their packages install them: the display face and its bold, then the body face and its
# bold. The game opens them by this list, and the build makes their common glyph fields again whenever one changes.
set(KINFOLDS_GAME_FONTS
    /usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf
    /usr/share/fonts/opentype/league-spartan/LeagueSpartan-ExtraBold.otf
    /usr/share/fonts/opentype/inter/Inter-Medium.otf
    /usr/share/fonts/opentype/inter/Inter-Bold.otf
    CACHE INTERNAL "The game's fonts")
list(TRANSFORM KINFOLDS_GAME_FONTS PREPEND "\"" OUTPUT_VARIABLE quoted)
list(TRANSFORM quoted APPEND "\"")
list(JOIN quoted ", " quoted)
file(CONFIGURE OUTPUT ${KINFOLDS_GENERATED_DIR}/engine/game_fonts.h CONTENT "#pragma once

namespace kinfolds::engine {

// The display face and its bold, then the body face and its bold.
inline constexpr const char* kGameFontFiles[] = {${quoted}};

}  // namespace kinfolds::engine
")
