#include "dialogs/selector/SelectorIdle.h"

// Least form: does nothing; icons, information texts and folder sizes are not completed in
//   the background.
Boolean SelectorIdleCompletion(Boolean) { return false; }

// Least form: answers null; no icon is kept by extension.
Handle GetExtensionIcon(const char*, uint8_t) { return nullptr; }
