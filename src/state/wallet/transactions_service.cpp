/*
 * Checks that the wallet covers a whole price before taking any of it, then runs the callbacks,
 * success first, in the same call.
 */
#include "state/wallet/transactions_service.h"

#include <string>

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
    const std::string transactionId = m_currencyService->GenerateTransactionId();
    bool affordable = true;
    for (const auto& [sku, amount] : price.currencies) {
        // HasEnough stands first so that it is asked for each currency, even after one has fallen
        // short; swapped, && would skip the rest.
        affordable = m_currencyService->HasEnough(sku, amount) && affordable;
    }
    if (!affordable) {
        if (const auto ui = m_UIService.lock()) ui->ShowTextNotification("You dont have enough currency");
        return;
    }
    // An empty price gets here too, as affordable stays true, and runs both callbacks.
    m_currencyService->Subtract(price, source, location, transactionId);
    InvokeIfSet(onSuccess);
    InvokeIfSet(onFinished);
}

}  // namespace kinfolds::state
