// "Shortcut.setting" holding any bytes: reading it never shows a message for a readable file and never
// touches it, the line table is the file's lines whatever their line ends, writing the table and reading it
// back gives the same table, and each line the shortcut window accepts makes the same fields when written
// out again. Lines with fewer than five fields are never accepted.
#include "FuzzPorts.h"
#include "common/MsgBox.h"
#include "illustrator/Mapping.h"
#include "illustrator/ShortcutPrefs.h"
#include "platform/Platform.h"
#include "shortcuts/ShortcutLine.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace {

namespace S = ShortcutPrefs;

QString g_file;
int g_messages = 0;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_shortcut_setting: %s\n", what);
    std::abort();
}

QByteArray readFile()
{
    QFile f(g_file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QByteArray& bytes)
{
    QFile f(g_file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fail("cannot write the input file");
}

// The lines of the text with CR LF, CR and LF each ending one line.
QStringList expectedLines(QString text)
{
    // Byte-order marks in front are not part of the first line.
    while (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines { QString() };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            lines << QString();
        } else {
            lines.last() += c;
        }
    }
    return lines;
}

void checkLine(const QString& line)
{
    const std::optional<ShortcutLine::Fields> fields = ShortcutLine::parse(line);
    if (!fields)
        return;
    if (line.split(S::kFieldSeparator).size() < 5)
        fail("a line with fewer than five fields was accepted");

    // What the window writes for the row it made of the line reads back as that row.
    const QString builtIn
        = ShortcutLine::builtInLine(fields->hotkey, fields->checkbox, false, fields->entryType);
    const std::optional<ShortcutLine::Fields> again = ShortcutLine::parse(builtIn);
    if (!again || !again->aliasString.isEmpty() || again->hotkey != fields->hotkey
        || again->checkbox != fields->checkbox || again->entryType != fields->entryType)
        fail("a built-in line made from an accepted line reads back differently");
    const QString scriptLine = QStringList { QString::fromLatin1(fields->aliasString.toBase64()),
                                             QString::fromLatin1(fields->hotkey.toUtf8().toBase64()),
                                             QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2") }
                                   .join(S::kFieldSeparator);
    const std::optional<ShortcutLine::Fields> script = ShortcutLine::parse(scriptLine);
    if (!script || script->aliasString != fields->aliasString || script->hotkey != fields->hotkey)
        fail("the alias and hotkey of an accepted line do not survive being written again");

    // The row shows the shortcut; a damaged one shows something short or nothing.
    const QString display = Mapping::HotkeyDisplayText(fields->hotkey);
    if (!display.startsWith(Mapping::ModifierPart(fields->hotkey)))
        fail("the shortcut's display text does not start with its modifiers");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const QString support = fuzzports::scratchFolder("shortcut");
    Platform::install(std::make_unique<fuzzports::Desktop>(support));
    Platform::install(std::make_unique<fuzzports::KeyboardInput>());
    setMsgBoxPresenter([](const QString&) { ++g_messages; });
    g_file = S::getShortcutSettingFile().NativePath();
    if (g_file.isEmpty())
        fail("no place for the shortcut file");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    writeFile(bytes);
    g_messages = 0;

    const QStringList sentinel { QStringLiteral("earlier") };
    S::pArrRegist = sentinel;
    const bool read = S::ShortcutSettingRead();
    if (g_messages != 0)
        fail("reading a readable file showed a message");
    if (readFile() != bytes)
        fail("reading the file changed it");
    QString content = QString::fromUtf8(bytes);
    while (content.startsWith(QChar(0xFEFF)))
        content.remove(0, 1);
    if (read != !content.isEmpty())
        fail("the read answers other than whether the file has content besides byte-order marks");
    if (!read) {
        if (S::pArrRegist != sentinel)
            fail("a failed read changed the line table");
        return 0;
    }
    const QStringList lines = S::pArrRegist;
    if (lines != expectedLines(QString::fromUtf8(bytes)))
        fail("the line table is not the file's lines");

    for (const QString& line : lines)
        checkLine(line);

    if (!S::ShortcutSettingWrite())
        fail("writing the table failed");
    const QByteArray written = readFile();
    if (written.contains('\r') || written != lines.join(QLatin1Char('\n')).toUtf8())
        fail("the written file is not the lines joined by LF");
    S::pArrRegist.clear();
    if (!S::ShortcutSettingRead() || S::pArrRegist != lines)
        fail("the written file reads back as another table");
    return 0;
}
