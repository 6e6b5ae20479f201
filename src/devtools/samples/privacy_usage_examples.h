#pragma once

#include "analytics/privacy/privacy_manager.h"
#include "engine/scene/component.h"

namespace kinfolds::devtools {

// Shows the order in which a game calls the privacy manager. No scene uses it.
class UsageExamples : public engine::Component {
public:
    // What a game would ask the player.
    int age = 18;
    bool analyticsChoice = false;
    bool marketingChoice = false;

private:
    void Start() override;
    void OnPrivacyDetermined();
    void ReadFeatures() const;

    std::unique_ptr<analytics::PrivacyManager> m_manager;
};

}  // namespace kinfolds::devtools
