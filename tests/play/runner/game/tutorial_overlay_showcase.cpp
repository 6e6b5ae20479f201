/*
 * A screen whose operations each put one kind of tutorial overlay on show: a highlight with or
 * without a message, a message popup, a dialogue or a shade. Each operation first hides whatever
 * the tutorial root shows, so that two never overlap, and then goes through that root or the UI
 * service. Highlights arrive through a callback, the rest are opened as popups directly.
 */
#include "play/runner/game/tutorial_overlay_showcase.h"

#include "engine/assets/fields.h"
#include "tutorial/overlay/tutorial_ui_dialogue_popup.h"
#include "tutorial/overlay/tutorial_ui_popup.h"
#include "tutorial/overlay/tutorial_ui_root.h"
#include "tutorial/overlay/tutorial_ui_shadow_popup.h"
#include "ui/framework/screens/screen_utils.h"
#include "ui/framework/ui_service.h"
#include "ui/widgets/tutorial_ui_element.h"

namespace kinfolds::play {
namespace {

using engine::Ref;
using tutorial::TutorialUIHighlight;

class TutorialOverlayShowcase : public ui::Screen {
public:
    static inline const device::AddressReference s_address{"Assets/Play/TutorialOverlayShowcase.mould"};

    // The strings are names apart from the members they stand for: renaming a member in C++ leaves
    // its string as it was, and whatever refers to the string keeps working only while it stays.
    static void Describe(engine::Fields<TutorialOverlayShowcase>& fields) {
        fields.Base<ui::Screen>();
        fields.Required("m_battle", &TutorialOverlayShowcase::m_battle);
        fields.Required("m_card", &TutorialOverlayShowcase::m_card);
        fields.Required("m_slotFrom", &TutorialOverlayShowcase::m_slotFrom);
        fields.Required("m_slotTo", &TutorialOverlayShowcase::m_slotTo);
        fields.Operation("Highlight", &TutorialOverlayShowcase::Highlight);
        fields.Operation("HighlightWithMessage", &TutorialOverlayShowcase::HighlightWithMessage);
        fields.Operation("Message", &TutorialOverlayShowcase::Message);
        fields.Operation("Dialogue", &TutorialOverlayShowcase::Dialogue);
        fields.Operation("Shade", &TutorialOverlayShowcase::Shade);
        fields.Operation("HideAll", &TutorialOverlayShowcase::HideAll);
    }

private:
    bool screenIsRoot() const override { return true; }

    // Asked of the service at each use, so the screen keeps no reference of its own to the root.
    Ref<tutorial::TutorialUIRoot> Root() const { return uiService()->tutorialUI(); }

    // The drag finger goes between the two slots; every other kind frames the battle button.
    void Highlight(std::string kind) { Put(kind, std::nullopt); }

    void HighlightWithMessage(std::string kind) {
        Put(kind, TutorialUIHighlight::OverlayLayoutConfig{"NpcHero2", "TID_TUTORIAL_OVERLAY_TAP_BATTLE", true});
    }

    // The kind does two jobs: it names the highlight to load and picks the target. "Finger" goes
    // to m_slotTo, "Frame_Static" to m_card, and any other name to m_battle.
    void Put(const std::string& kind, std::optional<TutorialUIHighlight::OverlayLayoutConfig> message) {
        Root()->HideAll();
        const bool drag = kind == "Finger";
        const Ref<ui::TutorialUIElement> target = drag ? m_slotTo : kind == "Frame_Static" ? m_card : m_battle;
        // The callback may run after Put has returned, so it holds copies of target, drag and
        // message rather than references to them.
        Root()->highlightsLoader->GetInstanceAsync(
            kind, Bind(this, [this, target, drag, message](Ref<TutorialUIHighlight> highlight) {
                highlight->FitTo({target});
                highlight->Show(message);
                highlight->SetLockUI(true);
                // Both conditions count: the cast gives null for a highlight that is no finger,
                // and a finger of another kind than "Finger" has the battle button as its target,
                // so it gets no path between the slots.
                if (auto* finger = dynamic_cast<tutorial::TutorialUIHighlight_Finger*>(highlight.get());
                    finger && drag) {
                    finger->SetFingerAnim(m_slotFrom->GetTransform().Position(), m_slotTo->GetTransform().Position());
                }
            }));
    }

    // The layout name goes to the popup and also chooses the text, so that each speaker says a
    // line of their own.
    void Message(std::string layout) {
        Root()->HideAll();
        uiService()->OpenPopup<tutorial::TutorialUIPopup>(
            std::make_shared<tutorial::TutorialUIPopup::Params>(layout, MessageOf(layout), true));
    }

    // The order matters for a name that holds both words: "Villain" is looked for first and wins.
    // "NpcHero2" gives the Brann text, while "Npc_Hero_1" holds neither word and falls through to
    // the Vael text.
    static std::string MessageOf(const std::string& layout) {
        if (layout.find("Villain") != std::string::npos) return "TID_TUTORIAL_OVERLAY_FOREMAN";
        if (layout.find("Hero2") != std::string::npos) return "TID_TUTORIAL_OVERLAY_BRANN";
        return "TID_TUTORIAL_OVERLAY_VAEL";
    }

    void Dialogue() {
        Root()->HideAll();
        auto parameters = std::make_shared<tutorial::TutorialUIDialoguePopup::DialogueParams>();
        // The speakers in the lines below use the same ids as the cast; change them together.
        parameters->cast = {"Npc_Hero_1", "Npc_Villain"};
        parameters->dialogLines = {{"Npc_Hero_1", "TID_TUTORIAL_OVERLAY_VAEL"},
                                   {"Npc_Villain", "TID_TUTORIAL_OVERLAY_FOREMAN"}};
        uiService()->OpenPopup<tutorial::TutorialUIDialoguePopup>(std::move(parameters));
    }

    void Shade() {
        Root()->HideAll();
        uiService()->OpenPopup<tutorial::TutorialUIShadowPopup>();
    }

    void HideAll() { Root()->HideAll(); }

    Ref<ui::TutorialUIElement> m_battle;
    Ref<ui::TutorialUIElement> m_card;
    Ref<ui::TutorialUIElement> m_slotFrom;
    Ref<ui::TutorialUIElement> m_slotTo;
};

}  // namespace

void RegisterTutorialOverlayShowcase() {
    ui::RegisterScreens<TutorialOverlayShowcase>();
}

}  // namespace kinfolds::play
