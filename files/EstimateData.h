#pragma once
// The estimate data of the open scene and its two companion files: the area
// file ".are" (areas of the part types, discount and foundation amounts,
// include flags) and the item file ".esi" (up to 15 free items).
//
// Texts are zero-terminated in the running language's code page and stay
// text; the total converts them (estimate/EstimateTotal.h). The readers work
// on the file's bytes so that damaged files can be tested and fuzzed without
// a form; every field is read only when the file still holds all of it.

#include <QByteArray>
#include <QString>

#include <cstddef>

inline constexpr int kEstimateRows = 100;     // part types an area file can hold
inline constexpr int kEstimateItemsMax = 15;  // free items of a scene
inline constexpr int kEstimateTextSize = 21;  // one area or amount field

// One free item, 246 bytes in the item file, fields in this order.
struct ESTIMATEITEMS {
    char ItemsName[31];
    char AreaPrice[21];
    char MatName[101];
    char StandardSize[31];
    char Tanka[31];
    char Suryo[31];
};
static_assert(sizeof(ESTIMATEITEMS) == 246);

struct TEstimateData {
    char AreaPrice[kEstimateRows][kEstimateTextSize] = {};  // by part type
    char InfoPrice[kEstimateRows][kEstimateTextSize] = {};  // [0] discount, [1] foundation work
    bool SimTypeFlag[kEstimateRows] = {};                    // by estimate row, not part type
    bool InfoPriceFlag = false;
    bool InfoGroundworkFlag = false;
    int ItemsCnt = 0;  // 0..15
    ESTIMATEITEMS Items[kEstimateItemsMax] = {};
};

// The scene path with everything from its last "." replaced by extension
// (".are", ".esi"), or the extension appended when it has no ".".
QString EstimateCompanionPath(const QString& scenePath, const QString& extension);

// Empties the areas and sets both amounts to "0"; the flags stay.
void ResetAreaInfo(TEstimateData& data);
// Empties all items and sets the count to 0.
void ResetEstimateItems(TEstimateData& data);

// Reads an area file's bytes into data, which the caller has reset: the
// version digits must give 1 or 2 (the two letters are not compared); a
// count below 0 ends the reading; rows beyond 100 are skipped, so the
// amounts are still found at their offsets; version 2 adds the include
// flags and, when 8 bytes remain, the two amount flags. Every text field is
// cut at its last byte. Reading stops at the first field the file does not
// hold whole; what was read stays.
void ParseAreaInfo(const QByteArray& bytes, TEstimateData& data);
// The version-2 file of partTypes rows (0..100).
QByteArray BuildAreaInfo(const TEstimateData& data, int partTypes);

// Reads an item file's bytes into data, which the caller has reset: version
// 1 only; the count is held to 0..15 and kept even when fewer whole records
// follow (the missing ones stay empty).
void ParseEstimateItems(const QByteArray& bytes, TEstimateData& data);
QByteArray BuildEstimateItems(const TEstimateData& data);

// The text of a fixed field (up to its first zero byte) and the other way:
// the text cut to the field on a character boundary, zero-filled.
QString EstimateFieldText(const char* field, std::size_t size);
void SetEstimateField(char* field, std::size_t size, const QString& text);
template <std::size_t N> QString FieldText(const char (&field)[N]) { return EstimateFieldText(field, N); }
template <std::size_t N> void SetField(char (&field)[N], const QString& text) { SetEstimateField(field, N, text); }
