/*
 * Works on the chord-name line a staff carries under text key 2: finds the cell in force at a
 * time, lists and draws the cells' diagrams, lays the line out, copies it to another staff and
 * runs its menu commands. The names are kept in the staff's text blocks, while flags in its
 * fichier record tell whether the line exists, is generated and shows diagrams. Commands that
 * change the names by hand clear IsAutoChord, because a lookup by time regenerates the line while
 * it is set. MajLigneAccords recomputes height and room after a change. The last two functions
 * register the entry points with the engine.
 */
#include "app/shell/LigneAccords.h"

#include <algorithm>
#include <vector>

#include "app/shell/FenetresDocuments.h"
#include "workspace/Workspace.h"
#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/Playback.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/utils/EngineUtils.h"
#include "engine/chords/CellulesAccords.h"
#include "engine/chords/DefinitionsAccords.h"
#include "engine/chords/NotesAccords.h"
#include "engine/editing/EditionParoles.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/ItemsMesure.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/score/Groupes.h"
#include "engine/score/Portee.h"
#include "engine/score/Tablature.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/text/LignesTexte.h"
#include "engine/text/OSTTEXT.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/diagrams/DessinDiagrammes.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The diagram of a cell's chord from the staff's list or the library, a movable shape moved
// up the neck by its shift; false when none.
bool DiagrammeCellule(PorteeHandle staff, const PartieAccord& chord, AccordRecord* out) {
  int32_t decalage = 0;
  const AccordRecord* r = GetAccord(staff, FindAccordDocument(staff, &chord, &decalage, false));
  if (r == nullptr) return false;
  *out = *r;
  // Only the copy is shifted, so the stored shape keeps its own fret. The clamp keeps the sum
  // within the byte: fret 3 with shift 5 gives 8, fret 1 with shift -4 gives 1 instead of wrapping
  // round.
  out->firstFret = static_cast<uint8_t>(std::clamp<int32_t>(out->firstFret + decalage, 1, 255));
  return true;
}

// Heights in points of a fretted diagram and of a keyboard drawn with the chord names.
constexpr int32_t kHauteurDiagrammeLigne = 48, kHauteurClavierLigne = 20;
constexpr int32_t kCleLigneAccords = 2;  // text-line kind and text-block key of the chord line
constexpr uint32_t kAnnulationPortees = 512;
constexpr int32_t kPartieAccordeon = 3000;
constexpr uint32_t kAnnulationToutes = 0xFFFFFFFFu;
constexpr int16_t kMessageNouvellePortee = 32;  // undo label of a new staff

// The line records: the lyrics line while the staff sings, the chord-name line while it has one.
LigneTextePortee* SousRecordLigne(PorteeHandle staff, int32_t kind) {
  // A kind other than 1 or 2 also gives null: the test on kind 2 is part of the second branch of
  // the conditional.
  if (staff == nullptr) return nullptr;
  const bool present = kind == 1 ? (*staff)->lyricsFlag != 0 : kind == 2 && (*staff)->fichier.IsChord != 0;
  return present ? PrepareLigneTexte(staff, kind) : nullptr;
}

// Null when the staff, its score or the score's document is null, so callers test the result
// before redrawing.
DocumentPartition* DocumentDe(PorteeHandle staff) {
  PartitionHandle score = staff != nullptr ? (*staff)->score : nullptr;
  return score != nullptr ? (*score)->document : nullptr;
}

void Active(PorteeHandle staff) {
  if (DocumentPartition* doc = DocumentDe(staff)) ActiveDocument(doc, staff);
}

// The staff and the secondary staves that follow it in its group.
std::vector<PorteeHandle> AvecSecondaires(PorteeHandle staff) {
  // The given staff comes first in the list. The limit of 1024 ends the walk even if the secondary
  // links were to form a loop.
  std::vector<PorteeHandle> out{staff};
  for (PorteeHandle s = GetPorteeSecondaireGroupe(staff); s != nullptr && out.size() < 1024;
       s = GetPorteeSecondaireGroupe(s))
    out.push_back(s);
  return out;
}

// The last staff of the staff's group, or of the braces holding it: one instrument's staves.
int16_t FinGroupeOuAccolade(PorteeHandle staff) {
  // Starts from the end of the staff's own group, then widens it with each brace whose range
  // contains the staff. For staff 2 in a group ending at 2, under a brace from 2 to 3 whose last
  // group ends at 3, the result is 3.
  PartitionHandle score = (*staff)->score;
  int16_t fin = (*GetFinGroupePortee(staff))->index;
  const int16_t n = (*staff)->index;
  for (int16_t i = 0; GroupePortees* g = GetGroupePortees(score, i); ++i)
    if (g->Symbol == SigneAccolade && g->StaffBegin <= n && n <= GetIndexFinGroupe(score, g->StaffEnd))
      fin = std::max(fin, GetIndexFinGroupe(score, g->StaffEnd));
  return fin;
}

// A keyboard diagram needs no stored shape, so the record is made from the cell's chord alone. The
// key is computed last, from a record whose chord and neck are already set.
AccordRecord AccordClavier(const EntreeAccordPortee& c) {
  AccordRecord r{};
  r.chord = c.accord;
  r.chord.neck = kMancheClavier;
  r.key = CleAccord(&r);
  return r;
}

}  // namespace

int32_t IndexCelluleAccordAuTemps(PorteeHandle staff, int32_t time) {
  if (staff == nullptr) return 0;
  PartitionHandle score = (*staff)->score;
  // Generation runs before the IsChord test and the counting, so both see the line as it stands
  // afterwards.
  if ((*staff)->fichier.IsAutoChord) GenereLigneAccords(score, staff);
  if (!(*staff)->fichier.IsChord || score == nullptr) return 0;
  const int32_t mesure = GetMesureAtTemps(score, time);
  if (mesure < 0) return 0;
  int32_t n = 0;
  PositionSyllabe items[kPositionsSyllabesMax];
  // Cells of the earlier measures are counted whole. The buffer is overwritten on each pass, as
  // only the counts matter here.
  for (int32_t m = 0; m < mesure; ++m) n += CollectLineItems(items, staff, 2, static_cast<int16_t>(m), false);
  // Item times are relative to their measure, so the time is brought to the same origin. With 3
  // cells in the earlier measures and cells at 0 and 480 in this one, a time 240 into the measure
  // gives 3 + 1 = 4. If no cell has started yet in this measure, the last earlier one stays in
  // force.
  const int32_t dans = time - GetTempsDebutMesure(score, mesure);
  const int16_t k = CollectLineItems(items, staff, 2, static_cast<int16_t>(mesure), false);
  for (int16_t i = 0; i < k; ++i)
    if (items[i].temps <= dans) ++n;
  return n;
}

// The caller receives the handle and owns it. A null staff gives an empty list, and null comes
// back only when the allocation fails.
Handle ListeDiagrammesPortee(PorteeHandle staff) {
  Handle h = IxelNewHandle(0, FourCC("diag"));
  if (h == nullptr || staff == nullptr) return h;
  const ReglagesFichierPortee& f = (*staff)->fichier;
  if (f.IsDrawChordDiagram) {
    int32_t n = 0;
    const EntreeAccordPortee* c = CellulesAccords(staff, &n);
    for (int32_t i = 0; i < n; ++i) {
      const EntreeAccordPortee cellule = c[i];  // the list may move the staff's blocks
      AccordRecord r{};
      // Fretted necks need a shape from the staff's list or the library, and a chord without one
      // is skipped. The keyboard branch builds its record directly, but leaves out a chord whose
      // RootNote is above 6.
      if (f.ChordDiagramNeck != kMancheClavier) {
        if (DiagrammeCellule(staff, cellule.accord, &r)) AjouteAccordListe(h, &r);
      } else if (cellule.accord.RootNote <= 6) {
        r = AccordClavier(cellule);
        AjouteAccordListe(h, &r);
      }
      // The pointer and the count are fetched again after each cell, since the calls above may
      // have moved the blocks the old pointer referred to.
      c = CellulesAccords(staff, &n);
    }
  }
  // The staff's own chords are added even when diagrams are not drawn, as this part lies outside
  // the IsDrawChordDiagram test.
  if (Handle propres = (*staff)->staffChords) {
    const int32_t n = IxelGetHandleSize(propres) / static_cast<int32_t>(sizeof(AccordRecord));
    for (int32_t i = 0; i < n; ++i) {
      // Each record is copied out and the handle dereferenced anew on each pass, so no pointer
      // into the block is held while the list grows.
      const AccordRecord r = reinterpret_cast<const AccordRecord*>(*propres)[i];
      AjouteAccordListe(h, &r);
    }
  }
  return h;
}

// Null without a staff, a score or memory. A negative measure count is taken as 0, which gives an
// empty table.
Handle TableCellulesParMesure(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->score == nullptr) return nullptr;
  const int32_t mesures = std::max<int32_t>((*(*staff)->score)->measureCount, 0);
  Handle h = IxelNewHandleClear(mesures * static_cast<int32_t>(sizeof(CellulesMesureAccords)), FourCC("xxxx"));
  if (h == nullptr) return nullptr;
  auto* t = reinterpret_cast<CellulesMesureAccords*>(*h);
  // An empty measure still counts one cell, whose contents stay zero from the cleared allocation.
  for (int32_t m = 0; m < mesures; ++m) t[m].nb = 1;
  int32_t n = 0;
  const EntreeAccordPortee* c = CellulesAccords(staff, &n);
  for (int32_t i = 0; i < n; ++i) {
    // Cells outside the score's measures or beyond the 16 slots are dropped, which keeps the
    // writes below inside the table.
    if (c[i].mesure < 0 || c[i].mesure >= mesures || c[i].syllabe < 0 || c[i].syllabe >= kCellulesParMesure) continue;
    CellulesMesureAccords& e = t[c[i].mesure];
    e.cellules[c[i].syllabe].accord = c[i].accord;
    e.cellules[c[i].syllabe].accord.neck = (*staff)->fichier.ChordDiagramNeck;
    // nb is the highest used slot plus one, not the number of names: names in slots 0 and 3 give
    // 4, with slots 1 and 2 left at zero.
    e.nb = static_cast<uint8_t>(std::max<int32_t>(e.nb, c[i].syllabe + 1));
  }
  return h;
}

int32_t DessineDiagrammeCellule(PorteeHandle staff, int32_t mesure, int32_t indice, int32_t v) {
  EntreeAccordPortee c{};
  if (staff == nullptr || !(*staff)->fichier.IsDrawChordDiagram ||
      !GetCelluleAccord(staff, static_cast<int16_t>(mesure), static_cast<int16_t>(indice), &c))
    return 1;
  const ReglagesFichierPortee& f = (*staff)->fichier;
  // The staff record keeps no diagram offset nor extra room of its own: both are 0.
  const int32_t decalage = 0, place = 0;
  const bool dessus = f.IsDrawChordDiagramAbove != 0;
  Point pen{};
  // The pen gives the horizontal centre and is put back before the function returns 0, so the
  // caller can go on drawing from the same place.
  GetPen(&pen);
  const int32_t h = pen.h;
  // S turns document points into screen units at the current zoom; E limits a coordinate already
  // in screen units. Both clamp to the 16-bit range of a Rect field, so an extreme zoom or
  // position cannot wrap round.
  auto S = [](int32_t points) { return static_cast<int16_t>(std::clamp(DocToScreen(points), -32768, 32767)); };
  auto E = [](int32_t x) { return static_cast<int16_t>(std::clamp(x, -32768, 32767)); };
  if (f.ChordDiagramNeck == kMancheClavier) {
    Rect r{};
    r.left = E(h - S(35));
    r.right = E(h + S(35));
    // With one unit per point and v at 100, a keyboard above the names runs from 80 to 100, and
    // one below them from 103 to 123.
    r.top = E(dessus ? v - S(decalage + kHauteurClavierLigne + place) : v + S(3));
    r.bottom = E(r.top + S(kHauteurClavierLigne + place));
    DessineDiagrammePiano(&c.accord, &r, false, false, 1, 0, 1);
  } else {
    AccordRecord a{};
    // A chord without a diagram draws nothing, yet the result is still 0: only the tests at the
    // top give 1.
    if (DiagrammeCellule(staff, c.accord, &a)) {
      Rect r{};
      r.left = E(h - S(24));
      r.right = E(h + S(22));
      if (dessus) {
        r.bottom = E(v - S(decalage));
        r.top = E(r.bottom - S(kHauteurDiagrammeLigne + place));
      } else {
        r.top = E(v + S(2));
        r.bottom = E(r.top + S(kHauteurDiagrammeLigne + place));
      }
      // The clip is narrowed to the diagram's rectangle while it is drawn, then the saved region
      // is restored and disposed of. Without the restore, later drawing would stay confined to
      // this rectangle.
      RgnHandle avant = NewRgn();
      GetClip(avant);
      ClipRect(&r);
      DessineDiagrammeAccord(&a, nullptr, 0, &r, false, 1, 1, 1, 6);
      SetClip(avant);
      DisposeRgn(avant);
    }
  }
  MoveTo(pen.h, pen.v);
  return 0;
}

void MajLigneAccords(PorteeHandle staff) {
  if (staff == nullptr) return;
  if ((*staff)->fichier.IsChord) {
    // The line's own height is computed first; the room for diagrams is then made around it. Key 2
    // corresponds to entry 1 of lignesTexte, as the entries are numbered from 0.
    CalculeHauteurLigneParoles(staff, kCleLigneAccords);
    (*staff)->lignesTexte[1].nbLignes = 1;  // a new layout of the line
    // The diagrams drawn with the names get their room in the band.
    const ReglagesFichierPortee& f = (*staff)->fichier;
    if (f.IsDrawChordDiagram && !f.IsHideChordDiagram) {
      const bool clavier = f.ChordDiagramNeck == kMancheClavier;
      // A keyboard takes 20 + 3 + 2 = 25 points and a fretted diagram 48 + 2 + 2 = 52. The first
      // gap in each sum is the one DessineDiagrammeCellule leaves when it draws below, so the two
      // must change together.
      const int16_t place = static_cast<int16_t>(clavier ? kHauteurClavierLigne + 3 + 2 : kHauteurDiagrammeLigne + 2 + 2);
      // The names, and diagrams above them, stay below the bar numbers at the band's top.
      const ReglagesNumerotationMesures& n = (*staff)->barNumbering;
      const int32_t taille = n.style.size > 0 ? n.style.size : 12;  // a style of no size draws at 12 points
      // Room for the bar numbers reaches from the band's top to the foot of the text: a yPosition
      // of -4 with size 12 gives 8. It is 0 when numbering is off or the text lies wholly above
      // the band.
      const int32_t numeros = n.type != 0 ? std::max<int32_t>(n.yPosition + taille, 0) : 0;
      // The first value is room above the names, the second room below. With 8 points for bar
      // numbers, a keyboard above gives 33 and 0, and a fretted diagram below gives 8 and 52.
      FaitPlaceLigneAccords(staff, static_cast<int16_t>(f.IsDrawChordDiagramAbove ? place + numeros : numeros),
                            f.IsDrawChordDiagramAbove ? 0 : place);
    }
  } else {
    DeleteTextBlockByKey(staff, kCleLigneAccords);
  }
  AjusteHauteurPortee(staff);
}

void CopieReglagesLigneAccords(PorteeHandle source, PorteeHandle target) {
  if (source == nullptr || target == nullptr || source == target) return;
  (*target)->editingState = 0;
  const ReglagesFichierPortee s = (*source)->fichier;
  ReglagesFichierPortee& t = (*target)->fichier;
  // Automatic chords are passed on only to a staff that IsPorteeNormale accepts; on other targets
  // the flag is cleared.
  t.IsAutoChord = IsPorteeNormale(target) ? s.IsAutoChord : 0;
  t.IsPlayChord = s.IsPlayChord;
  t.ParamAccords5 = s.ParamAccords5;  // the instrument that plays the chords
  t.IsDrawChordDiagram = s.IsDrawChordDiagram;
  t.ChordDiagramNeck = s.ChordDiagramNeck;
  t.IsDrawChordDiagramAbove = s.IsDrawChordDiagramAbove;
  t.IsDrawChordName = s.IsDrawChordName;
  t.AutoChordComputationMode = s.AutoChordComputationMode;
  t.IsAutoChordOnePerBar = s.IsAutoChordOnePerBar;
  t.ChordFrequencyType = s.ChordFrequencyType;
  t.ChordFrequencyValue = s.ChordFrequencyValue;
  t.AutoChordNumberOfNotes = s.AutoChordNumberOfNotes;
  t.ChordArpeggioDelay = s.ChordArpeggioDelay;
  t.ParamAccords32 = s.ParamAccords32;
  t.IsAutoTranspose = s.IsAutoTranspose;
  t.IsChordFrame = s.IsChordFrame;
  t.HeldChords = s.HeldChords;
  t.IsComputeInvertChords = s.IsComputeInvertChords;
  t.IsAutoChordFromTablature = s.IsAutoChordFromTablature;
  t.ParamAccords1 = s.ParamAccords1;
  t.ParamAccords2 = s.ParamAccords2;
  t.ParamAccords3 = s.ParamAccords3;
  t.ParamAccords4 = s.ParamAccords4;
  PorteeRecord& tr = **target;
  const PorteeRecord& sr = **source;
  tr.chordLineA = sr.chordLineA, tr.chordLineB = sr.chordLineB;
  tr.chordLineC = sr.chordLineC, tr.chordLineD = sr.chordLineD, tr.chordLineE = sr.chordLineE;
  tr.chordLineF = sr.chordLineF, tr.chordLineG = sr.chordLineG;
  // IsChord is not among the fields copied above, so the target's flag still tells whether it had
  // a line of its own. Only when both staves have one are the target's names kept and laid out
  // again; otherwise its blocks under key 2 are deleted.
  const bool avecSource = s.IsChord != 0, avecCible = t.IsChord != 0;
  if (avecSource && avecCible) {
    MajLigneAccords(target);
  } else if (avecSource) {
    AjusteHauteurPortee(target);
    DeleteTextBlockByKey(target, kCleLigneAccords);
  } else {
    if (avecCible) (*target)->fichier.IsChord = 0;
    DeleteTextBlockByKey(target, kCleLigneAccords);
  }
  AjusteHauteurPortee(target);
}

PorteeHandle CopieLigneTexteNouvellePortee(PorteeHandle staff, int16_t kind, int16_t) {
  if (staff == nullptr || SousRecordLigne(staff, kind) == nullptr) return nullptr;
  PartitionHandle score = (*staff)->score;
  if (score == nullptr) return nullptr;
  DocumentPartition* doc = DocumentDe(staff);
  // The undo step is recorded before the first change, so it holds the score without the new
  // staff.
  if (doc != nullptr) RememberUndoStep(doc, kAnnulationToutes, kMessageNouvellePortee, 1);
  // The line's blocks, read before the staff list grows.
  struct Bloc {
    BlocTexte bloc;
    std::string texte;
  };
  std::vector<Bloc> blocs;
  for (int16_t n = 0; n < NbBlocsTexte(staff); ++n) {
    const BlocTexte* b = GetBlocTexte(staff, n);
    // The copied BlocTexte still refers to the source's text, so the characters are saved in a
    // string as well, and SetTextBlock is given that string.
    if (b != nullptr && b->type == kind) blocs.push_back({*b, b->texte != nullptr ? std::string(*b->texte) : std::string()});
  }
  DebutBlocageMaj(score);
  PorteeHandle nouvelle = CreePorteeAvecClef(score, TypePorteeNotation, 1, true);
  if (nouvelle == nullptr) {
    // The early return must release the hold on updates too, or the score would stay blocked.
    FinBlocageMaj(score);
    return nullptr;
  }
  NouvelInstrument(nouvelle);
  // The new staff goes just after the whole instrument: if its group and braces end at index 3, it
  // takes index 4.
  DeplacePortee(score, nouvelle, static_cast<int16_t>(FinGroupeOuAccolade(staff) + 1));
  (*nouvelle)->lignesTexte[kind - 1] = (*staff)->lignesTexte[kind - 1];
  if (kind == kCleLigneAccords) {
    // This must come before IsChord is set and the blocks are added. The new staff has no line
    // yet, so the call deletes its blocks under key 2 and would remove the copied names if made
    // later.
    CopieReglagesLigneAccords(staff, nouvelle);
    // The copy keeps the names: the new staff's own notes would generate none.
    (*nouvelle)->fichier.IsAutoChord = 0;
    (*nouvelle)->fichier.IsHideChord = (*staff)->fichier.IsHideChord;
    (*nouvelle)->fichier.IsChord = 1;
  } else {
    (*nouvelle)->lyricsFlag = 1;
    (*nouvelle)->fichier.IsHideLyric = (*staff)->fichier.IsHideLyric;
  }
  for (const Bloc& b : blocs) SetTextBlock(nouvelle, -1, &b.bloc, b.texte.c_str());
  TrieBlocsTexte(nouvelle);
  if (kind == kCleLigneAccords) {
    // IsChord is now 1 and the blocks are in place, so this lays the line out instead of deleting
    // it.
    MajLigneAccords(nouvelle);
  } else {
    CalculeHauteurLigneParoles(nouvelle, kind);
    AjusteHauteurPortee(nouvelle);
  }
  FinBlocageMaj(score);
  RecalculePortees(score);
  if (doc != nullptr) {
    MontreNouvellePortee(doc);
    RedessineDocument(doc);
  }
  return nouvelle;
}

int32_t EditeLigneAccords(PorteeHandle staff) {
  if (staff == nullptr) return 0;
  // The editor option is set for this edit only; the earlier value is put back before the result
  // is tested, so a cancelled edit restores it too.
  const int16_t option = SetOptionEditeurTexte(1);
  const bool change = EditeParolesPortee(staff, kCleLigneAccords, -1);
  SetOptionEditeurTexte(option);
  if (!change) return 0;
  (*staff)->fichier.IsAutoChord = 0;
  Active(staff);
  if (Handle part = (*staff)->partRecord; part != nullptr &&
      reinterpret_cast<const TablatureRecord*>(*part)->partKind == kPartieAccordeon)
    UpdatePartStaffRecord(staff);
  LibereListeAccordsPortee(staff);
  return 1;
}

void CommandeLigneAccords(PorteeHandle staff, int32_t n) {
  if (staff == nullptr) return;
  DocumentPartition* doc = DocumentDe(staff);
  PartitionHandle score = (*staff)->score;
  switch (n) {
    case kCmdChordLineInstrument: {
      DialogueInstrumentPortee(staff);
      // The dialog changes the main staff, and its settings are then copied to the secondary
      // staves that follow it in the group.
      for (PorteeHandle s : AvecSecondaires(staff)) {
        if (s == staff) continue;
        CopieReglagesLigneAccords(staff, s);
        AjusteHauteurPortee(s);
      }
      if (doc != nullptr) RedessineDocument(doc);
      break;
    }
    case kCmdChordLineClear:
      RememberUndoStep(doc, kAnnulationPortees, 173, 0);
      // IsAutoChord is cleared along with the names, because IndexCelluleAccordAuTemps would
      // otherwise generate them again. IsChord is left as it is, so the staff keeps an empty line.
      for (PorteeHandle s : AvecSecondaires(staff)) {
        (*s)->fichier.IsAutoChord = 0;
        DeleteTextBlockByKey(s, kCleLigneAccords);
      }
      break;
    case kCmdChordLineEdit: EditeLigneAccords(staff); break;
    case kCmdChordLineCopyToNewStaff: CopieLigneTexteNouvellePortee(staff, kCleLigneAccords, 0); break;
    case kCmdChordLineExport: ExporteParolesTexte(staff, kCleLigneAccords); break;
    case kCmdChordLineImport:
      (*staff)->fichier.IsAutoChord = 0;
      ImporteParolesTexte(staff, kCleLigneAccords);
      (*staff)->editingState = 0;
      Active(staff);
      break;
    case kCmdChordLineMakeChordStaff:
      // The undo step comes before the build and before IsPlayChord is cleared, so it covers both.
      // RafraichitLecture runs after the flag has changed.
      RememberUndoStep(doc, kAnnulationPortees, 134, 0);
      DebutBlocageMaj(score);
      ConstruitPorteeJeuAccords(staff, true);
      FinBlocageMaj(score);
      (*staff)->fichier.IsPlayChord = 0;
      RafraichitLecture(score);
      if (doc != nullptr) {
        MontreNouvellePortee(doc);
        RedessineDocument(doc);
      }
      Active(staff);
      break;
    case kCmdChordLineChooseInversions:
      // Undo is recorded first, then automatic generation is turned off so that a later lookup
      // does not replace the analysed chords.
      RememberUndoStepForPart(staff, 226);
      (*staff)->fichier.IsAutoChord = 0;
      AnalyseLigneAccords(staff, 0, 0, 99999);
      RafraichitJeuAccords(staff);
      Active(staff);
      break;
    case kCmdChordLinePlayChords:
      // The undo step is taken before the flag is flipped, so it keeps the earlier state.
      // RafraichitJeuAccords then works from the new value.
      RememberUndoStep(doc, kAnnulationPortees, 134, 0);
      (*staff)->fichier.IsPlayChord = (*staff)->fichier.IsPlayChord ? 0 : 1;
      RafraichitJeuAccords(staff);
      Active(staff);
      break;
    default: break;
  }
}

// Sets three entries and leaves the rest of the table as it was, so other modules can fill theirs
// in any order.
void RemplitHooksLigneAccords(EngineHooks* hooks) {
  if (hooks == nullptr) return;
  hooks->sousRecordPortee = SousRecordLigne;
  hooks->commandeLigneAccords = CommandeLigneAccords;
  hooks->majLigneAccordsPortee = MajLigneAccords;
}

void InstalleServicesLigneAccords() {
  // The current table is read, one entry replaced and the whole installed again, which keeps the
  // services registered before.
  ServicesDocuments t = GetServicesDocuments();
  t.dessineLigneAccords = DessineDiagrammeCellule;
  InstalleServicesDocuments(t);
}
