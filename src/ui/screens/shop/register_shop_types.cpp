/*
 * Registers the shop screen as a screen and its two kinds of pill as engine types.
 */
#include "ui/screens/shop/register_shop_types.h"

#include "ui/framework/screens/screen_utils.h"
#include "ui/screens/shop/shop_screen.h"
#include "ui/text/qs_text.h"

namespace kinfolds::ui {

void RegisterShopTypes() {
    RegisterScreens<ShopScreen>();
    engine::RegisterTypes<ShopItemPill, ShopShortcutPill>();
}

}  // namespace kinfolds::ui
