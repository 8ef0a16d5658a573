// Build tool: draws an SVG picture into an application icon (.icns) with Qt's icns image plugin.
//   kelbo_svg2icns IN.svg OUT.icns
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: kelbo_svg2icns IN.svg OUT.icns\n");
        return 2;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "kelbo_svg2icns: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    // The plugin writes one picture a file; the largest the panel's header may ask for at any scale, and
    // scaled down well.
    QImage image(512, 512, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter, QRectF(image.rect()));
    }
    QImageWriter writer(args[2], "icns");
    if (!writer.write(image)) {
        std::fprintf(stderr, "kelbo_svg2icns: cannot write %s: %s (is Qt's icns image plugin installed?)\n",
                     qPrintable(args[2]), qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}
