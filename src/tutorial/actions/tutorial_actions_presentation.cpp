/*
 * Runs the tutorial actions that show or close something: popups, dialogues, the shade, cinematics
 * and the new hero screen. Most follow one path: OnExecute() starts listening and opens the
 * element, a broadcast message or callback reports that it opened, closed or finished and calls
 * Complete(), and OnCompleted() removes listeners and lets go of what was held. Openings, loads
 * and messages can arrive after an action has ended, so handlers test state() before acting.
 * Listening is tracked in member flags, so that repeated requests do not subscribe twice.
 */
#include "tutorial/actions/tutorial_actions_presentation.h"

#include <algorithm>

#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/hero.h"
#include "engine/animation/timeline.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/routines/coroutine_manager.h"
#include "state/content/content_service.h"
#include "state/heroes/heroes_service.h"
#include "state/records/persistence_data_heroes.h"
#include "tutorial/overlay/tutorial_cinematic_controller.h"
#include "tutorial/overlay/tutorial_ui_dialogue_popup.h"
#include "tutorial/overlay/tutorial_ui_popup.h"
#include "tutorial/overlay/tutorial_ui_root.h"
#include "tutorial/overlay/tutorial_ui_shadow_popup.h"
#include "ui/framework/screens/preview_parameters.h"
#include "ui/framework/screens/screen_utils.h"
#include "ui/screens/heroes/new_hero_screen.h"

namespace kinfolds::tutorial {

using namespace engine;
namespace Events = foundation::MessengerEvents;
using foundation::CoroutineManager;
using State = TutorialAction::State;

namespace {

// Gives null both when the message carries something other than a screen pointer and when the
// pointer it carries is null, so callers have one case to test.
ui::Screen* ScreenOf(const foundation::MessageData& data) {
    ui::Screen* const* screen = data.TryAs<ui::Screen*>();
    return screen ? *screen : nullptr;
}

// Compares the exact class, so unlike a dynamic_cast it rejects classes derived from T. A null
// screen gives false before typeid could dereference it.
template <class T>
bool IsExactly(const ui::Screen* screen) {
    return screen && typeid(*screen) == typeid(T);
}

}  // namespace

// Popup.

void TutorialActionPopup::OnExecute() {
    // Both subscriptions come before any call that could open the popup, so that its opening
    // cannot go unheard.
    ListenToOpenings(true);
    ListenToClosings(true);
    const auto& definition = *typedDefinition();
    auto parameters =
        std::make_shared<TutorialUIPopup::Params>(definition.PopupLayout, definition.TidMessage, definition.Animate);
    const Ref<TutorialUIPopup> shown = m_uiService->GetScreen<TutorialUIPopup>();
    // A popup already in front, such as one left by an earlier popup action, is given the new
    // content in place. It is taken hold of here because no opening will announce it.
    if (shown && shown->state() == ui::Screen::State::Foreground) {
        if (!m_popup) StorePopupInstance(*shown);
        shown->ConfigureWithParams(std::move(parameters));
        return;
    }
    if (shown && shown->state() == ui::Screen::State::Background) {
        // Brought to the front without an opening to hear of, so it is taken hold of here.
        m_uiService->OpenPopup<TutorialUIPopup>(std::move(parameters));
        StorePopupInstance(*shown);
        return;
    }
    // Not in front or behind, so it is opened a frame later. The popup is taken hold of when
    // ScreenOpened reaches OnPopupOpened(), and the lambda's copy of the shared pointer keeps the
    // parameters alive until then.
    CoroutineManager::DelayedCallByFrames(
        this, [this, parameters] { m_uiService->OpenPopup<TutorialUIPopup>(parameters); }, 1);
}

void TutorialActionPopup::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    if (eventName == Events::ScreenClosed) {
        // Compared by pointer, so the closing of another popup of the same class is ignored.
        if (m_popup && ScreenOf(data) == m_popup.get() && state() == State::Running) OpenAgain();
        return;
    }
    if (eventName != Events::ScreenOpened) return;
    if (auto* popup = dynamic_cast<TutorialUIPopup*>(ScreenOf(data))) OnPopupOpened(*popup);
}

void TutorialActionPopup::OnPopupOpened(TutorialUIPopup& popup) {
    // One opening is enough. Listening is dropped even when the action has already ended, in which
    // case the popup is left alone.
    ListenToOpenings(false);
    if (state() == State::Completed || state() == State::Finalized) return;
    StorePopupInstance(popup);
}

void TutorialActionPopup::StorePopupInstance(TutorialUIPopup& popup) {
    // Letting go of the old instance first keeps the handler on one popup at a time, and on it
    // once, even if the same popup is stored again.
    ClearPopupInstance();
    m_popup = &popup;
    m_popup->onLayoutClosed.Add(this, &TutorialActionPopup::OnLayoutClosed);
}

void TutorialActionPopup::ClearPopupInstance() {
    if (!m_popup) return;
    // The handler must be removed while the pointer is still held; after the reset there would be
    // no way to reach the popup.
    m_popup->onLayoutClosed.Remove(this, &TutorialActionPopup::OnLayoutClosed);
    m_popup = nullptr;
}

void TutorialActionPopup::OnLayoutClosed() {
    // Unsubscribes but keeps m_popup, because OnCompleted() still needs it to decide whether to
    // close the popup.
    if (m_popup) m_popup->onLayoutClosed.Remove(this, &TutorialActionPopup::OnLayoutClosed);
    Complete();
}

// Closed under the player's eyes by a change of screen, the message has not been read: it comes again over whatever
// shows now, or the step would wait for a tap on nothing.
void TutorialActionPopup::OpenAgain() {
    // The closed instance is dropped, and openings are listened to again because OnPopupOpened()
    // stopped that after the first one. The new popup then goes through the same path as the
    // first.
    ClearPopupInstance();
    ListenToOpenings(true);
    const auto& definition = *typedDefinition();
    auto parameters =
        std::make_shared<TutorialUIPopup::Params>(definition.PopupLayout, definition.TidMessage, definition.Animate);
    CoroutineManager::DelayedCallByFrames(
        this,
        [this, parameters] {
            // Tested again because the action may have ended in the frame between the request and
            // this call.
            if (state() == State::Running) m_uiService->OpenPopup<TutorialUIPopup>(parameters);
        },
        1);
}

void TutorialActionPopup::OnCompleted() {
    // Its own closing below is no reason to open it again.
    ListenToClosings(false);
    ListenToOpenings(false);
    if (!m_popup) return;
    // Without FinishSequence the popup stays open, and the next popup action finds it in the
    // foreground and only changes its content. With it, the popup is closed unless it already is.
    if (typedDefinition()->FinishSequence && m_popup->state() != ui::Screen::State::Closed) m_popup->Close();
    ClearPopupInstance();
}

// Closings and openings have separate flags because they end at different times: openings until
// the popup is found, closings until the action completes.
void TutorialActionPopup::ListenToClosings(bool listen) {
    m_messengerService->SetListening({Events::ScreenClosed}, this, m_listeningToClosings, listen);
}

void TutorialActionPopup::ListenToOpenings(bool listen) {
    m_messengerService->SetListening({Events::ScreenOpened}, this, m_listeningToOpenings, listen);
}

// Dialogue.

void TutorialActionDialogue::OnExecute() {
    const auto& definition = *typedDefinition();
    auto parameters = std::make_shared<TutorialUIDialoguePopup::DialogueParams>();
    parameters->dialogLines = definition.Lines;
    parameters->cast = definition.Cast;
    m_uiService->OpenPopup<TutorialUIDialoguePopup>(std::move(parameters));
    // exchange() returns the previous flag, so the listener is added on the first run and not a
    // second time if the action is executed again.
    if (!std::exchange(m_listening, true)) m_messengerService->AddListener(Events::ScreenClosed, this);
}

void TutorialActionDialogue::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    if (eventName == Events::ScreenClosed && IsExactly<TutorialUIDialoguePopup>(ScreenOf(data)) &&
        state() == State::Running) {
        Complete();
    }
}

void TutorialActionDialogue::OnCompleted() {
    // The popup is closed while the listener is still registered, so a ScreenClosed sent at once
    // reaches OnBroadcastMessage(), where the Running test decides whether it counts.
    m_uiService->ClosePopup<TutorialUIDialoguePopup>();
    if (std::exchange(m_listening, false)) m_messengerService->RemoveListener(Events::ScreenClosed, this);
}

// Shadow.

void TutorialActionShadow::OnExecute() {
    const auto& definition = *typedDefinition();
    const Ref<TutorialUIShadowPopup> shade = m_uiService->GetScreen<TutorialUIShadowPopup>();
    const bool isOpen = shade && shade->isOpen();
    if (definition.Show) {
        auto parameters = std::make_shared<TutorialUIShadowPopup::Params>();
        // An empty ColorHTML leaves the colour that Params starts with.
        if (!definition.ColorHTML.empty()) parameters->color = Color::TryParseHtml(definition.ColorHTML);
        // An open shade sends no opening to wait for: it takes the colour and the action is done.
        if (isOpen) {
            shade->ConfigureWithParams(std::move(parameters));
            return Complete();
        }
        Listen(true);
        CoroutineManager::DelayedCallByFrames(
            this, [this, parameters] { m_uiService->OpenPopup<TutorialUIShadowPopup>(parameters); }, 1);
        return;
    }
    // A closed shade sends no closing either.
    if (!isOpen) return Complete();
    // Listening has to begin before the closing, or a message sent during ClosePopup() would be
    // missed and the action would keep running.
    Listen(true);
    m_uiService->ClosePopup<TutorialUIShadowPopup>();
}

void TutorialActionShadow::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    // Either event completes the action, whichever was asked for, as long as it concerns the shade
    // itself.
    if ((eventName == Events::ScreenOpened || eventName == Events::ScreenClosed) &&
        IsExactly<TutorialUIShadowPopup>(ScreenOf(data)) && state() == State::Running) {
        Complete();
    }
}

void TutorialActionShadow::OnCompleted() {
    Listen(false);
}

void TutorialActionShadow::Listen(bool listen) {
    m_messengerService->SetListening({Events::ScreenOpened, Events::ScreenClosed}, this, m_listening, listen);
}

// Cinematic.

void TutorialActionCinematic::OnExecute() {
    m_cinematicController = nullptr;
    const auto root = m_uiService->tutorialUI();
    if (!root) {
        foundation::LogChannels::Tutorial().LogErrorFormat(
            "Cannot execute \"{0}\" action, there is no tutorial overlay.\nAction will be skipped.",
            typedDefinition()->DebugId);
        return Complete();
    }
    // The instance arrives through a callback, possibly after the action has ended, so
    // OnCinematicLoaded() has to handle that case too.
    root->cinematicsLoader->GetInstanceAsync(typedDefinition()->CinematicSku,
                                             Bind(this, &TutorialActionCinematic::OnCinematicLoaded));
}

void TutorialActionCinematic::OnCinematicLoaded(Ref<TutorialCinematicController> cinematic) {
    if (!cinematic) {
        // The template could not be loaded: the tutorial goes on without it.
        foundation::LogChannels::Tutorial().LogErrorFormat(
            "Cannot execute \"{0}\" action, the cinematic \"{1}\" could not be loaded.\nAction will be skipped.",
            typedDefinition()->DebugId, typedDefinition()->CinematicSku);
        if (state() == State::Running) Complete();
        return;
    }
    // The cinematic came too late to be played. DestroyCinematic() had no controller to act on
    // when the action completed, so the instance is destroyed here or it would stay in the
    // overlay.
    if (state() == State::Completed || state() == State::Finalized) {
        if (const auto root = m_uiService->tutorialUI()) {
            root->cinematicsLoader->DestroyInstance(typedDefinition()->CinematicSku, true);
        }
        return;
    }
    m_cinematicController = cinematic;
    m_cinematicController->SetObjectActive(true);
    // Subscribed before Play(), so that even a timeline that stops at once is noticed and
    // completes the action.
    m_cinematicController->director->stopped.Add(this, &TutorialActionCinematic::OnCinematicStopped);
    m_cinematicController->director->Play();
}

void TutorialActionCinematic::OnCinematicStopped(TimelinePlayer&) {
    if (state() == State::Running) Complete();
}

void TutorialActionCinematic::OnCompleted() {
    DestroyCinematic();
}

void TutorialActionCinematic::DestroyCinematic() {
    // Nothing is held if the load failed or is still under way, or if this has run before, so a
    // repeated call does nothing.
    if (!m_cinematicController) return;
    if (m_cinematicController->director) {
        // Detached before the instance is destroyed, so a stop caused by the destruction does not
        // call back into this action.
        m_cinematicController->director->stopped.Remove(this, &TutorialActionCinematic::OnCinematicStopped);
    }
    m_cinematicController = nullptr;
    if (const auto root = m_uiService->tutorialUI()) {
        root->cinematicsLoader->DestroyInstance(typedDefinition()->CinematicSku, true);
    }
}

// Close screen.

void TutorialActionCloseScreen::OnExecute() {
    const std::string& screenId = typedDefinition()->ScreenId;
    // An id that matches no screen type is skipped silently.
    if (!ui::ScreenUtils::GetScreenType(screenId)) return;
    m_uiService->CloseScreen(screenId, true);
}

// New hero.

void TutorialActionOpenNewHeroScreen::OnExecute() {
    const foundation::ServiceWrapper<state::IHeroesService> heroes;
    // A negative id means the sku has not been resolved yet; once found, the id is kept for later
    // runs.
    if (m_heroContentId < 0) {
        m_heroContentId = foundation::ServiceWrapper<state::IContentService>()->catalog()->HeroTable()->GetIdFromSku(
            typedDefinition()->HeroSku);
    }
    heroes->heroesPersistenceData()->DiscoverHero(m_heroContentId);
    // This action presents the hero itself, so the hero also leaves the list of those waiting to
    // be shown.
    std::erase(heroes->newHeroesPendingToShow, m_heroContentId);

    const Ref<ui::Screen> screen = m_uiService->GetScreen<ui::NewHeroScreen>();
    if (!screen || screen->state() != ui::Screen::State::Foreground) {
        // Listening starts before OpenScreen(), so the focus message that leads to
        // FollowAnimation() cannot slip past. A screen already in front is followed directly
        // below.
        ListenToFocus(true);
        auto parameters = std::make_shared<ui::NewHeroScreenParams>();
        parameters->mode = ui::NewHeroScreenParams::Mode::ShowNewHeroesAcquired;
        parameters->heroId = m_heroContentId;
        m_uiService->OpenScreen<ui::NewHeroScreen>(std::move(parameters));
        return;
    }
    FollowAnimation(*screen);
}

void TutorialActionOpenNewHeroScreen::FollowAnimation(ui::Screen& screen) {
    auto* presentation = dynamic_cast<ui::NewHeroScreen*>(&screen);
    // An animation that has already finished will not report its end again, so the action
    // completes at once instead of waiting.
    if (!presentation || presentation->isAnimationFinished()) return Complete();
    // Focus can come back several times while the action runs. Removing before adding keeps a
    // single handler, so the end of the animation is reported once.
    presentation->onAnimationFinished.Remove(this, &TutorialActionOpenNewHeroScreen::OnAnimationFinished);
    presentation->onAnimationFinished.Add(this, &TutorialActionOpenNewHeroScreen::OnAnimationFinished);
    m_followedScreen = &screen;
}

void TutorialActionOpenNewHeroScreen::OnBroadcastMessage(const std::string& eventName,
                                                         const foundation::MessageData& data) {
    if (eventName != Events::ScreenGotFocus || state() != State::Running) return;
    ui::Screen* screen = ScreenOf(data);
    // Uses dynamic_cast, so derived screens count too, and a message without a screen is ignored.
    if (dynamic_cast<ui::NewHeroScreen*>(screen)) FollowAnimation(*screen);
}

void TutorialActionOpenNewHeroScreen::OnAnimationFinished() {
    if (state() == State::Running) Complete();
}

void TutorialActionOpenNewHeroScreen::OnCompleted() {
    ListenToFocus(false);
    if (m_followedScreen) {
        // The cast also gives null if the reference no longer leads to a screen, and then there is
        // nothing to unsubscribe from.
        if (auto* presentation = dynamic_cast<ui::NewHeroScreen*>(m_followedScreen.get())) {
            presentation->onAnimationFinished.Remove(this, &TutorialActionOpenNewHeroScreen::OnAnimationFinished);
        }
        m_followedScreen = nullptr;
    }
}

void TutorialActionOpenNewHeroScreen::ListenToFocus(bool listen) {
    // Stores the new flag and compares it with the old one. Calling with true twice adds one
    // listener: the second exchange() returns true, equal to the request, and the method returns.
    if (std::exchange(m_listening, listen) == listen) return;
    if (listen) {
        m_messengerService->AddListener(Events::ScreenGotFocus, this);
    } else {
        m_messengerService->RemoveListener(Events::ScreenGotFocus, this);
    }
}

}  // namespace kinfolds::tutorial
