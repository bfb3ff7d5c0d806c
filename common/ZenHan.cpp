/*
 * Converts text between full and half width with two ICU transliterators, each made on first use
 * and kept for the rest of the run. ZenToHanText and HanToZen pass the whole text through Apply,
 * while HanKToZen walks the text and hands only half-width katakana to HanToZen. Apply gives the
 * text back unchanged when ICU cannot supply the transliterator.
 */
#include "common/ZenHan.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>

namespace {

const icu::Transliterator* Get(const char* id)
{
    // Created once; transliterate() is const and the program converts on one thread.
    static std::mutex lock;
    static std::unique_ptr<icu::Transliterator> toHalf, toFull;
    std::lock_guard<std::mutex> guard(lock);
    // Only the first letter of the id picks the slot, so the two ids in use stay apart, but a
    // further one would need a slot of its own.
    std::unique_ptr<icu::Transliterator>& slot = (id[0] == 'F') ? toHalf : toFull;
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        slot.reset(icu::Transliterator::createInstance(icu::UnicodeString(id, -1, US_INV), UTRANS_FORWARD, status));
        // After a failure the slot stays empty, so the next call tries again.
        if (U_FAILURE(status)) slot.reset();
    }
    return slot.get();
}

QString Apply(const char* id, const QString& text)
{
    if (text.isEmpty()) return text;
    const icu::Transliterator* t = Get(id);
    if (!t) return text;
    icu::UnicodeString u(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    t->transliterate(u);
    return QString(reinterpret_cast<const QChar*>(u.getBuffer()), u.length());
}

// A sound mark standing alone becomes the spacing full-width mark, as the
// Windows mapping gives it, not the combining one.
QString SpacingSoundMarks(QString s)
{
    s.replace(QChar(0x3099), QChar(0x309B));
    s.replace(QChar(0x309A), QChar(0x309C));
    return s;
}

bool IsHalfKatakana(char16_t c) { return c >= 0xFF61 && c <= 0xFF9F; }

}  // namespace

QString ZenToHanText(const QString& text) { return Apply("Fullwidth-Halfwidth", text); }

QString HanToZen(const QString& text) { return SpacingSoundMarks(Apply("Halfwidth-Fullwidth", text)); }

QString HanKToZen(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (!IsHalfKatakana(c)) {
            out.append(QChar(c));
            continue;
        }
        qsizetype n = 1;
        if (i + 1 < text.size()) {
            const char16_t next = text.at(i + 1).unicode();
            // The mark must be converted together with its letter: ｶﾞ as a pair becomes ガ, while
            // the two apart would give カ and a separate mark.
            if (next == 0xFF9E || next == 0xFF9F) n = 2;
        }
        out.append(HanToZen(text.mid(i, n)));
        // The loop adds one itself, so only the extra character of a pair is skipped here.
        i += n - 1;
    }
    return out;
}
