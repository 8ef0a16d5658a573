#pragma once

// What the Finder knows of an item: label, icon, display name, visibility.
class FinderInfo
{
public:
    virtual ~FinderInfo() = default;
};
