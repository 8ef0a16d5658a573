// The application object is never reached by what the fuzz targets call (only the several-copies alert
// schedules a call on it); linking the real one would pull the whole application in.
#include "app/App.h"

#include <cstdio>
#include <cstdlib>

App& App::instance()
{
    std::fprintf(stderr, "fuzz targets have no application object\n");
    std::abort();
}
