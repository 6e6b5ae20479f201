#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/math.h"

namespace kinfolds::presentation {

// Sets apart, in the picture only, the figures of heroes who stand on one spot of it, so that the one further back is
// not wholly hidden behind the one in front, whichever side either is on: two on one tile, or one flying over
// another's. Each figure is drawn a little to one side of where it stands, across the picture; where its hero stands,
// and so everything that the battle reads, is untouched.
class FigureSpacing {
public:
    // Lengths in world units, measured across and up the picture at the nearer figure's distance.
    struct Settings {
        // Two figures whose places lie closer across the picture than this share of the width of the two are drawn
        // further apart, up to it.
        float across = 0.9f;
        // And only while they stand closer than this up the picture: the one behind a figure and higher shows over
        // it. The setting apart fades out towards it.
        float upright = 0.55f;
        // How far a figure is drawn from its place at most, and how fast it moves there, a second.
        float most = 0.6f;
        float speed = 1.5f;
    };

    // Where the camera stands and how it looks.
    struct Sight {
        engine::Vector3 eye{0};
        engine::Vector3 forward{0, 0, 1};
        engine::Vector3 right{1, 0, 0};
        engine::Vector3 up{0, 1, 0};
    };

    struct Figure {
        std::int64_t id = 0;
        // Where the hero stands, or flies, and how wide its figure is across.
        engine::Vector3 place{0};
        float width = 1;
        // Whether it takes part: a hero out of sight or fallen is neither set apart nor sets others apart.
        bool shown = true;
    };

    FigureSpacing() = default;
    explicit FigureSpacing(Settings settings) : m_settings(settings) {}

    // Moves each figure's shift towards the one that sets it apart from the others. Figures not given lose theirs.
    void Update(const std::vector<Figure>& figures, const Sight& sight, float deltaTime);
    // Where the figure is drawn from its place: level, across the picture.
    engine::Vector3 ShiftOf(std::int64_t id) const;

private:
    struct Shift {
        std::int64_t id;
        float now;
    };
    float NowOf(std::int64_t id) const;

    Settings m_settings;
    // Along the way across, for each figure that has one.
    std::vector<Shift> m_shifts;
    engine::Vector3 m_across{1, 0, 0};
    // Each figure's place as the camera sees it: across and up, and how far ahead.
    struct Seen {
        float across;
        float up;
        float ahead;
    };
    std::vector<float> m_wanted;
    std::vector<Seen> m_seen;
};

}  // namespace kinfolds::presentation
