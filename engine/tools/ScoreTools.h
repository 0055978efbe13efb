// Score tools: symbols and events at a point, insertion where the user clicked, the mouse
// helpers, stem and beam hit tests and bar tags; the click, page, piano-roll, settings, fit
// and interpretation tools have places of their own.
//
// Public headers of engine/tools/:
//   EtiquettesMesures.h EvenementsAuPoint.h OutilsSouris.h ScoreTools.h SymbolesAuPoint.h
#pragma once
