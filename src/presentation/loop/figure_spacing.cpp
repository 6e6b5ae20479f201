#include "presentation/loop/figure_spacing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kinfolds::presentation {

using engine::Vector3;

namespace {

// Below this, in world units, two figures count as drawn on one line across the picture.
constexpr float kLevel = 1e-3f;
// The places a fallen figure is tried at: so many steps to either side, and nearer the camera.
constexpr int kAcrossSteps = 10;
constexpr int kTowardSteps = 3;
// How far before a standing figure's feet, of its height, a fallen figure is still partly behind it.
constexpr float kBefore = 0.25f;
// What a fallen figure on its way to one side gives for going over to the other.
constexpr float kCrossing = 2;
// The top share of a figure that a flying one over it must clear before the two are drawn back together.
constexpr float kHeadShare = 0.25f;

}  // namespace

FigureSpacing::Place FigureSpacing::PlaceOf(std::int64_t id) const {
    const auto found = std::ranges::find(m_shifts, id, &Shift::id);
    return found == m_shifts.end() ? Place{} : found->now;
}

void FigureSpacing::SetApart(std::size_t i, std::size_t j, const std::vector<Figure>& figures) {
    const Figure& a = figures[i];
    const Figure& b = figures[j];
    const Seen& seenA = m_seen[i];
    const Seen& seenB = m_seen[j];
    if (!a.shown || !b.shown || a.fallen || b.fallen || seenA.ahead <= 0 || seenB.ahead <= 0) return;
    const float near = std::min(seenA.ahead, seenB.ahead);
    const float side = (seenA.across / seenA.ahead - seenB.across / seenB.ahead) * near;
    // The nearer looks the wider.
    const float wide = m_settings.across * (a.width * near / seenA.ahead + b.width * near / seenB.ahead) / 2;
    if (std::abs(side) >= wide) return;
    // Each keeps the side it is drawn on, so that two who pass through each other go round rather than swapping sides
    // at once; two drawn on one line part by their order.
    const float drawn = side + m_drawn[i].across - m_drawn[j].across;
    const float way = std::abs(drawn) > kLevel ? (drawn > 0 ? 1.0f : -1.0f) : (a.id < b.id ? -1.0f : 1.0f);
    const float riseOfA = (seenA.up / seenA.ahead - seenB.up / seenB.ahead) * near;
    const float rise = std::abs(riseOfA);
    // Of two on the ground the one higher up the picture stands further back, and its head shows over the other. One
    // higher and yet nearer the camera flies over the other, and hides it from its head down as far as it reaches:
    // they are set apart until its feet clear the other's head, fully until they clear most of it.
    const bool aIsHigher = riseOfA > 0;
    const bool flownOver = (aIsHigher ? seenA.ahead < seenB.ahead : seenB.ahead < seenA.ahead);
    float fade = 1 - rise / m_settings.upright;
    if (flownOver) {
        const float head = m_settings.flownOver * (aIsHigher ? b.height : a.height) * m_upright;
        fade = std::max(fade, std::min(1.0f, (head - rise) / (kHeadShare * head)));
    }
    if (fade <= 0) return;
    const float push = (wide - std::abs(side)) / 2 * fade;
    m_wanted[i].across += way * push;
    m_wanted[j].across -= way * push;
}

// A fallen figure is hidden by a standing one in front of it from the standing one's feet to its head, as far across as
// the two are wide. Of the places within reach, across the picture or nearer the camera, it takes the one least
// hidden, and of those the nearest to where it lies and to where it is drawn now.
FigureSpacing::Place FigureSpacing::InSight(std::size_t i, const std::vector<Figure>& figures) const {
    const Figure& lying = figures[i];
    const Seen& seenLying = m_seen[i];
    const Place now = m_drawn[i];
    if (seenLying.ahead <= 0) return {};
    const auto hiddenAt = [&](Place at) {
        const Seen seenAt{seenLying.across + at.across, seenLying.up + m_towardUp * at.toward,
                          seenLying.ahead + m_towardAhead * at.toward};
        float hidden = 0;
        for (std::size_t j = 0; j < figures.size(); ++j) {
            const Figure& standing = figures[j];
            const Seen& seen = m_seen[j];
            if (j == i || !standing.shown || standing.fallen || seen.ahead <= 0) continue;
            // At the standing figure's distance.
            const float near = seen.ahead;
            const float rise = (seenAt.up / seenAt.ahead - seen.up / seen.ahead) * near;
            const float tall = standing.height * m_upright;
            // A body lying just before the standing one's feet still reaches behind them.
            const float before = kBefore * tall;
            if (rise < -before || rise >= tall) continue;
            const float wide = m_settings.fallenAcross * (standing.width + lying.width * near / seenAt.ahead) / 2;
            const float off =
                std::abs((seenAt.across / seenAt.ahead - seen.across / seen.ahead) * near - m_drawn[j].across);
            if (off >= wide) continue;
            const float hiddenUpTo = m_settings.fallenHidden * tall;
            const float share = rise < 0             ? (before + rise) / before / 2
                                : rise <= hiddenUpTo ? 1
                                                     : (tall - rise) / (tall - hiddenUpTo);
            hidden += (wide - off) / wide * share;
        }
        return hidden;
    };
    Place best;
    float bestCost = std::numeric_limits<float>::max();
    const float most = m_settings.fallenMost;
    for (int step = 0; step <= kTowardSteps; ++step) {
        for (int across = -kAcrossSteps; across <= kAcrossSteps; ++across) {
            const Place at{most * static_cast<float>(across) / kAcrossSteps,
                           m_settings.fallenToward * static_cast<float>(step) / kTowardSteps};
            // Hidden counts far more than distance, and a step nearer the camera more than one across. Once on its
            // way to one side it keeps to it, rather than going to and fro as the standing ones move about.
            const bool crosses = at.across * now.across < 0;
            const float cost = hiddenAt(at) * 10 + std::abs(at.across) + at.toward * 2 +
                               std::abs(at.across - now.across) + std::abs(at.toward - now.toward) +
                               (crosses ? kCrossing : 0);
            if (cost < bestCost) {
                bestCost = cost;
                best = at;
            }
        }
    }
    return best;
}

void FigureSpacing::Update(const std::vector<Figure>& figures, const Sight& sight, float deltaTime) {
    const Vector3 level{sight.right.x, 0, sight.right.z};
    if (glm::length(level) > 0) m_across = glm::normalize(level);
    const Vector3 back{-sight.forward.x, 0, -sight.forward.z};
    m_toward = glm::length(back) > 0 ? glm::normalize(back) : Vector3{0};
    m_towardUp = glm::dot(m_toward, sight.up);
    m_towardAhead = glm::dot(m_toward, sight.forward);
    m_upright = std::max(sight.up.y, 0.0f);
    std::erase_if(m_shifts, [&](const Shift& shift) {
        return std::ranges::none_of(figures, [&](const Figure& figure) { return figure.id == shift.id; });
    });
    m_seen.clear();
    m_drawn.clear();
    for (const Figure& figure : figures) {
        const Vector3 from = figure.place - sight.eye;
        m_seen.push_back({glm::dot(from, sight.right), glm::dot(from, sight.up), glm::dot(from, sight.forward)});
        m_drawn.push_back(PlaceOf(figure.id));
    }
    m_wanted.assign(figures.size(), Place{});
    for (std::size_t i = 0; i < figures.size(); ++i) {
        for (std::size_t j = i + 1; j < figures.size(); ++j) {
            SetApart(i, j, figures);
        }
    }
    for (std::size_t i = 0; i < figures.size(); ++i) {
        if (figures[i].shown && figures[i].fallen) m_wanted[i] = InSight(i, figures);
    }
    const float step = m_settings.speed * deltaTime;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const float most = figures[i].fallen ? m_settings.fallenMost : m_settings.most;
        const Place wanted{std::clamp(m_wanted[i].across, -most, most), m_wanted[i].toward};
        const Place now = m_drawn[i];
        const Place next{std::clamp(wanted.across, now.across - step, now.across + step),
                         std::clamp(wanted.toward, now.toward - step, now.toward + step)};
        const auto found = std::ranges::find(m_shifts, figures[i].id, &Shift::id);
        if (found != m_shifts.end()) {
            found->now = next;
        } else if (next.across != 0 || next.toward != 0) {
            m_shifts.push_back({figures[i].id, next});
        }
    }
    std::erase_if(m_shifts, [](const Shift& shift) { return shift.now.across == 0 && shift.now.toward == 0; });
}

Vector3 FigureSpacing::ShiftOf(std::int64_t id) const {
    const Place place = PlaceOf(id);
    return m_across * place.across + m_toward * place.toward;
}

}  // namespace kinfolds::presentation
