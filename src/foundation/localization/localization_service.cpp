/*
 * Passes language changes from the localiser on to the messenger, and gives free functions that
 * look up text through whichever localisation service is registered. The constructor subscribes to
 * the localiser; Dispose undoes that and drops the pointer. From then on the service hands out
 * null, and Localise falls back to the id it was given.
 */
#include "foundation/localization/localization_service.h"

#include "foundation/messaging/messenger_service.h"

namespace kinfolds::foundation {

LocalizationService::LocalizationService(std::shared_ptr<ILocaliser> localiser,
                                         std::shared_ptr<IMessengerService> messengerService)
    : m_localiser(NotNull(std::move(localiser), "localiser")),
      m_messengerService(NotNull(std::move(messengerService), "messengerService")) {
    m_localiser->AddOnCurrentLanguageChangedDelegate(this, &LocalizationService::OnLanguageChanged);
}

void LocalizationService::Dispose() {
    // The check lets Dispose run twice: the first call resets the pointer, so a second one skips
    // the removal.
    if (m_localiser) m_localiser->RemoveOnCurrentLanguageChangedDelegate(this, &LocalizationService::OnLanguageChanged);
    m_localiser.reset();
}

void LocalizationService::OnLanguageChanged() {
    m_messengerService->Broadcast(MessengerEvents::LanguageChanged);
}

std::shared_ptr<ILocaliser> CurrentLocaliser() {
    const ServiceLocator& services = ServiceLocator::Instance();
    return services.IsRegistered<ILocalizationService>() ? services.Get<ILocalizationService>()->localiser() : nullptr;
}

std::string Localise(const std::string& tid, const std::vector<std::string>& replacements) {
    const auto localiser = CurrentLocaliser();
    return localiser ? localiser->Localise(tid, replacements) : tid;
}

}  // namespace kinfolds::foundation
