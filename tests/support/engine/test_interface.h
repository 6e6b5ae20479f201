#pragma once

#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "support/engine/test_engine.h"

namespace kinfolds::test {

// A test engine with a pointer and a keyboard. Everything goes through the real hit testing.
class TestInterface : public TestEngine {
public:
    TestInterface();
    ~TestInterface();

    // Instantiates a canvas with these children (YAML, indented by two) and runs a frame.
    engine::Ref<engine::SceneObject> ShowCanvas(const std::string& children);

    // The active object whose path ends so. Throws when there is none.
    static engine::RectTransform& RectOf(std::string_view path);
    template <class T>
    static engine::Ref<T> Get(std::string_view path) {
        return RectOf(path).GetComponent<T>();
    }
    static engine::Vector2 CentreOf(std::string_view path) { return RectOf(path).ScreenBounds().Center(); }

    void Press(engine::Vector2 pixel);
    void MoveTo(engine::Vector2 pixel, int frames = 6);
    void Release();
    void Tap(std::string_view path);
    void Drag(engine::Vector2 from, engine::Vector2 to);
    void Type(std::string text);
    void Hit(engine::Key key);
};

}  // namespace kinfolds::test
