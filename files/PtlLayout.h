#pragma once
// The byte layout of the PTL pattern file: the head, and the fields of a
// record in every version, in one table that the reader, the writers and the
// tests share. Multi-byte fields are little-endian; text fields are ANSI,
// zero-padded to their width (platform/BinaryFile.h).
//
// A record holds, in this order:
//   page name (NameBytes), material name, [child folder name]   (child from 1)
//   the integer block (IntBlockInts int32)
//   [panel flag, panel name]                                     (from 8)
//   [window flag, and when it is set: three colour int32,
//    window folder, window colour name]                          (from 4)
//   [quenz flag, quenz name]                                     (from 5)

namespace ptl::layout {

// The head: magic byte, version digit, two spare bytes, int32 record count.
inline constexpr char kMagicByte = 'P';
inline constexpr int kMagic = 0;
inline constexpr int kVersion = 1;
inline constexpr int kRecordCount = 4;
inline constexpr int kHeadBytes = 8;

inline constexpr int kShortNameBytes = 30;  // page names up to version 2
inline constexpr int kLongNameBytes = 256;  // page names from version 3
inline constexpr int kTextBytes = 260;      // every other text field
inline constexpr int kWindowColours = 3;

constexpr int NameBytes(int version) { return version <= 2 ? kShortNameBytes : kLongNameBytes; }
constexpr int IntBlockInts(int version) { return version <= 1 ? 9 : (version <= 5 ? 14 : 18); }

// Bytes of one record of the version, with or without the window fields.
constexpr int RecordBytes(int version, bool window)
{
    int n = NameBytes(version) + kTextBytes;
    if (version >= 1) n += kTextBytes;
    n += 4 * IntBlockInts(version);
    if (version >= 8) n += 4 + kTextBytes;
    if (version >= 4) n += 4 + (window ? 4 * kWindowColours + 2 * kTextBytes : 0);
    if (version >= 5) n += 4 + kTextBytes;
    return n;
}

static_assert(RecordBytes(8, false) == 1380 && RecordBytes(8, true) == 1912);

}  // namespace ptl::layout
