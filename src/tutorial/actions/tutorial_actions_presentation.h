#pragma once

#include "foundation/messaging/messenger_service.h"
#include "tutorial/tutorial_action.h"
#include "ui/framework/ui_service.h"

namespace kinfolds::engine {
class TimelinePlayer;
}

namespace kinfolds::tutorial {

class TutorialCinematicController;
class TutorialUIPopup;

// Shows a message in the tutorial popup and completes when the player taps it away. A chain of these keeps one popup
// open and changes what it says; the one that finishes the sequence closes it.
class TutorialActionPopup final : public TypedTutorialAction<content::TutorialActionPopupDefinition>,
                                  public foundation::IMessageListener {
public:
    using TypedTutorialAction::TypedTutorialAction;
    bool instantAction() const override { return false; }
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

    const engine::Ref<TutorialUIPopup>& popup() const { return m_popup; }

protected:
    void OnExecute() override;
    void OnCompleted() override;

private:
    void OpenPopup(std::shared_ptr<ui::ScreenParameters> parameters);
    void OnPopupOpened(TutorialUIPopup& popup);
    void StorePopupInstance(TutorialUIPopup& popup);
    void ClearPopupInstance();
    void OnLayoutClosed();
    void ListenToOpenings(bool listen);
    void ListenToClosings(bool listen);
    void OpenAgain();

    engine::Ref<TutorialUIPopup> m_popup;
    bool m_listeningToOpenings = false;
    bool m_listeningToClosings = false;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messengerService;
    foundation::ServiceWrapper<ui::IUIService> m_uiService;
};

// Plays a conversation in the dialogue popup and completes when the popup closes; completing early closes it.
class TutorialActionDialogue final : public TypedTutorialAction<content::TutorialActionDialogueDefinition>,
                                     public foundation::IMessageListener {
public:
    using TypedTutorialAction::TypedTutorialAction;
    bool instantAction() const override { return false; }
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

protected:
    void OnExecute() override;
    void OnCompleted() override;

private:
    bool m_listening = false;
    foundation::ServiceWrapper<ui::IUIService> m_uiService;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messengerService;
};

// Opens or closes the full-screen shade, and completes when that has happened. A shade that is already as asked
// completes the action at once.
class TutorialActionShadow final : public TypedTutorialAction<content::TutorialActionShadowDefinition>,
                                   public foundation::IMessageListener {
public:
    using TypedTutorialAction::TypedTutorialAction;
    bool instantAction() const override { return false; }
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

protected:
    void OnExecute() override;
    void OnCompleted() override;

private:
    void Listen(bool listen);

    bool m_listening = false;
    foundation::ServiceWrapper<ui::IUIService> m_uiService;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messengerService;
};

// Plays a cinematic of the overlay and completes when its player stops, at the end or skipped to it. The cinematic is
// destroyed when the action completes, also by its time-out.
class TutorialActionCinematic final : public TypedTutorialAction<content::TutorialActionCinematicDefinition> {
public:
    using TypedTutorialAction::TypedTutorialAction;
    bool instantAction() const override { return false; }

    const engine::Ref<TutorialCinematicController>& cinematicController() const { return m_cinematicController; }

protected:
    void OnExecute() override;
    void OnCompleted() override;
    virtual void OnCinematicLoaded(engine::Ref<TutorialCinematicController> cinematic);

private:
    void OnCinematicStopped(engine::TimelinePlayer& player);
    void DestroyCinematic();

    engine::Ref<TutorialCinematicController> m_cinematicController;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messengerService;
    foundation::ServiceWrapper<ui::IUIService> m_uiService;
};

// Closes a screen, by its id, going back to the one before it.
class TutorialActionCloseScreen final : public TypedTutorialAction<content::TutorialActionCloseScreenDefinition> {
public:
    using TypedTutorialAction::TypedTutorialAction;
    bool instantAction() const override { return true; }

protected:
    void OnExecute() override;

private:
    foundation::ServiceWrapper<ui::IUIService> m_uiService;
};

// Presents a hero as newly acquired and completes when its presentation has finished. The hero becomes discovered,
// and is taken out of the heroes waiting to be presented so that the game does not present it again.
class TutorialActionOpenNewHeroScreen final
    : public TypedTutorialAction<content::TutorialActionOpenNewHeroScreenDefinition>,
      public foundation::IMessageListener {
public:
    using TypedTutorialAction::TypedTutorialAction;
    bool instantAction() const override { return false; }
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

protected:
    void OnExecute() override;
    void OnCompleted() override;

private:
    void FollowAnimation(ui::Screen& screen);
    void OnAnimationFinished();
    void ListenToFocus(bool listen);

    int m_heroContentId = -1;
    bool m_listening = false;
    engine::Ref<ui::Screen> m_followedScreen;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messengerService;
    foundation::ServiceWrapper<ui::IUIService> m_uiService;
};

}  // namespace kinfolds::tutorial
