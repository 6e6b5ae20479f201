#include "state/rules/player_level_curve.h"

#include <cmath>
#include <limits>

#include "base/numbers.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/player_level_formula_multipliers.h"
#include "state/rules/content_rows.h"

namespace kinfolds::state {

PlayerLevelCurve PlayerLevelCurve::FromContent(const content::IConsumerContentCatalog& catalog) {
    const auto* table = catalog.PlayerLevelFormulaMultipliersTable();
    const auto& row = RequireRow(table, table->GetIdFromSku("playerLevelFormulaMultipliers"));
    return {static_cast<uint64_t>(row.BaseValue()), static_cast<uint64_t>(row.BoostValue()),
            static_cast<uint64_t>(row.Multiplier())};
}

uint64_t PlayerLevelCurve::GetLevelBaseXp(int level) const {
    if (level < 1) throw ArgumentOutOfRangeException("Level can't be less than 1");
    float xp = static_cast<float>(int64_t{level} + 2) * 0.5f;
    xp *= static_cast<float>(multiplier);
    xp *= static_cast<float>(boostValue);
    xp += static_cast<float>(baseValue);
    xp *= static_cast<float>(level - 1);
    return ToInt<uint64_t>(xp);
}

// The positive root of b L^2 + (b + 2c) L - 2 (b + c + xp) = 0; where the xp per level does not grow (b = 0), the
// root of 2c L - 2 (c + xp) = 0, that is 1 + xp / c.
int PlayerLevelCurve::GetLevelForXp(uint64_t xp) const {
    const auto b = static_cast<double>(multiplier * boostValue);
    const auto c = static_cast<double>(baseValue);
    if (b == 0) return c == 0 ? std::numeric_limits<int>::min() : FloorToInt(1 + static_cast<double>(xp) / c);
    const double discriminant =
        8 * b * static_cast<double>(xp) + b * static_cast<double>(12 * baseValue) + 4 * c * c + 9 * b * b;
    const double level = -((b - std::sqrt(discriminant)) + static_cast<double>(2 * baseValue)) / (2 * b);
    return std::isfinite(level) ? FloorToInt(level) : std::numeric_limits<int>::min();
}

}  // namespace kinfolds::state
