// Editing samples and audio tracks: the range edits of sample streams with their dialogs, the
// audio-track menu's commands, and the SoundFont import.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/dialogs/samples/:
//   EditionEchantillons.h
#pragma once

// Headers of this module that its callers outside reach through this one:
#include "engine/dialogs/samples/AccordEchantillon.h"
#include "engine/dialogs/samples/ChoixAccompagnement.h"
#include "engine/dialogs/samples/CommandesEditionSon.h"
#include "engine/dialogs/samples/CommandesMarqueurs.h"
#include "engine/dialogs/samples/ConvertisseurSon.h"
#include "engine/dialogs/samples/EditionFlux.h"
#include "engine/dialogs/samples/EditeurPisteAudio.h"
#include "engine/dialogs/samples/EditionSon.h"
#include "engine/dialogs/samples/FichierSonEdite.h"
#include "engine/dialogs/samples/ImportFichiersSon.h"
#include "engine/dialogs/samples/ImportSoundFont.h"
#include "engine/dialogs/samples/InsertionAudio.h"
#include "engine/dialogs/samples/PageEchantillons.h"
#include "engine/dialogs/samples/TransformationsSon.h"
#include "engine/dialogs/samples/VueOnde.h"
