/*
 * Switches a badge's root object on or off by what the badge service has pending. Awake hides it
 * and, if asked to, subscribes to the change event; Start does the first Refresh, and later
 * messages that concern the badge's categories and sku lead to another. The variants replace
 * Refresh, adding a day limit or a check that the mission can be claimed, and inherit the
 * subscription and the message filter.
 */
#include "ui/badges/ui_badge.h"

#include "base/text.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/mission.h"
#include "foundation/extensions/extension_methods.h"
#include "foundation/messaging/messenger_events.h"
#include "missions/contexts/mission_context_service.h"
#include "missions/mission_service.h"
#include "state/content/content_service.h"

namespace kinfolds::ui {

using state::IUIBadgeService;

void UIBadge::Describe(engine::Fields<UIBadge>& fields) {
    fields.Required("m_rootObj", &UIBadge::m_rootObj);
    fields.Optional("m_subscribeToEvents", &UIBadge::m_subscribeToEvents);
    fields.Optional("m_categoryBits", &UIBadge::m_category);
    // Names are combined bit by bit into one flags value, and a single name is treated as a list
    // of one. An unknown name fails at its own node.
    fields.Shorthand("m_category", [](UIBadge& badge, const engine::Node& names) {
        int bits = 0;
        for (const engine::Node& name : names.IsList() ? names.Items() : std::vector{names}) {
            const auto category = IUIBadgeService::ParseCategory(name.Text());
            if (!category) name.Fail("There is no badge category " + name.Text() + ".");
            bits |= static_cast<int>(*category);
        }
        badge.m_category = static_cast<Category>(bits);
    });
    fields.Optional("m_isMainCategory", &UIBadge::m_isMainCategory);
    fields.Optional("m_canShowNotification", &UIBadge::m_canShowNotification);
    fields.Optional("m_sku", &UIBadge::sku);
    fields.Operation("Consume", static_cast<void (UIBadge::*)()>(&UIBadge::Consume));
}

void UIBadge::Awake() {
    SetBadgeVisible(false);
    if (!m_subscribeToEvents) return;
    m_messengerService = foundation::ServiceWrapper<foundation::IMessengerService>().service();
    m_messengerService->AddListener(foundation::MessengerEvents::UIBadgeChanged, this);
}

void UIBadge::OnDestroy() {
    // Without a subscription the messenger was never set and there is nothing to leave.
    if (m_messengerService) m_messengerService->RemoveListener(foundation::MessengerEvents::UIBadgeChanged, this);
}

void UIBadge::SetCategory(Category newCategory) {
    m_category = newCategory;
    Refresh();
}

void UIBadge::Consume(Category consumed) {
    if (!sku.empty()) m_badgeService->ConsumeNotification(consumed, sku);
}

bool UIBadge::AnyCategory(const std::function<bool(Category)>& test) const {
    return std::ranges::any_of(foundation::GetUniqueFlags(m_category), test);
}

void UIBadge::Refresh() {
    const bool lit = AnyCategory([this](Category each) {
        return m_isMainCategory ? m_badgeService->HasPendingNotifications(each)
                                : m_badgeService->HasPendingNotifications(each, sku);
    });
    SetBadgeVisible(lit && m_canShowNotification);
}

void UIBadge::OnBroadcastMessage(const std::string&, const foundation::MessageData& data) {
    const auto* change = data.TryAs<std::vector<std::string>>();
    // The message carries a category name and a sku, in that order; anything else is ignored. A
    // main-category badge takes it whatever the sku.
    if (!change || change->size() != 2 || !(m_isMainCategory || change->back() == sku)) return;
    if (AnyCategory(
            [&](Category each) { return EqualsIgnoreCase(IUIBadgeService::CategoryName(each), change->front()); })) {
        Refresh();
    }
}

void UIBadgeFilteredByDay::Describe(engine::Fields<UIBadgeFilteredByDay>& fields) {
    fields.Base<UIBadge>();
    fields.Required("m_eventContextId", &UIBadgeFilteredByDay::m_eventContextId);
}

bool UIBadgeFilteredByDay::IsDue(const std::string& itemSku) const {
    const auto* mission = m_contentService->catalog()->MissionTable()->GetDefinitionBySku(itemSku);
    // A sku that is no mission always counts as due. On day 3 the missions of days 1 to 3 pass and
    // those of day 4 wait.
    return !mission || mission->Day() <= m_currentDay;
}

void UIBadgeFilteredByDay::Refresh() {
    // The day is read first because IsDue compares against it, and anew each time since it moves
    // on.
    m_currentDay = m_missionContextService->GetDayNumberTheContextIsIn(m_eventContextId);
    SetBadgeVisible(AnyCategory([this](Category each) {
        // A single-sku badge counts new and viewed items, while the list below holds only new
        // ones.
        if (!m_isMainCategory) return badgeService()->HasPendingNotifications(each, sku) && IsDue(sku);
        return std::ranges::any_of(badgeService()->GetPendingNotifications(each),
                                   [this](const std::string& item) { return IsDue(item); });
    }));
}

void UIBadgeMissions::Refresh() {
    // The mission's state is asked at each refresh, so a notification left over from a claimed
    // mission does not light the badge.
    const auto canBeClaimed = [this](const std::string& missionSku) {
        const int missionId = m_contentService->catalog()->MissionTable()->GetIdFromSku(missionSku);
        return m_missionService->GetMissionState(missionId) == missions::MissionState::CanClaimReward;
    };
    SetBadgeVisible(AnyCategory([&](Category each) {
        return std::ranges::any_of(badgeService()->GetPendingNotifications(each), canBeClaimed);
    }));
}

}  // namespace kinfolds::ui
