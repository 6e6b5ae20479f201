/*
 * Runs a tutorial conversation from stored parameters to closing. Configuring keeps the cast and
 * lines, and opening empties the slots, checks the data and starts one asynchronous load per
 * distinct character. Each arriving template is instantiated in its slot with its portrait shaded
 * and bubble hidden, and the last arrival shows the first line. From then on the continue button
 * drives the line index, which hands the bubble from speaker to speaker until the lines run out.
 * Failed checks share one path that logs the reason and closes a frame later.
 */
#include "tutorial/overlay/tutorial_ui_dialogue_popup.h"

#include <algorithm>

#include "device/assets/asset_refs_service.h"
#include "engine/animation/tween_animation.h"
#include "engine/assets/fields.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/drawing/image.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/routines/coroutine_manager.h"
#include "tutorial/overlay/tutorial_ui_root.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/framework/ui_service.h"
#include "ui/text/qs_text.h"

namespace kinfolds::tutorial {

using namespace engine;
using foundation::LogChannels;

void TutorialUICharacter::Describe(Fields<TutorialUICharacter>& fields) {
    fields.Required("m_portrait", &TutorialUICharacter::m_portrait);
    // A character without a shade effect is allowed: its portrait then stays as it is, and only
    // the bubble marks who speaks.
    fields.Optional("m_portraitShadeEffect", &TutorialUICharacter::m_portraitShadeEffect);
    fields.Required("m_bubble", &TutorialUICharacter::m_bubble);
    fields.Required("m_bubbleText", &TutorialUICharacter::m_bubbleText);
}

void TutorialUICharacter::ShowAll(bool skipAnimation) {
    ShowCharacter(skipAnimation);
    ShowBubble(skipAnimation);
}

void TutorialUICharacter::HideAll(bool skipAnimation) {
    HideCharacter(skipAnimation);
    HideBubble(skipAnimation);
}

void TutorialUICharacter::ShowCharacter(bool skipAnimation) {
    if (!m_portraitShadeEffect) return;
    if (skipAnimation) {
        m_portraitShadeEffect->Rewind();
    } else {
        // Runs back from wherever the shade stands, so a half-finished shading reverses without a
        // jump.
        m_portraitShadeEffect->PlayBackwards();
    }
}

void TutorialUICharacter::HideCharacter(bool skipAnimation) {
    if (!m_portraitShadeEffect) return;
    if (skipAnimation) {
        m_portraitShadeEffect->Complete();
    } else {
        // Rewinding first makes the shading start from the lit portrait, whatever position an
        // earlier play left the tween in.
        m_portraitShadeEffect->Rewind();
        m_portraitShadeEffect->PlayForward();
    }
}

void TutorialUICharacter::ShowBubble(bool skipAnimation) {
    m_bubble->Show(skipAnimation);
}

void TutorialUICharacter::HideBubble(bool skipAnimation) {
    m_bubble->Hide(skipAnimation);
}

void TutorialUICharacter::SetTidMessage(const std::string& tid) {
    m_bubbleText->Localise(tid);
}

void TutorialUIDialoguePopup::Describe(Fields<TutorialUIDialoguePopup>& fields) {
    fields.Base<ui::Popup>();
    fields.Required("m_characterSlots", &TutorialUIDialoguePopup::m_characterSlots);
    fields.Required("m_continueButton", &TutorialUIDialoguePopup::m_continueButton);
    fields.Operation("OnContinueButton", &TutorialUIDialoguePopup::OnContinueButton);
}

void TutorialUIDialoguePopup::OnInitialize() {
    m_characters.clear();
}

void TutorialUIDialoguePopup::OnConfigureWithParams(const ui::ScreenParametersPtr& parameters) {
    // Opening without parameters keeps the cast and lines of the previous configuration.
    if (!parameters) return;
    const auto dialogue = ui::ParametersAs<DialogueParams>(parameters);
    if (!dialogue) {
        const ui::ScreenParameters& given = *parameters;
        const std::string message = Format("Wrong parameter type sent! Expected {0}, got {1}", "DialogueParams",
                                           engine::ShortTypeName(typeid(given)));
        LogChannels::UI().LogError(message);
        throw InvalidOperationException(message);
    }
    m_dialogueLines = dialogue->dialogLines;
    m_cast = dialogue->cast;
}

void TutorialUIDialoguePopup::OnOpen() {
    for (const Ref<Transform>& slot : m_characterSlots) {
        // The children are copied into a vector first, so that destroying them cannot disturb the
        // list being walked.
        for (Transform* child : std::vector<Transform*>(slot->Children()))
            Destroy(&child->GetSceneObject());
    }
    // Must be reset before the new characters load: a name left from the previous opening would be
    // looked up in the emptied map by ShowDialogueLine, and at() would throw.
    m_currentActiveCharacter.clear();
    m_currentLineIndex = -1;
    InitializeCharacters();
}

void TutorialUIDialoguePopup::OnGetFocus() {
    // Renewing drops the handler of an earlier focus, so regaining focus never makes one press
    // advance two lines.
    m_focus.RenewLifetime();
    m_continueButton->onClick.Add(&m_focus, [this] { OnContinueButton(); });
}

void TutorialUIDialoguePopup::OnLoseFocus() {
    m_focus.RenewLifetime();
}

bool TutorialUIDialoguePopup::CheckLinesCanBeShown() const {
    if (m_cast.empty()) return false;
    if (m_dialogueLines.empty()) return false;
    // Only cast members are loaded, so a speaker outside the cast would make the lookup in
    // ShowDialogueLine throw.
    return std::ranges::all_of(m_dialogueLines, [this](const DialogueLine& line) {
        return std::ranges::find(m_cast, line.character) != m_cast.end();
    });
}

void TutorialUIDialoguePopup::GiveUp(const std::string& reason) {
    LogChannels::UI().LogError(reason);
    // It may be opening still; the close waits for the end of the frame.
    foundation::CoroutineManager::DelayedCallByFrames(this, [this] { Close(); }, 1);
}

void TutorialUIDialoguePopup::InitializeCharacters() {
    m_characters.clear();
    // Raised before any check, so even an opening that gives up invalidates the loads still under
    // way from the one before.
    const int generation = ++m_openingGeneration;
    // A dialogue that could never show a line would hold its action for ever.
    if (!CheckLinesCanBeShown())
        return GiveUp("The tutorial dialog has no cast, no lines or a line by a character outside the cast");
    // Counts repeated names too: a cast of A, A, B needs three slots although only two characters
    // load.
    if (m_cast.size() > m_characterSlots.size()) {
        return GiveUp("There are not enough character slots in the tutorial dialog popup");
    }
    const auto root = uiService()->tutorialUI();
    if (!root || !root->settings()) return GiveUp("The tutorial dialog cannot find its character templates");
    const auto& templates = root->settings()->characterTemplates();
    // All names are checked before the first load starts, which also keeps the templates.at calls
    // below from throwing.
    for (const std::string& id : m_cast) {
        if (!templates.contains(id)) return GiveUp("The tutorial dialog character \"" + id + "\" has no template");
    }
    // A character named twice in the cast loads once, into its first slot.
    std::vector<std::string> distinct;
    for (const std::string& id : m_cast) {
        if (std::ranges::find(distinct, id) == distinct.end()) distinct.push_back(id);
    }
    // Set in full before the first request, so that a load finishing early cannot bring the count
    // to zero while others are still to be requested.
    m_charactersToLoad = static_cast<int>(distinct.size());
    foundation::ServiceWrapper<device::IAssetRefsService> assets;
    for (const std::string& id : distinct) {
        const auto handle = assets->LoadAssetAsync<SceneObject>(
            templates.at(id), Bind(this, [this, id, generation](Ref<SceneObject> characterTemplate) {
                OnCharacterLoaded(id, characterTemplate, generation);
            }));
        // A null handle alone does not count as failure; the popup gives up only if the template's
        // reference is invalid as well.
        if (!handle && !templates.at(id).IsValid()) {
            return GiveUp("The tutorial dialog character \"" + id + "\" cannot be loaded");
        }
    }
}

void TutorialUIDialoguePopup::OnCharacterLoaded(const std::string& id, const Ref<SceneObject>& characterTemplate,
                                                int generation) {
    if (generation != m_openingGeneration || !isOpen() || m_characters.contains(id)) return;
    // The slot follows the position in the cast, not the order of arrival or of the distinct
    // names: with A, A, B, character B stands in slot 2 and slot 1 stays empty.
    const auto slotIndex = std::ranges::find(m_cast, id) - m_cast.begin();
    const Ref<SceneObject> instance = Instantiate(characterTemplate, m_characterSlots[slotIndex].get());
    const Ref<TutorialUICharacter> character = instance->GetComponentInChildren<TutorialUICharacter>(true);
    if (!character) return GiveUp("The tutorial dialog character \"" + id + "\" has no TutorialUICharacter");
    // Everyone starts shaded and silent without animation, so the first line only has to bring up
    // its own speaker.
    character->HideAll(true);
    m_characters[id] = character;
    // Loads may finish in any order; with two characters the first arrival leaves 1 and returns,
    // the second reaches 0 and starts the dialogue.
    if (--m_charactersToLoad > 0) return;
    m_currentLineIndex = 0;
    ShowDialogueLine(0);
}

void TutorialUIDialoguePopup::ShowDialogueLine(int index) {
    const DialogueLine& line = m_dialogueLines.at(index);
    if (!m_currentActiveCharacter.empty()) {
        const Ref<TutorialUICharacter>& active = m_characters.at(m_currentActiveCharacter);
        // Consecutive lines by one speaker only swap the text, leaving the bubble open. For
        // speakers A, A, B, the second line replaces A's text and the third hides A before showing
        // B.
        if (m_currentActiveCharacter == line.character) return active->SetTidMessage(line.tidMessage);
        active->HideAll(false);
    }
    m_currentActiveCharacter = line.character;
    const Ref<TutorialUICharacter>& speaker = m_characters.at(line.character);
    speaker->SetTidMessage(line.tidMessage);
    speaker->ShowAll(false);
}

void TutorialUIDialoguePopup::OnContinueButton() {
    // Before the characters are there, there is no line to go on from.
    if (m_currentLineIndex < 0) return;
    // With three lines, presses move the index from 0 to 1 and 2; the next makes it 3, which
    // equals the size, and the popup closes.
    if (++m_currentLineIndex < static_cast<int>(m_dialogueLines.size())) return ShowDialogueLine(m_currentLineIndex);
    Close();
}

}  // namespace kinfolds::tutorial
