#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/math.h"
#include "engine/scene/scene_object.h"

namespace kinfolds::play {

// The interface objects that are active, not faded out and at least partly inside the display and their masks,
// from the back to the front. They may be covered.
std::vector<engine::SceneObject*> ShownObjects();
// Names are written without "(Clone)".
std::vector<engine::SceneObject*> ShownAtPath(const std::string& pathTail);
// What a text object shows, without markup; empty for any other object.
std::string TextOf(const engine::SceneObject& object);
// Those that read exactly so come last, after those that only contain it.
std::vector<engine::SceneObject*> ShownWithText(const std::string& piece);

// Whether all of the object lies inside the display and every mask above it, so that none of it is cut off.
bool IsWhollyShown(const engine::SceneObject& object);

// A pixel at which a press reaches the object, something inside it, or the control that it is part of.
std::optional<engine::Vector2> ReachablePoint(const engine::SceneObject& object);
engine::Vector2 CentreOf(const engine::SceneObject& object);

// One line for each control and text that is shown below the path, or anywhere when it is empty.
void PrintTree(std::ostream& out, const std::string& pathTail);

}  // namespace kinfolds::play
