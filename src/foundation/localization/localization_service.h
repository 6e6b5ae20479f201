#pragma once

#include "foundation/kernel/localization/localiser.h"
#include "foundation/services/service_locator.h"

namespace kinfolds::foundation {

class IMessengerService;

class ILocalizationService : public virtual IService {
public:
    // Null after Dispose.
    virtual std::shared_ptr<ILocaliser> localiser() const = 0;
};

// Hands out the localiser and broadcasts LanguageChanged whenever its language changes.
class LocalizationService : public ILocalizationService {
public:
    LocalizationService(std::shared_ptr<ILocaliser> localiser, std::shared_ptr<IMessengerService> messengerService);

    std::shared_ptr<ILocaliser> localiser() const override { return m_localiser; }
    void Dispose() override;

private:
    void OnLanguageChanged();

    std::shared_ptr<ILocaliser> m_localiser;
    std::shared_ptr<IMessengerService> m_messengerService;
};

// The localiser of the registered service, or null, without an error line, when there is none.
std::shared_ptr<ILocaliser> CurrentLocaliser();

// The text of an id through that localiser; the id itself while there is none.
std::string Localise(const std::string& tid, const std::vector<std::string>& replacements = {});

}  // namespace kinfolds::foundation
