// An engraved test score in a document of no window: a voice staff with lyrics over a piano
// grand staff joined by a brace, key of three flats, 3/4 then 4/4, eight measures of whole,
// half, dotted, eighth, sixteenth and triplet values, beams of two and four, a chord with a
// second, sharps, a natural and a courtesy flat, a half note tied over a bar line, rests of several
// values and two empty measures. Free it with LiberePartitionGravee.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/CablageMoteur.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/LignesParoles.h"
#include "engine/editing/Metrique.h"
#include "engine/layout/AjustementPages.h"
#include "engine/layout/Zoom.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/score/Armure.h"
#include "engine/score/Clef.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/TableMesures.h"
#include "engine/stafftypes/Ligatures.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "engine/text/OSTTEXT.h"
#include "toolkit/memory/IxelMemory.h"

namespace testsupport {

// One event of a staff: pitch (-1 a rest), ticks, flags (EvtChaine, EvtLigature), tuplet ratio,
// accidental byte (2 follows the key).
struct NoteGravee {
  int pitch;
  int32_t ticks;
  uint8_t flags = 0;
  uint8_t ratio = kRatioSansNolet;
  uint8_t accidental = 2;
};

constexpr int32_t kRonde = 161280, kBlanche = 80640, kNoire = 40320, kCroche = 20160, kDouble = 10080;
constexpr int32_t kCrocheTriolet = kCroche * 2 / 3;

inline void AjouteNotesGravees(PorteeHandle staff, const std::vector<NoteGravee>& notes) {
  for (const NoteGravee& n : notes) {
    const int32_t i = (*staff)->eventCount;
    if (!InsereEvenement(staff, i)) return;
    EvenementRecord* e = &reinterpret_cast<EvenementRecord*>(*(*staff)->events)[i];
    InitSymbole(e, n.pitch, n.ticks);
    e->flags = n.flags;
    e->ratio = n.ratio;
    e->notation = static_cast<int8_t>(n.accidental);
  }
}

// A document whose current score has `measures` measures, its recomputation suspended (the
// caller resumes it); *score null when it could not be made. Null when memory runs out.
inline DocumentPartition* NouveauDocumentMesures(int16_t measures, PartitionHandle* score) {
  *score = nullptr;
  DocumentPartition* doc = NouvelEnregistrementDocument();
  if (doc == nullptr) return nullptr;
  PartitionHandle s = NouvellePartition(doc);
  if (s == nullptr) return doc;
  SelectPartitionDocument(doc, 0);
  SuspendCalculs(s);
  AjouteMesuresFin(s, measures);
  (*s)->measureCount = measures;
  *score = s;
  return doc;
}

inline DocumentPartition* GenerePartitionGravee() {
  PartitionHandle score = nullptr;
  DocumentPartition* doc = NouveauDocumentMesures(8, &score);
  if (score == nullptr) return doc;
  SetSignatureMesure(score, 0, 3, 4);
  SetSignatureMesure(score, 2, 4, 4);
  PorteeHandle voix = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  PorteeHandle droite = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  PorteeHandle gauche = CreePorteeAvecClef(score, TypePorteeNotation, ClefFa, false);
  if (voix == nullptr || droite == nullptr || gauche == nullptr) {
    ReprendCalculs(score);
    return doc;
  }
  std::strcpy((*voix)->name, "Voice");
  std::strcpy((*droite)->name, "Piano");
  // Later systems show the short names, as the program derives them from the names.
  for (PorteeHandle s : {voix, droite, gauche}) CalculeNomAbregePortee(s);
  ArmureRecord trois{};
  InitArmure(10, 1, &trois);
  SetArmurePartition(score, &trois, 0);
  // Each staff opens with its clef, key and time, and shows the time change of measure 2.
  for (PorteeHandle s : {voix, droite, gauche}) {
    SetReglagePorteeMesure(s, 0, &trois, nullptr, ReglageClef | ReglageArmure | ReglageSignature, 0, -1);
    SetReglagePorteeMesure(s, 2, &trois, nullptr, ReglageSignature, 0, -1);
  }
  const uint8_t L = EvtLigature, C = EvtChaine, T = kRatioTriolet, N = kRatioSansNolet;
  const uint8_t diese = 1, bemolRappel = 0x08 | 3;  // a sharp; a flat shown though the key holds it
  AjouteNotesGravees(voix, {
      {72, kBlanche}, {74, kNoire},                                                     // 3/4
      {75, kCrocheTriolet, L, T}, {74, kCrocheTriolet, L, T}, {72, kCrocheTriolet, 0, T},
      {70, kNoire}, {-1, kNoire},                                                       // triplet
      {67, kNoire}, {70, kNoire}, {72, kNoire}, {74, kBlanche},                         // tie over the bar
      {72, kNoire}, {70, kBlanche},
      {-1, kCroche}, {70, kCroche}, {72, kNoire}, {-1, kBlanche},
      {-1, kRonde}, {-1, kRonde},
      {75, kRonde},
  });
  AjouteNotesGravees(droite, {
      {75, kNoire + kCroche}, {74, kCroche}, {70, kNoire, C}, {72, kNoire},             // second
      {67, kCroche, L}, {70, kCroche}, {72, kCroche, L}, {74, kCroche}, {75, kCroche, L}, {72, kCroche},
      {79, kDouble, L}, {77, kDouble, L}, {75, kDouble, L}, {74, kDouble},
      {72, kDouble, L}, {74, kDouble, L}, {75, kDouble, L}, {77, kDouble}, {79, kBlanche},
      {66, kNoire, 0, N, diese}, {76, kNoire}, {73, kNoire, 0, N, diese}, {-1, kNoire}, // sharps, natural
      {67, kRonde, C}, {70, kRonde, C}, {75, kRonde, 0, N, bemolRappel},                // courtesy flat
      {-1, kRonde}, {-1, kRonde},
      {67, kRonde, C}, {70, kRonde, C}, {75, kRonde},
  });
  AjouteNotesGravees(gauche, {
      {51, kBlanche}, {-1, kNoire},
      {-1, kNoire}, {46, kBlanche},
      {39, kRonde},
      {43, kBlanche}, {44, kBlanche},
      {-1, kRonde},
      {-1, kRonde}, {-1, kRonde},
      {39, kRonde},
  });
  AjouteGroupePorteesSansTitre(score, SigneAccolade, 1, 1, 2, 0);
  ReprendCalculs(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  // The lyrics once the bars have their times: each entry spans its own bar.
  (*voix)->lyricsFlag = 1;
  const char* paroles[] = {"Glo-ri-", "a in ex-cel-", "sis De-o", "___"};
  for (int16_t m = 0; m < 4; ++m) InsertTextBlock(voix, m, 0, BlocTexteParoles, paroles[m], nullptr);
  // Bars widen to their words, as typed lyrics widen them.
  ElargitMesuresParolesPartition(score);
  // Chords stored as note input stores them (highest note first), with the automatic stem
  // directions that note input gives.
  for (PorteeHandle s : {voix, droite, gauche}) TrieAccordsPortee(s);
  HampesAutoPartition(score);
  // Names that stick out past the paper widen their system's indent, as a new score's do.
  CableAjustementPages();
  MetEnPageDocument(doc, false, false);
  return doc;
}

// The document's scrolled view at the zoom (72 = 100 %), laid out for a window of the size.
inline void PrepareVueDefilee(DocumentPartition* doc, int16_t dpi, int16_t width, int16_t height) {
  PartitionHandle score = doc->currentScore;
  (*score)->resolutionH = dpi;
  (*score)->scrollZoom = dpi;
  doc->rectVue = Rect{0, 0, height, width};
  SetZoomFromView(score);
  // As a zoom does: the layout is redone at the new zoom before the headers' width is taken.
  InvalideCalculsPartition(score, RecalculHorizontal);
  RecalculePortees(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  PlacePorteesVueDefilee(doc);
}

inline void LiberePartitionGravee(DocumentPartition* doc) {
  if (doc == nullptr) return;
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[doc->scoreCount - 1]);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

}  // namespace testsupport
