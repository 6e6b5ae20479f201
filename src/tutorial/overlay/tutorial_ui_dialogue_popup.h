#pragma once

#include <string>
#include <vector>

#include "content/tutorial/tutorial_action_definitions.h"
#include "device/assets/address_references.h"
#include "ui/framework/screens/screen.h"

namespace kinfolds::engine {
class TweenAnimation;
class Button;
class Image;
}  // namespace kinfolds::engine
namespace kinfolds::ui {
class QsText;
class ShowHideAnimator;
}  // namespace kinfolds::ui

namespace kinfolds::tutorial {

// One speaker of a dialogue: a portrait that is shaded while another speaks, and a speech bubble.
class TutorialUICharacter : public engine::Component {
public:
    static void Describe(engine::Fields<TutorialUICharacter>& fields);

    void ShowAll(bool skipAnimation);
    void HideAll(bool skipAnimation);
    void ShowCharacter(bool skipAnimation);
    void HideCharacter(bool skipAnimation);
    void ShowBubble(bool skipAnimation);
    void HideBubble(bool skipAnimation);
    void SetTidMessage(const std::string& tid);

private:
    engine::Ref<engine::Image> m_portrait;
    // Played forward it shades the portrait; backwards it lights it again.
    engine::Ref<engine::TweenAnimation> m_portraitShadeEffect;
    engine::Ref<ui::ShowHideAnimator> m_bubble;
    engine::Ref<ui::QsText> m_bubbleText;
};

// A conversation between a cast of characters, one per slot, that the player advances with the continue button. It
// closes itself after the last line. The first line shows only once every character has loaded; a cast or lines that
// cannot be shown are reported and the popup closes, so that whoever waits for it goes on.
class TutorialUIDialoguePopup : public ui::Popup {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::Tutorial::Dialogue::PF_TutoDialoguePopup;

    using DialogueLine = content::TutorialActionDialogueDefinition::DialogueLine;

    struct DialogueParams : ui::ScreenParameters {
        std::vector<std::string> cast;
        std::vector<DialogueLine> dialogLines;
    };

    static void Describe(engine::Fields<TutorialUIDialoguePopup>& fields);

    void InitializeCharacters();
    void ShowDialogueLine(int index);
    void OnContinueButton();

    int currentLineIndex() const { return m_currentLineIndex; }
    const std::string& currentActiveCharacter() const { return m_currentActiveCharacter; }
    const OrderedMap<std::string, engine::Ref<TutorialUICharacter>>& characters() const { return m_characters; }

protected:
    void OnInitialize() override;
    void OnConfigureWithParams(const ui::ScreenParametersPtr& parameters) override;
    void OnOpen() override;
    void OnGetFocus() override;
    void OnLoseFocus() override;

private:
    void OnCharacterLoaded(const std::string& id, const engine::Ref<engine::SceneObject>& characterTemplate,
                           int generation);
    bool CheckLinesCanBeShown() const;
    void GiveUp(const std::string& reason);

    std::vector<engine::Ref<engine::Transform>> m_characterSlots;
    engine::Ref<engine::Button> m_continueButton;

    std::vector<std::string> m_cast;
    std::vector<DialogueLine> m_dialogueLines;
    OrderedMap<std::string, engine::Ref<TutorialUICharacter>> m_characters;
    // -1 until the first line is shown: continue does nothing before that.
    int m_currentLineIndex = -1;
    std::string m_currentActiveCharacter;
    int m_charactersToLoad = 0;
    // Loads that arrive for an earlier opening are dropped.
    int m_openingGeneration = 0;
    Owner m_focus;
};

}  // namespace kinfolds::tutorial
