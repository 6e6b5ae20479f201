#pragma once

#include "engine/animation/timeline.h"

namespace kinfolds::foundation {

// The track itself if it is a T, or else the first T in it, depth first. A timeline is a group of its root tracks.
template <class T>
std::shared_ptr<T> FindTrackRecursively(const std::shared_ptr<engine::TimelineTrack>& track) {
    const bool isTimeline = dynamic_cast<const engine::Timeline*>(track.get()) != nullptr;
    if (auto match = std::dynamic_pointer_cast<T>(track); match && !isTimeline) return match;
    if (const auto* group = dynamic_cast<const engine::GroupTrack*>(track.get())) {
        for (const auto& child : group->tracks) {
            if (auto match = FindTrackRecursively<T>(child)) return match;
        }
    }
    return nullptr;
}

}  // namespace kinfolds::foundation
