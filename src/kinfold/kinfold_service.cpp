/*
 * Carries out what the player does with a kinfold as a whole: create, join, find, rename and set
 * its privacy. A method fills a request and sends it through the shared context with one handler
 * for the reply and, where needed, one for failure; results go into the record or the found lists
 * and are announced by messenger events. Renaming and privacy change the record at once and put it
 * back if the server refuses. A kinfold received from the server goes through
 * SetNewKinfoldAndMainLoop, whose broadcast also returns to this service and brings the found
 * lists up to date.
 */
#include "kinfold/kinfold_service.h"

#include "foundation/messaging/message_data.h"
#include "kinfolds/kinfoldsActions.pb.h"
#include "kinfolds/kinfoldsUpdateActions.pb.h"

namespace kinfolds::kinfold {

using namespace rpc::kinfolds;
using namespace rpc::kinfolds::update;
namespace Events = foundation::MessengerEvents;
namespace Actions = NetworkActionsNames::Kinfolds;

KinfoldService::KinfoldService(std::shared_ptr<PersistenceDataKinfold> persistenceData,
                               std::shared_ptr<IKinfoldLoopsMediator> loopsMediator,
                               std::shared_ptr<network::INetworkService> networkService,
                               std::shared_ptr<foundation::IMessengerService> messengerService,
                               std::shared_ptr<IKinfoldUI> uiService,
                               std::shared_ptr<state::IGameSettingsService> gameSettingsService,
                               const std::shared_ptr<IKinfoldMainLoop>& mainLoopService,
                               std::shared_ptr<state::PersistenceDataHeroes> heroesPersistence,
                               std::shared_ptr<state::IContentService> contentService,
                               std::shared_ptr<foundation::ILocalizationService> localizationService) {
    m_context.record = std::move(persistenceData);
    m_context.loopsMediator = std::move(loopsMediator);
    m_context.network = std::move(networkService);
    m_context.messenger = std::move(messengerService);
    m_context.ui = std::move(uiService);
    m_context.gameSettings = std::move(gameSettingsService);
    m_context.mainLoop = mainLoopService;
    m_context.heroes = std::move(heroesPersistence);
    m_context.content = std::move(contentService);
    m_context.localization = std::move(localizationService);
    // Dispose removes the same three events, so a change to this list has to be made there too.
    for (const char* event :
         {Events::PlayerNameChanged, Events::KinfoldFinishedJoiningNewKinfold, Events::KinfoldMembersChanged}) {
        m_context.messenger->AddListener(event, this);
    }
}

KinfoldService::~KinfoldService() = default;

void KinfoldService::Dispose() {
    // Comes first, so that replies still on their way are no longer handled; their handlers hold a
    // plain pointer to this service.
    m_context.EndLifetime();
    for (const char* event :
         {Events::PlayerNameChanged, Events::KinfoldFinishedJoiningNewKinfold, Events::KinfoldMembersChanged}) {
        m_context.messenger->RemoveListener(event, this);
    }
    // The mediator holds this service in turn.
    m_context.loopsMediator.reset();
}

// The events are compared one by one, and a name that matches none of them does nothing.
void KinfoldService::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    if (eventName == Events::PlayerNameChanged) m_context.record->SetDirty(true);
    if (eventName == Events::KinfoldFinishedJoiningNewKinfold) {
        // -1 only ends the wait of a join that failed.
        const int* failed = data.TryAs<int>();
        // The broadcast after a successful join carries no number, so the pointer is null and the
        // join counts as done. Only the number -1 marks a failure.
        OnKinfoldReplaced(!(failed && *failed == -1));
    }
    if (eventName == Events::KinfoldMembersChanged) m_invitationModule.ForgetMembers();
}

// However the player came into another kinfold, the lists found before offer it to them as one to join, with the
// count of members from before they came, and count one too many in the kinfold they left. It leaves the lists at
// once, and the suggestions are asked for again. The application that brought them in is done, and the invitations that
// the kinfold they left sent are not theirs.
void KinfoldService::OnKinfoldReplaced(bool joined) {
    const std::string own = GetKinfoldId();
    // Stores the current id and compares it with the one the lists were made for. A failed join
    // that left the player where they were stops here, and so does a second broadcast for the same
    // kinfold.
    if (std::exchange(m_kinfoldOfFoundLists, own) == own) return;
    // The lists below are corrected whenever the id has changed, but the modules are told only of
    // a join that succeeded.
    if (joined) {
        m_applicationModule.OnJoined(own);
        m_invitationModule.ForgetAll();
    }
    std::erase_if(m_kinfoldsFoundInMatchmaking, [&](const KinfoldInstance& found) { return found.instanceId == own; });
    std::erase_if(m_searchResults, [&](const auto& card) { return card.id() == own; });
    m_context.Broadcast(Events::KinfoldsFoundInMatchmakingUpdated);
    // While this flag is still set, no suggestions have been asked for, so there are none to
    // renew.
    if (m_isFirstTimeAskingForMatchmaking) return;
    SendRefreshMatchmakingKinfoldsRequest();
    // The request above flushes by itself only on its first use, which has passed by now, so it
    // needs this flush to leave at once.
    m_context.network->FlushGameActions();
}

// Builds a new dictionary on each call, but the slots in it are the shared ones: adding or
// removing entries affects the copy alone, while a change to a slot is seen everywhere.
foundation::IndexedDictionary<int, SlotPtr> KinfoldService::GetKinfoldSlots() const {
    foundation::IndexedDictionary<int, SlotPtr> slots;
    for (const auto& [key, slot] : m_slots.All()) {
        slots.Add(key, slot);
    }
    return slots;
}

// Translates a slot key into a battle position, the number that the loops mediator understands. An
// unknown key gives no value instead of a position that could be mistaken for a real one.
std::optional<int> KinfoldService::FindBattlePosition(int slotIndex) const {
    const SlotPtr slot = m_context.record->kinfoldInstance().GetSlot(slotIndex);
    return slot ? std::optional(slot->battlePosition) : std::nullopt;
}

// Gives one entry per slot, in slot order and without filtering, so a slot whose hero pointer is
// null puts a null into the list.
std::vector<std::shared_ptr<foundation::HeroInstance>> KinfoldService::GetSlotHeroes() const {
    std::vector<std::shared_ptr<foundation::HeroInstance>> heroes;
    for (const auto& [key, slot] : m_slots.All()) {
        heroes.push_back(slot->heroInstance);
    }
    return heroes;
}

bool KinfoldService::SetNewKinfoldAndMainLoop(const rpc::dtos::kinfolds::KinfoldDTO& kinfold,
                                              const rpc::dtos::mainLoop::MainLoopDTO& mainLoop) {
    if (!m_context.SetNewKinfoldAndMainLoop(kinfold, mainLoop)) return false;
    // Sent only once the record holds the new kinfold, because OnKinfoldReplaced reads the new id
    // while handling it. When the message cannot be read nothing is broadcast and the old kinfold
    // stays.
    m_context.Broadcast(Events::KinfoldFinishedJoiningNewKinfold);
    return true;
}

void KinfoldService::CreateNewKinfold(const std::string& kinfoldName, bool isPrivate,
                                      const std::string& requestedRoleSku, Action onRequestSent,
                                      Action onResponseReceived) {
    // Runs before the request is handed to the network, so it says nothing about delivery.
    InvokeIfSet(onRequestSent);
    CreateRequest request;
    request.set_kinfoldname(kinfoldName);
    request.set_privacy(isPrivate ? CreateRequest::PRIVATE : CreateRequest::PUBLIC);
    request.set_role(requestedRoleSku);
    const auto onReply = [this, onResponseReceived](const CreateResponse& reply) {
        // Runs before the status is looked at, and also serves as the failure handler below. It
        // therefore means that the wait is over, not that a kinfold was created.
        InvokeIfSet(onResponseReceived);
        m_context.Notice(
            reply.error(),
            {{CreateResponse::ERROR_NAME_LENGTH, "Cannot create new team. Name does not have the correct length"},
             {CreateResponse::ERROR_NAME_TAKEN, "Cannot create new team. Name already taken"}});
        if (reply.error() != CreateResponse::OK) return;
        // Tracked as soon as the server confirms the creation, even if the kinfold in the reply
        // then turns out to be unreadable.
        m_kinfoldServiceTracking.SendCreateNewKinfold();
        SetNewKinfoldAndMainLoop(reply.kinfold(), reply.mainloop());
    };
    m_context.Send(Actions::Create, request,
                   {"Create kinfold Response error: {0}", "Create kinfold Response error: {0}"}, onReply,
                   onResponseReceived);
    m_context.network->FlushGameActions();
}

// A reply can bring the new kinfold at once, or say that the request was merely passed on, in
// which case the player stays where they are for now.
void KinfoldService::SendJoinKinfoldRequest(const std::string& kinfoldId) {
    JoinRequest request;
    request.set_kinfoldid(kinfoldId);
    const auto onReply = [this](const JoinResponse& reply) {
        m_context.Broadcast(Events::HideLoadingOverlay);
        m_context.Notice(reply.status(), {{JoinResponse::REQUEST_SENT, "Request to join kinfold sent"},
                                          {JoinResponse::ERROR_IS_FULL, "Cannot join kinfold. It is full"},
                                          {JoinResponse::ERROR_DO_NOT_EXISTS, "Kinfold not longer exist"}});
        // The order of the two conditions matters: the kinfold is read only after a SUCCESS, and
        // the welcome screen opens only if reading it worked.
        if (reply.status() == JoinResponse::SUCCESS && SetNewKinfoldAndMainLoop(reply.kinfold(), reply.mainloop()))
            m_context.ui->OpenWelcomeToKinfoldScreen();
    };
    m_context.Send(Actions::Join, request,
                   {"OnSendJoinKinfoldRespone error. Error: {0}", "SendJoinPublicKinfoldRequest error: {0}"}, onReply,
                   [this] {
                       m_context.Broadcast(Events::HideLoadingOverlay);
                       // This service hears the event too. As the id has not changed,
                       // OnKinfoldReplaced returns early and the lists stay as they are.
                       m_context.Broadcast(Events::KinfoldFinishedJoiningNewKinfold, -1);
                   });
}

void KinfoldService::SendRefreshMatchmakingKinfoldsRequest() {
    // Notes which kinfold the coming suggestions are meant for, so that OnKinfoldReplaced can tell
    // later whether they are out of date.
    m_kinfoldOfFoundLists = GetKinfoldId();
    m_context.Send(
        Actions::Matchmaking, {},
        {"OnRefreshMatchmakingKinfoldsResponse error. Error: {0}", "MatchmakingResponse error: {0}"},
        [this](const MatchmakingResponse& reply) { OnRefreshMatchmakingKinfoldsResponse(reply); },
        [this] { m_context.Broadcast(Events::KinfoldsFoundInMatchmakingUpdated); });
    // The first request goes out immediately, while later ones wait for the next flush.
    m_context.FlushOnce(m_isFirstTimeAskingForMatchmaking);
}

void KinfoldService::OnRefreshMatchmakingKinfoldsResponse(const MatchmakingResponse& reply) {
    m_kinfoldsFoundInMatchmaking.clear();
    const auto& results = reply.results();
    // The order of the groups decides the order of the suggestions.
    for (const auto* group : {&results.onememberr1(), &results.onememberr2(), &results.fourmembersr1(),
                              &results.fourmembersr2(), &results.others()}) {
        for (const auto& card : *group) {
            // Leaves out the player's own kinfold and one that an earlier group already gave. With
            // the groups A, B and B, C, and C as the player's own, the list becomes A, B.
            if (card.id() == GetKinfoldId() ||
                std::ranges::count(m_kinfoldsFoundInMatchmaking, card.id(), &KinfoldInstance::instanceId) > 0)
                continue;
            m_kinfoldsFoundInMatchmaking.emplace_back().SetParsedBasicInfoFromDTO(card);
        }
    }
    m_context.Broadcast(Events::KinfoldsFoundInMatchmakingUpdated);
}

void KinfoldService::CheckKinfoldNameValidity(const std::string& kinfoldName) {
    NamecheckRequest request;
    request.set_name(kinfoldName);
    m_context.Send(Actions::CheckName, request,
                   {"Check kinfold Name Response error: {0}", "Check kinfold Name Response error: {0}"},
                   [this](const NamecheckResponse& reply) {
                       foundation::KinfoldNameCheckData data;
                       // Two results count as valid here, EMPTY and FREE; any other makes the name
                       // invalid.
                       data.isValid =
                           reply.result() == NamecheckResponse::EMPTY || reply.result() == NamecheckResponse::FREE;
                       // A newer server may send a number that this enum does not know, so it is
                       // checked before the cast; an unknown one leaves the result at its default.
                       // The cast relies on both enums using the same numbers.
                       if (!data.isValid && NamecheckResponse::NamecheckEnum_IsValid(reply.result()))
                           data.result = static_cast<foundation::NameCheckResult>(reply.result());
                       m_context.Broadcast(Events::KinfoldNameCheckFinished, data);
                   });
}

void KinfoldService::SearchKinfoldsByName(const std::string& name) {
    SearchKinfoldByNameRequest request;
    request.set_name(name);
    // Ends the search for a reply and for a failure alike. After a failure the results of the
    // previous search are still in place.
    const auto finish = [this] { m_context.Broadcast(Events::KinfoldSearchByNameFinished); };
    const auto onReply = [this, finish](const SearchKinfoldByNameResponse& reply) {
        m_searchResults.assign(reply.result().begin(), reply.result().end());
        const auto own =
            std::ranges::find_if(m_searchResults, [this](const auto& card) { return card.id() == GetKinfoldId(); });
        // Removes a single card, the first with the player's own id, and an id that is not found
        // leaves the results whole.
        if (own != m_searchResults.end()) m_searchResults.erase(own);
        finish();
    };
    m_context.Send(Actions::SearchByName, request, {"Search By Name error: {0}", "Search By Name error: {0}"}, onReply,
                   finish);
}

void KinfoldService::ChangeKinfoldName(const std::string& name, Action onRequestSent, Action onResponseReceived) {
    // Returns before either callback has run, so a caller must not count on onResponseReceived
    // after this.
    if (!m_context.ValidateKinfold("ChangeKinfoldName")) return;
    // Has to be a copy taken before SetName, since it is what a refusal brings back.
    const std::string previous = GetKinfoldName();
    m_context.record->SetName(name);
    // Marks the reply of a sync already under way as out of date for the card, so that it can be
    // kept from undoing this change.
    m_context.cardChangedSinceSync = true;
    InvokeIfSet(onRequestSent);

    // Shared by the reply and the failure: it writes the name that holds from now on, before the
    // callback and the broadcast let others read it.
    const auto settle = [this, onResponseReceived](const std::string& nameInForce) {
        m_context.record->SetName(nameInForce);
        InvokeIfSet(onResponseReceived);
        m_context.Broadcast(Events::KinfoldInfoChanged);
    };
    const auto onReply = [this, settle, name, previous](const NameResponse& reply) {
        // The name in the reply wins, and the status decides only when that is empty. Renaming Ash
        // to Oak with an empty name in the reply gives Oak on SUCCESS and Ash on an error, while a
        // reply that names Elm gives Elm.
        const std::string& expected = reply.status() == NameResponse::SUCCESS ? name : previous;
        settle(reply.name().empty() ? expected : reply.name());
        m_context.Notice(
            reply.status(),
            {{NameResponse::ERROR_PLAYER_NOT_ADMIN, "Cannot change team name. You don't have the permissions to do so"},
             {NameResponse::ERROR_NAME_NOT_CORRECT_LENGTH,
              "Cannot change team name. Name does not have the correct length"},
             {NameResponse::ERROR_NAME_TAKEN, "Cannot change team name. Name already taken"}});
    };
    NameRequest request;
    request.set_name(name);
    m_context.Send(Actions::Update::Name, request,
                   {"OnKinfoldChangeNameResponse error: {0}", "ChangeKinfoldName error: {0}"}, onReply,
                   [settle, previous] { settle(previous); });
}

void KinfoldService::SetKinfoldPrivacy(bool isPrivate) {
    if (!m_context.ValidateKinfold("SetKinfoldPrivacy")) return;
    // Captures the old setting when the lambda is made, so it has to stand before the SetPrivacy
    // call below; after it, undo would restore the new value.
    const auto undo = [this, wasPrivate = IsKinfoldPrivate()] {
        m_context.record->SetPrivacy(wasPrivate);
        m_context.Broadcast(Events::KinfoldInfoChanged);
    };
    const auto onReply = [this, undo](const PrivacyResponse& reply) {
        // A refusal is undone here, and a request that fails is undone by the same lambda, passed
        // to Send as the failure handler. A success needs nothing more, because the record already
        // has the new setting.
        if (reply.status() != PrivacyResponse::SUCCESS) undo();
        m_context.Notice(reply.status(), {{PrivacyResponse::ERROR_PLAYER_NOT_ADMIN,
                                           "Only a master can change the visibility of a team"}});
    };
    // Changes the record without a broadcast; KinfoldInfoChanged is sent from here only when the
    // change is taken back.
    m_context.record->SetPrivacy(isPrivate);
    m_context.cardChangedSinceSync = true;
    PrivacyRequest request;
    request.set_privacy(isPrivate ? PrivacyRequest::PRIVATE : PrivacyRequest::PUBLIC);
    m_context.Send(Actions::Update::Privacy, request,
                   {"OnKinfoldPrivacyResponse error: {0}", "ChangeKinfoldPrivacySettings error: {0}"}, onReply, undo);
}

}  // namespace kinfolds::kinfold
