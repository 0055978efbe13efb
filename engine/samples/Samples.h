// Samples and the sound bank.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/samples/:
//   BaseSons.h CacheFiltres.h ConversionEchantillons.h Echantillons.h EcritureBanque.h
//   FichiersEchantillons.h Samples.h SoundFont.h
#pragma once
