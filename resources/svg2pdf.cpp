// Build tool: converts one SVG picture into a one-page PDF whose page is the picture's size in points.
//   kelbo_svg2pdf IN.svg OUT.pdf
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: kelbo_svg2pdf IN.svg OUT.pdf\n");
        return 2;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "kelbo_svg2pdf: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    // The SVG's width and height are the picture's size in points.
    const QSize points = svg.defaultSize();

    QSaveFile out(args[2]);
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "kelbo_svg2pdf: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    {
        QPdfWriter pdf(&out);
        pdf.setCreator(QStringLiteral("Kelbo"));
        pdf.setTitle(QFileInfo(args[2]).completeBaseName());
        pdf.setResolution(72); // one painter unit = one point
        pdf.setPageLayout(
            QPageLayout(QPageSize(QSizeF(points), QPageSize::Point, QString(), QPageSize::ExactMatch),
                        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        QPainter painter(&pdf);
        svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(points)));
    }
    if (!out.commit()) {
        std::fprintf(stderr, "kelbo_svg2pdf: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
