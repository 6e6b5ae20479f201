#pragma once

#include <string>

#include "foundation/services/service_locator.h"

namespace kinfolds::content {
class ICampaignNarrativeDefinition;
}

namespace kinfolds::ui {

// The tutorial's sequences as screens play them to tell the story. The tutorial service is registered under this
// interface too; where none is, there is no story.
class INarrativeSequences : public virtual foundation::IService {
public:
    virtual bool HasSequence(const std::string& sku) const = 0;
    virtual bool IsSequenceCompleted(const std::string& sku) const = 0;
    virtual void ResetSequence(const std::string& sku) = 0;
    // Starts it from its last checkpoint. The callback runs once, when it finishes; bind it to its owner.
    virtual void PlaySequence(const std::string& sku, Action onFinished) = 0;
};

// Null without a tutorial service.
std::shared_ptr<INarrativeSequences> NarrativeSequences();

// Plays a narrative that is unfinished or repeatable. False, without a callback, for any other and for null.
bool PlayNarrativeIfNeeded(const content::ICampaignNarrativeDefinition* narrative, Action onFinished);

}  // namespace kinfolds::ui
