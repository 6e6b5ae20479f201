#pragma once

// Values that some attributes carry. They travel by member name, so the spelling is the backend's.
namespace kinfolds::analytics {

enum class AdType_Purpose { Display, Rewarded };
enum class AdType_Format { Static, Video, Banner, Offerwall, MRAID, Playable_Ads };
enum class DownloadType_Category { SecondaryDownload, Event };
enum class RewardType_Category { HardCurrency, BonusChoice, TestFeature, TimeReduction, Revive, SoftCurrency };
enum class IapStepName { initial, confirm };
enum class SourceType { Homepage, Settings_Page };
enum class StatusType { started, completed, aborted, failed };
enum class VirtualSign { spent, earned };
enum class BoolType { None, True, False };

}  // namespace kinfolds::analytics
