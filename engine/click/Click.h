// The score area's click handling: the click target's hit test, the click handler, and the
// gestures and popups that the click kinds run.
//
// Public headers of engine/click/:
//   AideCible.h Click.h ClicZonePartition.h GestesPianoRoll.h OutilGraphique.h PalettePianoRoll.h
#pragma once
