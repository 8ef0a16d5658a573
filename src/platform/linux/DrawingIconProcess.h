// The helper process that draws a bundle's drawing (SVG) icon: Kelbo's own program started with the helper
// argument and the pixel sizes. A drawing's cost follows how far its shapes reach in device pixels, not its
// bytes, so one from outside is drawn here, under limits of time and memory, where nothing waits for it.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QStringList>
#include <optional>

namespace DrawingIconProcess {

inline constexpr char kHelperArgument[] = "--draw-icon";

// Whether this command line starts the helper: the argument, then the pixel sizes.
bool isHelperCommandLine(int argc, char** argv);
// The helper's arguments for pictures of these pixel sizes.
QStringList arguments(const QList<int>& sizes);

// Reads the drawing on standard input, draws it at each size and writes the pictures to standard output;
// the exit code. Limits itself before it reads anything, and needs no display.
int run(int argc, char** argv);

// The pictures as the helper writes them: for each, its width and height (four bytes each, big-endian),
// then its pixels, ARGB32 premultiplied, row after row.
QByteArray encode(const QList<QImage>& pictures);
// What a helper wrote when asked for these sizes: exactly one picture for each, none larger than asked,
// and nothing more; none otherwise.
std::optional<QList<QImage>> decode(const QByteArray& bytes, const QList<int>& sizes);
// The most a helper asked for these sizes may write.
qsizetype largestAnswer(const QList<int>& sizes);

} // namespace DrawingIconProcess
