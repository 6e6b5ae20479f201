#pragma once

#include <string>
#include <vector>

#include "engine/assets/fields.h"

namespace kinfolds::content {
class IConsumerContentCatalog;
}

namespace kinfolds::ui {

// How the id of an element that a tutorial script points at is made: a fixed start, then what names the thing that
// the element shows. Templates give most ids whole; code gives the rest at run time from these forms, so that the
// build can hold every target of a script to an id that some element can have.
struct TutorialIdForm {
    enum class Follows {
        Nothing,         // the start is the whole id
        HeroSku,         // "..._hero_volt"
        HeroSkuAndCopy,  // "..._hero_volt_0": which of the player's heroes of that sku, from 0
        LoopSku,         // "..._loop_coins"
        ShopSku,         // "..._shop_heroes"
        Index,           // "..._2": the element's place in its list, from 0
    };

    std::string start;
    Follows follows = Follows::Nothing;

    // The id of the thing that `name` names: a sku, or a place in a list.
    std::string Make(const std::string& name) const { return start + name; }
};

// The forms of the ids that code makes.
namespace tutorial_ids {
inline const TutorialIdForm RegularLoopPill{"pill_regular_loop_", TutorialIdForm::Follows::LoopSku};
inline const TutorialIdForm SecondaryLoopPill{"pill_secondary_loop_", TutorialIdForm::Follows::LoopSku};
inline const TutorialIdForm ShopShortcut{"shop_shortcut_", TutorialIdForm::Follows::ShopSku};
inline const TutorialIdForm ShopItemPill{"shop_item_pill_", TutorialIdForm::Follows::Index};
inline const TutorialIdForm ShopItemBuyButton{"shop_item_buy_button_", TutorialIdForm::Follows::Index};
inline const TutorialIdForm BattlePortrait{"loop_hero_interactuable_portrait_", TutorialIdForm::Follows::HeroSku};
inline const TutorialIdForm MissionClaimButton{"missions_claim_button", TutorialIdForm::Follows::Nothing};
}  // namespace tutorial_ids

// While on, every id and every start of ids that a template gives is kept as it is read; switching it off forgets
// them. The asset check turns it on before it reads every template.
void KeepTemplateTutorialIds(bool keep);
// The forms of code, and those that templates gave while they were kept.
std::vector<TutorialIdForm> KnownTutorialIdForms();
// Whether some element can have the id: one of the forms, followed by what the content has (a hero, a loop, a shop)
// or by a number.
bool IsKnownTutorialId(const std::string& id, const std::vector<TutorialIdForm>& forms,
                       const content::IConsumerContentCatalog& catalog);

// Keeps what a template's field gave, while ids are kept.
void KeepTemplateTutorialId(TutorialIdForm form);

// Declares a string member that holds an element's id, or the start of the ids that the component makes in the form.
template <class T>
void DescribeTutorialId(engine::Fields<T>& fields, const char* name, std::string T::* member,
                        TutorialIdForm::Follows follows, bool required = false) {
    fields.Property(
        name, [member](T& self) { return self.*member; },
        [member, follows](T& self, std::string value) {
            if (!value.empty()) KeepTemplateTutorialId({value, follows});
            self.*member = std::move(value);
        },
        required);
}

}  // namespace kinfolds::ui
