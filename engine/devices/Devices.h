// Sound devices: sound numbers and MIDI maps, the device lists, recording and the digital output's format.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/devices/:
//   CapturePcm.h CartesMidi.h Devices.h EntreeAudio.h EntreeMidiScriptee.h EntreeNumerique.h
//   EntreesEnregistrement.h Peripheriques.h PiloteMidi.h Recording.h SortieNumerique.h SortiePcm.h
#pragma once
