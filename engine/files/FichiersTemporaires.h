// The temporary files live with the engine utilities; this name stays for the files that include it.
#pragma once

#include "engine/utils/FichiersTemporaires.h"
