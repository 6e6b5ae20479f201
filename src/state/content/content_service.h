#pragma once

#include <memory>

#include "base/random.h"
#include "content/fwd.h"
#include "foundation/services/service_locator.h"

namespace kinfolds::content {
class IContentUpdater;
}

namespace kinfolds::state {

// Where game logic gets the content catalogue.
class IContentService : public virtual foundation::IService {
public:
    virtual const std::shared_ptr<content::IConsumerContentCatalog>& catalog() const = 0;
    // Null when the content is not updated from the server.
    virtual const std::shared_ptr<content::IContentUpdater>& updater() const = 0;
};

class ContentService : public IContentService {
public:
    explicit ContentService(std::shared_ptr<content::IConsumerContentCatalog> catalog,
                            std::shared_ptr<content::IContentUpdater> updater = nullptr);

    const std::shared_ptr<content::IConsumerContentCatalog>& catalog() const override { return m_catalog; }
    const std::shared_ptr<content::IContentUpdater>& updater() const override { return m_updater; }
    // Lets the updater go. The catalogue stays until the last holder of this service does, because
    // rows are handed out as plain pointers and screens outlive the services by a frame or two.
    void Dispose() override { m_updater.reset(); }

private:
    std::shared_ptr<content::IConsumerContentCatalog> m_catalog;
    std::shared_ptr<content::IContentUpdater> m_updater;
};

class IHeroContentService : public virtual foundation::IService {
public:
    virtual const content::IHeroTable* heroTable() const = 0;
    // -1 when there are no heroes.
    virtual int GetRandomHeroId() = 0;
};

// The hero table, and the formulas of HeroRules over the registered content service.
class HeroContentService : public IHeroContentService {
public:
    explicit HeroContentService(std::shared_ptr<content::IConsumerContentCatalog> catalog);

    static int GetMaxLevelPerRank(int rank);
    static int GetXpPriceToLevelUp(int nextLevel);
    static int GetScPriceToLevelUp(int nextLevel);
    static int GetSpecialXpPriceToLevelUp(int nextLevel);

    const content::IHeroTable* heroTable() const override;
    int GetRandomHeroId() override;
    void Dispose() override {}

private:
    std::shared_ptr<content::IConsumerContentCatalog> m_catalog;
    Random m_random;
};

}  // namespace kinfolds::state
