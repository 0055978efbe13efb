// The interface language: its strings, translations and dictionaries.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/language/:
//   Language.h
#pragma once

// Headers of this module that its callers outside reach through this one:
#include "engine/language/DictionnaireInterface.h"
#include "engine/language/Langue.h"
#include "engine/language/Messages.h"
#include "engine/language/PriseEnCompteRessource.h"
