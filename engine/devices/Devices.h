// Sound devices: sound numbers, the device lists and recording.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/devices/:
//   EntreeMidiScriptee.h EntreesEnregistrement.h NumerosSons.h Peripheriques.h Recording.h
#pragma once
