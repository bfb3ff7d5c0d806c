#pragma once
// The rules of the estimate total, shared by the total and the sheet.
//
// Row i stands for part type SimPageCnt - 1 - i; only rows 0 to 24 count,
// and the free items fill the rows that remain of 25.
//
// Texts that are not numbers count 0: an area is a whole number, or a real
// number with one "." and at least one digit ("." alone counts 0); amounts
// and item fields are whole numbers with an optional sign, and one that does
// not fit 32 bits counts 0. A part type's amount above 2,147,483,647 counts
// 0, whether it came from a whole or a fractional area. An item's product
// and the total are held at 2,147,483,647, and the total is never below 0.

#include "estimate/EstimateScene.h"
#include "files/EstimateData.h"

#include <QString>

#include <cstdint>

inline constexpr int kEstimateSheetRows = 25;

// The unit price of a material record's unit-price text: half-width, a
// leading yen mark ("\" or "¥") dropped, digits only (else 0), at most its
// first 7 digits.
int EstimateUnitPrice(const QString& priceText);
// The value of a whole-number text, 0 when it is not one.
int EstimateTextValue(const char* text, std::size_t size);
template <std::size_t N> int EstimateTextValue(const char (&text)[N]) { return EstimateTextValue(text, N); }
// How a part type in arrangement mode counts its material.
enum class TArrangedCount {
    // One unit for a whole area, the area itself for one with a fraction
    // ("40.0" at 3,500 gives 140,000): the total and the sheet on screen.
    UnitOrFraction,
    // One unit whatever the area: the printed estimate sheets.
    Unit,
};
// The amount of a part type of unit price u with the area text.
std::int64_t EstimateAreaAmount(int unitPrice, const char* areaText, std::size_t size, bool arrangement,
                                TArrangedCount rule = TArrangedCount::UnitOrFraction);
// An item counts when both its unit price and quantity are given; a
// negative product counts 0.
bool EstimateItemCounts(const ESTIMATEITEMS& item);
std::int64_t EstimateItemAmount(const ESTIMATEITEMS& item);
// The total as the result: 0 to 2,147,483,647.
int EstimateClampTotal(std::int64_t total);

// Part type a of the scene: true with its unit price and the material
// record's name when what it wears in the value's pattern is a texture with
// a record.
bool EstimatePartUnitPrice(const TEstimateScene& scene, int partType, int& unitPrice, QString& materialName);
// Whether the part type's first mesh counts its material as one unit.
bool EstimatePartArrangement(const TEstimateScene& scene, int partType);
