/*
 * Normalizes text to one of the four Unicode forms through QString::normalized, and offers an NFC
 * variant that copies composition-excluded code points through unchanged, plus regular-expression
 * helpers and a UUID generator. Form and NFC_Safety first test the whole text against a
 * word-and-space pattern through Mach_TreatAsOneLIne and return matching text untouched, so plain
 * text is never normalized. The local compile helper wraps RegExPattern::compile and, for
 * whole-text matching, strips the multiline option. isCompositionExcluded binary-searches the
 * kExcluded range table, which NFC_Safety uses to split its input.
 */
#include "texttools/UnicodeNormalization.h"

#include "common/MsgBox.h"
#include "common/RegExPattern.h"

#include <QRegularExpression>
#include <QUuid>
#include <algorithm>
#include <array>

namespace UnicodeNormalization {

namespace {

// Both bounds are inclusive; a single code point is stored with first equal to last.
struct CodePointRange {
    char32_t first;
    char32_t last;
};

// Sorted and disjoint, for the binary search.
constexpr auto kExcluded = std::to_array<CodePointRange>({
    { 0x0340, 0x0341 },   { 0x0343, 0x0344 },   { 0x0374, 0x0374 },   { 0x037E, 0x037E }, { 0x0387, 0x0387 },
    { 0x0958, 0x095F },   { 0x09DC, 0x09DC },   { 0x09DD, 0x09DD },   { 0x09DF, 0x09DF }, { 0x0A33, 0x0A33 },
    { 0x0A36, 0x0A36 },   { 0x0A59, 0x0A5B },   { 0x0A5E, 0x0A5E },   { 0x0B5C, 0x0B5C }, { 0x0B5D, 0x0B5D },
    { 0x0F43, 0x0F43 },   { 0x0F4D, 0x0F4D },   { 0x0F52, 0x0F52 },   { 0x0F57, 0x0F57 }, { 0x0F5C, 0x0F5C },
    { 0x0F69, 0x0F69 },   { 0x0F73, 0x0F73 },   { 0x0F75, 0x0F75 },   { 0x0F76, 0x0F76 }, { 0x0F78, 0x0F78 },
    { 0x0F81, 0x0F81 },   { 0x0F93, 0x0F93 },   { 0x0F9D, 0x0F9D },   { 0x0FA2, 0x0FA2 }, { 0x0FA7, 0x0FA7 },
    { 0x0FAC, 0x0FAC },   { 0x0FB9, 0x0FB9 },   { 0x1F71, 0x1F71 },   { 0x1F73, 0x1F73 }, { 0x1F75, 0x1F75 },
    { 0x1F77, 0x1F77 },   { 0x1F79, 0x1F79 },   { 0x1F7B, 0x1F7B },   { 0x1F7D, 0x1F7D }, { 0x1FBB, 0x1FBB },
    { 0x1FBE, 0x1FBE },   { 0x1FC9, 0x1FC9 },   { 0x1FCB, 0x1FCB },   { 0x1FD3, 0x1FD3 }, { 0x1FDB, 0x1FDB },
    { 0x1FE3, 0x1FE3 },   { 0x1FEB, 0x1FEB },   { 0x1FEE, 0x1FEF },   { 0x1FF9, 0x1FF9 }, { 0x1FFB, 0x1FFB },
    { 0x1FFD, 0x1FFD },   { 0x2000, 0x2001 },   { 0x2126, 0x2126 },   { 0x212A, 0x212B }, { 0x2329, 0x232A },
    { 0x2ADC, 0x2ADC },   { 0xF900, 0xFAFF },   { 0xFB1D, 0xFB1D },   { 0xFB1F, 0xFB1F }, { 0xFB2A, 0xFB36 },
    { 0xFB38, 0xFB3C },   { 0xFB3E, 0xFB3E },   { 0xFB40, 0xFB41 },   { 0xFB43, 0xFB44 }, { 0xFB46, 0xFB4E },
    { 0x1D15E, 0x1D164 }, { 0x1D1BB, 0x1D1C0 }, { 0x2F800, 0x2FA1F },
});

// Anchored at both ends and compiled without the multiline option, this matches only when every
// character of the text is a word character or whitespace.
const QString kWordAndSpace = QStringLiteral("^[\\w\\s]+$");

QRegularExpression compile(const QString& pattern, bool caseSensitive, bool multiline)
{
    // The second argument asks for case-insensitive matching, hence the negation of caseSensitive.
    QRegularExpression re = RegExPattern::compile(pattern, !caseSensitive);
    if (!multiline)
        re.setPatternOptions(re.patternOptions() & ~QRegularExpression::MultilineOption);
    return re;
}

} // namespace

// upper_bound finds the first range starting after the code point, so the range before it is the
// only candidate. For 0x0342 that is the range 0x0340–0x0341, which ends too early, so the result
// is false. For 0x0340 it is the same range and the result is true. A code point below the first
// range leaves the iterator at begin, and the result is false.
bool isCompositionExcluded(char32_t codePoint)
{
    auto it = std::upper_bound(kExcluded.begin(), kExcluded.end(), codePoint,
                               [](char32_t c, const CodePointRange& r) { return c < r.first; });
    return it != kExcluded.begin() && codePoint <= std::prev(it)->last;
}

QString Form(const QString& formName, const QString& text)
{
    if (text.isEmpty())
        return QString();
    // The search starts at code point 0 and is case-sensitive; a match returns the text as it is,
    // before the form name is looked at.
    if (Mach_TreatAsOneLIne(text, kWordAndSpace, 0, true))
        return text;
    if (formName.compare(QLatin1String("NFD"), Qt::CaseInsensitive) == 0)
        return text.normalized(QString::NormalizationForm_D);
    if (formName.compare(QLatin1String("NFKD"), Qt::CaseInsensitive) == 0)
        return text.normalized(QString::NormalizationForm_KD);
    if (formName.compare(QLatin1String("NFC"), Qt::CaseInsensitive) == 0)
        return text.normalized(QString::NormalizationForm_C);
    if (formName.compare(QLatin1String("NFKC"), Qt::CaseInsensitive) == 0)
        return text.normalized(QString::NormalizationForm_KC);
    return QString();
}

QString NFC(const QString& text)
{
    if (text.isEmpty())
        return QString();
    return Form(QStringLiteral("NFC"), text);
}

// Each stretch between excluded characters is composed on its own and the excluded characters are put
// back between them untouched. Stand-in texts in their place would not do: a combining mark that follows
// one can compose with the stand-in's last letter and destroy it.
QString NFC_Safety(const QString& text)
{
    if (text.isEmpty())
        return QString();
    if (Mach_TreatAsOneLIne(text, kWordAndSpace, 0, true))
        return text;
    QString result;
    result.reserve(text.size());
    // The loop walks the text one code point at a time. stretchStart marks where the current run
    // of non-excluded text began. For example, with an excluded character at index 3 of a six-unit
    // text, units 0–2 are composed, unit 3 is copied, and units 4–5 are composed after the loop.
    qsizetype stretchStart = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        char32_t c = text.at(i).unicode();
        qsizetype width = 1;
        // Only a complete surrogate pair is decoded, which is how the table's entries above 0xFFFF
        // can be found. A lone surrogate keeps its own 16-bit value, lies in no range, and stays
        // inside the stretch.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            width = 2;
        }
        if (isCompositionExcluded(c)) {
            result += NFC(text.mid(stretchStart, i - stretchStart));
            result += QStringView(text).mid(i, width);
            stretchStart = i + width;
        }
        i += width;
    }
    // This catches the final stretch, which is the whole text when nothing is excluded.
    result += NFC(text.mid(stretchStart));
    return result;
}

QString GetUUID()
{
    // The result has 36 characters, hyphens included, and neither braces nor lower-case hex
    // digits.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString MachStr(const QString& text, const QString& pattern, qint64 start, bool caseSensitive)
{
    if (text.isEmpty() || pattern.isEmpty())
        return QString();
    const QRegularExpression re = compile(pattern, caseSensitive, true);
    if (!re.isValid())
        return QString();
    // The start is converted from code points to a UTF-16 index before matching, so a
    // supplementary character before it counts once.
    const QRegularExpressionMatch m = re.match(text, RegExPattern::utf16IndexOfChar(text, start));
    // An empty text is returned both for no match and for a match of zero length.
    return m.hasMatch() ? m.captured(0) : QString();
}

bool Mach_TreatAsOneLIne(const QString& text, const QString& pattern, qint64 start, bool caseSensitive)
{
    if (text.isEmpty() || pattern.isEmpty())
        return false;
    const QRegularExpression re = compile(pattern, caseSensitive, false);
    if (!re.isValid()) {
        // Unlike MachStr, which fails silently, an invalid pattern here is reported to the user
        // before false is returned.
        MsgBox(QStringLiteral("RegEx error: ") + QLatin1Char('\n') + re.errorString());
        return false;
    }
    return re.match(text, RegExPattern::utf16IndexOfChar(text, start)).hasMatch();
}

} // namespace UnicodeNormalization
