/*
 * Keeps the tree of transforms and turns each node's local position, rotation and scale into world
 * values and back. A node hangs either in its parent's child list or, without a parent, in the
 * root list of its scene, and the methods that move it keep these lists and the links in step.
 * World matrix and rotation are cached: setters and reparenting mark a whole subtree stale, and
 * the getters work the values out again on demand, asking the parent first.
 */
#include "base/collections.h"
#include "base/text.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace kinfolds::engine {
namespace {

// A zero divisor gives 0 for that axis instead of infinity: (6, 4, 5) by (2, 0, 5) is (3, 0, 1).
Vector3 DivideOrZero(Vector3 value, Vector3 by) {
    return {by.x == 0 ? 0 : value.x / by.x, by.y == 0 ? 0 : value.y / by.y, by.z == 0 ? 0 : value.z / by.z};
}

}  // namespace

void Transform::Describe(Fields<Transform>& fields) {
    fields.Property("position", &Transform::LocalPosition, &Transform::SetLocalPosition);
    fields.Property("rotation", &Transform::LocalRotation, &Transform::SetLocalRotation);
    fields.Property("scale", &Transform::LocalScale, &Transform::SetLocalScale);
}

Transform& Transform::Root() {
    return m_parent ? m_parent->Root() : *this;
}

// Counts the transform itself, which is why SetParent also refuses a node as its own parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
    return this == &ancestor || (m_parent && m_parent->IsChildOf(ancestor));
}

// The list this node belongs in, or null for a root that is in no scene.
std::vector<Transform*>* Transform::Siblings() const {
    Scene* scene = GetSceneObject().m_scene;
    return m_parent ? &m_parent->m_children : scene ? &scene->m_roots : nullptr;
}

void Transform::Detach() {
    // The list is found through m_parent and m_scene, so this must come before either is cleared.
    if (auto* siblings = Siblings()) std::erase(*siblings, this);
    GetSceneObject().m_scene = nullptr;
    if (const Transform* parent = std::exchange(m_parent, nullptr)) parent->GetSceneObject().NotifyChildrenChanged();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // What is being destroyed neither moves nor takes children: a pool's hook could otherwise rescue half an object.
    if (parent == m_parent || GetSceneObject().m_dying || (parent && parent->GetSceneObject().m_dying)) return;
    if (parent && parent->IsChildOf(*this))
        throw InvalidOperationException(Name() + " cannot become a child of itself.");

    // The world values and the scene have to be read before Detach, which cuts the links they are
    // worked out from.
    const Vector3 position = worldPositionStays ? Position() : Vector3();
    const Quaternion rotation = worldPositionStays ? Rotation() : Quaternion();
    const Vector3 scale = worldPositionStays ? LossyScale() : Vector3();
    Scene* scene = GetSceneObject().GetScene().get();
    Detach();
    m_parent = parent;
    // Only a root holds its scene itself. One that leaves its parent stays in the scene it was in,
    // and Siblings then finds that scene's root list.
    if (!parent) GetSceneObject().m_scene = scene;
    if (auto* siblings = Siblings()) siblings->push_back(this);
    // The cached values still belong to the old parent, even if the local ones do not change.
    MarkMoved();
    GetSceneObject().NotifyParentChanged();
    if (parent) parent->GetSceneObject().NotifyChildrenChanged();
    if (worldPositionStays) {
        SetPosition(position);
        SetRotation(rotation);
        // A world scale of 6 under a parent of scale 2 becomes a local scale of 3.
        SetLocalScale(parent ? DivideOrZero(scale, parent->LossyScale()) : scale);
    }
    GetSceneObject().RefreshActive();
}

Ref<Transform> Transform::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    for (Transform* child : m_children) {
        // The first child with a matching name takes the rest of the path; later siblings of the
        // same name are not tried.
        if (child->Name() == path.substr(0, slash))
            return slash == std::string_view::npos ? Ref<Transform>(child) : child->Find(path.substr(slash + 1));
    }
    return nullptr;
}

// Searches breadth first, so a match nearer to this node wins over a deeper one. The queue grows
// while it is walked, hence the index instead of an iterator.
Ref<Transform> Transform::FindDeep(std::string_view pathTail) const {
    std::vector<Transform*> queue = m_children;
    for (size_t i = 0; i < queue.size(); ++i) {
        const Transform& next = *queue[i];
        if (next.GetSceneObject().PathEndsWith(pathTail)) return queue[i];
        queue.insert(queue.end(), next.m_children.begin(), next.m_children.end());
    }
    return nullptr;
}

int Transform::SiblingIndex() const {
    return Siblings() ? IndexOf(*Siblings(), this) : 0;
}

void Transform::SetSiblingIndex(int index) {
    auto* siblings = Siblings();
    if (!siblings) return;
    std::erase(*siblings, this);
    // The index counts places after the removal: moving A to 2 in A, B, C inserts into B, C and
    // gives B, C, A. An index out of range, negative ones included, means the end.
    siblings->insert(index < 0 || index > Count(*siblings) ? siblings->end() : siblings->begin() + index, this);
    if (m_parent) m_parent->GetSceneObject().NotifyChildrenChanged();
}

void Transform::MarkMoved() {
    // Working out a child's cached value also refreshes its parent's, so below a stale node the
    // same value is stale too and the walk can stop here.
    if (m_matrixIsStale && m_rotationIsStale && hasChanged) return;
    m_matrixIsStale = m_rotationIsStale = hasChanged = true;
    for (Transform* child : m_children) {
        child->MarkMoved();
    }
}

void Transform::SetLocalPosition(Vector3 position) {
    // Setting an equal value leaves the caches of the subtree alone.
    if (std::exchange(m_localPosition, position) != position) MarkMoved();
}

void Transform::SetLocalRotation(Quaternion rotation) {
    if (std::exchange(m_localRotation, rotation) != rotation) MarkMoved();
}

void Transform::SetLocalScale(Vector3 scale) {
    if (std::exchange(m_localScale, scale) != scale) MarkMoved();
}

// Kept until something at or above it moves, and worked out in the same order as ever, so that it is the same number.
Quaternion Transform::Rotation() const {
    if (std::exchange(m_rotationIsStale, false))
        m_rotation = m_parent ? m_parent->Rotation() * m_localRotation : m_localRotation;
    return m_rotation;
}

Vector3 Transform::LossyScale() const {
    return m_parent ? m_parent->LossyScale() * m_localScale : m_localScale;
}

void Transform::SetPosition(Vector3 position) {
    SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(Quaternion rotation) {
    // The conjugate undoes the parent's rotation because rotations are kept at unit length;
    // normalizing stops rounding errors from building up.
    SetLocalRotation(glm::normalize(m_parent ? glm::conjugate(m_parent->Rotation()) * rotation : rotation));
}

void Transform::LookAt(Vector3 point, Vector3 up) {
    if (!Approximately(point, Position())) SetRotation(LookRotation(point - Position(), up));
}

const Matrix4& Transform::LocalToWorld() const {
    if (std::exchange(m_matrixIsStale, false)) {
        Matrix4 local = glm::mat4_cast(m_localRotation);
        // Scaling the columns of the rotation matrix makes scale apply first, then rotation, then
        // translation.
        for (int axis = 0; axis < 3; ++axis) {
            local[axis] *= m_localScale[axis];
        }
        local[3] = Vector4(m_localPosition, 1);
        m_localToWorld = m_parent ? m_parent->LocalToWorld() * local : local;
    }
    return m_localToWorld;
}

// Takes the steps of LocalToWorld back in reverse order, rotation before scale. An axis scaled to
// zero comes out as 0.
Vector3 Transform::UndoRotationAndScale(Vector3 inParent) const {
    return DivideOrZero(glm::conjugate(m_localRotation) * inParent, m_localScale);
}

// Works from the root down to this node. For a root at x = 10 with scale 2 and no rotation, world
// x = 14 becomes (14 - 10) / 2 = 2.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return UndoRotationAndScale((m_parent ? m_parent->InverseTransformPoint(world) : world) - m_localPosition);
}

// Leaves out the positions, so it suits directions and distances, not places.
Vector3 Transform::InverseTransformVector(Vector3 world) const {
    return UndoRotationAndScale(m_parent ? m_parent->InverseTransformVector(world) : world);
}

}  // namespace kinfolds::engine
