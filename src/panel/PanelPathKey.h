#pragma once

#include <QString>

namespace PanelPathKey {

// A path as a key that matches it in any letter case: its case folding. A list build asks this for every
// row; paths are nearly always ASCII, where folding is lowering A-Z and needs none of the general tables.
inline QString of(const QString& path)
{
    QString key(path.size(), Qt::Uninitialized);
    QChar* out = key.data();
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path.at(i).unicode();
        if (c >= 0x80)
            return path.toCaseFolded();
        out[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
    }
    return key;
}

} // namespace PanelPathKey
