// Program folders the engine moves to.
#pragma once

#include "toolkit/core/IxelTypes.h"

// Makes the temporary folder current (created when missing).
OSErr VaDossierTemporaire();
// Makes the installation's folder of singing voices current.
OSErr VaDossierVoixVocalith();
