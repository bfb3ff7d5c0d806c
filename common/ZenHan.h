#pragma once
// Full-width and half-width forms of Japanese text.
//
// Names typed by users and stored in files may use either form, so text is
// brought to one form before it is compared or searched. The mapping is ICU's
// "Fullwidth-Halfwidth" transliteration, which matches the Windows string
// mapping the data was made with: full-width Latin letters, digits and signs,
// the ideographic space, katakana (a voiced katakana becomes two half-width
// characters, ガ -> ｶﾞ) and the katakana punctuation. Ideographs and hiragana
// are left as they are.
//
// The output is sized for the converted text, so a text that grows (ガ -> ｶﾞ)
// converts whole.

#include <QString>

// Full-width to half-width (the body of TMf::ZenToHan).
QString ZenToHanText(const QString& text);
// Half-width to full-width; a half-width katakana and a following sound mark
// join into one full-width katakana (ｶﾞ -> ガ).
QString HanToZen(const QString& text);
// Only the half-width katakana (U+FF61 to U+FF9F) to full-width katakana,
// joining a following voiced or semi-voiced sound mark; everything else
// unchanged.
QString HanKToZen(const QString& text);
