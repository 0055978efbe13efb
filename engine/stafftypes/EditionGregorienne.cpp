// Mouse and menu editing of plainchant staves.
#include "engine/stafftypes/EditionGregorienne.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/utils/EngineUtils.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/chords/NotesAccords.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/RappelsPianoRoll.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/DecalageX.h"
#include "engine/score/Evenements.h"
#include "engine/score/Recalcul.h"
#include "engine/score/SaisieCourante.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"

namespace {

constexpr int16_t kListeAide = 1057;
constexpr int32_t kRayonNote = 7;  // view units around a head centre

// Tests both levels of the handle as well as the kind. Entry points such as InsereNoteNeume call
// it before anything else, because the helpers below follow *staff without a test of their own.
bool Gregorienne(PorteeHandle staff) {
  return staff != nullptr && *staff != nullptr && (*staff)->kind == TypePorteePlainChant;
}

// Null when the staff has no event block. Nb is 0 in that case, so a loop bounded by Nb does not
// index it. The pointer is fetched anew for each access, as inserting or deleting a symbol changes
// the block.
EvenementRecord* Evts(PorteeHandle staff) {
  return (*staff)->events != nullptr ? reinterpret_cast<EvenementRecord*>(*(*staff)->events) : nullptr;
}

// The block decides before the count does: without one the staff counts as empty, whatever
// eventCount holds.
int32_t Nb(PorteeHandle staff) { return (*staff)->events != nullptr ? (*staff)->eventCount : 0; }

// Neumes take the notes above pitch 0 that are not marked for deletion.
bool EstNote(const EvenementRecord& e) { return e.pitch > 0 && !(e.marks & MarqueASupprimer); }

float Interligne(PorteeHandle staff) { return (*staff)->metriquesVue.echelle; }

int32_t XSymbole(PorteeHandle staff, int32_t k) {
  PartitionHandle score = (*staff)->score;
  return score != nullptr ? TimeToPixel(score, GetDebutEvenement(staff, k)) : 0;
}

// The neume starting at symbol k placed at its start's view x; the index after it.
int32_t Neume(PorteeHandle staff, int32_t k, NeumeRecord* n) {
  return ConstruitNeume(staff, Evts(staff), k, Nb(staff), XSymbole(staff, k), n);
}

// The heads' box in view units, extended by the given staff spaces.
LongRect Boite(PorteeHandle staff, const NeumeRecord& n, float above, float below) {
  // The fields run left, right, top, bottom. The box starts inside out, so the first head replaces
  // all four sides and later heads can only widen it.
  LongRect r{32767, -32768, 32767, -32768};
  // Head boxes are kept relative to the top of the staff's band, while mouse points are in view
  // coordinates, so top and bottom need this shift. The x values are already view x.
  const int32_t haut = (*staff)->metriquesVue.bande.top;
  for (int32_t i = 0; i < std::min<int16_t>(n.nbNotes, 4); i++) {
    const LongRect& t = n.notes[i].tete;
    r = LongRect{std::min(r.left, t.left), std::max(r.right, t.right), std::min(r.top, t.top + haut),
                 std::max(r.bottom, t.bottom + haut)};
  }
  // Staff spaces become view units here, with the fraction dropped: with a scale of 6, `above` = 2
  // raises the top by 12.
  r.top -= static_cast<int32_t>(above * Interligne(staff));
  r.bottom += static_cast<int32_t>(below * Interligne(staff));
  return r;
}

// Both edges belong to the box.
bool DansLargeur(const LongRect& r, Point p) { return p.h >= r.left && p.h <= r.right; }
bool Dans(const LongRect& r, Point p) { return DansLargeur(r, p) && p.v >= r.top && p.v <= r.bottom; }

// The walk of TrouveNeumeAuPoint: 1 in a box (wide only: any height), 0 left of a neume
// with the previous one in `avant`, -1 at the end with the last one in `avant`.
int32_t Parcourt(PorteeHandle staff, Point p, float above, float below, bool largeurSeule, NeumeRecord* trouve,
                 NeumeRecord* avant) {
  *avant = NeumeRecord{};
  // The walk relies on neumes standing from left to right in symbol order, and it goes from one
  // whole neume to the next through the index that Neume returns.
  int32_t k = 0;
  while (k < Nb(staff)) {
    const EvenementRecord e = Evts(staff)[k];
    if (!EstNote(e)) {
      // A rest separates: the neume before it is no longer the point's left neighbour. Symbols
      // that are merely skipped, such as notes marked for deletion, leave `avant` as it is.
      if (e.pitch == HauteurSilence) *avant = NeumeRecord{};
      k++;
      continue;
    }
    NeumeRecord n{};
    const int32_t suivant = Neume(staff, k, &n);
    const LongRect r = Boite(staff, n, above, below);
    if (largeurSeule ? DansLargeur(r, p) : Dans(r, p)) {
      *trouve = n;
      return 1;
    }
    // Tested after the box, so it means the point lies in the gap before this neume. In a full box
    // test, a point within the width but too high or too low passes on, and this neume becomes
    // `avant`.
    if (p.h < r.left) return 0;
    *avant = n;
    k = suivant;
  }
  // An empty staff ends here too, with `avant` holding no notes.
  return -1;
}

// The centre in view units. Only y gets the band's top, for the same reason as in Boite, so the
// result can be compared directly with a mouse point.
void Centre(PorteeHandle staff, const NoteNeume& note, int32_t* x, int32_t* y) {
  *x = (note.tete.left + note.tete.right) / 2;
  *y = (note.tete.top + note.tete.bottom) / 2 + (*staff)->metriquesVue.bande.top;
}

// A copy: the list lookup answers in one shared buffer.
std::string Entree(int16_t i) { return GetChaineListe(kListeAide, i); }

// Entry 1 formatted with a neume's name: the template is used only when it holds exactly
// the one text conversion passed.
std::string QuatreNotes(const NeumeRecord& n) {
  const std::string modele = Entree(1);
  char texte[768];
  std::snprintf(texte, sizeof texte, FormatConforme(modele.c_str(), "s") ? modele.c_str() : "%s", NomNeume(n.type));
  return texte;
}

std::string Description(const NeumeRecord& n) {
  uint8_t t[256] = {0};
  // The text comes back with its length in byte 0 and its characters from byte 1, hence at most
  // 255 characters in the 256 bytes.
  DecritNeume(&n, t);
  return std::string(reinterpret_cast<const char*>(t + 1), t[0]);
}

std::string NomNote(int32_t pitch) {
  char nom[32];
  NomDeNote(pitch, 2, -1, nom);
  return nom;
}

// Removes the first-set link ids of symbols [first, end).
void RetireLiens(PorteeHandle staff, int32_t first, int32_t end) {
  const RappelsGregorien& r = RappelsEditionGregorienne();
  // The end is also held to the symbol count, and the hook is called just for symbols that carry
  // an id.
  for (int32_t k = first; k < end && k < Nb(staff); k++) {
    if (LienSortantNeume(staff, k) != 0) r.poseLien(staff, k, 0, true);
    if (LienEntrantNeume(staff, k) != 0) r.poseLien(staff, k, 0, false);
  }
}

// The link block of a note that starts a neume takes the plainchant shape.
void FormeLienGregorien(PorteeHandle staff, int32_t n) {
  ObjetPortee* o = GetObjetSymbole(staff, n);
  // A symbol without an object, or with a freed one, has no link block to shape and is left alone.
  if (o == nullptr || o->libre) return;
  BlocLiaison& b = o->liaison;
  b.debutDx = 4;
  b.debutDy = 4;
  b.positionControle = 600;
  b.hauteur = 1800;
  b.finDx = 4;
  b.finDy = 4;
}

void Redessine(DocumentPartition* doc, PorteeHandle staff) {
  if (doc == nullptr) return;
  // The document is made active on this staff before the redraw hook runs. Without a document
  // neither step happens.
  EngineActiveDocument(doc, staff);
  RappelsTypes().redessineDocument(doc, staff);
}

// Index of the first symbol at or right of x.
int32_t SymboleADroite(PorteeHandle staff, int32_t x) {
  // Goes by the x of the symbols' start times, not by their drawn heads, and takes the first match
  // in symbol order.
  for (int32_t k = 0; k < Nb(staff); k++)
    if (XSymbole(staff, k) >= x) return k;
  return -1;
}

// ---- Hook defaults

// The current duration of note input; no rest mode, stroke, accidental, stem type or colour.
void SaisieDefaut(SaisieGregorienne* out) {
  if (out != nullptr) *out = SaisieGregorienne{GetDureeBrute(), 0, 0, 0, 2, -1, 0, 100, 0};
}
// 0 stands for "no id". InsereNoteNeume and LieSelectionGregorienne test for it and then set no
// link.
int32_t IdDefaut(PartitionHandle) { return 0; }
void LienDefaut(PorteeHandle, int32_t, int32_t, bool) {}
void SupprimeMarquesDefaut(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr) return;
  // From the last symbol down, so a deletion shifts just the symbols already visited. Going
  // upwards would skip the one that slides into the freed place.
  for (int32_t k = Nb(staff) - 1; k >= 0; k--)
    if (Evts(staff)[k].marks & MarqueASupprimer) SupprimeEvenement(staff, k);
}
void NoteDefaut(PorteeHandle, int32_t) {}
void SelectionDefaut(DocumentPartition*, PorteeHandle, int32_t) {}
// False means the drag ended without a drop, on which DeplaceNoteGregorienne leaves the note where
// it was.
bool GlisseDefaut(DocumentPartition*, PorteeHandle, int32_t, Point*) { return false; }
void GlisseOrdinaireDefaut(DocumentPartition*, PorteeHandle, Point) {}

// Filled by position: the order must follow the members of RappelsGregorien.
const RappelsGregorien kDefauts = {SaisieDefaut, IdDefaut, LienDefaut, SupprimeMarquesDefaut,
                                   NoteDefaut, SelectionDefaut, GlisseDefaut, GlisseOrdinaireDefaut};
// Stays across resets: installed once by the shell.
RappelsGregorien gRappels = kDefauts;

}  // namespace

void InstalleRappelsGregorien(const RappelsGregorien& rappels) { InstalleTableHooks(gRappels, rappels, kDefauts); }
TableHooks TableRappelsGregorien() { return {"RappelsGregorien", &gRappels, &kDefauts, sizeof(RappelsGregorien)}; }
const RappelsGregorien& RappelsEditionGregorienne() { return gRappels; }

int32_t TrouveNeumeAuPoint(PorteeHandle staff, Point p, NeumeRecord* neume, float above, float below) {
  NeumeRecord trouve{}, avant{};
  if (!Gregorienne(staff)) {
    if (neume != nullptr) *neume = NeumeRecord{};
    return 0;
  }
  // The walk's 0 and -1 both become 0 for the caller, and `neume` then gets the left neighbour. A
  // caller that must tell a gap from the end of the staff uses Parcourt itself, as InsereNoteNeume
  // does.
  const int32_t r = Parcourt(staff, p, above, below, false, &trouve, &avant);
  if (neume != nullptr) *neume = r == 1 ? trouve : avant;
  return r == 1 ? 1 : 0;
}

int32_t IndexNoteNeume(PorteeHandle staff, const NeumeRecord* neume, int32_t i) {
  if (!Gregorienne(staff) || neume == nullptr || i < 0 || i >= neume->nbNotes || neume->premier < 0) return -1;
  // Counts again over the staff's present symbols, stepping over those that are not notes, since a
  // neume's notes need not have consecutive indices. A record built before an insertion therefore
  // gives shifted answers, which InsereNoteNeume corrects.
  int32_t k = neume->premier;
  for (int32_t j = 0; k < Nb(staff); k++) {
    if (!EstNote(Evts(staff)[k])) continue;
    if (j++ == i) return k;
  }
  return -1;
}

int32_t NoteProcheGregorienne(PorteeHandle staff, Point p) {
  if (!Gregorienne(staff)) return -1;
  int32_t meilleure = -1;
  // Squared distances avoid a root: the limit is 49, so a point 3 across and 4 down (25) hits,
  // while 5 and 5 (50) misses.
  int64_t distance = static_cast<int64_t>(kRayonNote) * kRayonNote;
  for (int32_t k = 0; k < Nb(staff);) {
    if (!EstNote(Evts(staff)[k])) {
      k++;
      continue;
    }
    NeumeRecord n{};
    const int32_t suivant = Neume(staff, k, &n);
    for (int32_t i = 0; i < n.nbNotes; i++) {
      int32_t cx = 0, cy = 0;
      Centre(staff, n.notes[i], &cx, &cy);
      const int64_t dx = p.h - cx, dy = p.v - cy;
      // The limit shrinks to the best distance so far. With `<=` a distance of exactly 7 still
      // counts, and of two equally near heads the later one wins.
      if (dx * dx + dy * dy <= distance) {
        distance = dx * dx + dy * dy;
        meilleure = IndexNoteNeume(staff, &n, i);
      }
    }
    k = suivant;
  }
  return meilleure;
}

void NettoieLiaisonsPorteeGregorienne(PorteeHandle staff) {
  if (!Gregorienne(staff)) return;
  const RappelsGregorien& r = RappelsEditionGregorienne();
  // True while a link start waits for its end. The repair looks at whether ids are present, not at
  // whether the two ids agree.
  bool ouvert = false;
  for (int32_t k = 0; k < Nb(staff); k++) {
    const int32_t debut = LienSortantNeume(staff, k), fin = LienEntrantNeume(staff, k);
    if (debut != 0) {
      // The earlier start wins: with starts at 2 and 4 and an end at 6, the start at 4 goes and
      // the neume runs from 2 to 6. A symbol that also carries an end closes the link at once.
      if (ouvert) r.poseLien(staff, k, 0, true);
      ouvert = fin == 0;
    } else if (fin != 0) {
      // An end closes the open start. One that has no start before it is removed.
      if (ouvert)
        ouvert = false;
      else
        r.poseLien(staff, k, 0, false);
    }
  }
}

void NettoieLiaisonsGregoriennes(PartitionHandle score) {
  // Staves of other kinds need no test here, as the call returns at once for them.
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t i = 0; i < (*score)->staffCount; i++) NettoieLiaisonsPorteeGregorienne((*score)->staves[i]);
}

void SupprimeNoteNeume(PorteeHandle staff, int32_t index) {
  if (!Gregorienne(staff) || index < 0 || index >= Nb(staff)) return;
  const RappelsGregorien& r = RappelsEditionGregorienne();
  // Both ids are read and handed on before the deletion, because the hooks work by symbol index
  // and the indices shift afterwards. Deleting 5 from a neume on 5, 6 and 7 makes 6 its start;
  // deleting 7 makes 6 its end.
  const int32_t debut = LienSortantNeume(staff, index), fin = LienEntrantNeume(staff, index);
  // A neighbour that already has a start of its own keeps it.
  if (debut != 0 && index + 1 < Nb(staff) && LienSortantNeume(staff, index + 1) == 0)
    r.poseLien(staff, index + 1, debut, true);
  if (fin != 0 && index > 0 && LienEntrantNeume(staff, index - 1) == 0) r.poseLien(staff, index - 1, fin, false);
  Evts(staff)[index].marks |= MarqueASupprimer;
  // Deletion goes through the mark, so other symbols marked on this staff may go with it. The
  // links are joined again afterwards, on the final indices.
  r.supprimeMarques(staff);
  if ((*staff)->score != nullptr) RappelsNotes().relieLiaisons((*staff)->score);
}

int32_t InsereNoteNeume(DocumentPartition* doc, PorteeHandle staff, Point p, bool asRest, bool hStroke,
                        bool vStroke, int32_t duration, uint8_t accidental, int16_t stemType, bool keepX,
                        int16_t colour) {
  if (!Gregorienne(staff) || (*staff)->score == nullptr) return -1;
  PartitionHandle score = (*staff)->score;
  const RappelsGregorien& r = RappelsEditionGregorienne();
  SaisieGregorienne saisie{};
  r.saisie(&saisie);
  NeumeRecord cible{}, gauche{};
  // Tested by width only: a click far above or below a neume still adds to it, since the height
  // chooses the pitch. The result steers the rest of the method: 1 extends `cible`, 0 means the
  // gap after `gauche`, -1 the end of the staff.
  const int32_t etat = Parcourt(staff, p, 0, 0, true, &cible, &gauche);
  const bool fin = etat == -1;
  int32_t resultat = -1;
  // Updates are held from here on. Each way out below has to call FinBlocageMaj, the early returns
  // included.
  DebutBlocageMaj(score);
  if (asRest) {
    int32_t t = PixelToTime(score, p.h);
    if (etat == 1) {
      const LongRect b = Boite(staff, cible, 0, 0);
      // A rest cannot join a neume, so a click on one moves it clear: before the first note in the
      // left half of the box, after the last note in the right half. With the last note at 40320
      // the rest goes to 50400.
      const int32_t premier = GetDebutEvenement(staff, IndexNoteNeume(staff, &cible, 0));
      const int32_t dernier = GetDebutEvenement(staff, IndexNoteNeume(staff, &cible, cible.nbNotes - 1));
      if (p.h < (b.left + b.right) / 2)
        t = premier >= 0 ? premier - 10080 : -10081;
      else
        t = dernier >= 0 ? dernier + 10080 : 10079;
    } else if (!fin && gauche.nbNotes > 0) {
      // In a gap the rest follows the left neume's last note rather than the time under the mouse.
      // At the end of the staff, or with no neume to the left, the mouse time stands.
      const int32_t dernier = GetDebutEvenement(staff, IndexNoteNeume(staff, &gauche, gauche.nbNotes - 1));
      t = dernier >= 0 ? dernier + 10080 : 10079;
    }
    EvenementRecord silence{};
    InitSymbole(&silence, HauteurSilence, 5040);
    SetCouleurEvenement(silence, colour);
    // The input's `taille` is kept in the volume byte, so it is held to 0 to 255. Notes below do
    // the same.
    silence.volume = static_cast<uint8_t>(std::clamp<int32_t>(saisie.taille, 0, 255));
    resultat = InsereSymboleAuTemps(staff, &silence, t, false, true, 1);
    FinBlocageMaj(score);
    Redessine(doc, staff);
    return resultat;
  }
  int32_t t = -1;
  int32_t place = -1;  // the new note's place in the target neume
  if (etat == 1) {
    // Four notes are the most a neume takes. The update lock is released before the message
    // appears.
    if (cible.nbNotes >= 4) {
      FinBlocageMaj(score);
      Avertissement(nullptr, 0, QuatreNotes(cible).c_str());
      return -1;
    }
    // Tolerance of two points: the new note goes before the first head whose centre is no further
    // left than this from the click. With 3 units and a click at 100, a head centred at 98 stops
    // the search and one at 96 is passed.
    const int32_t deux = PointsToViewUnits(score, 2);
    place = cible.nbNotes;
    for (int32_t i = 0; i < cible.nbNotes; i++) {
      int32_t cx = 0, cy = 0;
      Centre(staff, cible.notes[i], &cx, &cy);
      if (cx < p.h - deux) continue;
      // Notes stacked at one x are passed while the point lies below them.
      if (i + 1 < cible.nbNotes && cible.notes[i + 1].x == cible.notes[i].x && p.v > cy) continue;
      place = i;
      break;
    }
    // The time sets the place among the symbols: one unit before the note that is to follow, or
    // one after the last. Before a note at 40320 that is 40319.
    if (place < cible.nbNotes)
      t = std::max(-1, GetDebutEvenement(staff, IndexNoteNeume(staff, &cible, place)) - 1);
    else
      t = GetDebutEvenement(staff, IndexNoteNeume(staff, &cible, cible.nbNotes - 1)) + 1;
  } else if (etat == 0 && gauche.nbNotes > 0) {
    t = GetDebutEvenement(staff, IndexNoteNeume(staff, &gauche, gauche.nbNotes - 1)) + 1;
  } else if (fin) {
    // Past the last neume the mouse position gives the time directly. A time below -1 inserts
    // nothing.
    t = PixelToTime(score, p.h);
    if (t < -1) {
      FinBlocageMaj(score);
      return -1;
    }
  }
  EvenementRecord note{};
  InitSymbole(&note, 60, duration);
  note.stemOverride = static_cast<uint8_t>(std::max<int16_t>(stemType, 0));
  SetCouleurEvenement(note, colour);
  note.volume = static_cast<uint8_t>(std::clamp<int32_t>(saisie.taille, 0, 255));
  // -2 means no pitch at this point, and a staff without the operation is treated alike. The
  // returned pitch is merely tested here; the operation receives the record itself.
  const int32_t pitch = (*staff)->ops.hauteurAPosition != nullptr
                            ? (*staff)->ops.hauteurAPosition(staff, p.h, p.v, accidental, &note, true)
                            : -2;
  if (pitch == -2) {
    FinBlocageMaj(score);
    return -1;
  }
  resultat = InsereSymboleAuTemps(staff, &note, t, false, true, 1);
  if (resultat < 0) {
    FinBlocageMaj(score);
    return -1;
  }
  // The offset can be measured only now, since the symbol's own x depends on where it was
  // inserted. It is stored in a signed byte, hence the limit of 100 either way.
  if (keepX) {
    const int32_t decalage = CalculeDecalageX(staff, resultat, p.h - XSymbole(staff, resultat));
    SetDecalageXAccord(staff, resultat, static_cast<int8_t>(std::clamp(decalage, -100, 100)));
  }
  if (etat == 1) {
    // The neume's notes moved by one from the new note on.
    const int32_t premier = IndexNoteNeume(staff, &cible, 0) + (place == 0 ? 1 : 0);
    const int32_t dernier = IndexNoteNeume(staff, &cible, cible.nbNotes - 1) + (place < cible.nbNotes ? 1 : 0);
    int32_t id = cible.lien;
    if (id == 0) id = r.nouvelIdLien(score);
    // The neume's outer notes carry the id, so a new first or last note takes over that end from
    // the old one. An inner note changes nothing. A lone note had no pair before, so it also
    // receives the opposite end.
    if (id != 0) {
      if (place == 0) {
        r.poseLien(staff, premier, 0, true);
        if (cible.nbNotes == 1) r.poseLien(staff, premier, id, false);
        r.poseLien(staff, resultat, id, true);
      } else if (place >= cible.nbNotes) {
        r.poseLien(staff, dernier, 0, false);
        if (cible.nbNotes == 1) r.poseLien(staff, dernier, id, true);
        r.poseLien(staff, resultat, id, false);
      }
    }
  }
  r.ecouteNote(staff, resultat);
  // Must follow the link changes above, which decide whether the new note starts a neume.
  if (LienSortantNeume(staff, resultat) != 0) FormeLienGregorien(staff, resultat);
  // ';' and 'T' are the mark codes of the horizontal and vertical strokes. DeplaceNoteGregorienne
  // looks for the same two when it carries strokes over to the moved note.
  if (hStroke) AjouteMarqueEvenement(staff, resultat, ';', 0, 0, 0, true);
  if (vStroke) AjouteMarqueEvenement(staff, resultat, 'T', 0, 0, 0, true);
  RappelsNotes().relieLiaisons(score);
  FinBlocageMaj(score);
  if (doc != nullptr) EngineActiveDocument(doc, staff);
  InvalideCalculsPartition(score, 5);
  r.selectionneNote(doc, staff, resultat);
  Redessine(doc, staff);
  return resultat;
}

void ClicPorteeGregorienne(DocumentPartition* doc, PorteeHandle staff, Point p) {
  if (!Gregorienne(staff)) return;
  SaisieGregorienne s{};
  gRappels.saisie(&s);
  // With a duration chosen, and outside edit mode 3, a click enters a symbol. Otherwise it gives
  // the nearest note the current colour, size and stem. The undo step comes before the change in
  // both branches.
  if (s.duree > 0 && s.modeEdition != 3) {
    EngineRememberUndoStepForPart(staff, 2);
    InsereNoteNeume(doc, staff, p, s.silence, s.traitHorizontal, s.traitVertical, s.duree, s.alteration, s.typeHampe,
                    true, s.couleur);
  } else if (const int32_t n = NoteProcheGregorienne(staff, p); n >= 0) {
    EngineRememberUndoStepForPart(staff, 31);
    EvenementRecord& e = Evts(staff)[n];
    // A colour of 0 leaves the note's own, and a negative stem type further down leaves its stem.
    // The size is set in any case.
    if (s.couleur > 0) SetCouleurEvenement(e, s.couleur);
    e.volume = static_cast<uint8_t>(std::clamp<int32_t>(s.taille, 0, 255));
    if (s.typeHampe >= 0) {
      e.stemOverride = static_cast<uint8_t>(s.typeHampe);
      if (s.typeHampe == 1)
        e.flags |= EvtHampeBas;
      else
        e.flags &= static_cast<uint8_t>(~EvtHampeBas);
    }
    Redessine(doc, staff);
  }
  NettoieLiaisonsPorteeGregorienne(staff);
}

void EffaceAuPointGregorien(DocumentPartition* doc, PorteeHandle staff, Point p) {
  if (!Gregorienne(staff)) return;
  NeumeRecord n{};
  // Three targets in falling order: a note head, then the strokes of the neume, then a rest. The
  // first that fits ends the search, even when the neume found has no stroke to remove.
  if (const int32_t note = NoteProcheGregorienne(staff, p); note >= 0) {
    EngineRememberUndoStepForPart(staff, 3);
    SupprimeNoteNeume(staff, note);
  } else {
    // Above the neume its horizontal strokes go, below it its vertical ones.
    const bool dessus = TrouveNeumeAuPoint(staff, p, &n, 2, 0) == 1;
    // The upper test includes the heads' own box, so a point between the heads but more than 7
    // units from their centres counts as above.
    const bool dessous = !dessus && TrouveNeumeAuPoint(staff, p, &n, 0, 2) == 1;
    if (dessus || dessous) {
      bool etape = false;
      for (int32_t i = 0; i < n.nbNotes; i++) {
        const int16_t marque = dessus ? n.notes[i].marqueHorizontale : n.notes[i].marqueVerticale;
        if (marque < 0) continue;
        // Remembered at the first stroke found and once for the neume, so a click that removes
        // nothing leaves no undo step.
        if (!etape) EngineRememberUndoStepForPart(staff, 103);
        etape = true;
        SupprimeMarqueSymbole(staff, IndexNoteNeume(staff, &n, i), marque);
      }
    } else if (const int32_t k = SymboleADroite(staff, p.h); k >= 0 && Evts(staff)[k].pitch == HauteurSilence) {
      EngineRememberUndoStepForPart(staff, 3);
      Evts(staff)[k].marks |= MarqueASupprimer;
      gRappels.supprimeMarques(staff);
    }
  }
  NettoieLiaisonsPorteeGregorienne(staff);
  if (doc != nullptr) EngineActiveDocument(doc, staff);
  Redessine(doc, staff);
}

int32_t NoteGregorienneAuPoint(DocumentPartition*, PorteeHandle staff, Point p) {
  if (!Gregorienne(staff)) return -1;
  // Looks in the order the eraser uses, with the same reach of two staff spaces, but changes
  // nothing.
  if (const int32_t note = NoteProcheGregorienne(staff, p); note >= 0) return note;
  NeumeRecord n{};
  for (const bool dessus : {true, false}) {
    if (TrouveNeumeAuPoint(staff, p, &n, dessus ? 2 : 0, dessus ? 0 : 2) != 1) continue;
    for (int32_t i = 0; i < n.nbNotes; i++)
      if ((dessus ? n.notes[i].marqueHorizontale : n.notes[i].marqueVerticale) >= 0) return IndexNoteNeume(staff, &n, 0);
  }
  const int32_t k = SymboleADroite(staff, p.h);
  return k >= 0 && Evts(staff)[k].pitch == HauteurSilence ? k : -1;
}

int32_t IsObjetGregorienAuPoint(DocumentPartition* doc, PorteeHandle staff, Point p) {
  return NoteGregorienneAuPoint(doc, staff, p) >= 0 ? 1 : 0;
}

void AideNeumeAuPoint(DocumentPartition*, PorteeHandle staff, Point p, bool inserting) {
  if (!Gregorienne(staff)) return;
  NeumeRecord n{};
  std::string texte;
  // A scratch note for the pitch query: nothing is inserted, and no accidental is asked for.
  EvenementRecord note{};
  InitSymbole(&note, 60, 40320);
  const int32_t pitch = (*staff)->ops.hauteurAPosition != nullptr
                            ? (*staff)->ops.hauteurAPosition(staff, p.h, p.v, 0, &note, false)
                            : -2;
  if (TrouveNeumeAuPoint(staff, p, &n, 2, 2) != 1) {
    texte = pitch < 0 ? Entree(9) : Entree(7) + NomNote(pitch) + Entree(8);
  } else if (!inserting) {
    texte = Entree(6) + Description(n);
  } else if (n.nbNotes >= 4) {
    texte = QuatreNotes(n);
  } else {
    // The neume as it would be with the new note at its place by x.
    NeumeRecord avec = n;
    int32_t place = n.nbNotes;
    for (int32_t i = 0; i < n.nbNotes; i++) {
      int32_t cx = 0, cy = 0;
      Centre(staff, n.notes[i], &cx, &cy);
      if (cx >= p.h) {
        place = i;
        break;
      }
    }
    // Shifts from the end down so that no note is overwritten before it is copied. Full neumes
    // were dealt with above, so n.nbNotes is at most 3 and the highest slot written is notes[3].
    // With three notes and place 1, 2 goes to 3 and 1 to 2.
    for (int32_t i = n.nbNotes; i > place; i--) avec.notes[i] = avec.notes[i - 1];
    avec.notes[place] = NoteNeume{};
    avec.notes[place].pitch = static_cast<int16_t>(std::max(pitch, 0));
    avec.nbNotes++;
    // The added pitch changes the neume's shape, so its type is worked out again before it is
    // described.
    avec.type = TypeNeume(&avec);
    texte = Entree(2) + Description(n) + Entree(3) + Description(avec) + Entree(4) +
            NomNote(std::max(pitch, 0));
  }
  EngineLigneAide(texte.c_str());
}

int32_t DeplaceNoteGregorienne(DocumentPartition* doc, PorteeHandle staff, Point p) {
  if (!Gregorienne(staff)) return 0;
  const int32_t n = NoteProcheGregorienne(staff, p);
  if (n < 0) {
    gRappels.glisseOrdinaire(doc, staff, p);
    NettoieLiaisonsPorteeGregorienne(staff);
    return 0;
  }
  EngineRememberUndoStepForPart(staff, 23);
  // Marked before the drag, because marked notes do not count in EstNote: the neume search then
  // ignores the note being moved, and the drop cannot extend a neume by way of it.
  Evts(staff)[n].marks |= MarqueASupprimer;
  const EvenementRecord copie = Evts(staff)[n];
  const ObjetPortee* o = GetObjetSymbole(staff, n);
  // The strokes are read before the insertion, which may move the object that `o` points to.
  const bool horizontal = o != nullptr && !o->libre && ChercheIndexMarque(o, ';') >= 0;
  const bool vertical = o != nullptr && !o->libre && ChercheIndexMarque(o, 'T') >= 0;
  Point lache{};
  if (gRappels.suitGlisse(doc, staff, n, &lache)) {
    const int32_t ajoute = InsereNoteNeume(doc, staff, lache, false, horizontal, vertical, copie.duration,
                                           static_cast<uint8_t>(copie.notation), copie.stemOverride, true,
                                           GetCouleurEvenement(copie));
    // A note inserted at or before the old place pushes the old one up by one: for n = 5, an
    // insertion at 3 makes it 6, while one at 8 leaves it at 5.
    const int32_t ancienne = ajoute >= 0 && ajoute <= n ? n + 1 : n;
    if (ancienne < Nb(staff)) SupprimeNoteNeume(staff, ancienne);
  } else if (n < Nb(staff)) {
    // No drop took place, so the mark is taken off again. Left on, the next deletion by mark would
    // remove the note.
    Evts(staff)[n].marks &= static_cast<uint8_t>(~MarqueASupprimer);
  }
  NettoieLiaisonsPorteeGregorienne(staff);
  return 1;
}

void GetPlageSelectionGregorienne(DocumentPartition* doc, PorteeHandle staff, int32_t* firstOut, int32_t* endOut) {
  int32_t premier = 0, fin = 0;
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (Gregorienne(staff) && score != nullptr) {
    premier = std::clamp(GetEvenementAtTemps(staff, (*score)->selectionStart), 0, Nb(staff));
    fin = std::clamp(GetEvenementAtTemps(staff, (*score)->selectionEnd), premier, Nb(staff));
    // Neumes that straddle either end are taken whole.
    for (int32_t k = 0; k < Nb(staff);) {
      if (!EstNote(Evts(staff)[k])) {
        k++;
        continue;
      }
      NeumeRecord n{};
      // The x passed is 0, because only the neume's membership matters here, not its place in the
      // view.
      const int32_t suivant = ConstruitNeume(staff, Evts(staff), k, Nb(staff), 0, &n);
      const int32_t a = IndexNoteNeume(staff, &n, 0), b = IndexNoteNeume(staff, &n, n.nbNotes - 1);
      if (a >= 0 && b >= 0) {
        // With a selection [6, 9), a neume on 5 to 7 moves the start to 5 and one on 8 to 10 moves
        // the end to 11. An empty selection inside a neume grows to the whole neume.
        if (a < premier && b >= premier) premier = a;
        if (a < fin && b >= fin) fin = b + 1;
      }
      k = suivant;
    }
  }
  if (firstOut != nullptr) *firstOut = premier;
  if (endOut != nullptr) *endOut = fin;
}

namespace {

// The selected plainchant staves in view, each with its selected range unlinked.
template <typename F>
void PourPorteesSelection(DocumentPartition* doc, F f) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr || (*score)->staves == nullptr) return;
  const int16_t a = static_cast<int16_t>(std::max(0, (*score)->firstSelectedStaff));
  const int16_t b = static_cast<int16_t>(std::min<int32_t>((*score)->lastSelectedStaff, (*score)->staffCount - 1));
  for (int16_t i = a; i <= b; i++) {
    PorteeHandle staff = (*score)->staves[i];
    if (!Gregorienne(staff) || !IsPorteeAffichee(score, i)) continue;
    int32_t premier = 0, fin = 0;
    // The range is taken before the links go: once the notes are single, there is no neume left to
    // widen it to.
    GetPlageSelectionGregorienne(doc, staff, &premier, &fin);
    RetireLiens(staff, premier, fin);
    RappelsNotes().relieLiaisons(score);
    NettoieLiaisonsPorteeGregorienne(staff);
    f(staff, premier, fin);
  }
}

}  // namespace

void LieSelectionGregorienne(DocumentPartition* doc) {
  PourPorteesSelection(doc, [doc](PorteeHandle staff, int32_t premier, int32_t fin) {
    const RappelsGregorien& r = RappelsEditionGregorienne();
    PartitionHandle score = doc->currentScore;
    // Groups are as long as possible, up to four notes in a row inside the range, and another kind
    // of symbol ends one early. In a run of nine notes, 0 to 3 form a group, 4 stays single and 5
    // to 8 form the next.
    for (int32_t k = premier; k < fin;) {
      if (!EstNote(Evts(staff)[k])) {
        k++;
        continue;
      }
      int32_t dernier = k;
      while (dernier + 1 < fin && dernier - k < 3 && EstNote(Evts(staff)[dernier + 1])) dernier++;
      // A lone note gets no link: the chain repair would leave its start open onto the
      // next group's.
      if (dernier > k) {
        const int32_t id = r.nouvelIdLien(score);
        if (id != 0) {
          r.poseLien(staff, k, id, true);
          r.poseLien(staff, dernier, id, false);
          FormeLienGregorien(staff, k);
        }
      }
      // The symbol right after a group never starts one.
      k = dernier + 2;
    }
    RappelsNotes().relieLiaisons(score);
    NettoieLiaisonsPorteeGregorienne(staff);
  });
}

void DelieSelectionGregorienne(DocumentPartition* doc) {
  // The walk has already removed the links and repaired the chain when it calls the function, so
  // nothing remains to be done per staff.
  PourPorteesSelection(doc, [](PorteeHandle, int32_t, int32_t) {});
}

int32_t CollectePositionsNotesMesure(NotePositionRecord* items, PorteeHandle staff, int32_t measure,
                                     bool withPositions, bool withTimes) {
  if (items == nullptr || staff == nullptr || *staff == nullptr || (*staff)->score == nullptr) return 0;
  PartitionHandle score = (*staff)->score;
  const int32_t debut = GetTempsDebutMesure(score, measure), suite = GetTempsDebutMesure(score, measure + 1);
  int32_t nb = 0, notesOuvertes = 0;
  bool ouvert = false;
  std::vector<int32_t> x;
  // At most 256 items are written, so `items` needs that much room.
  for (int32_t k = std::max(0, GetEvenementAtTemps(staff, debut)); k < Nb(staff) && nb < 256; k++) {
    const int32_t t = GetDebutEvenement(staff, k);
    if (t >= suite) break;
    const EvenementRecord e = Evts(staff)[k];
    // A symbol below pitch 0 ends an open neume, so the next note starts an item of its own.
    if (e.pitch < 0) {
      ouvert = false;
      continue;
    }
    if (t < debut) continue;
    // A new item starts outside a neume, and also at a fifth note of an open one. Unlinked notes
    // thus give one item each, and the inner notes of a neume give none.
    if (!ouvert || notesOuvertes >= 4) {
      if (withTimes) items[nb].temps = t - debut;
      x.push_back(TimeToPixel(score, t));
      nb++;
      notesOuvertes = 0;
    }
    notesOuvertes++;
    const int32_t depart = LienSortantNeume(staff, k), arrivee = LienEntrantNeume(staff, k);
    // Decided after the note is counted, so a link start opens the neume for the notes that follow
    // it and a link end still belongs to its neume.
    if (depart != 0 && arrivee == 0)
      ouvert = true;
    else if (arrivee != 0)
      ouvert = false;
  }
  if (withPositions) {
    const int32_t contenu = BarContentStartX(score, measure);
    const int32_t largeur = TimeToPixel(score, suite) - contenu;
    for (int32_t i = 0; i < nb; i++) {
      const int32_t xv = x[static_cast<size_t>(i)] - contenu;
      // With items at 10 and 50 and a content width of 120, the widths are 40 and 70.
      const int32_t apres = i + 1 < nb ? x[static_cast<size_t>(i) + 1] - contenu : largeur;
      items[i].xVue = static_cast<int16_t>(std::clamp(xv, -32768, 32767));
      items[i].largeurVue = static_cast<int16_t>(std::clamp(apres - xv, -32768, 32767));
      // Both edges are converted before subtracting, so neighbouring items meet exactly despite
      // rounding.
      const int32_t xd = ViewUnitsToPoints(score, xv), ad = ViewUnitsToPoints(score, apres);
      items[i].xDoc = static_cast<int16_t>(std::clamp(xd, -32768, 32767));
      items[i].largeurDoc = static_cast<int16_t>(std::clamp(ad - xd, -32768, 32767));
      items[i].zero = 0;
    }
  }
  return nb;
}

void SaisieStub() {}
