/*
 * Describes a battle's ground in two forms. BattleArea is a scene component whose setters drop
 * unusable sizes, and BattleAreaData is a plain value that adds a position and has no setters.
 */
#pragma once

#include "engine/scene/component.h"

namespace kinfolds::loops {

// Marks out a battle's ground for whoever lays out a scene. Its sizes are always above 0.
class BattleArea : public engine::Component {
public:
    static void Describe(engine::Fields<BattleArea>& fields) {
        fields.Optional("m_rectangleArea", &BattleArea::m_rectangleArea);
        fields.Optional("m_restrictedArea", &BattleArea::m_restrictedArea);
    }

    engine::Vector2 GetRectangleArea() const { return m_rectangleArea; }
    engine::Vector2 GetRestrictedArea() const { return m_restrictedArea; }
    void SetRectangleArea(engine::Vector2 size) { SetIfPositive(m_rectangleArea, size); }
    void SetRestrictedArea(engine::Vector2 size) { SetIfPositive(m_restrictedArea, size); }

private:
    // Both sides must be above 0, or the old area stays whole: a size of (30, 0) changes nothing,
    // not even x. The caller is not told.
    static void SetIfPositive(engine::Vector2& area, engine::Vector2 size) {
        if (size.x > 0 && size.y > 0) area = size;
    }

    // These sizes hold until the described fields or a setter replace them.
    engine::Vector2 m_rectangleArea{25, 25};
    engine::Vector2 m_restrictedArea{10, 10};
};

// The same layout as a value.
class BattleAreaData {
public:
    // Takes the sizes as they come; the test for positive sizes belongs to BattleArea's setters.
    BattleAreaData(engine::Vector3 position, engine::Vector2 areaSize, engine::Vector2 restrictedAreaSize)
        : m_battleAreaPosition(position), m_battleAreaSize(areaSize), m_restrictedAreaSize(restrictedAreaSize) {}

    engine::Vector3 GetPosition() const { return m_battleAreaPosition; }
    engine::Vector2 GetAreaSize() const { return m_battleAreaSize; }
    engine::Vector2 GetRestrictedAreaSize() const { return m_restrictedAreaSize; }

private:
    engine::Vector3 m_battleAreaPosition;
    engine::Vector2 m_battleAreaSize;
    engine::Vector2 m_restrictedAreaSize;
};

}  // namespace kinfolds::loops
