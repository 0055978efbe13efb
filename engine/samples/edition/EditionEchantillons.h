// Editing samples and audio tracks: the range edits of sample streams with their dialogs, the
// audio-track menu's commands, and the SoundFont import.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/samples/edition/:
//   EditionEchantillons.h
#pragma once

// Headers of this module that its callers outside reach through this one:
#include "engine/samples/edition/AccordEchantillon.h"
#include "engine/samples/edition/ChoixAccompagnement.h"
#include "engine/samples/edition/CommandesEditionSon.h"
#include "engine/samples/edition/CommandesMarqueurs.h"
#include "engine/samples/edition/ConvertisseurSon.h"
#include "engine/samples/edition/EditionFlux.h"
#include "engine/samples/edition/EditeurPisteAudio.h"
#include "engine/samples/edition/EditionSon.h"
#include "engine/samples/edition/FichierSonEdite.h"
#include "engine/samples/edition/ImportFichiersSon.h"
#include "engine/samples/edition/ImportSoundFont.h"
#include "engine/samples/edition/InsertionAudio.h"
#include "engine/samples/edition/PageEchantillons.h"
#include "engine/samples/edition/TransformationsSon.h"
#include "engine/samples/edition/VueOnde.h"
