#pragma once

#include <QByteArray>
#include <QString>

namespace Hex {

// Two upper-case hexadecimal digits per byte, no prefix or separators.
QString BinaryToHex(const QByteArray& bytes);

} // namespace Hex
