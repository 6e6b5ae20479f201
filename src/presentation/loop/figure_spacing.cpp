#include "presentation/loop/figure_spacing.h"

#include <algorithm>
#include <cmath>

namespace kinfolds::presentation {

using engine::Vector3;

namespace {

// Below this, in world units, two figures count as drawn on one line across the picture.
constexpr float kLevel = 1e-3f;

}  // namespace

float FigureSpacing::NowOf(std::int64_t id) const {
    const auto found = std::ranges::find(m_shifts, id, &Shift::id);
    return found == m_shifts.end() ? 0 : found->now;
}

void FigureSpacing::Update(const std::vector<Figure>& figures, const Sight& sight, float deltaTime) {
    const Vector3 level{sight.right.x, 0, sight.right.z};
    if (glm::length(level) > 0) m_across = glm::normalize(level);
    std::erase_if(m_shifts, [&](const Shift& shift) {
        return std::ranges::none_of(figures, [&](const Figure& figure) { return figure.id == shift.id; });
    });
    m_seen.clear();
    for (const Figure& figure : figures) {
        const Vector3 from = figure.place - sight.eye;
        m_seen.push_back({glm::dot(from, sight.right), glm::dot(from, sight.up), glm::dot(from, sight.forward)});
    }
    m_wanted.assign(figures.size(), 0);
    for (std::size_t i = 0; i < figures.size(); ++i) {
        for (std::size_t j = i + 1; j < figures.size(); ++j) {
            const Figure& a = figures[i];
            const Figure& b = figures[j];
            const Seen& seenA = m_seen[i];
            const Seen& seenB = m_seen[j];
            if (!a.shown || !b.shown || seenA.ahead <= 0 || seenB.ahead <= 0) continue;
            const float near = std::min(seenA.ahead, seenB.ahead);
            const float side = (seenA.across / seenA.ahead - seenB.across / seenB.ahead) * near;
            const float rise = std::abs(seenA.up / seenA.ahead - seenB.up / seenB.ahead) * near;
            // The nearer looks the wider.
            const float wide = m_settings.across * (a.width * near / seenA.ahead + b.width * near / seenB.ahead) / 2;
            if (std::abs(side) >= wide || rise >= m_settings.upright) continue;
            // Each keeps the side it is drawn on, so that two who pass through each other go round rather than
            // swapping sides at once; two drawn on one line part by their order.
            const float drawn = side + NowOf(a.id) - NowOf(b.id);
            const float way = std::abs(drawn) > kLevel ? (drawn > 0 ? 1.0f : -1.0f) : (a.id < b.id ? -1.0f : 1.0f);
            const float push = (wide - std::abs(side)) / 2 * (1 - rise / m_settings.upright);
            m_wanted[i] += way * push;
            m_wanted[j] -= way * push;
        }
    }
    const float step = m_settings.speed * deltaTime;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const float wanted = std::clamp(m_wanted[i], -m_settings.most, m_settings.most);
        const float now = NowOf(figures[i].id);
        const float next = std::clamp(wanted, now - step, now + step);
        const auto found = std::ranges::find(m_shifts, figures[i].id, &Shift::id);
        if (found != m_shifts.end()) {
            found->now = next;
        } else if (next != 0) {
            m_shifts.push_back({figures[i].id, next});
        }
    }
    std::erase_if(m_shifts, [](const Shift& shift) { return shift.now == 0; });
}

Vector3 FigureSpacing::ShiftOf(std::int64_t id) const {
    return m_across * NowOf(id);
}

}  // namespace kinfolds::presentation
