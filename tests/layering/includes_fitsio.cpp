// Must not compile with the core layer's include paths.
#include <fitsio.h>
int layering_probe = 0;
