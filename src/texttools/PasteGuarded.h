#pragma once

#include <QMimeData>

// A text view that pastes nothing when there is nothing to paste. Qt 6.4's text views read the first format
// of what they are given unchecked, and the X clipboard hands them data with no format at all once the
// program that copied has ended: Ctrl+V, the Edit menu's Paste, a middle click or a drop then crashed.
// Header only, so that the stand-in programs share it.
template <class TextView>
class PasteGuarded : public TextView
{
public:
    using TextView::TextView;

    static bool hasData(const QMimeData* source) { return source && !source->formats().isEmpty(); }

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override
    {
        return hasData(source) && TextView::canInsertFromMimeData(source);
    }
    void insertFromMimeData(const QMimeData* source) override
    {
        if (hasData(source))
            TextView::insertFromMimeData(source);
    }
};
