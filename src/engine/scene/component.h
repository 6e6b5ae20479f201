#pragma once

// Everything that writing a component takes.
#include "base/event.h"
#include "base/frame_time.h"
#include "engine/assets/fields.h"
#include "engine/scene/scene_object.h"
