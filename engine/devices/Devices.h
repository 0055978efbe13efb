// Sound devices: sound numbers and recording.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/devices/:
//   EntreesEnregistrement.h NumerosSons.h Recording.h
#pragma once
