// The names other subsystems give to the play engine's operations, each mapped onto the
// operation that implements it.
#pragma once

#include "engine/playback/EtatLecture.h"
#include "engine/playback/KitLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SortiesSon.h"

inline int32_t GetPasSynthe() { return GetNbBlocsJoues(); }
inline void SetPasSynthe(int32_t n) { SetNbBlocsJoues(n); }
inline bool SortieDigitInitialisee() { return IsSortieDigitOuverte(); }
inline void EnregistrePositionJeu(uint32_t heure) { EcritAnneauxPositions(heure); }
inline bool InstalleSortieSynthe(PorteeRecord* bloc) { return OuvreSortieSynthe(bloc); }
inline bool InstalleSortieSilence(PorteeRecord* bloc) { return InstalleSortieMuette(bloc); }
// The notes of the played score cut and sounded again around a change.
inline void CoupeNotesJouees() { CoupeNotesEnCours(); }
inline void RelanceNotesJouees() { RelanceNotesEnCours(); }
inline void RelacheNotesPartitionJouee() { CoupeNotesEnCours(); }
inline void RejoueNotesPartitionJouee() { RelanceNotesEnCours(); }
// The staves left out of the play.
inline void MarquePorteesHorsVue(PartitionHandle score) { CalculeExclusionsJeu(score); }
inline void RecalculePorteesMasquees(PartitionHandle score) { CalculeExclusionsJeu(score); }
// The play kind, the range's end and the start of play.
inline int16_t GetModeLecture() { return GetTypeLecture(); }
inline void SetModeLecture(int16_t kind) { SetTypeLecture(kind); }
inline void SetFinBoucle(int32_t fin) { SetFinPlageLecture(fin); }
inline int32_t GetTempsDebutLecture(PartitionHandle score) { return GetTempsDepartJeu(score); }
inline int32_t GetDebutLecture(PartitionHandle score) { return GetTempsDepartJeu(score); }
inline bool PrepareLectureDevant() { return JoueDocumentDevant(); }
