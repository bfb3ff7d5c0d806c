// The rows and the total of the estimate sheets.

#include "sheets/EstimateTable.h"

#include "common/CalcCom.h"
#include "estimate/EstimateTotal.h"
#include "platform/AnsiCodec.h"

#include <algorithm>

namespace {

// Turns a scene and its estimate data into finished row texts and one total, without touching a
// canvas. BuildEstimateTable places the part rows first and the items after them on one running
// line counter, adding each amount to the 64-bit sum as it goes. Discount and foundation work then
// change that sum, and only the result is clamped to what the sheet can show.
constexpr int kLayout6Rows = 9;
constexpr int kLayout6TotalLine = 11;
constexpr int kWideTotalLine = 27;

QString Field(const char* text, std::size_t size) { return AnsiDecodeField(text, size); }
template <std::size_t N> QString Field(const char (&text)[N]) { return Field(text, N); }

QString Yen(int value) { return EstimateComma(value) + QStringLiteral("円"); }

}  // namespace

bool EstimateSheetLayout(int layout)
{
    return layout == kEstimateLayoutImage || layout == kEstimateLayoutTable || layout == kEstimateLayoutLandscape;
}

QString EstimateComma(int value)
{
    // The longest int, -2,147,483,648, takes 14 characters with its commas, and the terminator
    // fills the 15th.
    char buf[15];
    TCalcCom calc;
    calc.CharToComma(value, buf);
    return QString::fromLatin1(buf);
}

EstimateTableRow EstimatePartRow(const TEstimateScene& scene, const TEstimateData& data, int a, bool withMaterial,
                                 int unitPrice, const QString& material)
{
    EstimateTableRow row;
    if (const TScenePart* part = scene.Part(a)) row.name = part->name;
    if (!withMaterial) return row;
    row.material = material;
    row.unitPrice = EstimateComma(unitPrice);
    const bool arrangement = EstimatePartArrangement(scene, a);
    // An arranged part shows 1 whatever its area text holds. The same flag goes into the amount,
    // so quantity and amount stay in step.
    row.quantity = arrangement ? QStringLiteral("1") : Field(data.AreaPrice[a]);
    const std::int64_t amount =
        EstimateAreaAmount(unitPrice, data.AreaPrice[a], kEstimateTextSize, arrangement, TArrangedCount::Unit);
    row.amount = Yen(int(amount));
    return row;
}

int EstimateItemRowCount(const TEstimateScene& scene, const TEstimateData& data, int layout, int lines)
{
    const int count = std::clamp(data.ItemsCnt, 0, kEstimateItemsMax);
    // Layout 6 counts the rows really used: after 4 part rows, 8 items are cut to 5.
    if (layout == kEstimateLayoutImage) return std::clamp(kLayout6Rows - lines, 0, count);
    // Bounded by the number of part types, not by the rows the parts used.
    const int types = std::clamp(scene.PartTypes(), 0, kEstimateSheetRows);
    return std::min(count, kEstimateSheetRows - types);
}

EstimateTableRow EstimateItemRow(const ESTIMATEITEMS& item, std::int64_t& amount)
{
    EstimateTableRow row;
    row.item = true;
    row.name = Field(item.ItemsName);
    row.material = Field(item.MatName);
    row.unitPrice = EstimateComma(EstimateTextValue(item.Tanka));
    row.quantity = Field(item.Suryo);
    // Zeroed first, so an item that does not count adds nothing to the sum; its price and quantity
    // still show beside an empty amount.
    amount = 0;
    if (EstimateItemCounts(item)) {
        amount = EstimateItemAmount(item);
        row.amount = Yen(int(amount));
    }
    return row;
}

EstimateTableModel BuildEstimateTable(const TEstimateScene& scene, const TEstimateData& data, int layout)
{
    EstimateTableModel m;
    const bool six = layout == kEstimateLayoutImage;
    int line = 0;
    const int types = std::clamp(scene.PartTypes(), 0, kEstimateRows);
    for (int iP = 0; iP < types; ++iP) {
        // Parts are listed from the last type to the first: with 5 types, iP 0 stands for part 4.
        // SimTypeFlag goes by iP, while AreaPrice goes by a.
        const int a = types - 1 - iP;
        // On layout 6 a hidden type costs no room, as only used lines count. On the wide layouts
        // the limit is on iP, so a hidden type still uses up a place.
        if (six ? line >= kLayout6Rows : iP >= kEstimateSheetRows) continue;
        if (!data.SimTypeFlag[iP]) continue;
        int unitPrice = 0;
        QString material;
        const bool priced = EstimatePartUnitPrice(scene, a, unitPrice, material);
        EstimateTableRow row = EstimatePartRow(scene, data, a, priced, unitPrice, material);
        if (priced)
            m.sum += EstimateAreaAmount(unitPrice, data.AreaPrice[a], kEstimateTextSize,
                                        EstimatePartArrangement(scene, a), TArrangedCount::Unit);
        row.line = line++;
        m.rows.push_back(row);
    }
    const int items = EstimateItemRowCount(scene, data, layout, line);
    for (int j = 0; j < items; ++j) {
        std::int64_t amount = 0;
        EstimateTableRow row = EstimateItemRow(data.Items[j], amount);
        m.sum += amount;
        row.line = line++;
        m.rows.push_back(row);
    }
    m.closingLine = line;
    m.totalLine = six ? kLayout6TotalLine : kWideTotalLine;

    int r = m.totalLine - int(data.InfoPriceFlag) - int(data.InfoGroundworkFlag);
    if (data.InfoPriceFlag) {
        const int v = EstimateTextValue(data.InfoPrice[0]);
        m.discountLine = r++;
        m.discountAmount = QStringLiteral("△") + Yen(v);
        m.sum -= v;
    }
    if (data.InfoGroundworkFlag) {
        const int v = EstimateTextValue(data.InfoPrice[1]);
        m.groundworkLine = r++;
        m.groundworkAmount = Yen(v);
        m.sum += v;
    }
    m.total = EstimateClampTotal(m.sum);
    m.totalAmount = Yen(m.total);
    return m;
}
