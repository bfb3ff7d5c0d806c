#pragma once
// The table of the estimate sheets (print layouts 6, 7 and 8) as data: the
// rows the sheet shows, their texts and the total, formed by the rules of
// the estimate total (estimate/EstimateTotal.h), so that the printed sheet
// and the price window agree. The drawing (sheets/EstimateSheet.h)
// only places these texts.
//
// Rows are counted from the column heads down (row 0 is the first row under
// them). Layout 6 has room for 9 rows of parts and items; layouts 7 and 8
// look at the first 25 part types and give the items the rows that the part
// types leave of 25.

#include "estimate/EstimateScene.h"
#include "files/EstimateData.h"

#include <QString>

#include <cstdint>
#include <vector>


inline constexpr int kEstimateLayoutImage = 6;      // portrait, picture above the table
inline constexpr int kEstimateLayoutTable = 7;      // portrait, table alone
inline constexpr int kEstimateLayoutLandscape = 8;  // landscape, table left, two pictures right

bool EstimateSheetLayout(int layout);

struct EstimateTableRow {
    int line = 0;  // row below the column heads
    QString name;
    QString material;
    QString unitPrice;  // formatted, without "円"; empty when the row has none
    QString quantity;
    QString amount;  // formatted with "円"; empty when the row has none
    bool item = false;
};

struct EstimateTableModel {
    std::vector<EstimateTableRow> rows;  // part rows, then item rows
    int closingLine = 0;                 // the rule under the last part or item row
    int totalLine = 0;                   // 11 on layout 6, 27 on layouts 7 and 8
    // The discount and foundation-work rows (shown when their line >= 0).
    int discountLine = -1;
    int groundworkLine = -1;
    QString discountAmount;    // "△5,000円"
    QString groundworkAmount;  // "5,000円"
    std::int64_t sum = 0;      // 64-bit running total
    int total = 0;             // what the sheet shows: 0 to 2,147,483,647
    QString totalAmount;       // formatted with "円"
};

// The rows for the scene, its parts in the first print slot's pattern entry
// (also 8 and 9: the scene without a pattern), and the estimate data.
EstimateTableModel BuildEstimateTable(const TEstimateScene& scene, const TEstimateData& data, int layout);

// The steps of the table, each on its own.
// Unit price, quantity text and amount of part type a priced at unitPrice.
EstimateTableRow EstimatePartRow(const TEstimateScene& scene, const TEstimateData& data, int partType,
                                 bool withMaterial, int unitPrice, const QString& material);
// How many items the layout has room for after `lines` part rows.
int EstimateItemRowCount(const TEstimateScene& scene, const TEstimateData& data, int layout, int lines);
EstimateTableRow EstimateItemRow(const ESTIMATEITEMS& item, std::int64_t& amount);
// A value formatted with commas, as the sheets show amounts.
QString EstimateComma(int value);
