// Key-equivalent texts and the panel's reading of "Shortcut.setting" lines, from any text: a line parses
// only with five fields and Base64 in the first two, its active flag is exactly the fourth field "1"; the
// key-equivalent text of a display text never starts with a dash, splits the F-key numbers off nowhere,
// is empty only for an empty text or an F16-F19 with modifiers, and spells each modifier as its word
// (F16-F19 behind modifiers giving none is checked on display texts as the panel builds them).
#include "FuzzPorts.h"
#include "illustrator/Mapping.h"
#include "panel/PanelHotKeyTexts.h"
#include "platform/Platform.h"

#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, const QString& input, const QString& output = {})
{
    std::fprintf(stderr, "fuzz_panel_hotkey_texts: %s (input \"%s\", output \"%s\")\n", what,
                 input.toUtf8().constData(), output.toUtf8().constData());
    std::abort();
}

const struct {
    QChar symbol;
    const char* word;
} kModifiers[] = { { QChar(0x2303), "Ctrl" }, { QChar(0x2325), "opt" }, { QChar(0x21E7), "shift" },
                   { QChar(0x2318), "Cmd" } };

void checkKeyEquivalent(const QString& display)
{
    const QString out = PanelHotKeyTexts::keyEquivalentText(display);
    if (display.isEmpty() && !out.isEmpty())
        fail("an empty display text gave a key-equivalent text", display, out);
    // Vanishing is for a text of dashes alone (nothing but separators) and for F16-F19 behind modifiers.
    static const QRegularExpression onlyDashes(QStringLiteral("^-+$"));
    static const QRegularExpression endsInF16(QStringLiteral("[6-9]$"));
    if (!display.isEmpty() && out.isEmpty() && !onlyDashes.match(display).hasMatch()
        && !endsInF16.match(display).hasMatch())
        fail("a display text gave no key-equivalent text", display);
    if (out.startsWith(QLatin1Char('-')))
        fail("the key-equivalent text starts with a dash", display, out);
    if (out.size() > 9 * display.size()) // "-PageDown" is the longest word
        fail("the key-equivalent text grew beyond one word per character", display, out);
}

// A display text as the panel builds one: modifiers in their fixed order, then one key label.
void checkComposed(const uint8_t* data, size_t size)
{
    if (size < 2)
        return;
    QString display;
    QStringList words;
    for (int bit = 0; bit < 4; ++bit)
        if (data[0] & (1 << bit)) {
            display += kModifiers[bit].symbol;
            words << QString::fromLatin1(kModifiers[bit].word);
        }
    const int fKey = 1 + data[1] % 19;
    display += QStringLiteral("F") + QString::number(fKey);
    QString expected = (words + QStringList { QStringLiteral("F") + QString::number(fKey) }).join('-');
    if (!words.isEmpty() && fKey >= 16)
        expected.clear();
    const QString out = PanelHotKeyTexts::keyEquivalentText(display);
    if (out != expected)
        fail("a modifier and F-key display text is not spelt word by word", display, out);
}

void checkLine(const QString& text)
{
    const std::optional<PanelHotKeyTexts::Line> line = PanelHotKeyTexts::parseLine(text);
    const QStringList fields = text.split(QStringLiteral("::"));
    if (!line) {
        if (fields.size() < 5)
            return;
        const auto alias = QByteArray::fromBase64Encoding(fields.at(0).toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
        const auto hotkey = QByteArray::fromBase64Encoding(fields.at(1).toLatin1(),
                                                           QByteArray::AbortOnBase64DecodingErrors);
        if (alias && hotkey)
            fail("a line of five fields with Base64 in the first two was refused", text);
        return;
    }
    if (fields.size() < 5)
        fail("a line with fewer than five fields was read", text);
    if (line->active != (fields.at(3) == QLatin1String("1")))
        fail("the active flag is not the fourth field being \"1\"", text);
    checkKeyEquivalent(Mapping::HotkeyDisplayText(line->hotkey));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Platform::install(std::make_unique<fuzzports::KeyboardInput>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    checkKeyEquivalent(text);
    checkComposed(data, size);
    checkLine(text);
    // The same text as the hotkey field of a line.
    checkLine(QStringLiteral("::") + QString::fromLatin1(text.toUtf8().toBase64()) + QStringLiteral("::1::1::2"));
    return 0;
}
