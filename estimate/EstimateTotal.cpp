/*
 * Turns the price, area and item texts of a scene into one yen total. Small parsers read the char
 * fields, the amount rules build on them, and CheckNowTolvexEstimate adds everything up. It first
 * reloads the area and item data into the shared TolvexEstimateForm, so the sum follows the files
 * and not what the form held before. Sums run in 64 bits and are cut to the int range only at the
 * end.
 */
#include "estimate/EstimateTotal.h"

#include "estimate/TolvexEstimate.h"
#include "estimate/TolvexEstimateView.h"
#include "files/FileAc.h"
#include "common/ZenHan.h"
#include "platform/Paths.h"
#include "platform/Strings.h"

#include <QByteArray>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

bool AllDigits(QByteArrayView text)
{
    if (text.isEmpty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Stops at the first zero byte or at size, so a field filled to its last byte needs no terminator.
// The view points into the caller's buffer.
QByteArrayView FieldView(const char* text, std::size_t size)
{
    std::size_t n = 0;
    while (n < size && text[n]) ++n;
    return QByteArrayView(text, qsizetype(n));
}

// A whole number with an optional sign, within 32 bits.
bool ParseWhole(QByteArrayView text, std::int64_t& value)
{
    bool negative = false;
    if (!text.isEmpty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text = text.sliced(1);
    }
    if (!AllDigits(text)) return false;
    std::int64_t v = 0;
    for (char c : text) {
        v = v * 10 + (c - '0');
        // The limit is one above the largest int so that -2147483648 passes; the sign is judged
        // after the loop. Stopping here also keeps a long digit string from overflowing v.
        if (v > kInt32Max + 1) return false;
    }
    v = negative ? -v : v;
    if (v > kInt32Max || v < -kInt32Max - 1) return false;
    value = v;
    return true;
}

// A real number: digits with one ".", at least one digit.
bool ParseReal(QByteArrayView text, double& value)
{
    // The caller must have found a "." in text, since first(-1) is not allowed. A second point
    // lands in fraction and fails the digit test, as a leading sign does in whole.
    const qsizetype dot = text.indexOf('.');
    const QByteArrayView whole = text.first(dot), fraction = text.sliced(dot + 1);
    if (whole.isEmpty() && fraction.isEmpty()) return false;
    if ((!whole.isEmpty() && !AllDigits(whole)) || (!fraction.isEmpty() && !AllDigits(fraction))) return false;
    bool ok = false;
    value = QByteArray(text.data(), text.size()).toDouble(&ok);
    return ok && std::isfinite(value);
}

}  // namespace

int EstimateUnitPrice(const QString& priceText)
{
    QString text = ZenToHanText(priceText);
    if (text.startsWith(u'\\') || text.startsWith(QChar(0x00A5))) text.remove(0, 1);
    // Checked before the cut to 7 digits: "¥12345678" gives 1234567, but "1,200" gives 0 because
    // of the comma.
    for (QChar c : text)
        if (c < u'0' || c > u'9') return 0;
    if (text.isEmpty()) return 0;
    return text.left(7).toInt();
}

int EstimateTextValue(const char* text, std::size_t size)
{
    std::int64_t v = 0;
    return ParseWhole(FieldView(text, size), v) ? int(v) : 0;
}

std::int64_t EstimateAreaAmount(int unitPrice, const char* areaText, std::size_t size, bool arrangement,
                                TArrangedCount rule)
{
    const QByteArrayView area = FieldView(areaText, size);
    std::int64_t n = 0;
    double f = 0.0;
    if (!area.isEmpty()) {
        if (area.contains('.')) {
            if (!ParseReal(area, f)) f = 0.0;
        } else if (!ParseWhole(area, n)) {
            n = 0;
        }
    }
    // Arrangement replaces the whole count by 1, even when the text is empty or unreadable. A
    // fraction above 0 still wins below unless the rule is Unit.
    if (arrangement) {
        n = 1;
        if (rule == TArrangedCount::Unit) f = 0.0;
    }
    if (f > 0.0) {
        // Rounds half up: 333 at 1.5 is 499.5 and gives 500. The range is tested on the double,
        // before it is converted to an integer.
        const double amount = double(unitPrice) * f + 0.5;
        return amount > double(kInt32Max) || amount < 0.0 ? 0 : std::int64_t(amount);
    }
    const std::int64_t p = std::int64_t(unitPrice) * n;
    return p > kInt32Max || p < 0 ? 0 : p;
}

bool EstimateItemCounts(const ESTIMATEITEMS& item) { return item.Tanka[0] != '\0' && item.Suryo[0] != '\0'; }

std::int64_t EstimateItemAmount(const ESTIMATEITEMS& item)
{
    if (!EstimateItemCounts(item)) return 0;
    const std::int64_t v = std::int64_t(EstimateTextValue(item.Tanka)) * EstimateTextValue(item.Suryo);
    return v < 0 ? 0 : (v > kInt32Max ? kInt32Max : v);
}

int EstimateClampTotal(std::int64_t total) { return total < 0 ? 0 : (total > kInt32Max ? int(kInt32Max) : int(total)); }

bool EstimatePartUnitPrice(const TEstimateScene& scene, int partType, int& unitPrice, QString& materialName)
{
    const TScenePart* part = scene.Part(partType);
    if (!PFileAc || !part || !part->texture || part->materialName.isEmpty()) return false;
    // The folder part and the name come from the pattern file: they must
    // stay inside the page's texture folder.
    QString path;
    if (!PageTexturePath(*part, path)) return false;
    int size = 0, direct = 0;
    char16_t maker[101], title[101], number[101], price[101], info[101];
    if (!PFileAc->LoadMatSize(path, 101, size, direct, maker, title, number, price, info)) return false;
    // A record whose price text is not a number still returns true, with price 0 and its name.
    unitPrice = EstimateUnitPrice(FixedToStr(price));
    materialName = FixedToStr(title);
    return true;
}

bool EstimatePartArrangement(const TEstimateScene& scene, int partType)
{
    const TScenePart* part = scene.Part(partType);
    return part && part->hasPage && part->arrangement;
}

int TTolvexEstimateViewForm::CheckNowTolvexEstimate(const TEstimateScene& scene)
{
    if (!TolvexEstimateForm) return 0;
    TTolvexEstimateForm& data = *TolvexEstimateForm;
    data.LoadAreaInfoFile(scene);
    data.LoadEstimateItemsFile(scene);
    std::int64_t total = 0;
    for (int i = 0; i < kEstimateSheetRows; ++i) {
        // With 30 part types row 0 is type 29 and row 24 is type 5, so types 4 to 0 are left out
        // and room below is 0. Flags go by row i, areas by part type a.
        const int a = scene.PartTypes() - 1 - i;
        if (a < 0) break;
        int u = 0;
        QString name;
        if (!EstimatePartUnitPrice(scene, a, u, name)) continue;
        if (data.SimTypeFlag[i] && a < kEstimateRows)
            total += EstimateAreaAmount(u, data.AreaPrice[a], kEstimateTextSize, EstimatePartArrangement(scene, a));
    }
    const int rows = scene.PartTypes() < kEstimateSheetRows ? scene.PartTypes() : kEstimateSheetRows;
    const int room = kEstimateSheetRows - (rows < 0 ? 0 : rows);
    const int items = data.ItemsCnt < room ? data.ItemsCnt : room;
    for (int j = 0; j < items && j < kEstimateItemsMax; ++j) total += EstimateItemAmount(data.Items[j]);
    if (data.InfoPriceFlag && data.InfoPrice[0][0]) total -= EstimateTextValue(data.InfoPrice[0]);
    if (data.InfoGroundworkFlag && data.InfoPrice[1][0]) total += EstimateTextValue(data.InfoPrice[1]);
    return EstimateClampTotal(total);
}
