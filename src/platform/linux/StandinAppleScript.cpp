/*
 * Turns an AppleScript source into one of four fixed forms in two steps. tokenize splits the
 * source into words, string literals, punctuation and line ends. match then lays that token list
 * against each form's pattern string in turn, collecting the literals and property names the
 * pattern marks. A source compiles only when its whole token list fits one pattern token for
 * token; anything else yields nullopt.
 */
#include "platform/linux/StandinAppleScript.h"

#include <QList>
#include <QStringList>

namespace StandinAppleScript {

namespace {

// A Newline token stands for one or more line ends in a row; String carries the literal's value
// with its escapes already resolved, and the other types carry their text as written.
struct Token {
    enum Type { Word, String, Punct, Newline } type;
    QString text;
};

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Returns nullopt on any character that is not a blank, a word character, a quote or one of the
// five punctuation marks. Line ends never come first, never come last and never come two in a row,
// so blank lines and a CRLF pair give at most one Newline, and a pattern needs only one "/" per
// line break.
std::optional<QList<Token>> tokenize(const QString& s)
{
    QList<Token> out;
    auto newline = [&] {
        if (!out.isEmpty() && out.last().type != Token::Newline)
            out << Token { Token::Newline, {} };
    };
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s.at(i);
        if (c == u' ' || c == u'\t') {
            ++i;
        } else if (c == u'\n' || c == u'\r') {
            newline();
            ++i;
        } else if (c == u'"') {
            QString value;
            ++i;
            bool closed = false;
            while (i < s.size()) {
                const QChar d = s.at(i++);
                if (d == u'"') {
                    closed = true;
                    break;
                }
                if (d != u'\\') {
                    value += d;
                    continue;
                }
                // A backslash as the last character leaves the escape unfinished, so the source
                // does not compile.
                if (i >= s.size())
                    return std::nullopt;
                switch (s.at(i++).unicode()) {
                case u'"':
                    value += u'"';
                    break;
                case u'\\':
                    value += u'\\';
                    break;
                case u'n':
                    value += u'\n';
                    break;
                case u't':
                    value += u'\t';
                    break;
                case u'r':
                    value += u'\r';
                    break;
                default:
                    return std::nullopt;
                }
            }
            if (!closed)
                return std::nullopt;
            out << Token { Token::String, value };
        } else if (QStringLiteral("(){}:").contains(c)) {
            out << Token { Token::Punct, QString(c) };
            ++i;
        } else if (isWordChar(c)) {
            const qsizetype start = i;
            while (i < s.size() && isWordChar(s.at(i)))
                ++i;
            out << Token { Token::Word, s.mid(start, i - start) };
        } else {
            return std::nullopt;
        }
    }
    while (!out.isEmpty() && out.last().type == Token::Newline)
        out.removeLast();
    return out;
}

// A pattern is written as words; "$S" takes a string literal, "$P" a name, "/" a line end.
bool match(const QList<Token>& tokens, const QString& pattern, QStringList& strings, QStringList& names)
{
    // The counts must agree first: with one part per token, a pattern matches the whole source and
    // never just a prefix of it.
    const QStringList parts = pattern.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != tokens.size())
        return false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& p = parts.at(i);
        const Token& t = tokens.at(i);
        if (p == "$S") {
            if (t.type != Token::String)
                return false;
            strings << t.text;
        } else if (p == "$P") {
            if (t.type != Token::Word)
                return false;
            names << t.text;
        } else if (p == "/") {
            if (t.type != Token::Newline)
                return false;
        } else if (t.type == Token::String || t.type == Token::Newline
                   || t.text.compare(p, Qt::CaseInsensitive) != 0) {
            // A literal part matches a Word or Punct token with the same text in any letter case,
            // e.g. "Tell" against "tell" or "(" against "(".
            return false;
        }
    }
    return true;
}

// Every form is wrapped in these: tell application "X", a try block, and the form's own lines,
// with one line end between each of them.
const QString kTell = QStringLiteral("tell application $S / try / ");
const QString kEnd = QStringLiteral(" / end try / end tell");

} // namespace

std::optional<Script> compile(const QString& source)
{
    const auto tokens = tokenize(source);
    if (!tokens)
        return std::nullopt;
    QStringList s;
    QStringList n;
    Script script;
    // Example: tell application "X" / try / activate / end try / end tell, with a line end for
    // each "/", gives 13 tokens against this pattern's 13 parts, and "X" becomes the application.
    if (match(*tokens, kTell + "activate" + kEnd, s, n)) {
        script.kind = Script::Kind::Activate;
        script.application = s.at(0);
        return script;
    }
    // A form that failed partway may have collected strings already; they must not shift the
    // indices of the next form.
    s.clear();
    if (match(*tokens, kTell + "do javascript file $S" + kEnd, s, n)) {
        script.kind = Script::Kind::DoJavaScriptFile;
        script.application = s.at(0);
        script.file = s.at(1);
        return script;
    }
    s.clear();
    if (match(
            *tokens,
            kTell
                + "if ( exists document 1 ) then / if ( not ( exists selection ) ) or class of selection is "
                  "not text then / return false / else / return true / end if / else / return false / end if"
                + kEnd,
            s, n)) {
        script.kind = Script::Kind::HasTextSelection;
        script.application = s.at(0);
        return script;
    }
    s.clear();
    // The name declared after property and the one passed in braces must be the same name in any
    // letter case. s then holds the property's value, the application and the script, in source
    // order.
    if (match(*tokens, "property $P : $S / " + kTell + "do javascript $S with arguments { $P }" + kEnd, s, n)
        && n.at(0).compare(n.at(1), Qt::CaseInsensitive) == 0) {
        script.kind = Script::Kind::DoJavaScript;
        script.propertyName = n.at(0);
        script.propertyValue = s.at(0);
        script.application = s.at(1);
        script.javascript = s.at(2);
        return script;
    }
    return std::nullopt;
}

} // namespace StandinAppleScript
