// velmora's version, in the two forms the version block needs: numbers for the fixed part
// and text for the strings. Kept here alone so the resource script can include it; a plain
// guard rather than #pragma once, which not every resource compiler knows.
#ifndef VELMORA_VERSION_H
#define VELMORA_VERSION_H

#define VELMORA_VERSION_MAJOR 1
#define VELMORA_VERSION_MINOR 0
#define VELMORA_VERSION_PATCH 0
#define VELMORA_VERSION_BUILD 0

#define VELMORA_VERSION_TEXT "1.0.0.0"

#endif
