// Editing samples and audio tracks: the range edits of sample streams with their dialogs, the
// audio-track menu's commands, and the SoundFont import.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/dialogs/samples/:
//   ChoixAccompagnement.h CommandesMarqueurs.h ConvertisseurSon.h EditeurPisteAudio.h
//   EditionEchantillons.h EditionFlux.h EditionSon.h FichierSonEdite.h ImportFichiersSon.h
//   EcritureSonPistes.h ImportSoundFont.h InsertionAudio.h PageEchantillons.h
#pragma once
