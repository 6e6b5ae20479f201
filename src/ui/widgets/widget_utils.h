#pragma once

#include "ui/widgets/fwd.h"

namespace kinfolds::ui {

using SpriteCallback = std::function<void(std::shared_ptr<engine::Sprite>)>;

// Loads through the asset service. The callback is dropped when `owner` ends, and runs inside the call for a reference
// that has been loaded before.
void LoadSprite(const Owner* owner, const engine::AssetReference& reference, SpriteCallback onLoaded);
// Puts the picture into the image and shows its object once it has arrived. An empty reference clears and hides it.
void ShowSprite(const Owner* owner, const engine::Ref<engine::Image>& image, const engine::AssetReference& reference);
// The same for a role's icon, in the role's colour. `container`, if there is one, is shown with it.
void ShowRoleIcon(const Owner* owner, const engine::Ref<engine::Image>& image,
                  const presentation::RoleVisualsConfig& role, const engine::Ref<engine::SceneObject>& container = {});

// The small picture of a currency, hero or piece of gear; empty for a sku without visuals.
engine::AssetReference SmallIconOf(const std::string& currencySku);

// Destroys the children, and hides them until that happens, so that they share no frame with their successors.
void DiscardChildren(engine::Transform& parent);

// For the optional parts of a template: an empty link is skipped.
void SetActiveIfSet(const engine::Ref<engine::SceneObject>& object, bool active);
void SetActiveIfSet(const engine::Ref<engine::Component>& component, bool active);

}  // namespace kinfolds::ui
