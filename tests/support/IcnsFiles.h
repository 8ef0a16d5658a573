// Icon files made in memory: one-colour PNGs and the .icns container that holds them.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPair>
#include <QtEndian>

namespace kelbotest {

inline QByteArray png(int size, QColor colour = Qt::red)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The PNG without its end chunk: every row decodes, and then the picture fails.
inline QByteArray withoutEnd(const QByteArray& png)
{
    return png.left(png.lastIndexOf("IEND") - 4);
}

// An .icns of the entries given by type, each holding its picture.
inline QByteArray icns(const QList<QPair<QByteArray, QByteArray>>& entries)
{
    const auto bigEndian = [](quint32 v) {
        QByteArray b(4, '\0');
        qToBigEndian(v, b.data());
        return b;
    };
    QByteArray body;
    for (const auto& [type, data] : entries)
        body += type + bigEndian(quint32(8 + data.size())) + data;
    return "icns" + bigEndian(quint32(8 + body.size())) + body;
}

} // namespace kelbotest
