#pragma once

#include <memory>

#include "engine/ui/drawing/ui_mesh.h"
#include "engine/ui/rect_transform.h"

namespace kinfolds::engine {

class Material;
class Texture;

// Something that a canvas draws in its object's rectangle and that the pointer can hit; an object has at most one.
// Its triangles are kept until a property or the rectangle changes, and are not built at all while nothing draws.
class Graphic : public UiComponent {
public:
    static void Describe(Fields<Graphic>& fields);

    Color GetColor() const { return m_color; }
    void SetColor(Color color) { Change(m_color, color); }
    void SetAlpha(float alpha) { SetColor(m_color.WithAlpha(alpha)); }

    void SetMeshDirty() { m_meshIsDirty = true; }
    const UiMesh& Mesh();
    virtual std::shared_ptr<Texture> Picture() const { return nullptr; }

    // Asked only of a raycast target. Override it to leave a hole.
    virtual bool Catches(Vector2 screenPoint) const { return GetRectTransform().ContainsScreenPoint(screenPoint); }

    bool raycastTarget = true;
    // Keeps its colours while the control around it greys out, as a currency's icon does, whose colour names it.
    bool keepsColour = false;
    // Recolours it through "_ColorMultiply", "_ColorAdd", "_Alpha", "_BrightnessAmount", "_SaturationAmount",
    // "_ContrastAmount", "_LateMultiply", "_ColorRampEnabled" and "_ColorRampTex".
    std::shared_ptr<Material> material;

protected:
    virtual void BuildMesh(UiMesh& mesh, const Rect& area) = 0;
    virtual bool IsMeshStale() const { return false; }

    template <class T>
    void Change(T& property, const T& value) {
        if (property == value) return;
        property = value;
        SetMeshDirty();
    }

private:
    Color m_color{1, 1, 1, 1};
    UiMesh m_mesh;
    Rect m_meshArea;
    bool m_meshIsDirty = true;
};

// Draws nothing, but catches the pointer over its rectangle.
class HitArea : public Graphic {
protected:
    void BuildMesh(UiMesh&, const Rect&) override {}
};

// Rewrites the triangles of the graphic on its object each time they are built.
class MeshEffect : public UiComponent {
public:
    virtual void ModifyMesh(UiMesh& mesh) = 0;

protected:
    void OnEnable() override { SetMeshDirty(); }
    void OnDisable() override { SetMeshDirty(); }
    void SetMeshDirty();
};

}  // namespace kinfolds::engine
