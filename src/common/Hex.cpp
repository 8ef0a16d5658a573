/*
 * Bytes 0x0A 0xFF become "0AFF".
 */
#include "common/Hex.h"

namespace Hex {

QString BinaryToHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

} // namespace Hex
