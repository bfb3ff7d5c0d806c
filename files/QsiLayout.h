#pragma once
// The byte layout of the house-structure file ".QSI": the header, the page
// record and the small fixed records, in one table that the reader, the
// writer and the tests share. Offsets are from the start of the record named
// by the namespace; multi-byte fields are little-endian and text fields
// zero-padded to their width (platform/BinaryFile.h).
//
// A page record holds, in this order:
//   int32 polygon count, int32 colour, name (kNameBytes), int32 type,
//   [file-name block]                      (absent with the no-file-names flag)
//   settings (the page namespace below),
//   kGradColours int32 gradation colours, kSidePositions int32 side positions,
//   int32 side colour, int32 side line, kMatColours int32 material colours,
//   ShadowValues(version) int32 shadow sizes, int32 sun, int32 side method,
//   group (kNameBytes ANSI), int32 base colour, int32 execute mode,
//   u16 ground select, int32 glazing base, kPageTailBytes spare.
// The exterior records share it (UTF-16 name, no group, ground or glazing);
// a shadow record is int32 polygon count, int32 spare, UTF-16 name, int32
// type, the shadow sizes and kShadowTailBytes spare.

namespace qsi {

inline constexpr int kHeaderBytes = 254;
inline constexpr int kNameBlockBytes = 128;  // user and firm names, versions 1 and 2
inline constexpr int kFileNameBlockBytes = 776;
inline constexpr int kNameBytes = 31;
inline constexpr int kPicturePathBytes = 260;
inline constexpr int kPictureHeadBytes = 20;
inline constexpr int kAssignmentBytes = 36;

// The file header (also the blank 254-byte blocks between the sections).
namespace header {
inline constexpr int kLetter = 0;       // byte
inline constexpr int kVersion = 1;      // byte, the version digit
inline constexpr int kBaseDot = 2;      // int32
inline constexpr int kLen = 6;          // int32
inline constexpr int kPoint = 10;       // two int32
inline constexpr int kKeyboard = 18;    // ANSI bytes
inline constexpr int kKeyboardBytes = 10;
inline constexpr int kNoFileNames = 28;  // u16
inline constexpr int kSash = 46;         // int32
}  // namespace header

// The page record's settings block.
namespace page {
inline constexpr int kSettingsBytes = 56;
inline constexpr int kMatAuto = 0;         // int32, as the flags below
inline constexpr int kGrad = 4;
inline constexpr int kSide = 8;
inline constexpr int kMatCol = 12;
inline constexpr int kShadow = 16;
inline constexpr int kMatOffset = 28;      // two int32
inline constexpr int kCntX10 = 36;
inline constexpr int kCntY10 = 40;
inline constexpr int kGradNumber = 44;
inline constexpr int kGradType = 48;
inline constexpr int kGradDirection = 52;

inline constexpr int kGradColours = 8;
inline constexpr int kSidePositions = 4;
inline constexpr int kMatColours = 4;
inline constexpr int kPageTailBytes = 205;
inline constexpr int kShadowTailBytes = 242;
}  // namespace page

constexpr int ShadowValues(int version) { return version == 2 ? 5 : 3; }

// Bytes of one ordinary or exterior page record.
constexpr int PageRecordBytes(int version, bool fileNames)
{
    return 4 + 4 + kNameBytes + 4 + (fileNames ? kFileNameBlockBytes : 0) + page::kSettingsBytes +
           4 * (page::kGradColours + page::kSidePositions + 2 + page::kMatColours + ShadowValues(version) + 2) +
           kNameBytes + 4 + 4 + 2 + 4 + page::kPageTailBytes;
}
static_assert(PageRecordBytes(2, false) == 449);

// The head of an embedded picture.
namespace picture {
inline constexpr int kWidth = 0;   // int32
inline constexpr int kHeight = 4;  // int32
}  // namespace picture

// An assignment of a picture to a polygon.
namespace assignment {
inline constexpr int kPage = 0;     // int32
inline constexpr int kHead = 4;     // int32
inline constexpr int kPicture = 8;  // int32
}  // namespace assignment

}  // namespace qsi
