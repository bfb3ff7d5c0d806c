// YOL text scenes. The text is taken the way the program always read it: in
// text mode (a CR before an LF is dropped), each read taking at most 255
// bytes up to and including the line end, and the last byte of every read
// removed as its line end whatever it is.

#include "files/YolReader.h"

#include "common/FileCom.h"
#include "platform/AnsiCodec.h"

#include <QFile>

#include <algorithm>
#include <charconv>
#include <vector>

namespace {

// Turns YOL bytes into a TYolScene in one forward pass. ReadYolFile loads the bytes and puts the
// path before a parse error; ReadYolText draws code and value lines in turn from a LineSource and
// acts on the code, with flags deciding whether a pair counts. Values gather in one working part,
// which joins the scene only when a later "  0" pair closes its polygon.
constexpr qsizetype ReadChunk = 255; // a 256-byte buffer with its terminator

class LineSource {
public:
    explicit LineSource(const QByteArray& text)
    {
        m_text.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            // The test looks at the original bytes, so of CR CR LF only the second CR goes.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
            m_text.append(text[i]);
        }
    }
    bool Next(QByteArray& line)
    {
        if (m_pos >= m_text.size()) return false;
        qsizetype end = m_pos;
        // The limit counts the LF too: 300 characters and an LF come out as two lines, of 254 and
        // 45 characters, which shifts the pairing of codes and values after them.
        while (end < m_text.size() && end - m_pos < ReadChunk) {
            if (m_text[end++] == '\n') break;
        }
        line = m_text.mid(m_pos, end - m_pos);
        m_pos = end;
        line.chop(1);
        // Counts reads, so an overlong line advances the number more than once.
        ++m_number;
        return true;
    }
    int Number() const { return m_number; }

private:
    QByteArray m_text;
    qsizetype m_pos = 0;
    int m_number = 0;
};

// std::from_chars takes neither leading blanks nor a plus, so both are skipped first. The number
// must then reach the end: " +12" gives 12, while "12 " and an empty value fail. "12x" also fails,
// but has already stored 12 in `out`.
bool ParseInt(QByteArrayView v, int& out)
{
    qsizetype b = 0;
    while (b < v.size() && (v[b] == ' ' || v[b] == '\t')) ++b;
    const char* first = v.data() + b;
    const char* last = v.data() + v.size();
    if (first < last && *first == '+') ++first;
    if (first == last) return false;
    const auto [p, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && p == last;
}

// Takes the first comma-separated field off the front of `rest` with the
// program's field splitter (quotes respected and removed).
QByteArray TakeField(QByteArray& rest)
{
    // One byte more than the text keeps both zero-filled buffers terminated. The splitter leaves
    // the remainder in `line`, which becomes the new `rest`.
    std::vector<char> line(std::size_t(rest.size()) + 1, 0), field(std::size_t(rest.size()) + 1, 0);
    std::copy(rest.begin(), rest.end(), line.begin());
    PFileCom->LineDataCommaGet(line.data(), field.data());
    rest = QByteArray(line.data());
    return QByteArray(field.data());
}

} // namespace

bool ReadYolText(const QByteArray& text, TYolScene& scene, QString& error)
{
    scene = TYolScene();
    LineSource src(text);
    bool sectionOpen = false, entities = false, polygonOpen = false, photoTaken = false;
    TYolScene photo; // photograph values until the first polygon closes
    TYolPart part;
    QByteArray code, value;

    // A code without a value line after it ends the loop and still counts as success.
    while (src.Next(code) && src.Next(value)) {
        const auto fail = [&](const char* what) {
            error = QStringLiteral("Line %1: \"%2\" is not a valid %3.")
                        .arg(src.Number())
                        .arg(AnsiDecode(value), QString::fromLatin1(what));
            return false;
        };
        const auto integer = [&](QByteArrayView v, int& out) { return ParseInt(v, out); };
        const auto pointValue = [&](TYolPoint& pt) {
            QByteArray rest = value;
            const QByteArray x = TakeField(rest);
            return integer(x, pt.x) && integer(rest, pt.y);
        };

        if (code == "  0") {
            // Closing uses up the pair: its value is not looked at, so a "POLYGON" here does not
            // open the next one.
            if (polygonOpen) {
                polygonOpen = false;
                if (!photoTaken) {
                    scene.photoWidth = photo.photoWidth;
                    scene.photoHeight = photo.photoHeight;
                    scene.photoName = photo.photoName;
                    photoTaken = true;
                }
                scene.parts.push_back(part);
                // Grid size and points carry over; everything else starts afresh.
                TYolPart next;
                next.gridSize = part.gridSize;
                next.grid = part.grid;
                part = std::move(next);
                // Reading stops at the hundredth part, so a malformed value after it goes
                // unnoticed.
                if (int(scene.parts.size()) >= YolMaxParts) return true;
            } else if (value == "SECTION") {
                sectionOpen = true;
            } else if (value == "ENDSEC") {
                sectionOpen = false;
            } else if (value == "POLYGON" && entities) {
                polygonOpen = true;
            }
            continue;
        }
        if (code == "  2") {
            // Nothing clears `entities` again; "ENDSEC" only resets `sectionOpen`.
            if (sectionOpen && value == "ENTITIES") entities = true;
            continue;
        }
        if (code == "901" || code == "902" || code == "903" || code == "909") {
            if (!entities) continue;
            if (code == "901" && !integer(value, photo.photoWidth)) return fail("photograph width");
            if (code == "902" && !integer(value, photo.photoHeight)) return fail("photograph height");
            if (code == "903") photo.photoName = AnsiDecode(value);
            continue;
        }
        // The codes below belong to an open polygon; elsewhere their values are skipped without
        // being parsed.
        if (!polygonOpen) continue;
        if (code == "701") { part.groupName = AnsiDecode(value); continue; }
        if (code == "702") { part.partName = AnsiDecode(value); continue; }
        if (code == "704") { part.textureFolder = AnsiDecode(value); continue; }
        if (code == "706") { part.textureFile = AnsiDecode(value); continue; }
        if (code == "708") {
            QByteArray rest = value;
            const QByteArray r = TakeField(rest);
            const QByteArray g = TakeField(rest);
            if (!integer(r, part.red) || !integer(g, part.green) || !integer(rest, part.blue))
                return fail("colour");
            continue;
        }
        if (code == "710") { if (!integer(value, part.rotateMode)) return fail("rotate mode"); continue; }
        if (code == "712") { if (!integer(value, part.arrangeMode)) return fail("arrangement mode"); continue; }
        if (code == "714") { if (!integer(value, part.selection)) return fail("material selection"); continue; }
        if (code == "720") {
            int n = 0;
            if (!integer(value, n)) return fail("grid size");
            // Only the upper end is capped. Zero or a negative size stays, and the grid check
            // below then skips every point.
            part.gridSize = n > YolMaxGrid ? YolMaxGrid : n;
            continue;
        }
        if (code == "722") {
            QByteArray rest = value;
            const QByteArray w = TakeField(rest);
            if (!integer(w, part.autoWidth) || !integer(rest, part.autoHeight)) return fail("size");
            continue;
        }
        if (code.size() == 3 && (code[0] == '1' || code[0] == '2') && code[1] >= '0' && code[1] <= '2' &&
            code[2] >= '0' && code[2] <= '9') {
            // "117" is inner outline 17 and "205" outer outline 5; the digit tests above keep the
            // index within 0 to 29.
            const int index = (code[1] - '0') * 10 + (code[2] - '0');
            auto& outline = code[0] == '1' ? part.inner[index] : part.outer[index];
            TYolPoint pt;
            if (!pointValue(pt)) return fail("point");
            // Points past the limit are dropped, yet a malformed one still fails the read.
            if (int(outline.size()) < YolMaxOutlinePoints) outline.push_back(pt);
            continue;
        }
        if (code.size() == 3 && code[0] == ' ' && code[1] >= '1' && code[1] <= '9' && code[2] >= '1' &&
            code[2] <= '9') {
            const int column = code[1] - '0', row = code[2] - '0';
            // Column comes first in the code but second in the array: " 32" fills grid[1][2]. The
            // size is the one known so far, so "720" must precede the points unless an earlier
            // part's size is carried over.
            if (column > part.gridSize || row > part.gridSize) continue;
            if (!pointValue(part.grid[row - 1][column - 1])) return fail("grid point");
            continue;
        }
    }
    return true;
}

bool ReadYolFile(const QString& path, TYolScene& scene, QString& error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("\"%1\" cannot be opened.").arg(path);
        return false;
    }
    const QByteArray text = f.readAll();
    // readAll can return partial data on failure, so the error state is checked before parsing.
    if (f.error() != QFileDevice::NoError) {
        error = QStringLiteral("\"%1\" cannot be read.").arg(path);
        return false;
    }
    if (!ReadYolText(text, scene, error)) {
        error = QStringLiteral("%1: %2").arg(path, error);
        return false;
    }
    return true;
}
