/*
 * Finds the sequence player through the service locator and decides whether a narrative should
 * start. Each refusal comes before the callback is handed over, so after false the caller must
 * carry on by itself.
 */
#include "ui/ports/narratives.h"

#include "content/tables/campaign_narrative.h"

namespace kinfolds::ui {

std::shared_ptr<INarrativeSequences> NarrativeSequences() {
    const auto& locator = foundation::ServiceLocator::Instance();
    return locator.IsRegistered<INarrativeSequences>() ? locator.Get<INarrativeSequences>() : nullptr;
}

bool PlayNarrativeIfNeeded(const content::ICampaignNarrativeDefinition* narrative, Action onFinished) {
    const auto sequences = NarrativeSequences();
    if (!narrative || !sequences) return false;
    const std::string sku = narrative->NarrativeSku();
    if (sku.empty() || !sequences->HasSequence(sku)) return false;
    if (sequences->IsSequenceCompleted(sku)) {
        if (!narrative->IsRepeatable()) return false;
        // Playing resumes from the last checkpoint, so a finished sequence is reset first.
        sequences->ResetSequence(sku);
    }
    sequences->PlaySequence(sku, std::move(onFinished));
    return true;
}

}  // namespace kinfolds::ui
