#pragma once

#include "battle/content_rows.h"
#include "content/catalog/consumer_content_catalog.h"
#include "foundation/services/service_locator.h"
#include "presentation/config/game_visuals_service.h"
#include "state/content/content_service.h"

// View models are built on demand anywhere, so they find their sources in the locator.
namespace kinfolds::ui::lookups {

using battle::RequiredRow;

// Throws when it is not registered.
template <class T>
T& Service() {
    return *foundation::ServiceWrapper<T>().operator->();
}

inline const content::IConsumerContentCatalog& Catalog() {
    return *Service<state::IContentService>().catalog();
}

inline presentation::GameVisualsService& Visuals() {
    return Service<presentation::GameVisualsService>();
}

}  // namespace kinfolds::ui::lookups
