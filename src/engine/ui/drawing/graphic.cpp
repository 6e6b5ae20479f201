/*
 * Builds a graphic's triangles when they are asked for and reuses them until something makes them
 * stale. Enabled effects on the same object then rewrite them, in the order of the components.
 */
#include "engine/ui/drawing/graphic.h"

#include "engine/assets/fields.h"

namespace kinfolds::engine {

void Graphic::Describe(Fields<Graphic>& fields) {
    fields.Property("color", &Graphic::GetColor, &Graphic::SetColor);
    fields.Optional("raycast", &Graphic::raycastTarget);
    fields.Optional("keepsColour", &Graphic::keepsColour);
}

const UiMesh& Graphic::Mesh() {
    const Rect area = GetRectTransform().GetRect();
    if (!m_meshIsDirty && area == m_meshArea && !IsMeshStale()) return m_mesh;
    // Cleared before building, so that a SetMeshDirty made during it still causes another build.
    m_meshIsDirty = false;
    m_meshArea = area;
    m_mesh.clear();
    BuildMesh(m_mesh, area);
    for (const auto& component : GetSceneObject().Components()) {
        auto* effect = dynamic_cast<MeshEffect*>(component.get());
        if (effect && effect->IsEnabled()) effect->ModifyMesh(m_mesh);
    }
    return m_mesh;
}

void MeshEffect::SetMeshDirty() {
    if (const auto graphic = GetComponent<Graphic>()) graphic->SetMeshDirty();
}

}  // namespace kinfolds::engine
