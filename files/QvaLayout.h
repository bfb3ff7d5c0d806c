#pragma once
// The byte layout of the QVA scene file: every record's field offsets and
// sizes, in one table that the reader, the writer, the light header readers
// and the tests share. Offsets are from the start of the record named by the
// namespace; multi-byte fields are little-endian (LoadLE16/32 and
// StoreLE16/32 in platform/BinaryFile.h).
//
// A mesh record is laid out as
//   lead, name, head, [mix, random arrangement]      (mix from version 12)
//   three material slots, each:
//     read flag, texture name, [material name, spare] (names from version 13)
//     parameters, [random table], unevenness table   (random from version 6)
//     [embedded material image]                      (only with the header's
//                                                     material-image mode)
//   grid counts and grid, spare, kite head, handles, kites, spare,
//   second handle block, second kites, spare.
// Its size is fixed per version at the standard sizes (MeshRecordSize).

#include "model/SceneState.h"

#include <cstdint>

namespace qva {

inline constexpr int kHeaderSize = 254;
inline constexpr int kLayerRecordSize = 50;
inline constexpr int kMaskRecordSize = 254;
inline constexpr int kPanelRowSize = 47;
inline constexpr int kPanelTrailerSize = 256;
// Fixed ANSI name fields of the records.
inline constexpr int kShortNameSize = 31;
// The unevenness side of every file the program writes.
inline constexpr int kStandardUnevenSize = 180;

// The 254-byte file header.
namespace header {
inline constexpr int kMagic = 0;             // byte "Q"
inline constexpr int kVersion = 1;           // byte, the version character
inline constexpr int kPictureBytes = 2;      // int32 W * H * 3 + 254, not read
inline constexpr int kThumbOffset = 10;      // int32 offset of the thumbnail pixels
inline constexpr int kInfoSize = 14;         // int32 40, not read
inline constexpr int kWidth = 18;            // int32
inline constexpr int kHeight = 22;           // int32
inline constexpr int kPlanes = 26;           // u16 layer pages with the background
inline constexpr int kBitCount = 28;         // u16 24, not read
inline constexpr int kThumbHeaderSize = 30;  // int32 254, not read
inline constexpr int kThumbWidth = 34;       // int32
inline constexpr int kThumbHeight = 38;      // int32
inline constexpr int kBackgroundOffset = 50;  // int32 offset of the background layer record
inline constexpr int kDistanceFlag = 54;      // byte
inline constexpr int kDistanceBaseDot = 56;   // int32
inline constexpr int kDistanceLen = 60;       // int32
inline constexpr int kDistancePoint = 64;     // two int32
inline constexpr int kDistanceKeyBoard = 72;  // ANSI text
inline constexpr int kDistanceKeyBoardSize = 10;
inline constexpr int kLayerBytes = 90;        // int32 pages after the background
inline constexpr int kMaskBytes = 94;         // int32 all mask tables
inline constexpr int kMaskCount = 100;        // u16
inline constexpr int kMeshCount = 102;        // u16
inline constexpr int kMaterialMode = 104;     // u16, not 0: slots may embed images
inline constexpr int kMaterialTotal = 106;    // int32 bytes of the embedded images
inline constexpr int kSceneNumber = 160;      // int32
inline constexpr int kPanelRows = 164;        // u16
inline constexpr int kPanelRowSize = 166;     // u16
}  // namespace header

// The 50-byte layer record in front of a layer page.
namespace layer {
inline constexpr int kShown = 0;     // byte
inline constexpr int kOpacity = 1;   // int32
inline constexpr int kName = 5;      // kShortNameSize
inline constexpr int kExists = 36;   // u16 (version 3 on, as the four below)
inline constexpr int kX = 38;        // u16
inline constexpr int kY = 40;        // u16
inline constexpr int kWidth = 42;    // u16
inline constexpr int kHeight = 44;   // u16
}  // namespace layer

// The 254-byte mask record in front of a mask table.
namespace mask {
inline constexpr int kName = 0;      // kShortNameSize
inline constexpr int kExists = 32;   // int32 (version 4 on, as the five below)
inline constexpr int kX = 36;        // int32, above 32768 a negative 16-bit value
inline constexpr int kY = 40;        // int32, likewise
inline constexpr int kWidth = 44;    // int32
inline constexpr int kHeight = 48;   // int32
inline constexpr int kColour = 52;   // u16
}  // namespace mask

// A 47-byte row of the mesh-panel table.
namespace panel {
inline constexpr int kFront = 0;            // int32
inline constexpr int kKind = 4;             // int32
inline constexpr int kFolderShow = 8;       // int32
inline constexpr int kFolderPlusMinus = 12;  // int32
inline constexpr int kFolderName = 16;      // kShortNameSize
}  // namespace panel

// A mesh record. Positions of the variable parts are functions of the
// version; the fixed blocks have their own field tables below.
namespace mesh {
inline constexpr int kShown = 0;     // byte
inline constexpr int kMaskLink = 1;  // int32
inline constexpr int kLeadSize = 5;
constexpr int NameSize(int version) { return version >= 11 ? 257 : kShortNameSize; }

// The 254-byte head after the name.
inline constexpr int kHeadSize = 254;
namespace head {
inline constexpr int kType = 0;
inline constexpr int kDisplayMode = 4;
inline constexpr int kMapMethod = 8;
inline constexpr int kBaseColour = 12;
inline constexpr int kColour = 16;       // three int32
inline constexpr int kUnevenSide = 28;
inline constexpr int kExecuteMode = 32;
inline constexpr int kExecuteClar = 36;
inline constexpr int kLayerLink = 40;
inline constexpr int kKites = 44;        // 0 or less: 16
inline constexpr int kGroupName = 48;    // kShortNameSize (version 10 on)
inline constexpr int kMaskEdgeWater = 80;  // version 10 on
}  // namespace head

// The 64-byte mix block after the head (version 12 on), followed by the
// kRandomTiles x kRandomTiles arrangement bytes.
inline constexpr int kMixSize = 64;
namespace mix {
inline constexpr int kFlag = 0;
inline constexpr int kGraphCount = 4;
constexpr int ArrangeRead(int slot) { return 8 + 8 * slot; }
constexpr int ArrangePer(int slot) { return 12 + 8 * slot; }
constexpr int ArrangeMode(int slot) { return 34 + slot; }  // byte
}  // namespace mix
inline constexpr int kMixRandomSize = kRandomTiles * kRandomTiles;

// A material slot starts with these.
inline constexpr int kSlotReadFlagSize = 4;
inline constexpr int kTextureNameSize = 260;   // UTF-16LE bytes
inline constexpr int kMaterialNameSize = 257;  // UTF-16LE bytes (version 13 on)
inline constexpr int kMaterialSpareSize = 750;
// The 100-byte parameter block of a slot.
inline constexpr int kParamSize = 100;
namespace param {
inline constexpr int kCountX = 0;          // int32 x 10000
inline constexpr int kCountY = 4;          // int32 x 10000
inline constexpr int kMethodMode = 8;      // byte
inline constexpr int kGradFlag = 9;        // byte
inline constexpr int kGradType = 10;       // byte
inline constexpr int kGradColour = 11;     // four bytes
inline constexpr int kClarFlag = 15;       // byte
inline constexpr int kClarColour = 16;     // three bytes
inline constexpr int kClarRange = 19;      // byte
inline constexpr int kRotateMode = 20;     // byte
inline constexpr int kUnevenFlag = 21;     // byte
inline constexpr int kMaterialColourFlag = 22;  // int32 read, byte written
inline constexpr int kMaterialColour = 26;  // three bytes
inline constexpr int kAutoSetX0 = 29;      // u16
inline constexpr int kAutoSetY0 = 31;      // u16
inline constexpr int kAutoSetX1 = 33;      // u16
inline constexpr int kAutoSetY1 = 35;      // u16
inline constexpr int kAutoSetSize0 = 37;   // int32
inline constexpr int kAutoSetSize1 = 41;   // int32
inline constexpr int kRandomFlag = 45;     // byte (version 6 on)
inline constexpr int kRandomWidth = 46;    // u16, the random table's sides
inline constexpr int kRandomHeight = 48;   // u16
inline constexpr int kShadowFlag = 50;     // byte (version 7 on)
inline constexpr int kEstimateCoef = 52;   // int32 x 10000 (version 8 on, as the rest)
inline constexpr int kMatSelect = 56;      // u16
inline constexpr int kMatGroundSelect = 58;  // u16
inline constexpr int kGlazingBase = 60;    // u16, value + 256
inline constexpr int kDropShadowFlag = 62;  // u16
inline constexpr int kDropShadowSize0 = 64;  // int32
inline constexpr int kDropShadowSize1 = 68;  // u16
inline constexpr int kDropShadowSize2 = 70;  // u16
}  // namespace param
// Each random-table entry is four bytes, the first one used (version 6 on).
inline constexpr int kRandomEntrySize = 4;
// An embedded material image: a 20-byte head (int32 width, int32 height),
// its padded pixels and 2 bytes, and from version 9 a further 200 bytes.
inline constexpr int kImageHeadSize = 20;
inline constexpr int kImageWidth = 0;
inline constexpr int kImageHeight = 4;
constexpr int ImageTailSize(int version) { return 2 + (version >= 9 ? 200 : 0); }

// After the slots: two int32 grid counts and the 65 x 65 grid of int32 pairs.
inline constexpr int kGridCountsSize = 8;
inline constexpr int kGridSize = kMaxGridPoints * kMaxGridPoints * 8;
inline constexpr int kSpareSize = 254;
// The 32-byte kite head.
inline constexpr int kKiteHeadSize = 32;
namespace kitehead {
inline constexpr int kHandles = 0;   // stored handle points (5 before version 5)
inline constexpr int kLenear = 4;
inline constexpr int kRatio = 8;
inline constexpr int kSize = 12;
inline constexpr int kSame = 16;
inline constexpr int kPage = 20;
inline constexpr int kCountX = 24;
inline constexpr int kCountY = 28;
}  // namespace kitehead
inline constexpr int kHandleSize = 8;  // int32 x, int32 y
inline constexpr int kStoredOldHandles = 5;
inline constexpr int kDefaultKites = 16;
// A kite: 17 x 17 int32 pairs, then int32 centre x, centre y, scale x 100000.
inline constexpr int kKitePointsSize = kMaxKitePoints * kMaxKitePoints * 8;
inline constexpr int kKiteSize = kKitePointsSize + 12;
inline constexpr int kKiteCentreX = kKitePointsSize;
inline constexpr int kKiteCentreY = kKitePointsSize + 4;
inline constexpr int kKiteScale = kKitePointsSize + 8;
// The second handle block: a 28-byte head (int32 handle count first), the
// handles, and kites of kKiteSize plus 32 bytes. Nothing reads it.
inline constexpr int kSecondHeadSize = 28;
inline constexpr int kSecondKiteSize = kKiteSize + 32;

// Record positions of the variable parts.
constexpr std::int64_t HeadAt(int version) { return kLeadSize + NameSize(version); }
constexpr std::int64_t FirstSlotAt(int version)
{
    return HeadAt(version) + kHeadSize + (version >= 12 ? kMixSize + kMixRandomSize : 0);
}
// From a slot's start to its parameter block.
constexpr std::int64_t ParamInSlot(int version)
{
    return kSlotReadFlagSize + kTextureNameSize + (version >= 13 ? kMaterialNameSize + kMaterialSpareSize : 0);
}
// A slot without an embedded image, at the standard sizes.
constexpr std::int64_t SlotSize(int version)
{
    return ParamInSlot(version) + kParamSize +
           (version >= 6 ? std::int64_t(kRandomTiles) * kRandomTiles * kRandomEntrySize : 0) +
           std::int64_t(kStandardUnevenSize) * kStandardUnevenSize;
}
constexpr int StoredHandles(int version) { return version >= 5 ? kMaxKiteHandles : kStoredOldHandles; }
constexpr int StoredKites(int version) { return version >= 5 ? kMaxKites : kDefaultKites; }
// The part after the slots: grids, kites and the second handle block.
constexpr std::int64_t TailSize(int version)
{
    const std::int64_t handles = StoredHandles(version);
    const std::int64_t kites = StoredKites(version);
    return kGridCountsSize + kGridSize + kSpareSize + kKiteHeadSize + handles * kHandleSize + kites * kKiteSize +
           kSpareSize + kSecondHeadSize + handles * kHandleSize + kites * kSecondKiteSize + kSpareSize;
}
}  // namespace mesh

// The mesh record size of a version at the standard sizes (unevenness 180,
// random tables 100 x 100, 9 handles and 32 kites from version 5, else 5 and 16).
constexpr std::int64_t MeshRecordSize(int version)
{
    return mesh::FirstSlotAt(version) + kMaterialSlots * mesh::SlotSize(version) + mesh::TailSize(version);
}
static_assert(MeshRecordSize(4) == 208172 && MeshRecordSize(5) == 283116 && MeshRecordSize(10) == 403116 &&
              MeshRecordSize(11) == 403342 && MeshRecordSize(12) == 413406 && MeshRecordSize(16) == 416427);

}  // namespace qva
