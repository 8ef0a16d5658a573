// The stand-in AppleScript compiler on any text: it never fails on its own account, a text it accepts says
// the same when written out again with proper quoting, and any text quoted properly comes back exactly as it
// was (so a hostile name reaches the stand-in Illustrator as that name and nothing else).
#include "platform/linux/StandinAppleScript.h"

#include <cstdio>
#include <cstdlib>

namespace {

using StandinAppleScript::Script;

// Aborting makes the fuzzer treat the input as a crash and keep it.
[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_standin_applescript: %s\n", what);
    std::abort();
}

QString quoted(QString text)
{
    return '"' + text.replace('\\', "\\\\").replace('"', "\\\"") + '"';
}

QString tell(const QString& application, const QString& command)
{
    return "tell application " + quoted(application) + "\n\ttry\n\t\t" + command + "\n\tend try\nend tell";
}

// Writes one AppleScript source for each kind. A kind not in the switch gives empty text.
QString source(const Script& s)
{
    switch (s.kind) {
    case Script::Kind::Activate:
        return tell(s.application, "activate");
    case Script::Kind::DoJavaScriptFile:
        return tell(s.application, "do javascript file " + quoted(s.file));
    case Script::Kind::HasTextSelection:
        return tell(
            s.application,
            "if (exists document 1) then\nif (not (exists selection)) or class of selection is not text "
            "then\nreturn false\nelse\nreturn true\nend if\nelse\nreturn false\nend if");
    case Script::Kind::DoJavaScript:
        // The property name goes into the text unquoted, which is why the hostile script below
        // uses the fixed name "arg".
        return "property " + s.propertyName + " : " + quoted(s.propertyValue) + "\n"
            + tell(s.application,
                   "do javascript " + quoted(s.javascript) + " with arguments {" + s.propertyName + "}");
    }
    return {};
}

bool same(const Script& a, const Script& b)
{
    // Every field is compared, whatever the kind. A parse that fills in a field its source text
    // does not carry therefore fails the check.
    return a.kind == b.kind && a.application == b.application && a.file == b.file
        && a.javascript == b.javascript && a.propertyName == b.propertyName
        && a.propertyValue == b.propertyValue;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // fromUtf8 replaces bytes that are not valid UTF-8, so every input gives some text.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    // Only text that compile accepts is checked: writing its result out and compiling again must
    // give the same script.
    if (const std::optional<Script> script = StandinAppleScript::compile(text)) {
        const std::optional<Script> again = StandinAppleScript::compile(source(*script));
        if (!again || !same(*script, *again))
            fail("an accepted script says something else when written out again");
    }

    // The same text is used as the application, the script and the property value all at once, so
    // every quoted place is tested with one input.
    Script hostile;
    hostile.kind = Script::Kind::DoJavaScript;
    hostile.application = text;
    hostile.javascript = text;
    hostile.propertyName = QStringLiteral("arg");
    hostile.propertyValue = text;
    const std::optional<Script> back = StandinAppleScript::compile(source(hostile));
    if (!back || !same(*back, hostile))
        fail("a properly quoted text does not come back unchanged");
    // The file kind quotes the path through the same quoted helper.
    Script file;
    file.kind = Script::Kind::DoJavaScriptFile;
    file.application = text;
    file.file = text;
    const std::optional<Script> fileBack = StandinAppleScript::compile(source(file));
    if (!fileBack || !same(*fileBack, file))
        fail("a properly quoted path does not come back unchanged");
    return 0;
}
