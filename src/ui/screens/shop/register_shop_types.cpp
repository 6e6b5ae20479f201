#include "ui/screens/shop/register_shop_types.h"

#include "ui/screens/shop/shop_item_pill.h"

namespace kinfolds::ui {

void RegisterShopTypes() {
    engine::RegisterTypes<ShopItemPill>();
}

}  // namespace kinfolds::ui
