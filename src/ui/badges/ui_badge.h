#pragma once

#include "state/ports/ui_badge_service.h"
#include "ui/widgets/fwd.h"

namespace kinfolds::missions {
class IMissionContextService;
class IMissionService;
}  // namespace kinfolds::missions

namespace kinfolds::ui {

// Shows a dot while the badge service has something waiting: any new item of its categories for a main-category badge,
// and otherwise its own sku, new or viewed. In a template `m_category` is a category's name or a list of names.
class UIBadge : public engine::Component, public foundation::IMessageListener {
public:
    using Category = state::IUIBadgeService::Category;

    static void Describe(engine::Fields<UIBadge>& fields);

    Category category() const { return m_category; }
    void SetCategory(Category newCategory);
    void SetBadgeVisible(bool isVisible) { m_rootObj->SetActive(isVisible); }
    // Both do nothing without a sku.
    void Consume(Category consumed);
    void Consume() { Consume(m_category); }
    virtual void Refresh();
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;
    const foundation::ServiceWrapper<state::IUIBadgeService>& badgeService() const { return m_badgeService; }

    // Changing it does not refresh.
    std::string sku;

protected:
    void Awake() override;
    void Start() override { Refresh(); }
    void OnDestroy() override;
    // Asks for each single category, lowest first, until one answers true.
    bool AnyCategory(const std::function<bool(Category)>& test) const;

    bool m_isMainCategory = false;

private:
    engine::Ref<engine::SceneObject> m_rootObj;
    bool m_subscribeToEvents = true;
    Category m_category = Category::None;
    bool m_canShowNotification = true;
    foundation::ServiceWrapper<state::IUIBadgeService> m_badgeService;
    // Held from the subscription on, so that the listener leaves the messenger that it joined.
    std::shared_ptr<foundation::IMessengerService> m_messengerService;
};

// Ignores the missions of days that its context has not reached.
class UIBadgeFilteredByDay : public UIBadge {
public:
    static void Describe(engine::Fields<UIBadgeFilteredByDay>& fields);

    void Refresh() override;

private:
    bool IsDue(const std::string& itemSku) const;

    int m_eventContextId = 0;
    int m_currentDay = -1;
    foundation::ServiceWrapper<missions::IMissionContextService> m_missionContextService;
    foundation::ServiceWrapper<state::IContentService> m_contentService;
};

// Lit only while a notified mission can really be claimed.
class UIBadgeMissions : public UIBadge {
public:
    void Refresh() override;

private:
    foundation::ServiceWrapper<missions::IMissionService> m_missionService;
    foundation::ServiceWrapper<state::IContentService> m_contentService;
};

}  // namespace kinfolds::ui
