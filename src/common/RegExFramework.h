#pragma once

#include <QString>

// Replaces the first match of a pattern, telling the user about patterns that cannot work.
namespace RegExFramework {

// The source with its first match at or after startChars (code points) replaced; "\1" and the like in the
// replacement stand for groups. The source unchanged when nothing matches, when source or pattern is
// empty, or when the pattern is a lone "^", "$" or "\b" (after a message box); an empty text after a
// message box when the pattern does not compile.
QString Replace(const QString& source, const QString& pattern, const QString& replacement, qint64 startChars,
                bool caseSensitive);
// Replaces the module's engine with a fresh one.
void MakeRegEx();

// "Metacharacters ^ $ \b cannot be used alone."
QString kAlert_Metacharacters(const QString& language = {});

} // namespace RegExFramework
