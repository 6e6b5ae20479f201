#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/math.h"

namespace kinfolds::presentation {

// Sets apart, in the picture only, the figures of heroes who stand on one spot of it, so that the one further back is
// not wholly hidden behind the one in front, whichever side either is on: two on one tile, or one flying over
// another's. Each figure is drawn a little to one side of where it stands, across the picture; where its hero stands,
// and so everything that the battle reads, is untouched. A fallen hero lies low, with no ring or bar to tell it by, so
// a standing figure hides it from its feet to its head: the fallen one alone makes way, to the place nearest it, across
// or a little nearer the camera, where no standing figure hides it, and the standing one stays where it is drawn.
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
        // A figure flying over another, nearer the camera, hides it down from the top of this share of its height.
        float flownOver = 0.9f;
        // How far a figure is drawn from its place at most, and how fast it moves there, a second.
        float most = 0.6f;
        float speed = 1.5f;
        // A fallen figure behind a standing one is hidden wholly up to this share of the standing one's height, and
        // less from there to the top of its head, and in part just before its feet, where the two lie closer across
        // than this share of their widths. It is drawn at most so far across from where it lies, and so far nearer the
        // camera.
        float fallenHidden = 0.6f;
        float fallenAcross = 1.0f;
        float fallenMost = 1.5f;
        float fallenToward = 0.6f;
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
        // Where the hero stands, or flies, or for a fallen one where its body lies, and how wide and tall its
        // figure is standing.
        engine::Vector3 place{0};
        float width = 1;
        float height = 1.5f;
        // Whether it takes part: a hero out of sight is neither set apart nor sets others apart.
        bool shown = true;
        // Fallen ones set no one apart: they only make way for the standing.
        bool fallen = false;
    };

    FigureSpacing() = default;
    explicit FigureSpacing(Settings settings) : m_settings(settings) {}

    // Moves each figure's shift towards the one that sets it apart from the others. Figures not given lose theirs.
    void Update(const std::vector<Figure>& figures, const Sight& sight, float deltaTime);
    // Where the figure is drawn from its place: level, across the picture, and for a fallen one nearer the camera too.
    engine::Vector3 ShiftOf(std::int64_t id) const;

private:
    // How far across and how far nearer the camera.
    struct Place {
        float across = 0;
        float toward = 0;
    };
    struct Shift {
        std::int64_t id;
        Place now;
    };
    Place PlaceOf(std::int64_t id) const;
    // How far each of two standing figures is to move across to be set apart, where one hides the other.
    void SetApart(std::size_t i, std::size_t j, const std::vector<Figure>& figures);
    // Where a fallen figure is best drawn to be seen past the standing ones in front of it.
    Place InSight(std::size_t i, const std::vector<Figure>& figures) const;

    Settings m_settings;
    // Along the way, for each figure that has one.
    std::vector<Shift> m_shifts;
    engine::Vector3 m_across{1, 0, 0};
    // Level towards the camera, and how much of a step that way goes down the picture and nearer.
    engine::Vector3 m_toward{0, 0, -1};
    float m_towardUp = 0;
    float m_towardAhead = -1;
    // How much of a standing figure's height shows up the picture.
    float m_upright = 1;
    // Each figure's place as the camera sees it: across and up, and how far ahead.
    struct Seen {
        float across;
        float up;
        float ahead;
    };
    std::vector<Place> m_wanted;
    std::vector<Seen> m_seen;
    // Where each figure is drawn from its place as the step begins, looked up once for all the pairs and places tried.
    std::vector<Place> m_drawn;
};

}  // namespace kinfolds::presentation
