// Dialog helpers: dialog items, lists, tabs, styled fields, progress and silenced alerts.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/dialoghelpers/:
//   ChampsTexteStyle.h CheminsCategories.h DefileurSymboles.h DialogHelpers.h DialoguesRegle.h
//   DoubleProgression.h ItemsDialogue.h JetonsAlertes.h ListesDialogue.h Onglets.h PaletteMarques.h
//   Progression.h ResolutionEcran.h
#pragma once
