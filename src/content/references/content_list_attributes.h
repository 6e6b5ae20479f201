#pragma once

#include "foundation/kernel/tooling/inspector_attributes.h"

// Markers that tell an editor that a field refers to a content row. The game itself never reads them. A "...Field"
// names a sibling field that the editor keeps in step with the marked one.
namespace kinfolds::content {

struct ContentListAttribute : foundation::ListAttribute {
    explicit ContentListAttribute(std::vector<int> ids = {}) { SetTableIds(std::move(ids)); }

    void SetTableIds(std::vector<int> ids) { tableIds = std::move(ids); }

    // The tables to choose from; none means any.
    std::vector<int> tableIds;
};

struct SkuListAttribute : ContentListAttribute {
    explicit SkuListAttribute(std::vector<int> ids = {}, std::string linkedField = {})
        : ContentListAttribute(std::move(ids)), idField(std::move(linkedField)) {}

    std::string idField;
};

struct ContentIdListAttribute : ContentListAttribute {
    explicit ContentIdListAttribute(std::vector<int> ids = {}, std::string linkedField = {})
        : ContentListAttribute(std::move(ids)), skuField(std::move(linkedField)) {}

    std::string skuField;
};

struct CurrencySkuListAttribute : SkuListAttribute {};
struct CurrencyContentIdListAttribute : ContentIdListAttribute {};
struct TutorialSequenceSkuListAttribute : SkuListAttribute {};
struct TutorialStepSkuListAttribute : SkuListAttribute {};

struct CampaignLoopStageSkuListAttribute : SkuListAttribute {
    std::string chapterSkuField;
    std::string chapterContentIdField;
    std::string campaignLoopSkuField;
    std::string campaignLoopContentIdField;
    std::string chapterIdxField;
    std::string stageIdxField;
};

}  // namespace kinfolds::content
