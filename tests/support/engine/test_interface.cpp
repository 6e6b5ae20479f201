/*
 * Turns gestures into injected input, running a frame after each injection so the engine can react
 * before the next. Tap and Drag are built from Press, MoveTo and Release.
 */
#include "support/engine/test_interface.h"

#include "engine/render/display.h"

namespace kinfolds::test {

using namespace engine;

TestInterface::TestInterface() {
    Input::Reset();
}

// Input and display size are static state that outlives the fixture. This body runs before the
// base class destroys the engine.
TestInterface::~TestInterface() {
    Input::Reset();
    Display::SetSize(Display::DefaultSize);
}

Ref<SceneObject> TestInterface::ShowCanvas(const std::string& children) {
    Ref<SceneObject> canvas = Spawn("rect: fill\nCanvas: {}\nchildren:\n" + children);
    Step();
    return canvas;
}

RectTransform& TestInterface::RectOf(std::string_view path) {
    const Ref<SceneObject> object = SceneObject::Find(path);
    if (!object) throw KeyNotFoundException("Nothing shown is named " + std::string(path));
    return RectTransform::Of(*object);
}

void TestInterface::Press(Vector2 pixel) {
    Input::InjectPointerDown(pixel);
    Step();
}

void TestInterface::MoveTo(Vector2 pixel, int frames) {
    // Taken before the loop, as each injected move changes the pointer position. Counting from 1
    // ends exactly on the target: 0 to 60 in six frames visits 10, 20 and so on to 60.
    const Vector2 from = Input::PointerPosition();
    for (int frame = 1; frame <= frames; ++frame) {
        Input::InjectPointerMove(Lerp(from, pixel, static_cast<float>(frame) / static_cast<float>(frames)));
        Step();
    }
}

void TestInterface::Release() {
    Input::InjectPointerUp(Input::PointerPosition());
    Step();
}

void TestInterface::Tap(std::string_view path) {
    Press(CentreOf(path));
    Release();
}

void TestInterface::Drag(Vector2 from, Vector2 to) {
    Press(from);
    MoveTo(to);
    Release();
}

void TestInterface::Type(std::string text) {
    Input::InjectText(std::move(text));
    Step();
}

void TestInterface::Hit(Key key) {
    Input::InjectKey(key);
    Step();
}

}  // namespace kinfolds::test
