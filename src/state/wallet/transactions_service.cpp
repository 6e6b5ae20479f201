#include "state/wallet/transactions_service.h"

#include "base/exceptions.h"
#include "state/ports/game_ports.h"
#include "state/wallet/currency_service.h"

namespace kinfolds::state {

TransactionsService::TransactionsService(std::shared_ptr<ICurrencyService> currencyService,
                                         std::weak_ptr<ITextNotifier> uiService)
    : m_currencyService(NotNull(std::move(currencyService), "currencyService")), m_UIService(std::move(uiService)) {}

void TransactionsService::Begin(const Price& price, CurrencyServiceTracker::Source source,
                                CurrencyServiceTracker::Location location, const OnSuccess& onSuccess,
                                const OnFinished& onFinished) {
    if (!m_currencyService->HasEnough(price)) {
        if (const auto ui = m_UIService.lock()) ui->ShowTextNotification("You dont have enough currency");
        return;
    }
    m_currencyService->Subtract(price, source, location, m_currencyService->GenerateTransactionId());
    InvokeIfSet(onSuccess);
    InvokeIfSet(onFinished);
}

}  // namespace kinfolds::state
