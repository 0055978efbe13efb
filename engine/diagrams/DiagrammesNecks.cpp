/*
 * Fills chord-diagram lists in two ways. For a whole neck, it merges the neck's file into the list
 * or, failing that, generates fingerings from name patterns, with a per-neck loaded flag
 * preventing repeated work. For a staff, it searches the staff's list and then the library for a
 * diagram that plays given notes, and can build and append one when neither has it. Diagrams built
 * this way are marked as automatic, so clearing the use marks, looking up the notes again and then
 * purging, in that order, drops those no longer played. The last functions bring open documents'
 * chord lines and diagrams up to date.
 */
#include "engine/diagrams/DiagrammesNecks.h"
#include "engine/diagrams/DiagrammesPortee.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/DoigtesDiagrammes.h"
#include "engine/diagrams/FichiersAccords.h"
#include "engine/diagrams/Manches.h"
#include "engine/chords/CellulesAccords.h"
#include "engine/chords/NomsAccords.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/Evenements.h"
#include "engine/score/FenetreDocument.h"
#include "engine/score/Tablature.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int32_t kOwnerGeneration = 35;

// The leading '?' holds the root's place; generation skips it and writes a letter there, so letter
// C with "?#7" gives "C#7".
const char* const kMotifs[kNbMotifsAccords] = {"?",    "?#",   "?#+5",  "?#7",    "?#7M", "?#add9", "?#m",  "?6",
                                               "?7",   "?7M",  "?7sus4", "?9",    "?sus", "?sus4",  "?add9", "?b5",
                                               "?dim", "?dim7", "?m",   "?m6",    "?m7",  "?m9",    "?sus9"};

// Without an installed table, generation reports nothing and is never cancelled, since the default
// avance returns false.
const RappelsProgressionDiagrammes kDefautsProgression{
    .debut = [](int32_t, int32_t) {}, .avance = [](int32_t, int32_t) { return false; }, .fin = [](int32_t) {}};
// Stays across resets: installed once by the shell.
RappelsProgressionDiagrammes gProgression = kDefautsProgression;

// Points into the handle's current block: fetch it again after anything that may resize the list,
// and keep an index rather than the pointer.
AccordRecord* Records(Handle list) { return reinterpret_cast<AccordRecord*>(*list); }

// A chord name cut to the record's field.
void CopieNom(PartieAccord* chord, const char* text) {
  const size_t n = strnlen(text, sizeof chord->name - 1);
  std::memcpy(chord->name, text, n);
  // Zeroes the rest of the field, which ends the name even when cut and leaves nothing of a longer
  // previous one.
  std::memset(chord->name + n, 0, sizeof chord->name - n);
}

// The notes end at the first negative pitch, or at 64; a null array counts as no notes. Callers
// can thus rely on counted pitches being 0 or more.
int32_t NbNotes(const NoteDiagramme* notes) {
  int32_t n = 0;
  while (notes != nullptr && notes[n].pitch >= 0 && n < 64) ++n;
  return n;
}

// The note agrees with the record on its diagram string.
bool NoteSonne(const AccordRecord& r, const NoteDiagramme& note, int32_t strings) {
  // Neck strings and diagram strings run in opposite orders: with six strings, note string 0 is
  // diagram string 5.
  const int32_t j = strings - 1 - note.string;
  if (j < 0 || j >= 6) return false;
  const DoigteDiagramme d = DoigteDe(&r);
  // An open note needs a string that is neither muted nor under a finger; the '0' mark itself is
  // not required.
  if (note.fret <= 0) return r.frets[j] != 'X' && r.frets[j] != 'x' && !CordeCouverte(d, j);
  return GetCaseCorde(d, j) == note.fret;
}

}  // namespace

void InstalleRappelsProgressionDiagrammes(const RappelsProgressionDiagrammes& r) {
  InstalleTableHooks(gProgression, r, kDefautsProgression);
}
TableHooks TableRappelsProgressionDiagrammes() {
  return {"RappelsProgressionDiagrammes", &gProgression, &kDefautsProgression, sizeof(RappelsProgressionDiagrammes)};
}

const char* GetMotifAccord(int32_t index) { return index >= 0 && index < kNbMotifsAccords ? kMotifs[index] : nullptr; }

bool GenereDiagrammesNeck(Handle* list, int32_t neck) {
  if (list == nullptr) return false;
  gProgression.debut(kNbAccordsGeneres, kOwnerGeneration);
  bool annule = false;
  for (int32_t lettre = 0; lettre < 7 && !annule; ++lettre) {
    // The pattern during which the user cancelled is the last one.
    for (int32_t m = 0; m < kNbMotifsAccords && !annule; ++m) {
      // Asked before the chord is made, with a running index over all letters and patterns.
      annule = gProgression.avance(lettre * kNbMotifsAccords + m, kOwnerGeneration);
      char texte[16];
      std::snprintf(texte, sizeof texte, "%c%s", 'A' + lettre, kMotifs[m] + 1);
      // The root letters read in either note naming; the name is written in the current one.
      PartieAccord c{};
      c.neck = neck;
      if (ParseNomAccord(texte, nullptr, 0, &c) != 1) continue;
      char nom[kTailleNomAccord];
      NomAccord(&c, 0, nullptr, nom);
      CopieNom(&c, nom);
      // The neck, octave and inversion are set after parsing, so whatever the parser left there
      // does not reach the record.
      c.neck = neck;
      c.Octave = 0;
      c.Inversion = 0;
      const int32_t n = GetNbAccordsAlloue(list);
      if (n < 0) break;
      Records(*list)[n].chord = c;
      // The list itself holds the shapes already chosen (the new record without fingers).
      AccordRecord r = Records(*list)[n];
      // Runs on a local copy that is then stored by index through *list, so no pointer into the
      // block is held across the call.
      CalculeDoigteAccord(*list, &r, -1, false);
      Records(*list)[n] = r;
    }
  }
  gProgression.fin(kOwnerGeneration);
  // Removal goes by neck, so a cancelled run leaves no record of that neck, including those
  // present before the call.
  if (annule) SupprimeAccordsNeck(*list, neck);
  return !annule;
}

void ChargeDiagrammesNeck(Handle* list, int32_t neck) {
  if (list == nullptr) return;
  // Noted before loading, while *list may still be null: a list created below is not taken for the
  // library.
  const bool bibliotheque = *list != nullptr && *list == GetListeAccords();
  char nom[256];
  if (GetNomFichierAccordsNeck(neck, nom, sizeof nom)) {
    PushPath("ChargeDiagrammesNeck");
    if (*list == nullptr) *list = IxelNewHandle(0, FourCC("T138"));
    // The accord folder becomes current only between PushPath and PopPath; a missing folder or
    // unread file leads to generation instead.
    const bool lu = VaDossierAccords() == noErr && FusionneFichierAccords(*list, nom);
    PopPath("ChargeDiagrammesNeck");
    // A cancelled generation leaves the flag false, so the next check tries this neck again.
    if (lu) SetNeckDiagrammesCharges(neck, true);
    else SetNeckDiagrammesCharges(neck, GenereDiagrammesNeck(list, neck));
  }
  // Only the library is accguit.dat: a staff's or the grid's list never replaces it.
  if (bibliotheque && *list == GetListeAccords()) EcritFichierAccords("accguit.dat", *list);
}

void VerifieDiagrammesNeck(Handle* list, int32_t neck) {
  // The flag belongs to the neck, not to the list passed: once set, a different list is not filled
  // either.
  if (GetIndexNeck(neck) >= 0 && neck >= 0 && NeckDiagrammesCharges(neck)) return;
  ChargeDiagrammesNeck(list, neck);
}

void ChargeDiagrammesDocument(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr || Rappels().modeKiosque() || GetListeAccords() == nullptr) return;
  PartitionHandle score = doc->currentScore;
  Handle liste = GetListeAccords();
  auto verifie = [&](int32_t neck) {
    // The piano's diagrams are its chords; an unknown neck has nothing to load.
    if (neck == kNeckPiano || GetIndexNeck(neck) < 0) return;
    VerifieDiagrammesNeck(&liste, neck);
  };
  verifie((*score)->fichier.ChordGridDiagramNeck);
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (staff == nullptr) continue;
    verifie((*staff)->fichier.ChordDiagramNeck);
    const int16_t n = NbDiagrammes(staff);
    for (int16_t i = 0; i < n; ++i) {
      const PartieAccord* c = reinterpret_cast<const PartieAccord*>(*(*staff)->chordDiagrams + 128 * i);
      // The neck is passed by value and the pointer is fetched anew each turn, so a load that
      // moves memory does no harm here.
      verifie(c->neck);
    }
  }
}

void RazDiagrammesNeck(Handle list, int32_t neck) {
  SupprimeAccordsNeck(list, neck);
  // Clearing the flag with the records lets the next VerifieDiagrammesNeck load the neck again.
  SetNeckDiagrammesCharges(neck, false);
}

// Returns the first record in list order, not the best. Only the given notes are tested: other
// strings may sound in the record, and with no notes the neck's first record matches. The result
// points into the list and is valid only until the list changes.
const AccordRecord* ChercheDiagrammeJoue(Handle list, int32_t neck, const NoteDiagramme* notes) {
  const int32_t cordes = GetNbCordesNeck(neck) > 0 ? std::min(GetNbCordesNeck(neck), 6) : 6;
  const int32_t nb = NbNotes(notes);
  for (int32_t i = 0, n = GetNbAccords(list); i < n; ++i) {
    const AccordRecord& r = Records(list)[i];
    if (r.chord.neck != neck) continue;
    bool tous = true;
    for (int32_t k = 0; k < nb && tous; ++k) tous = NoteSonne(r, notes[k], cordes);
    if (tous) return &r;
  }
  return nullptr;
}

// The slots of the notes' strings (diagram string n-1-s for neck string s) take their frets;
// a run of fretted slots reaching the last slot over three slots or more is barred at the
// lowest fret, every other fretted note gets a finger of its own.
bool ConstruitDiagrammeJoue(PorteeHandle staff, const NoteDiagramme* notes, bool allMuted, AccordRecord* out) {
  // Past this check the output is overwritten, and a later refusal leaves it half built: use it
  // only when the result is true.
  if (staff == nullptr || out == nullptr) return false;
  *out = AccordRecord{};
  const int32_t neck = (*staff)->fichier.ChordDiagramNeck;
  const int32_t cordes = GetNbCordesNeck(neck) > 0 ? GetNbCordesNeck(neck) : 6;
  const int32_t slots = std::min<int32_t>(cordes, 6);
  const int32_t nb = NbNotes(notes);
  out->chord.neck = neck;
  std::memset(out->frets, allMuted ? 'X' : ' ', slots);
  int16_t case_[6] = {-1, -1, -1, -1, -1, -1};
  int32_t basse = 0, haute = 0;
  for (int32_t k = 0; k < nb; ++k) {
    if (notes[k].string < 0 || notes[k].string >= cordes) return false;
    const int32_t j = cordes - 1 - notes[k].string;
    if (j < 0 || j >= slots) return false;
    const int16_t f = static_cast<int16_t>(std::max<int32_t>(notes[k].fret, 0));
    // Two notes on one string are accepted only at the same fret, as a string sounds one fret at a
    // time.
    if (case_[j] >= 0 && case_[j] != f) return false;
    case_[j] = f;
    if (f > 0) {
      basse = basse == 0 ? f : std::min<int32_t>(basse, f);
      haute = std::max<int32_t>(haute, f);
    }
  }
  // Open strings do not count in the span: frets 2 and 7 pass, 2 and 8 are refused.
  if (haute - basse > 5) return false;
  // Shapes within the first four frets are drawn from case 1; higher ones start at their lowest
  // fret, so 5, 7, 7 gives base 5.
  int32_t base = haute > 4 ? basse : 1;
  // A barre: the fretted slots form one run that reaches the last slot and spans three or more.
  int32_t premier = -1;
  // Turns false when an open or unplayed slot follows a fretted one, since a barre would stop that
  // string too.
  bool suite = true;
  for (int32_t j = 0; j < slots; ++j) {
    if (case_[j] > 0) {
      if (premier < 0) premier = j;
    } else if (premier >= 0) {
      suite = false;
    }
  }
  // With six slots the run must start at slot 3 or before. Slots at -1, 3, 5, 5, 4, 3 give a barre
  // from slot 1 to 5 at fret 3, plus three fingers.
  const bool barre = premier >= 0 && suite && premier + 1 < slots - 1;
  // The barre is placed at case 0, so the first fret must be the lowest one even low on the neck:
  // 2, 4, 4, 3, 2, 2 starts at 2, not 1.
  if (barre) base = basse;
  out->firstFret = static_cast<uint8_t>(std::clamp(base, 1, 255));
  if (barre) AjouteDoigt(out, 0, premier, slots - 1);
  for (int32_t j = 0; j < slots; ++j) {
    if (case_[j] < 0) continue;
    if (case_[j] == 0) {
      out->frets[j] = '0';
      continue;
    }
    out->frets[j] = ' ';
    // Finger cases count from 0 at the first fret: fret 7 with first fret 5 is case 2.
    const int32_t relatif = case_[j] - out->firstFret;
    if (barre && relatif == 0) continue;
    // A diagram holds five fingers, so six separately fretted strings without a barre are refused
    // here.
    if (AjouteDoigt(out, relatif, j, j) < 0) return false;
  }
  // The chord recognised from the notes' pitch classes.
  NoteSonnante sons[kNotesSonnantesMax + 1];
  int32_t s = 0;
  for (int32_t k = 0; k < nb && s < kNotesSonnantesMax; ++k) sons[s++].pitch = notes[k].pitch;
  // The negative pitch ends the list, which is why the array has one element more than the
  // maximum.
  sons[s].pitch = -1;
  bool classes[12] = {};
  int32_t distinctes = 0;
  // Octaves count once: pitches 60, 64, 67 and 72 make three classes.
  for (int32_t k = 0; k < s; ++k)
    if (!classes[sons[k].pitch % 12]) {
      classes[sons[k].pitch % 12] = true;
      ++distinctes;
    }
  int16_t tons[5] = {-1, -1, -1, -1, -1};
  char nom[kTailleNomAccord] = {};
  if (s > 0)
    IdentifieAccord(nullptr, 0, static_cast<int16_t>(std::clamp(distinctes, 3, 5)), true, sons, nullptr, nom, tons, 1, false);
  if (tons[0] >= 0) {
    DefAccordDepuisNotes(neck, nullptr, tons, &out->chord);
    NomAccord(&out->chord, 0, nullptr, nom);
  }
  // When no name was found, the chord is called "?" so the record still has a name to search by.
  CopieNom(&out->chord, nom[0] != 0 ? nom : "?");
  out->chord.neck = neck;
  out->chord.Octave = 4;
  bool tousDoigtes = true;
  // An open or muted string has no finger over it, so one such slot is enough to make this 0.
  for (int32_t j = 0; j < slots && tousDoigtes; ++j) tousDoigtes = CordeCouverte(DoigteDe(out), j);
  out->fullyFingered = tousDoigtes ? 1 : 0;
  // Computed last, because the key depends on the neck, first case and fingers set above.
  out->key = SignatureAccord(out);
  return true;
}

// Builds the shape, gives it a name unused for the staff, and appends it to the staff's own list;
// null when the notes cannot be fingered. The record starts with inUse at 0, so a direct caller
// must mark it or a purge will remove it.
AccordRecord* CreeDiagrammePortee(PorteeHandle staff, const NoteDiagramme* notes, bool allMuted) {
  AccordRecord r{};
  if (!ConstruitDiagrammeJoue(staff, notes, allMuted, &r)) return nullptr;
  if (ChercheAccordPortee(staff, &r.chord) >= 0) {
    char base[sizeof r.chord.name];
    // Each try starts from this copy of the first name, giving "Am(1)" then "Am(2)" rather than
    // "Am(1)(2)".
    std::memcpy(base, r.chord.name, sizeof base);
    for (int32_t k = 1; k < 10000; ++k) {
      char essai[64];
      std::snprintf(essai, sizeof essai, "%s(%d)", base, static_cast<int>(k));
      CopieNom(&r.chord, essai);
      if (ChercheAccordPortee(staff, &r.chord) < 0) break;
    }
  }
  r.autoAdded = 1;
  r.key = SignatureAccord(&r);
  Handle liste = (*staff)->staffChords;
  const bool nouvelle = liste == nullptr;
  if (nouvelle) liste = IxelNewHandle(0, FourCC("gtac"));
  if (liste == nullptr) return nullptr;
  const int32_t n = GetNbAccordsAlloue(&liste);
  (*staff)->staffChords = liste;
  if (n < 0) return nullptr;
  Records(liste)[n] = r;
  return &Records(liste)[n];
}

AccordRecord* GetDiagrammePortee(PorteeHandle staff, const NoteDiagramme* notes, bool create, bool allMuted) {
  if (staff == nullptr) return nullptr;
  const int32_t neck = (*staff)->fichier.ChordDiagramNeck;
  const AccordRecord* trouve = nullptr;
  if ((*staff)->staffChords != nullptr) trouve = ChercheDiagrammeJoue((*staff)->staffChords, neck, notes);
  // The library is searched only after the staff's own list, so a staff's diagram wins over a
  // library one that plays the same notes.
  if (trouve == nullptr) trouve = ChercheDiagrammeJoue(GetListeAccords(), neck, notes);
  AccordRecord* r = const_cast<AccordRecord*>(trouve);
  if (r == nullptr && create) r = CreeDiagrammePortee(staff, notes, allMuted);
  // Marks the record, shared library ones included, as played; for automatic staff diagrams this
  // is what keeps them through PurgeDiagrammesPortee.
  if (r != nullptr) r->inUse = 1;
  return r;
}

void RazUtilisationDiagrammesPortee(PorteeHandle staff) {
  // Only staves whose chords come from tablature have their marks cleared; elsewhere the marks
  // stand.
  if (staff == nullptr || GetPartStaffRecord(staff) == nullptr || !(*staff)->fichier.IsAutoChordFromTablature ||
      (*staff)->fichier.ChordDiagramNeck == kNeckPiano)
    return;
  Handle liste = (*staff)->staffChords;
  for (int32_t i = 0, n = GetNbAccords(liste); i < n; ++i) Records(liste)[i].inUse = 0;
}

void PurgeDiagrammesPortee(PorteeHandle staff) {
  if (staff == nullptr) return;
  Handle liste = (*staff)->staffChords;
  // The count is read again each turn because deletion shortens the list.
  for (int32_t i = 0; i < GetNbAccords(liste);) {
    const AccordRecord& r = Records(liste)[i];
    // Both conditions are needed: diagrams not added automatically stay even when unused.
    if (r.autoAdded == 1 && r.inUse == 0) DeleteAccord(liste, i);  // the next one moved here
    else ++i;
  }
}

// Least form: the document's redraw-pending flag is not read (the document keeps none) and the
//   staves' diagram objects are re-linked by `RelieDiagrammesAccords`.
void RafraichitDiagrammesDocument(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  bool change = false;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (staff == nullptr) continue;
    if ((*staff)->fichier.IsChord) {
      // An automatic chord line is recomputed first, so that GenereLigneAccords works from the
      // updated chords.
      if ((*staff)->fichier.IsAutoChord) {
        RazEditionPortee(staff);
        MajLigneAccordsPortee(staff);
      }
      GenereLigneAccords(score, staff);
      change = true;
    }
    // The call stands before the || on purpose: the other way round, one earlier change would skip
    // relinking the remaining staves.
    change = RelieDiagrammesAccords(staff) || change;
  }
  if (change) InvalideZonePartition(doc, 15);
}

void RafraichitDiagrammesDocuments() {
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow)
    if (DocumentPartition* d = GetDocumentOfWindow(static_cast<void*>(w))) RafraichitDiagrammesDocument(d);
}
