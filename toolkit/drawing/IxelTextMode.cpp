#include "toolkit/drawing/IxelTextMode.h"

// The platform answers yes on Linux.
Boolean IsUnicodeTextMode() { return 1; }
