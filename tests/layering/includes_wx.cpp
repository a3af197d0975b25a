// Must not compile with the core or sources include paths.
#include <wx/wx.h>
int layering_probe = 0;
