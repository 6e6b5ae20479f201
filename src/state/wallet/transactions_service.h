#pragma once

#include <functional>
#include <memory>

#include "foundation/services/service_locator.h"
#include "state/state_fwd.h"
#include "state/wallet/currency_service_tracker.h"

namespace kinfolds::state {

// Pays a price out of the wallet, all at once or not at all.
class TransactionsService : public virtual foundation::IService {
public:
    using OnSuccess = std::function<void()>;
    using OnFinished = std::function<void()>;

    TransactionsService(std::shared_ptr<ICurrencyService> currencyService, std::weak_ptr<ITextNotifier> uiService);

    void Dispose() override {}

    // When the player cannot afford the price, a notice says so and neither callback runs.
    void Begin(const Price& price, CurrencyServiceTracker::Source source, CurrencyServiceTracker::Location location,
               const OnSuccess& onSuccess, const OnFinished& onFinished = {});

private:
    std::shared_ptr<ICurrencyService> m_currencyService;
    std::weak_ptr<ITextNotifier> m_UIService;
};

}  // namespace kinfolds::state
