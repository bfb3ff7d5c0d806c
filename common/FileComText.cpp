// Record-field packing and the comma-field cutters of TFileCom.

#include "common/FileCom.h"

#include "platform/AnsiCodec.h"
#include "platform/BinaryFile.h"

#include <cstring>

namespace {
TFileCom g_fileCom;

template <typename Ch>
std::size_t TerminatedLength(const Ch* s)
{
    std::size_t n = 0;
    while (s[n] != 0) ++n;
    return n;
}

// The shared cutter. unitsAt(line, i, len) tells how many units the
// character at i takes (2 for a double-byte character of the code page);
// only single-unit characters can be the quote or the comma that matter.
template <typename Ch, typename UnitsAt>
void CutField(Ch* line, Ch* out, UnitsAt unitsAt)
{
    const std::size_t len = TerminatedLength(line);
    const bool quoted = len > 0 && line[0] == Ch('"');
    bool closed = false;
    bool commaEnded = false;
    std::size_t end = len;

    std::size_t i = 0;
    while (i < len) {
        const std::size_t units = unitsAt(line, i, len);
        if (units == 2) {
            out[i] = line[i];
            out[i + 1] = line[i + 1];
            i += 2;
            continue;
        }
        const Ch ch = line[i];
        if (i > 0 && ch == Ch('"')) closed = true;
        out[i] = ch;
        if (ch == Ch(',') && !(quoted && !closed)) {
            commaEnded = true;
            end = i;
            break;
        }
        ++i;
    }
    out[end] = 0;

    // A field enclosed in quotes loses them. A lone quote has no pair to
    // remove and stays as it is (an unclosed quoted field keeps its quote).
    if (end >= 2 && out[0] == Ch('"') && out[end - 1] == Ch('"')) {
        std::memmove(out, out + 1, (end - 2) * sizeof(Ch));
        out[end - 2] = 0;
    }

    if (commaEnded) {
        std::memmove(line, line + end + 1, (len - end) * sizeof(Ch));  // with the terminator
    } else {
        line[0] = 0;
    }
    const std::size_t rest = TerminatedLength(line);
    if (rest > 0 && line[rest - 1] == Ch('\n')) line[rest - 1] = 0;
}
}  // namespace

TFileCom* PFileCom = &g_fileCom;

void TFileCom::IntToChar(int iValue, unsigned char* cValue, int pos, int iLength) const
{
    const std::uint32_t v = std::uint32_t(iValue);
    if (iLength == 4)
        StoreLE32(cValue + pos, v);
    else
        StoreLE16(cValue + pos, std::uint16_t(v));
}

void TFileCom::IntToChar(int iValue, char* cValue, int pos, int iLength) const
{
    IntToChar(iValue, reinterpret_cast<unsigned char*>(cValue), pos, iLength);
}

void TFileCom::LineDataCommaGet(char* cLine, char* cOutLine) const
{
    const CodePage cp = CurrentCodePage();
    CutField(cLine, cOutLine, [cp](const char* s, std::size_t i, std::size_t len) -> std::size_t {
        return (IsAnsiLeadByte(std::uint8_t(s[i]), cp) && i + 1 < len) ? 2 : 1;
    });
}

void TFileCom::_wLineDataCommaGet(char16_t* cLine, char16_t* cOutLine) const
{
    CutField(cLine, cOutLine, [](const char16_t* s, std::size_t i, std::size_t len) -> std::size_t {
        return (QChar::isHighSurrogate(s[i]) && i + 1 < len && QChar::isLowSurrogate(s[i + 1])) ? 2 : 1;
    });
}
