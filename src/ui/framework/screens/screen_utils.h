#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/collections.h"
#include "device/assets/address_reference.h"
#include "engine/assets/fields.h"
#include "foundation/kernel/tooling/inspector_attributes.h"

namespace kinfolds::ui {

class Screen;

// A screen class. Its id is the class's name, which is all that other code needs to know to open it.
struct ScreenType {
    std::string id;
    const std::type_info* type = nullptr;
    // Null for a class without `s_address`.
    const device::AddressReference* address = nullptr;
};

// The table of screen classes, in the order they were registered.
class ScreenUtils {
public:
    static const OrderedMap<std::string, ScreenType>& screenTypesByName() { return Table(); }
    static std::vector<std::string> screenIds();
    // Null, with an error line, for an id that names no screen.
    static const ScreenType* GetScreenType(const std::string& screenId);

    template <class T>
    static std::string GetScreenId() {
        return engine::ShortTypeName(typeid(T));
    }

    // Repeating it is harmless. Of two classes with one name the first stays, and false is returned.
    static bool Register(ScreenType screenType);

private:
    static OrderedMap<std::string, ScreenType>& Table();
};

// Makes screen classes known to the screens manager and to templates.
template <std::derived_from<Screen>... Screens>
void RegisterScreens() {
    const auto add = []<class T>(T*) {
        ScreenType screenType{ScreenUtils::GetScreenId<T>(), &typeid(T)};
        if constexpr (requires { T::s_address; }) screenType.address = &T::s_address;
        if (ScreenUtils::Register(std::move(screenType))) engine::RegisterTypes<T>();
    };
    (add(static_cast<Screens*>(nullptr)), ...);
}

// Marks a field that holds screen ids, so that an editor can offer them. It does nothing in the game.
struct ScreenIdAttribute : foundation::ListAttribute {
    explicit ScreenIdAttribute(std::string idFilter = {}) : filter(std::move(idFilter)) {}

    std::string filter;
};

}  // namespace kinfolds::ui
