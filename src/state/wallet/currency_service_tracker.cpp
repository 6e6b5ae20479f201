/*
 * Turns a wallet change into one analytics event. The two Track methods only fill an Operation;
 * Report then adds the player's level, the currency's sku and type, and the balance, which it
 * reads from the wallet at that moment. A change therefore has to be applied before it is tracked,
 * or the balance sent is the old one.
 */
#include "state/wallet/currency_service_tracker.h"

#include <limits>

#include "analytics/analytics_service.h"
#include "analytics/reporters/game_analytics_reporter.h"
#include "base/numbers.h"
#include "content/currency/currency_table.h"
#include "state/player/player_profile_service.h"
#include "state/rules/content_rows.h"
#include "state/wallet/currency_service.h"

namespace kinfolds::state {

// Both Track methods fill this by position, so a change to the order of the fields has to be made
// there too.
struct CurrencyServiceTracker::Operation {
    int contentId;
    uint64_t amount;
    // None for a fungible currency.
    std::optional<std::string> instanceId;
    analytics::VirtualSign sign;
    Source source;
    Location location;
    std::string transactionId;
};

CurrencyServiceTracker::CurrencyServiceTracker(std::shared_ptr<IContentService> contentService,
                                               std::shared_ptr<analytics::IAnalyticsService> analyticsService,
                                               const ICurrencyService* currencyService, foundation::QsLogger* logger)
    : m_logChannel((logger ? *logger : foundation::QsLogger::Instance()).CreateChannel(LOG_CHANNEL)) {
    const char* missing = !contentService     ? "Content"
                          : !analyticsService ? "Analytics"
                          : !currencyService  ? "Currency"
                                              : nullptr;
    if (missing) {
        m_logChannel.LogErrorFormat("{0} Service is null, aborting initialization.", missing);
        return;
    }
    // Set only after all three checks have passed, so Report can take a non-null m_currencyService
    // as proof of the other two. The wallet is stored and not called here, so it may pass itself
    // from its own constructor.
    m_contentService = std::move(contentService);
    m_analyticsService = std::move(analyticsService);
    m_currencyService = currencyService;
}

void CurrencyServiceTracker::TrackCommonCurrencyOperation(int contentId, uint64_t amount, analytics::VirtualSign sign,
                                                          Source source, Location location,
                                                          const std::string& transactionId) const {
    Report({contentId, amount, std::nullopt, sign, source, location, transactionId});
}

void CurrencyServiceTracker::TrackUniqueCurrencyOperation(int contentId, const std::string& instanceId,
                                                          analytics::VirtualSign sign, Source source, Location location,
                                                          const std::string& transactionId) const {
    Report({contentId, 1, instanceId, sign, source, location, transactionId});
}

void CurrencyServiceTracker::Report(const Operation& operation) const {
    if (!m_currencyService) return;
    const auto profile = foundation::ServiceLocator::Instance().Get<IPlayerProfileService>();
    if (!profile) {
        m_logChannel.LogError("Player Profile Service is null, aborting TrackCurrencyGained.");
        return;
    }
    const auto& currency = RequireRow(m_currencyService->currencyTable(), operation.contentId);
    // Comes before the reporter check, so a balance beyond the range is logged even when there is
    // no reporter to send it.
    const int64_t balance = GetReportedBalance(operation, currency.Sku());
    auto* reporter = m_analyticsService->reporter();
    if (!reporter) return;
    // A fungible currency has no instance id and is sent with "-1"; an amount beyond the int64_t
    // range is cut to its maximum.
    reporter->SendCustomEconomyVirtualTransaction(
        Saturate<int64_t>(operation.amount), operation.sign, balance, currency.Sku(), currency.CurrencyTypeDef()->Sku(),
        "", profile->GetPlayerLevel(), 0, operation.transactionId, EnumName(operation.source),
        EnumName(operation.location), 0, "undefined", operation.instanceId.value_or("-1"));
}

// A unique currency is held to the int range, a fungible one to int64_t. A balance of 3000000000
// is thus logged and sent as 2147483647 for a unique currency, but goes out unchanged for a
// fungible one.
int64_t CurrencyServiceTracker::GetReportedBalance(const Operation& operation, const std::string& sku) const {
    const uint64_t balance = m_currencyService->GetAmount(operation.contentId);
    if (operation.instanceId && !std::in_range<int>(balance)) {
        m_logChannel.LogErrorFormat(
            "Attempting to convert ulong to int for unique currency \"{0}\", however it exceeds its capacity. Using "
            "int.MaxValue intead.",
            sku);
        return std::numeric_limits<int>::max();
    }
    if (!std::in_range<int64_t>(balance)) {
        m_logChannel.LogErrorFormat(
            "Attempting to convert ulong to long for currency \"{0}\", however it exceeds its capacity. Using "
            "long.MaxValue intead.",
            sku);
    }
    // Does the clamping for the branch above, which only logs.
    return Saturate<int64_t>(balance);
}

}  // namespace kinfolds::state
