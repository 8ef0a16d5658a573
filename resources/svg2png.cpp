// Build tool: renders one SVG picture as square PNG files, one per size in pixels.
//   kelbo_svg2png IN.svg OUT_BASE SIZE... -> OUT_BASE_SIZE.png
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv)
{
    // Rendering needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: kelbo_svg2png IN.svg OUT_BASE SIZE...\n");
        return 2;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "kelbo_svg2png: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    // Sizes start at the fourth argument. A bad size ends the run with exit code 2, and the files
    // already written for earlier sizes are left in place.
    for (qsizetype i = 3; i < args.size(); ++i) {
        bool ok = false;
        const int size = args[i].toInt(&ok);
        // The 4096 limit keeps the size of each image allocation bounded.
        if (!ok || size <= 0 || size > 4096) {
            std::fprintf(stderr, "kelbo_svg2png: bad size %s\n", qPrintable(args[i]));
            return 2;
        }
        // The image starts fully transparent, so any area the picture does not cover stays clear
        // in the PNG.
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            svg.render(&painter, QRectF(0, 0, size, size));
        }
        // For example, base "icons/Kelbo" with size 32 gives icons/Kelbo_32.png.
        const QString out = QStringLiteral("%1_%2.png").arg(args[2]).arg(size);
        QSaveFile file(out);
        // QSaveFile replaces the target only when commit succeeds, so a failed write leaves any
        // older file unchanged.
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
            std::fprintf(stderr, "kelbo_svg2png: cannot write %s\n", qPrintable(out));
            return 1;
        }
    }
    return 0;
}
