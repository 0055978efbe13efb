#include "toolkit/windows/IxelEmbedded.h"

// The program never sets the embedded mode.
Boolean IsEmbeddedMode() { return 0; }
