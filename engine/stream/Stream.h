// The byte stream of the score files and the native records read and written on it.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/stream/:
//   ChampsFlux.h CodecTexteStyle.h Courbes.h EnregistrementsCommuns.h EnregistrementsNatifs.h
//   FluxMemoire.h NombresC.h PressePapiersFlux.h RapportPolices.h Stream.h
#pragma once
