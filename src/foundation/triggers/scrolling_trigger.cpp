#include "foundation/triggers/scrolling_trigger.h"

namespace kinfolds::foundation {

void EnableScrollingConditionalTrigger::Describe(engine::Fields<EnableScrollingConditionalTrigger>& fields) {
    fields.Base<ConditionalTriggerComponent>();
    fields.Required("m_targetScrollViews", &EnableScrollingConditionalTrigger::m_targetScrollViews);
}

void EnableScrollingConditionalTrigger::TriggerAction() {
    for (const TargetData& target : m_targetDefaults) {
        if (!target.scrollView) continue;
        target.scrollView->horizontal = target.horizontalScrollingDefaultValue;
        target.scrollView->vertical = target.verticalScrollingDefaultValue;
    }
}

void EnableScrollingConditionalTrigger::FailureAction() {
    // A later failure would record the flags that this one has cleared.
    const bool isFirst = m_targetDefaults.empty();
    for (const auto& view : m_targetScrollViews) {
        if (!view) continue;
        if (isFirst) m_targetDefaults.push_back({view, view->horizontal, view->vertical});
        view->horizontal = false;
        view->vertical = false;
    }
}

}  // namespace kinfolds::foundation
