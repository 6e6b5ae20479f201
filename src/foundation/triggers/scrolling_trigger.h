#pragma once

#include "engine/ui/controls/scroll_view.h"
#include "foundation/triggers/trigger_components.h"

namespace kinfolds::foundation {

// Holds scroll views still until the conditions hold, then lets them scroll as they were authored to.
class EnableScrollingConditionalTrigger : public ConditionalTriggerComponent {
public:
    static void Describe(engine::Fields<EnableScrollingConditionalTrigger>& fields);

private:
    struct TargetData {
        engine::Ref<engine::ScrollView> scrollView;
        bool horizontalScrollingDefaultValue;
        bool verticalScrollingDefaultValue;
    };

    void TriggerAction() override;
    void FailureAction() override;

    std::vector<engine::Ref<engine::ScrollView>> m_targetScrollViews;
    std::vector<TargetData> m_targetDefaults;
};

}  // namespace kinfolds::foundation
