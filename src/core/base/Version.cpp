#include "core/base/Version.h"
