/*
 * Drops cached documents of the two updaters and settles how much goes when one is damaged: the
 * content updater empties its whole cache, the customizer gives up only the document concerned and
 * the catalog metadata.
 */
#include "content_delivery/cache/cache_drivers.h"

#include "content/framework/log_channels.h"

namespace kinfolds::content_delivery {

void ContentUpdaterCacheDriver::InvalidateAllContentUpdates() {
    Delete(DeltasFile);
    Delete(ContentFile);
}

void ContentUpdaterCacheDriver::OnDamaged(const std::string& key, const std::string&, const std::string& reason) {
    content::LogChannels::Updater().LogWarningFormat("The cached document {0} is damaged, so the cache is emptied: {1}",
                                                     key, reason);
    InvalidateAll();
}

void CustomizerUpdaterCacheDriver::InvalidateCatalogAndMetadata() {
    Delete(CatalogFile);
    InvalidateCatalogMetadata();
}

void CustomizerUpdaterCacheDriver::OnDamaged(const std::string& key, const std::string& filter,
                                             const std::string& reason) {
    content::LogChannels::Customizer().LogWarningFormat("The cached document {0} {1} is damaged and is dropped: {2}",
                                                        key, filter, reason);
    // Needs the filter as well as the key, so documents under the same key with other filters
    // stay.
    Delete(key, filter);
    InvalidateCatalogMetadata();
}

}  // namespace kinfolds::content_delivery
