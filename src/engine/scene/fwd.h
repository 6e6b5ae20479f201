/*
 * Declares the scene types by name, so that headers can refer to them without including their
 * definitions.
 */
#pragma once

#include "engine/scene/ref.h"

namespace kinfolds::engine {

class Asset;
class Component;
class Node;
class Scene;
class SceneObject;
class Transform;
struct TypeInfo;

template <class T>
class Fields;

}  // namespace kinfolds::engine
