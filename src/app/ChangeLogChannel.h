#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

// What Kelbo and the change log's helper process say to each other, one short line each way: the helper
// passes on the menu items that act on the application, and Kelbo brings the window forward and tells the
// state its menus show. Each side checks every line and ignores one it does not know.
namespace ChangeLogChannel {

// The helper's command line: Kelbo's own program with this argument.
inline constexpr char kHelperArgument[] = "--change-log";

// From the helper: the menu items that act on the application, by item name.
QList<QByteArray> applicationItems();

// From Kelbo: bring the window to the front (restoring it when minimised), or only raise it.
inline constexpr char kShow[] = "show";
inline constexpr char kRaise[] = "raise";
// From Kelbo, whenever it changes: the menu state, whether the script panel is hidden.
inline constexpr char kPanelHidden[] = "panel-hidden";
inline constexpr char kPanelShown[] = "panel-shown";

// Splits what arrives into lines. A line longer than any the peer sends is dropped whole, and so is the
// partial line that ends the input.
class LineReader
{
public:
    static constexpr int kMaxLine = 64;
    // The complete lines in data, in order.
    QList<QByteArray> feed(const QByteArray& data);

private:
    QByteArray m_partial;
    bool m_skipping = false;
};

} // namespace ChangeLogChannel
