// Dialog helpers: dialog items, lists, tabs, styled fields, progress, silenced alerts
// and the parameter dialog of marks.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/dialoghelpers/:
//   ChampsTexteStyle.h ItemsDialogue.h JetonsAlertes.h LiaisonsObjets.h ListesDialogue.h Onglets.h
//   DialoguesRegle.h DoubleProgression.h PaletteMarques.h ParametresMarques.h Progression.h ResolutionEcran.h
#pragma once
