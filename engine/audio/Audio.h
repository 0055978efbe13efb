// The audio module: sample streams.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/audio/:
//   Flux.h
#pragma once
