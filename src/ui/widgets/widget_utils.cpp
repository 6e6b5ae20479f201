/*
 * Helpers for widgets that fill images from asset references and hide or clear parts of a
 * template. Both picture functions load through LoadSprite, which binds the callback to the owner.
 * They capture the image as a link and test it again when the sprite arrives.
 */
#include "ui/widgets/widget_utils.h"

#include "device/assets/asset_refs_service.h"
#include "engine/render/sprite.h"
#include "engine/ui/drawing/image.h"
#include "foundation/extensions/scene_extensions.h"
#include "presentation/config/game_visuals_service.h"

namespace kinfolds::ui {

using engine::Ref;
using SpritePtr = std::shared_ptr<engine::Sprite>;

void LoadSprite(const Owner* owner, const engine::AssetReference& reference, SpriteCallback onLoaded) {
    foundation::ServiceWrapper<device::IAssetRefsService>()->LoadAssetAsync<engine::Sprite>(
        reference, Bind(owner, std::move(onLoaded)));
}

void ShowSprite(const Owner* owner, const Ref<engine::Image>& image, const engine::AssetReference& reference) {
    const auto show = [image](const SpritePtr& sprite) {
        // The image can end during the load while the owner lives on.
        if (!image) return;
        image->SetSprite(sprite);
        image->SetObjectActive(sprite != nullptr);
    };
    // An invalid reference never reaches the service: the old picture is cleared and hidden inside
    // this call.
    if (!image || !reference.RuntimeKeyIsValid()) return show(nullptr);
    LoadSprite(owner, reference, show);
}

void ShowRoleIcon(const Owner* owner, const Ref<engine::Image>& image, const presentation::RoleVisualsConfig& role,
                  const Ref<engine::SceneObject>& container) {
    // The colour is read now and stored in the callback, so the config is not needed when the
    // sprite arrives.
    LoadSprite(owner, role.GetUIIcon(), [image, container, color = role.GetUIColor()](const SpritePtr& sprite) {
        if (!image) return;
        image->SetSprite(sprite);
        image->SetColor(color);
        image->SetObjectActive(true);
        SetActiveIfSet(container, true);
    });
}

engine::AssetReference SmallIconOf(const std::string& currencySku) {
    const auto visuals =
        foundation::ServiceWrapper<presentation::GameVisualsService>()->GetCurrencyVisualsConfig(currencySku);
    return visuals ? visuals->GetUIIcon(presentation::IconSize::Small) : engine::AssetReference();
}

void DiscardChildren(engine::Transform& parent) {
    // Walks a copy of the list, because hiding a child may run code that changes the parent's
    // children.
    for (const engine::Transform* child : std::vector(parent.Children())) {
        child->SetObjectActive(false);
    }
    foundation::DestroyAllChildren(parent);
}

void SetActiveIfSet(const Ref<engine::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

void SetActiveIfSet(const Ref<engine::Component>& component, bool active) {
    if (component) component->SetObjectActive(active);
}

}  // namespace kinfolds::ui
