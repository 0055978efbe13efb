// Dialog helpers: dialog items, lists, tabs, styled fields, progress, silenced alerts
// and the parameter dialog of marks.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/dialoghelpers/:
//   ChampsTexteStyle.h DialoguesRegle.h DoubleProgression.h ItemsDialogue.h JetonsAlertes.h
//   ListesDialogue.h Onglets.h PaletteMarques.h ParametresMarques.h Progression.h ResolutionEcran.h
#pragma once
