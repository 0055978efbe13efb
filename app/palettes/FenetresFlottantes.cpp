#include "app/palettes/FenetresFlottantes.h"

// No palette windows exist yet, so the front window is never a palette.
WindowPtr FrontNonFloatingWindow() { return FrontWindow(); }
