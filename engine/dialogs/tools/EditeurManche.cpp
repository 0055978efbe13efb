/*
 * Runs the modal editor of a neck's chord diagrams, working directly in the caller's list while a
 * copy made at opening serves Cancel. SauveDiagrammesNeck owns the loop and sends each item to a
 * command; gE holds the running dialog's state, gP the choices kept between openings. The edited
 * record is known by its index gE.sel and fetched again through Choisi after calls that may move
 * the list. ValideChamps carries the fields into the record, AfficheChamps carries them back, and
 * RemplitListe sorts, rebuilds the rows and refreshes the rest.
 */
#include "engine/dialogs/tools/EditeurManche.h"

#include <algorithm>
#include <iterator>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/playback/Playback.h"
#include "engine/dialogs/tools/DialogueAccord.h"
#include "engine/utils/EngineUtils.h"
#include "engine/chords/NomsAccords.h"
#include "engine/chords/NotesAccords.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/diagrams/DessinDiagrammes.h"
#include "engine/diagrams/DiagrammesNecks.h"
#include "engine/diagrams/DoigtesDiagrammes.h"
#include "engine/diagrams/FichiersAccords.h"
#include "engine/diagrams/Manches.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

enum : int16_t {
  kOK = 1, kAnnuler = 2, kEcoute = 3, kAccord = 4, kSupprime = 5, kNouveau = 6, kDefait = 7, kListe = 8,
  // Items 9 to 14 must stay consecutive: the field of a string is computed as kPremiereCorde plus
  // its column.
  kPremiereCorde = 9, kDerniereCorde = 14, kManche = 15, kPremiereCase = 16, kPlace = 17, kEfface = 18,
  kNotes = 19, kPrefere = 20, kComplet = 21, kImprime = 22, kRecharge = 23, kNomManche = 24, kNomsCordes = 25,
  kImporte = 26, kExporte = 27, kSuivant = 28, kRazNeck = 29, kOptions = 30, kVide = 31,
};
// Items of the fingering options.
enum : int16_t { kOptDepart = 3, kOptPlus = 4, kOptIgnore = 5 };
constexpr int16_t kQuestionSupprime = 116, kQuestionAnnule = 117, kQuestionRecharge = 306, kQuestionRaz = 455;
constexpr int16_t kMessageAccordReconnu = 692, kMessageArret = 119, kMessageImporte = 120, kMessageExporte = 121;
constexpr int16_t kIconePlace = 624, kIconeEfface = 625;
constexpr int16_t kCurseurStandard = 40, kCurseurAttente = 39, kCurseurCorps = 7, kCurseurPoignee = 15,
                  kCurseurPlace = 8, kCurseurEfface = 0;
constexpr int16_t kCouleurDoigt = 241, kCouleurDoigtDeplace = 247;
constexpr int32_t kTaille = static_cast<int32_t>(sizeof(AccordRecord));
constexpr int32_t kRangsClic = 7;  // rows a click accepts (the drawing shows five)

// What lasts from one opening to the next while the program runs.
struct Persistant {
  // Index of the record last selected. The list may have shrunk since, so it is checked against
  // the count at the next opening.
  int32_t selection = -1;
  int16_t modeSouris = 0;  // 0 place/move, 1 erase
  int16_t depart = -1;     // start position of the next fingering, -1 any
  uint8_t positionsSuivantes = 0;
  uint8_t ignoreBibliotheque = 0;
};
Persistant gP;

// State of the one running editor. A non-null d also marks the editor as open and makes
// SauveDiagrammesNeck refuse a nested call.
struct EtatEditeur {
  DialogPtr d = nullptr;
  // Address of the caller's handle, not the handle itself, because adding, loading and importing
  // diagrams take it by address and may replace it.
  Handle* liste = nullptr;
  int32_t neck = kNeckDefaut;
  int32_t sel = -1;
  bool annulation = false;  // an undo copy is held
  AccordRecord copie{};
  bool modifie = false;
  bool masquePrefere = false;
  bool changeNeck = false;
  Rect zone{};
  int16_t largeur = 1, hauteur = 1;
  ListHandle lh = nullptr;
  // Maps a visible row to an index in the whole list. Sorting, adding or deleting records makes it
  // stale until RemplitListe rebuilds it.
  std::vector<int32_t> lignes;  // the record of each row
  // Fingerings already passed over by the next fingering command, so that a new search does not
  // offer them again.
  Handle propositions = nullptr;
  Handle sauvegarde = nullptr;  // the list at opening, for Cancel
  int32_t doigtDeplace = -1;    // the finger drawn as moved
  // The necks' diagrams-loaded flags at opening, and whether loading a neck's diagrams
  // rewrote the library's file meanwhile: Cancel puts both back with the list.
  std::vector<std::pair<int32_t, bool>> necksCharges;
  bool bibliothequeEcrite = false;
};
EtatEditeur gE;

// The handles are released before the structures are overwritten, since the assignments would lose
// the last references to them.
void ResetEditeurManche() {
  DisposeListe(&gE.lh);
  IxelDisposeHandle(gE.propositions);
  IxelDisposeHandle(gE.sauvegarde);
  gE = EtatEditeur{};
  gP = Persistant{};
}
[[maybe_unused]] const bool kEditeurMancheReset = RegisterStateReset(StateLayer::kEngine, ResetEditeurManche);

// Points into the handle's block: a resize, sort or replacement of the list can invalidate the
// result.
AccordRecord* Recs(Handle h) { return reinterpret_cast<AccordRecord*>(*h); }
Handle Liste() { return gE.liste != nullptr ? *gE.liste : nullptr; }
int32_t NbRecs() { return GetNbAccords(Liste()); }
// Null when nothing is selected or the index lies past the end. The pointer is for immediate use;
// code that calls something able to change the list asks again.
AccordRecord* Choisi() { return gE.sel >= 0 && gE.sel < NbRecs() ? &Recs(Liste())[gE.sel] : nullptr; }
bool Gaucher() { return ReglagesGeneraux().NotationGaucher != 0; }

// The selected record decides before the neck does. A neck count that is zero, negative or above 6
// becomes 6, the number of string fields in the dialog.
int32_t NbCordes() {
  if (Choisi() != nullptr) return GetNbCordesAccord(Liste(), gE.sel);
  const int32_t n = GetNbCordesNeck(gE.neck);
  return n <= 0 || n > 6 ? 6 : n;
}
// The column of a diagram string, and the string of a column.
int32_t ColonneCorde(int32_t s) { return Gaucher() ? NbCordes() - 1 - s : s; }
// The mirror is its own inverse: with six strings in left-handed notation, string 1 is in column 4
// and column 4 holds string 1.
int32_t CordeColonne(int32_t c) { return Gaucher() ? NbCordes() - 1 - c : c; }
// The string field of diagram string j.
int16_t ChampCorde(int32_t j) { return static_cast<int16_t>(kPremiereCorde + ColonneCorde(j)); }

// The open pitch of diagram string s on the neck (fourths from E when the neck is unknown).
int32_t HauteurVide(int32_t neck, int32_t s, int32_t n) {
  const NeckRecord* r = GetNeck(GetIndexNeck(neck));
  // The neck stores its strings in the opposite order to the diagram: with six strings, diagram
  // string 0 reads strings[5].
  if (r != nullptr && s >= 0 && s < n && n - 1 - s < r->stringCount) return r->strings[n - 1 - s].Pch;
  return 40 + 5 * s;
}

// ---- The undo copy and the fields

void LacheAnnulation() { gE.annulation = false; }

// One level of undo, taken before the change. It also marks the list as modified, so Cancel will
// ask for confirmation even if the command is then abandoned.
void SauveAnnulation() {
  const AccordRecord* a = Choisi();
  if (a == nullptr) return;
  gE.copie = *a;
  gE.annulation = true;
  gE.modifie = true;
}

// Writes the visible fields into the selected record and drops the undo copy. It must run before
// gE.sel or gE.neck changes, since it writes to the former and stamps the record with the latter.
void ValideChamps() {
  LacheAnnulation();
  AccordRecord* a = Choisi();
  if (a == nullptr || gE.d == nullptr) return;
  const int32_t n = NbCordes();
  for (int32_t j = 0; j < n; ++j) {
    char t[256] = "";
    GetTexteItem(gE.d, ChampCorde(j), t, sizeof t);
    a = Choisi();
    const uint8_t avant = a->frets[j];
    // Tells a blank from a real character: a stored ' ' under an empty field stays ' ', while an
    // 'X' the user has deleted becomes 0.
    const bool vide = !(std::isprint(avant) && avant != ' ');
    // An empty field leaves a byte it shows as empty (a blank) as it was.
    if (t[0] != 0) a->frets[j] = static_cast<uint8_t>(t[0]);
    else if (!vide) a->frets[j] = 0;
  }
  const int16_t premiere = GetValTexteItem(gE.d, kPremiereCase);
  a = Choisi();
  // The first fret is stored in a byte and counts from 1, so 0 becomes 1 and 300 becomes 255.
  a->firstFret = static_cast<uint8_t>(std::clamp<int32_t>(premiere, 1, 255));
  a->preferred = GetValItem(gE.d, kPrefere) > 0 ? 1 : 0;
  a->fullyFingered = GetValItem(gE.d, kComplet) > 0 ? 1 : 0;
  a->chord.neck = gE.neck;
  // Computed last, from the frets, flags and neck just stored.
  a->key = SignatureAccord(a);
}

// Shows the selected record, or empties the fields when there is none. Fields beyond the string
// count are hidden: a four-string neck keeps items 9 to 12.
void AfficheChamps() {
  DialogPtr d = gE.d;
  if (d == nullptr) return;
  const AccordRecord* a = Choisi();
  const int32_t n = NbCordes();
  for (int16_t i = kPremiereCorde; i <= kDerniereCorde; ++i) {
    const int32_t j = CordeColonne(i - kPremiereCorde);
    const bool montre = a != nullptr && i - kPremiereCorde < n;
    char t[2] = {0, 0};
    // montre must be tested first. For a column beyond the strings j can be negative in
    // left-handed notation: four strings and column 5 give -2.
    if (montre && std::isprint(a->frets[j]) && a->frets[j] != ' ') t[0] = static_cast<char>(a->frets[j]);
    SetTexteItem(d, i, t);
    // Hiding leaves the item's pixels (its frame lies outside it): its place is redrawn.
    if (!montre && IsItemVisible(d, i)) {
      Rect r{};
      GetItemRect(d, i, &r);
      InsetRect(&r, -4, -4);
      GrafPtr avant = nullptr;
      GetPort(&avant);
      // InvalRect works on the current port, so the dialog's port is selected for the call and the
      // former one put back.
      SetPort(&d->window.port);
      InvalRect(&r);
      SetPort(avant);
    }
    MontreItem(d, i, montre);
  }
  if (a != nullptr) {
    SetValTexteItem(d, kPremiereCase, a->firstFret);
    SetValItem(d, kPrefere, a->preferred ? 1 : 0);
    SetValItem(d, kComplet, a->fullyFingered ? 1 : 0);
  } else {
    SetTexteItem(d, kPremiereCase, "");
    SetValItem(d, kPrefere, 0);
    SetValItem(d, kComplet, 0);
  }
  for (int16_t i : {kManche, kNotes, kNomsCordes, kNomManche}) InvalItem(d, i);
}

void ActiveBoutons() {
  DialogPtr d = gE.d;
  const uint8_t sel = Choisi() != nullptr ? 1 : 0;
  for (int16_t i : {kAccord, kSupprime, kSuivant, kVide, kEcoute, kRazNeck, kPremiereCase, kPrefere, kComplet})
    ActiveItem(d, i, sel);
  // Undo depends on the held copy alone, not on the selection.
  ActiveItem(d, kDefait, gE.annulation ? 1 : 0);
}

// ---- The list

void RemplitListe() {
  DialogPtr d = gE.d;
  if (d == nullptr || gE.lh == nullptr) return;
  // Unless the neck is the piano, the list is sorted, the selection following its record.
  if (gE.neck != kNeckPiano && Liste() != nullptr) TrieListeAccords(Liste(), &gE.sel);
  gE.lignes.clear();
  LSetDrawingMode(false, gE.lh);
  // A row count of 0 removes all the rows. Drawing is off meanwhile, so the list is not repainted
  // line by line.
  LDelRow(0, 0, gE.lh);
  int16_t choisie = -1;
  for (int32_t i = 0, n = NbRecs(); i < n; ++i) {
    const AccordRecord& r = Recs(Liste())[i];
    // Rows and records are numbered apart: if records 0, 3 and 4 belong to the neck and 3 is
    // selected, row 1 is highlighted.
    if (r.chord.neck != gE.neck) continue;
    if (i == gE.sel) choisie = static_cast<int16_t>(gE.lignes.size());
    gE.lignes.push_back(i);
    // The length is bounded because a name may fill its whole array without a terminator.
    std::string t(r.chord.name, strnlen(r.chord.name, sizeof r.chord.name));
    if (r.preferred) t += " P";
    if (r.chord.User) t += " (*)";
    AjouteListeLigneConv(gE.lh, t.c_str());
  }
  LSetDrawingMode(true, gE.lh);
  DeselectTouteListe(gE.lh);
  if (choisie >= 0) {
    SetListeSelection(gE.lh, choisie);
    AutoScrollListe(gE.lh);
  } else {
    // The selected record belongs to another neck, or there was none; the calls below then show
    // empty fields and disabled buttons.
    gE.sel = -1;
  }
  InvalItem(d, kListe);
  AfficheChamps();
  ActiveBoutons();
}

// The record of the list's selected row, the fields of the former one validated first.
void PrendLigne() {
  const int16_t row = gE.lh != nullptr ? GetListeSelection(gE.lh) : -1;
  const int32_t nouveau =
      row >= 0 && row < static_cast<int16_t>(gE.lignes.size()) ? gE.lignes[static_cast<size_t>(row)] : -1;
  // Choosing the same row again leaves before ValideChamps, which would throw the undo copy away.
  if (nouveau == gE.sel) return;
  ValideChamps();
  gE.sel = nouveau;
  AfficheChamps();
  ActiveBoutons();
}

int32_t PremierNeck() { return GetIndexAccordNeck(Liste(), gE.neck, 0); }

// ---- Drawing

void DessineListe(DialogPtr d, int16_t) {
  if (gE.lh != nullptr) DessineListe(d, gE.lh);
}

Rect RectDoigt(const DoigtAccord& f) {
  // bytes[0] is the row and bytes[1] and bytes[2] the end strings. Left-handed mirroring reverses
  // their order on screen, hence the minimum and maximum. With columns 20 wide, columns 1 to 3
  // span 20 to 80, then 22 to 78 after the inset.
  const int32_t c1 = ColonneCorde(f.bytes[1]), c2 = ColonneCorde(f.bytes[2]);
  const int32_t cmin = std::min(c1, c2), cmax = std::max(c1, c2);
  Rect r{};
  r.left = static_cast<int16_t>(gE.zone.left + cmin * gE.largeur);
  r.right = static_cast<int16_t>(gE.zone.left + (cmax + 1) * gE.largeur);
  r.top = static_cast<int16_t>(gE.zone.top + 2 + f.bytes[0] * gE.hauteur);
  r.bottom = static_cast<int16_t>(r.top + gE.hauteur);
  InsetRect(&r, 2, 2);
  return r;
}

// The root's pitch class of the chord (its letter, raised or lowered); -1 without a root.
int32_t ClasseRacine(const PartieAccord& c) {
  static constexpr int16_t kLettres[7] = {0, 2, 4, 5, 7, 9, 11};
  if (c.RootNote > 6) return -1;
  int32_t p = kLettres[c.RootNote];
  if (c.Accidental == 1) ++p;
  if (c.Accidental == 3) --p;
  // Adding 12 before the last modulo wraps a lowered root: letter 0 with accidental 3 gives -1,
  // then 11.
  return (p % 12 + 12) % 12;
}

// The colour of a sounding pitch under the ComposantesEnCouleur preference; false when off.
bool CouleurSon(const AccordRecord& a, int32_t hauteur, RGBColor* c, char* signe, bool* clair) {
  const int16_t mode = ReglagesGeneraux().ComposantesEnCouleur;
  if (mode == 1) {
    *c = CouleurNote(hauteur % 12, signe, clair);
    return true;
  }
  if (mode == 2) {
    // Mode 2 colours by distance from the root: pitch 64 over root 9 gives 55 % 12, or 7. A chord
    // without a root passes -1 in place of a distance.
    const int32_t racine = ClasseRacine(a.chord);
    *c = CouleurIntervalle(racine < 0 ? -1 : ((hauteur - racine) % 12 + 12) % 12, signe, clair);
    return true;
  }
  return false;
}

// The finger that gives the string its sounding fret (the highest case covering it); -1 none.
int32_t DoigtSonnant(const AccordRecord& a, int32_t s) {
  int32_t meilleur = -1;
  for (int32_t k = 0; k < std::min<int32_t>(a.NumberOfFingers, kDoigtsDiagramme); ++k) {
    const DoigtAccord& f = a.fingers[k];
    if (s < std::min(f.bytes[1], f.bytes[2]) || s > std::max(f.bytes[1], f.bytes[2])) continue;
    // A strict comparison, so of two fingers on the same row the first one keeps the string. With
    // a barre on row 0 and another finger on row 2 of string 3, string 3 belongs to the latter.
    if (meilleur < 0 || f.bytes[0] > a.fingers[meilleur].bytes[0]) meilleur = k;
  }
  return meilleur;
}

void PeintMarque(const Rect& r, const RGBColor& c, char signe, bool clair, bool ovale) {
  RGBForeColor(&c);
  if (ovale) PaintOval(&r);
  else PaintRoundRect(&r, 20, 20);
  // A zero sign means the coloured shape is enough. Otherwise clair selects white text, and its
  // absence black.
  if (signe == 0) return;
  const char t[2] = {signe, 0};
  const RGBColor texte = clair ? RGBColor{0xFFFF, 0xFFFF, 0xFFFF} : RGBColor{0, 0, 0};
  RGBForeColor(&texte);
  FontInfo fi{};
  GetFontInfo(&fi);
  MoveTo(static_cast<int16_t>((r.left + r.right - CStringWidth(t)) / 2),
         static_cast<int16_t>((r.top + r.bottom + fi.ascent - fi.descent) / 2));
  DrawCString(t);
}

void DessineManche(DialogPtr, int16_t) {
  const Rect& z = gE.zone;
  // The document's background picture is used when there is one; if none is set or its pattern
  // cannot be made, the zone is painted white.
  if (IdPictFondDocument() <= 0 || RemplitMotifPicture(IdPictFondDocument(), 0, 0, &z) == nullptr) {
    ForeColor(kWhiteColor);
    PaintRect(&z);
  }
  DessineCadreCreux(&z);
  const int32_t n = NbCordes();
  const int16_t x0 = static_cast<int16_t>(z.left + gE.largeur / 2);
  const int16_t x1 = static_cast<int16_t>(z.left + (n - 1) * gE.largeur + gE.largeur / 2);
  const int16_t y0 = static_cast<int16_t>(z.top + 2);
  ForeColor(kBlackColor);
  PenSize(2, 2);
  // Six lines bound the five rows drawn, although a click may place a finger on two rows further
  // down.
  for (int32_t k = 0; k <= 5; ++k) {
    const int16_t y = static_cast<int16_t>(y0 + k * gE.hauteur);
    MoveTo(x0, y);
    LineTo(x1, y);
  }
  for (int32_t c = 0; c < n; ++c) {
    const int16_t x = static_cast<int16_t>(z.left + c * gE.largeur + gE.largeur / 2);
    MoveTo(x, y0);
    LineTo(x, static_cast<int16_t>(y0 + 5 * gE.hauteur));
  }
  PenNormal();
  const AccordRecord* pa = Choisi();
  if (pa == nullptr) return;
  // A local copy keeps the record stable through the drawing calls, whatever happens to the list's
  // block.
  const AccordRecord a = *pa;
  TextFace(0);
  TextSize(9);
  for (int32_t k = 0; k < std::min<int32_t>(a.NumberOfFingers, kDoigtsDiagramme); ++k) {
    const DoigtAccord& f = a.fingers[k];
    const Rect r = RectDoigt(f);
    PaletteForeColor(k == gE.doigtDeplace ? kCouleurDoigtDeplace : kCouleurDoigt);
    PaintRoundRect(&r, 20, 20);
    const int32_t s1 = std::min(f.bytes[1], f.bytes[2]), s2 = std::max(f.bytes[1], f.bytes[2]);
    for (int32_t s = s1; s <= s2 && s < n; ++s) {
      // Under a barre, a string stopped higher up by another finger is coloured there and not
      // here, and a muted string gets no mark at all.
      if (DoigtSonnant(a, s) != k || a.frets[s] == 'X' || a.frets[s] == 'x') continue;
      RGBColor c{};
      char signe = 0;
      bool clair = false;
      // Row 0 is the first fret itself: an open pitch of 40 with firstFret 1 sounds 41.
      if (!CouleurSon(a, HauteurVide(a.chord.neck, s, n) + a.firstFret + f.bytes[0], &c, &signe, &clair)) continue;
      if (s1 == s2) {
        PeintMarque(r, c, signe, clair, false);
      } else {
        const int16_t cx = static_cast<int16_t>(z.left + ColonneCorde(s) * gE.largeur + gE.largeur / 2);
        const int16_t cy = static_cast<int16_t>((r.top + r.bottom) / 2);
        // Radius of a mark inside a barre: half the smaller side less 2, but at least 3. A column
        // of 20 and a height of 16 give 6.
        const int16_t m = static_cast<int16_t>(std::max(3, std::min<int32_t>(gE.largeur, r.bottom - r.top) / 2 - 2));
        const Rect o{static_cast<int16_t>(cy - m), static_cast<int16_t>(cx - m), static_cast<int16_t>(cy + m),
                     static_cast<int16_t>(cx + m)};
        PeintMarque(o, c, signe, clair, true);
      }
    }
  }
  ForeColor(kBlackColor);
}

// Indexed by semitones above the root, from 0 to 11; IntervalleContredit depends on the same
// numbering.
constexpr const char* kIntervalles[12] = {"F", "-9", "9(2)", "3m", "3", "4", "-5", "5", "+5", "6", "7", "M7"};

// An interval label that the chord value contradicts.
bool IntervalleContredit(const PartieAccord& c, int32_t i) {
  switch (i) {
    // Each label stands for one value of its chord degree: label 3 for Third -1, 4 for 0, 5 for 1.
    // A sounding minor third in a chord whose Third is 0 is therefore reported. The root, index 0,
    // never is.
    case 3: case 4: case 5: return c.Third != i - 4;
    case 6: case 7: case 8: return c.Fifth != i - 7;
    case 9: case 10: case 11: return c.Seventh != i - 11;
    case 1: case 2: return c.Ninth != i - 2;
    default: return false;
  }
}

std::string NomClasse(int32_t hauteur) {
  uint8_t alteration = 2;
  const int16_t lettre = EpelleNote(static_cast<int16_t>(hauteur), 2, &alteration, nullptr);
  char t[16] = "";
  GetNomNoteDiatonique(t, lettre);
  std::string s = t;
  if (alteration == 1) s += '#';
  else if (alteration == 3) s += 'b';
  return s;
}

// Message n with its first "%s" replaced by the text (the text is never read as a format).
std::string MessageAvec(int16_t n, const char* text) {
  std::string m = GetChaineMessage(n);
  const size_t p = m.find("%s");
  // A message without the marker still shows the text, added after a space.
  if (p == std::string::npos) return m + " " + text;
  return m.replace(p, 2, text);
}

// Interface text (Mac Roman) in UTF-8, as the port draws it.
std::string EnUTF8(const std::string& macRoman) {
  // Three bytes per character are enough for any Mac Roman character in UTF-8, plus one for the
  // terminator that the copy below includes.
  std::vector<char> b(macRoman.size() * 3 + 1, 0);
  std::memcpy(b.data(), macRoman.c_str(), macRoman.size() + 1);
  MacRomanToUTF8InPlace(b.data());
  return b.data();
}

void DessineTexte(const std::string& macRoman, int16_t h, int16_t base) {
  MoveTo(h, base);
  IxelDrawUTF8String(EnUTF8(macRoman).c_str());
}

void DessineTexteCentre(const std::string& macRoman, int16_t cx, int16_t base) {
  const std::string t = EnUTF8(macRoman);
  MoveTo(static_cast<int16_t>(cx - IxelUTF8StringWidth(t.c_str()) / 2), base);
  IxelDrawUTF8String(t.c_str());
}

// Writes up to three lines under the neck: note names, intervals from the root, and the recognised
// chord. The first two are centred on the same string columns as the diagram.
void DessineNotes(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  EraseRect(&r);
  const AccordRecord* pa = Choisi();
  if (pa == nullptr) return;
  const AccordRecord a = *pa;
  const int32_t n = NbCordes();
  const int32_t racine = ClasseRacine(a.chord);
  TextFace(0);
  TextSize(9);
  FontInfo fi{};
  GetFontInfo(&fi);
  const int16_t ligne = static_cast<int16_t>(fi.ascent + fi.descent + 3);
  std::vector<NoteSonnante> sons;
  for (int32_t s = 0; s < n; ++s) {
    const int32_t fret = GetCaseCordeListe(Liste(), gE.sel, s);
    // A string without a sounding fret adds no text and takes no part in the recognition.
    if (fret < 0) continue;
    const int32_t h = HauteurVide(a.chord.neck, s, n) + fret;
    sons.push_back(NoteSonnante{static_cast<int16_t>(h), {0, 0}});
    const int16_t cx = static_cast<int16_t>(gE.zone.left + ColonneCorde(s) * gE.largeur + gE.largeur / 2);
    RGBColor c{};
    char signe = 0;
    bool clair = false;
    // Colours strong in both red and green, such as bright yellow, are hard to read as text and
    // give way to black.
    if (CouleurSon(a, h, &c, &signe, &clair) && !(c.red > 0xE000 && c.green > 0xE000)) RGBForeColor(&c);
    else ForeColor(kBlackColor);
    DessineTexteCentre(NomClasse(h), cx, static_cast<int16_t>(r.top + fi.ascent + 1));
    // Without a root there is no interval to name, but the pitch has already been collected for
    // the recognition.
    if (racine < 0) continue;
    const int32_t i = ((h - racine) % 12 + 12) % 12;
    const int16_t base = static_cast<int16_t>(r.top + ligne + fi.ascent + 1);
    DessineTexteCentre(kIntervalles[i], cx, base);
    if (IntervalleContredit(a.chord, i)) {
      const int16_t w = static_cast<int16_t>(CStringWidth(kIntervalles[i]) / 2 + 3);
      const Rect cadre{static_cast<int16_t>(base - fi.ascent - 2), static_cast<int16_t>(cx - w),
                       static_cast<int16_t>(base + fi.descent + 2), static_cast<int16_t>(cx + w)};
      const RGBColor gris{0x8000, 0x8000, 0x8000};
      RGBForeColor(&gris);
      FrameRect(&cadre);
    }
  }
  ForeColor(kBlackColor);
  if (sons.empty()) return;
  // A pitch of -1 ends the array handed to IdentifieAccord; the counting loop skips it with its
  // test for pitch >= 0.
  sons.push_back(NoteSonnante{-1, {0, 0}});
  bool classes[12] = {};
  int32_t distinctes = 0;
  for (const NoteSonnante& s : sons)
    if (s.pitch >= 0 && !classes[s.pitch % 12]) classes[s.pitch % 12] = true, ++distinctes;
  char nom[256] = "";
  // Pitch classes are counted, not strings: 48, 60, 64 and 67 make 3. The count is held between 3
  // and 5, so two classes are still passed as 3.
  IdentifieAccord(nullptr, 0, static_cast<int16_t>(std::clamp(distinctes, 3, 5)), true, sons.data(), nullptr, nom,
                  nullptr, 1, false);
  DessineTexte(MessageAvec(kMessageAccordReconnu, nom), static_cast<int16_t>(r.left + 2),
               static_cast<int16_t>(r.top + 2 * ligne + fi.ascent + 3));
}

void DessineNomsCordes(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  EraseRect(&r);
  const int32_t n = NbCordes();
  TextFace(0);
  TextSize(9);
  FontInfo fi{};
  GetFontInfo(&fi);
  ForeColor(kBlackColor);
  for (int32_t c = 0; c < n; ++c) {
    char t[16] = "";
    NomDeNote(static_cast<int16_t>(HauteurVide(gE.neck, CordeColonne(c), n)), 2, -3, t);
    const int16_t cx = static_cast<int16_t>(gE.zone.left + c * gE.largeur + gE.largeur / 2);
    DessineTexteCentre(t, cx, static_cast<int16_t>(r.top + std::min<int32_t>(12, r.bottom - r.top) - fi.descent));
  }
}

void DessineNomManche(DialogPtr d, int16_t item) {
  // Remains as it is when the neck's number is not found in the list of necks.
  char nom[160] = "???";
  if (const int32_t i = GetIndexNeck(gE.neck); i >= 0) GetNomNeck(i, nom, sizeof nom);
  if (gE.changeNeck) {
    DessineItemPopup(d, item, nom);
    return;
  }
  Rect r{};
  GetItemRect(d, item, &r);
  EraseRect(&r);
  ForeColor(kBlackColor);
  // Neck names are UTF-8 already.
  MoveTo(static_cast<int16_t>(r.left + 2), static_cast<int16_t>(r.bottom - 4));
  IxelDrawUTF8String(nom);
}

void DessineModes(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  DessineBouton(&r, item == kPlace ? kIconePlace : kIconeEfface, gP.modeSouris == (item == kPlace ? 0 : 1), true);
}

// ---- Fingers

// The finger under the point and whether the point is on its stretch handle; -1 none.
int32_t DoigtAuPoint(const AccordRecord& a, Point p, bool* poignee) {
  // Goes from the last finger to the first because later ones are painted over earlier ones, so
  // the one seen on top is chosen.
  for (int32_t k = std::min<int32_t>(a.NumberOfFingers, kDoigtsDiagramme) - 1; k >= 0; --k) {
    const Rect r = RectDoigt(a.fingers[k]);
    if (!PtInRect(p, &r)) continue;
    // The handle is the rightmost seven pixels on screen, in left-handed notation too.
    if (poignee != nullptr) *poignee = p.h >= r.right - 7;
    return k;
  }
  return -1;
}

// Division truncates toward zero, so a point slightly left of the zone gives column 0 instead of
// -1. Callers must compare the coordinates themselves to reject it.
int32_t ColonnePoint(Point p) { return (p.h - gE.zone.left) / std::max<int16_t>(gE.largeur, 1); }
int32_t RangPoint(Point p) { return (p.v - gE.zone.top - 2) / std::max<int16_t>(gE.hauteur, 1); }

// Draws at once instead of invalidating, so the picture follows the mouse inside the drag loops.
void RedessineManche() {
  SetPort(&gE.d->window.port);
  DessineManche(gE.d, kManche);
  DessineNotes(gE.d, kNotes);
}

// Follows the mouse while the button is down, the finger's end widening to the string under it.
void EtireDoigt(int32_t k) {
  Point p{};
  GetMouse(&p);
  const int32_t n = NbCordes();
  gE.doigtDeplace = k;
  while (StillDownWait(&p)) {
    AccordRecord* a = Choisi();
    if (a == nullptr) break;
    const int32_t col = std::clamp(ColonnePoint(p), 0, n - 1);
    // The end at the right of the screen follows the mouse: bytes[2] normally, bytes[1] when
    // mirrored. The ends may cross during the drag, which RectDoigt accepts.
    a->fingers[k].bytes[Gaucher() ? 1 : 2] = static_cast<uint8_t>(CordeColonne(col));
    RedessineManche();
  }
  gE.doigtDeplace = -1;
  AccordRecord* a = Choisi();
  if (a == nullptr) return;
  // The release's string (clamped to the neck's) is the last one, the first in left-handed
  // notation; the ends are put in order.
  const int32_t corde = CordeColonne(std::clamp(ColonnePoint(p), 0, n - 1));
  DoigtAccord& f = a->fingers[k];
  if (Gaucher()) f.bytes[1] = static_cast<uint8_t>(corde);
  else f.bytes[2] = static_cast<uint8_t>(corde);
  // A finger on string 3 pulled back to string 1 holds 3 and 1 here, and is stored as 1 and 3.
  if (f.bytes[1] > f.bytes[2]) std::swap(f.bytes[1], f.bytes[2]);
  a->key = SignatureAccord(a);
}

void DeplaceDoigt(int32_t k) {
  Point debut{}, p{};
  GetMouse(&debut);
  p = debut;
  AccordRecord* a = Choisi();
  const DoigtAccord origine = a->fingers[k];
  const Rect r0 = RectDoigt(origine);
  gE.doigtDeplace = k;
  // The drag moves just an outline; the record stays as it was until the release.
  while (StillDownWait(&p)) {
    RedessineManche();
    Rect r = r0;
    OffsetRect(&r, static_cast<int16_t>(p.h - debut.h), static_cast<int16_t>(p.v - debut.v));
    PaletteForeColor(kCouleurDoigtDeplace);
    FrameRoundRect(&r, 20, 20);
    ForeColor(kBlackColor);
  }
  gE.doigtDeplace = -1;
  a = Choisi();
  if (a == nullptr) return;
  const int32_t n = NbCordes();
  // The new top-left: the finger's left column and row moved by the mouse.
  Point coin{static_cast<int16_t>(r0.top + 2 + (p.v - debut.v)), static_cast<int16_t>(r0.left + 2 + (p.h - debut.h))};
  // Half a cell is added to reach the nearest column. With columns 20 wide, a finger in column 1
  // moved by 5 pixels stays there, and moved by 9 it goes to column 2.
  const int32_t col = (coin.h - gE.zone.left + gE.largeur / 2) / std::max<int16_t>(gE.largeur, 1);
  const int32_t rang = (coin.v - gE.zone.top - 2 + gE.hauteur / 2) / std::max<int16_t>(gE.hauteur, 1);
  // Dropped outside the neck, the finger keeps its old place.
  if (coin.h < gE.zone.left - gE.largeur / 2 || coin.v < gE.zone.top - gE.hauteur / 2 || col >= n || rang >= kRangsClic)
    return;
  const int32_t largeur = std::abs(origine.bytes[2] - origine.bytes[1]);
  DoigtAccord& f = a->fingers[k];
  f.bytes[0] = static_cast<uint8_t>(rang);
  // The left column is the lowest string, the highest in left-handed notation. The width is kept:
  // a finger that would pass the neck's last string ends on it (the last string is never beyond).
  int32_t premiere = CordeColonne(col);
  // In the mirror the left column is the highest string: with six strings, a finger two strings
  // wide beyond its first, dropped on column 1, gives 4 - 2, so strings 2 to 4.
  if (Gaucher()) premiere -= largeur;
  // On six strings a finger of width 2 dropped on the last column starts at 3 and covers strings 3
  // to 5.
  premiere = std::clamp<int32_t>(premiere, 0, std::max<int32_t>(n - 1 - largeur, 0));
  f.bytes[1] = static_cast<uint8_t>(premiere);
  f.bytes[2] = static_cast<uint8_t>(std::min<int32_t>(premiere + largeur, n - 1));
  a->key = SignatureAccord(a);
}

void ClicManche() {
  Point p{};
  GetMouse(&p);
  const int32_t c = ColonnePoint(p), r = RangPoint(p);
  AccordRecord* a = Choisi();
  // Left and top are tested on the point itself, as the truncated column and row would read 0 just
  // outside the zone.
  if (a == nullptr || p.h < gE.zone.left || p.v < gE.zone.top + 2 || c >= NbCordes() || r >= kRangsClic) {
    InvalItem(gE.d, kManche);
    InvalItem(gE.d, kNotes);
    return;
  }
  const int32_t corde = CordeColonne(c);
  if (gP.modeSouris == 1) {
    const int32_t k = GetDoigtCorde(DoigteDe(a), r, corde);
    if (k >= 0) {
      // In erase mode the undo copy is taken once a finger is found, so a click on an empty place
      // keeps the former copy.
      SauveAnnulation();
      SupprimeDoigt(Liste(), gE.sel, k);
      a = Choisi();
      a->key = SignatureAccord(a);
    }
  } else {
    SauveAnnulation();
    bool poignee = false;
    const int32_t k = DoigtAuPoint(*a, p, &poignee);
    if (k < 0) {
      // The finger starts on a single string and the same press goes on into EtireDoigt, so one
      // gesture can lay a barre. EtireDoigt also recomputes the key.
      const int32_t nouveau = AjouteDoigt(a, r, corde, corde);
      if (nouveau < 0) IxelCollapse("%s", "Can't add finger to this chord diagram: too many finger positions.");
      else EtireDoigt(nouveau);
    } else if (poignee) {
      EtireDoigt(k);
    } else {
      DeplaceDoigt(k);
    }
  }
  InvalItem(gE.d, kManche);
  InvalItem(gE.d, kNotes);
  ActiveBoutons();
}

void CurseurManche() {
  Point p{};
  GetMouse(&p);
  if (!PtInRect(p, &gE.zone) || Choisi() == nullptr) {
    SetCurseurNum(kCurseurStandard);
    return;
  }
  if (gP.modeSouris == 1) {
    SetCurseurNum(kCurseurEfface);
    return;
  }
  bool poignee = false;
  const int32_t k = DoigtAuPoint(*Choisi(), p, &poignee);
  SetCurseurNum(k < 0 ? kCurseurPlace : poignee ? kCurseurPoignee : kCurseurCorps);
}

// ---- Commands

void ViderPropositions() {
  if (gE.propositions != nullptr) IxelSetHandleSize(gE.propositions, 0);
}

bool ChoisitAccord(PartieAccord* chord) { return DialogueAccord(nullptr, chord, true, nullptr, 0); }

void EditeAccord() {
  AccordRecord* a = Choisi();
  if (a == nullptr) return;
  SauveAnnulation();
  // The dialog edits a copy, so refusing it leaves the record's chord alone. The neck is set again
  // afterwards, since the whole chord is replaced.
  PartieAccord c = a->chord;
  if (ChoisitAccord(&c)) {
    a = Choisi();
    a->chord = c;
    a->chord.neck = gE.neck;
    a->key = SignatureAccord(a);
  }
  RemplitListe();
}

void Nouveau() {
  ValideChamps();
  AccordRecord r{};
  // The selected record serves as the model for the new one; without a selection a plain chord on
  // root 0 is prepared.
  if (const AccordRecord* a = Choisi(); a != nullptr) {
    r = *a;
  } else {
    r.chord.Seventh = 2;
    r.chord.Ninth = 2;
    r.chord.Octave = 4;
    r.chord.RootNote = 0;
    r.chord.Accidental = 2;
    r.firstFret = 1;
  }
  r.chord.neck = gE.neck;
  if (!ChoisitAccord(&r.chord)) return;
  r.chord.neck = gE.neck;
  r.preferred = 0;
  r.autoAdded = 0;
  r.inUse = 0;
  Handle bib = GetListeAccords();
  // The search needs the existing fingerings of both the library and the edited list. The library
  // is left out when it is the edited list, and the merged copy belongs to this method, which
  // disposes of it.
  Handle doublons = FusionneListes(bib != Liste() ? bib : nullptr, Liste(), nullptr);
  const bool trouve = CalculeDoigteAccord(doublons, &r, -1, false);
  IxelDisposeHandle(doublons);
  if (!trouve) return;
  const int32_t n = GetNbAccordsAlloue(gE.liste);
  if (n < 0) return;
  // Liste is asked again because making room may have moved or replaced the handle. Only now is
  // anything added: a refused chord or a failed search has already returned.
  Recs(Liste())[n] = r;
  gE.sel = n;
  // The copy held the record selected before; kept, it would be restored over the new one.
  LacheAnnulation();
  gE.modifie = true;
  RemplitListe();
}

void Supprime() {
  if (Choisi() == nullptr || !ConfirmeMessageFenetreDevant(kQuestionSupprime)) return;
  const int16_t row = gE.lh != nullptr ? GetListeSelection(gE.lh) : -1;
  DeleteAccord(Liste(), gE.sel);
  LacheAnnulation();
  gE.modifie = true;
  // Aims at the row above the deleted one, then falls back on the neck's first diagram, as when
  // row 0 was deleted.
  gE.sel = GetIndexAccordNeckStrict(Liste(), gE.neck, row - 1);
  if (gE.sel < 0) gE.sel = PremierNeck();
  RemplitListe();
}

void Defait() {
  // The copy always concerns the selected record, because choosing another row drops it through
  // ValideChamps.
  if (!gE.annulation) return;
  AccordRecord* a = Choisi();
  if (a == nullptr) {
    IxelCollapse("%s", "DoAnnuleModif");
    return;
  }
  *a = gE.copie;
  LacheAnnulation();
  RemplitListe();
}

void Vide() {
  AccordRecord* a = Choisi();
  if (a == nullptr) return;
  SauveAnnulation();
  a = Choisi();
  // Emptied in a copy: the optimiser cannot size the handle's records.
  AccordRecord vide = *a;
  // Blanks and not zeros: a blank is shown as an empty field, and ValideChamps then leaves it in
  // place.
  std::fill(std::begin(vide.frets), std::end(vide.frets), ' ');
  vide.firstFret = 1;
  vide.NumberOfFingers = 0;
  std::fill(std::begin(vide.fingers), std::end(vide.fingers), DoigtAccord{});
  *a = vide;
  a->key = SignatureAccord(a);
  AfficheChamps();
  ActiveBoutons();
}

void DoigteSuivant() {
  AccordRecord* a = Choisi();
  if (a == nullptr) return;
  // The copy precedes ValideChamps, so it holds the record as it was before the fields were read
  // in. ValideChamps lowers the undo flag but leaves the copy itself intact.
  SauveAnnulation();
  ValideChamps();
  a = Choisi();
  AccordRecord r = *a;
  if (gE.propositions == nullptr) gE.propositions = IxelNewHandle(0, FourCC("prop"));
  // The present fingering joins the rejected ones before the search, so repeated presses move on
  // to others instead of returning to it.
  if (gE.propositions != nullptr) IxelPtrAndHand(&r, gE.propositions, kTaille);
  Handle bib = GetListeAccords();
  Handle doublons = FusionneListes(gP.ignoreBibliotheque || bib == Liste() ? nullptr : bib, Liste(), gE.propositions);
  const bool trouve = CalculeDoigteAccord(doublons, &r, gP.depart, gP.positionsSuivantes != 0);
  IxelDisposeHandle(doublons);
  if (trouve) {
    a = Choisi();
    *a = r;
    gE.annulation = true;  // the copy taken before the search
  }
  AfficheChamps();
  ActiveBoutons();
}

void Options() {
  DialogPtr d = OuvreDialog(kDialogueOptionsDoigte);
  if (d == nullptr) return;
  SetDialogDefaultItem(d, 1);
  SetDialogCancelItem(d, 2);
  SetValTexteItem(d, kOptDepart, gP.depart);
  SetValItem(d, kOptPlus, gP.positionsSuivantes);
  SetValItem(d, kOptIgnore, gP.ignoreBibliotheque);
  SelectTexteItem(d, kOptDepart);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item <= 0 || item == 1 || item == 2) break;
    if (item == kOptPlus || item == kOptIgnore) InverseValItem(d, item);
  }
  if (item == 1) {
    char t[64] = "";
    GetTexteItem(d, kOptDepart, t, sizeof t);
    // Text that is not a number gives 0, and anything under -1 becomes -1, which means any
    // position.
    gP.depart = static_cast<int16_t>(std::clamp(std::atoi(t), -1, 32767));
    gP.positionsSuivantes = GetValItem(d, kOptPlus) > 0 ? 1 : 0;
    gP.ignoreBibliotheque = GetValItem(d, kOptIgnore) > 0 ? 1 : 0;
  }
  FermeDialog(d);
}

void Ecoute() {
  ValideChamps();
  const AccordRecord* a = Choisi();
  PartitionHandle score = GetPartitionJouableDevant();
  if (a == nullptr || score == nullptr) return;
  PorteeHandle staff = GetPremierePorteeJouable(score);
  if (staff == nullptr) return;
  char titre[256] = "";
  // The button's title is saved here, replaced while EcouteDiagrammeAccord runs, and restored when
  // it returns.
  GetTexteItem(gE.d, kEcoute, titre, sizeof titre);
  SetTexteItem(gE.d, kEcoute, GetChaineMessage(kMessageArret));
  const AccordRecord copie = *a;
  EcouteDiagrammeAccord(score, (*staff)->instrumentIndex, &copie);
  SetTexteItem(gE.d, kEcoute, titre);
}

void ChangeManche(int32_t neck) {
  if (neck < 0 || neck == kNeckPiano) return;
  // Must come before gE.neck changes: ValideChamps stamps the selected record with gE.neck and
  // would carry the old diagram over to the new neck.
  ValideChamps();
  gE.neck = neck;
  SetCurseurNum(kCurseurAttente);
  // Noted before the loading, which can rewrite the library's file; Cancel then knows that the
  // file has to be written again.
  if (Liste() == GetListeAccords()) gE.bibliothequeEcrite = true;
  VerifieDiagrammesNeck(gE.liste, neck);
  gE.sel = PremierNeck();
  RemplitListe();
  SetCurseurNum(kCurseurStandard);
}

void Recharge() {
  if (!ConfirmeMessageFenetreDevant(kQuestionRecharge)) return;
  ChargeNecks();
  // Records are about to be removed and loaded anew, so the copy would no longer match the one at
  // gE.sel.
  LacheAnnulation();
  SetCurseurNum(kCurseurAttente);
  SupprimeAccordsNeck(Liste(), gE.neck);
  if (Liste() == GetListeAccords()) gE.bibliothequeEcrite = true;
  VerifieDiagrammesNeck(gE.liste, gE.neck);
  gE.modifie = true;
  gE.sel = PremierNeck();
  RemplitListe();
  SetCurseurNum(kCurseurStandard);
}

void RazNeck() {
  if (!ConfirmeMessageFenetreDevant(kQuestionRaz)) return;
  RazDiagrammesNeck(Liste(), gE.neck);
  LacheAnnulation();
  gE.modifie = true;
  gE.sel = PremierNeck();
  RemplitListe();
}

void Importe() {
  PreservePath();
  StandardFileReply reponse{};
  char invite[300];
  std::snprintf(invite, sizeof invite, "%s|Chords|*.chd", GetChaineMessage(kMessageImporte));
  char chemin[kIxelPathBufferSize + 300];
  if (StandardOpenFile(Point{-1, -1}, invite, &reponse, false, nullptr, nullptr, nullptr, 0) && reponse.good &&
      CheminReponse(reponse, chemin, static_cast<int32_t>(sizeof chemin))) {
    // Waits until a file is really chosen, then saves the fields while gE.sel still designates
    // their record.
    ValideChamps();
    if (ImporteFichierAccords(gE.liste, chemin, gE.neck)) {
      gE.modifie = true;
      gE.sel = PremierNeck();
      RemplitListe();
    }
  }
  RestorePath();
}

// Writes the neck's diagrams as a chord file at the path; false when it cannot be created.
bool EcritFichierNeck(const char* path, Handle list, int32_t neck) {
  // The stream functions work on one shared state. It is set aside and cleared here, then
  // restored, so that a file in progress elsewhere is not disturbed.
  EtatFlux garde;
  CopieEtatFlux(&garde);
  EtatFlux vide{};
  RetablitEtatFlux(&vide);
  bool ok = OuvreFichier(path, "wb");
  if (ok) {
    RazNecksEcrits();
    WriteListeDiagrammes(list, neck);
    ok = !GetErreurFlux();
    // CloseFile stands first in the condition so that it runs even after a write error; a failed
    // close counts as a failure too.
    ok = CloseFile() == 0 && ok;
  }
  RetablitEtatFlux(&garde);
  return ok;
}

void Exporte() {
  PreservePath();
  char nom[256] = "";
  if (!GetNomFichierAccordsNeck(gE.neck, nom, sizeof nom)) std::snprintf(nom, sizeof nom, "neck%d.chd", gE.neck);
  char invite[600];
  std::snprintf(invite, sizeof invite, "%s|%s", GetChaineMessage(kMessageExporte), nom);
  StandardFileReply reponse{};
  char chemin[kIxelPathBufferSize + 300];
  // The size given is 8 less than the buffer, leaving room for the extension added below.
  if (StandardPutFileDialog(Point{-1, -1}, invite, &reponse, false, nullptr, nullptr) && reponse.good &&
      CheminReponse(reponse, chemin, static_cast<int32_t>(sizeof chemin) - 8)) {
    ValideChamps();
    const size_t l = std::strlen(chemin);
    // The comparison ignores case: a name ending in ".CHD" is kept, and one without the extension
    // receives ".chd".
    if (l < 4 || strcasecmp(chemin + l - 4, ".chd") != 0) std::strcat(chemin, ".chd");
    if (!EcritFichierNeck(chemin, Liste(), gE.neck))
      IxelCollapse("%s", "SauveDiagrammesNeck: Can't write the chord file.");
  }
  RestorePath();
}

void Imprime() {
  ValideChamps();
  GetDialogHooks().imprimeDiagrammes(Liste(), gE.neck);
}

Boolean FiltreEditeur(DialogPtr d, EventRecord* event, int16_t* item) {
  if (event == nullptr || gE.lh == nullptr) return false;
  const char c = static_cast<char>(event->message & 0xFF);
  if (event->modifiers & cmdKey) {
    // Command-Z is turned into the undo item; other Command keys pass on untouched.
    if (c == 'z' || c == 'Z') {
      if (item != nullptr) *item = kDefait;
      return true;
    }
    return false;
  }
  const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  bool pris = false;
  // Letters A to W search the list. X is left to the fields, where it marks a muted string, as are
  // digits.
  if (u >= 'A' && u <= 'W') {
    SelectListeParFrappe(gE.lh, c);
    pris = true;
  } else {
    pris = GereFlechesListe(gE.lh, event);
  }
  if (!pris) return false;
  PrendLigne();
  InvalItem(d, kListe);
  return true;
}

void CopieDans(Handle dst, Handle src) {
  const int32_t n = GetHandleSize(src);
  IxelSetHandleSize(dst, n);
  // Copies the contents and keeps the destination handle, so its holders see the new data. If the
  // resize fails nothing is copied.
  if (n > 0 && GetHandleSize(dst) == n) std::memcpy(*dst, *src, static_cast<size_t>(n));
}

}  // namespace

Handle FusionneListes(Handle first, Handle second, Handle third) {
  Handle h = IxelNewHandle(0, FourCC("diag"));
  if (h == nullptr) return nullptr;
  // A list given both as first and second is taken once. The result is a new handle which the
  // caller must dispose of, empty when there are no records.
  for (Handle l : {first == second ? nullptr : first, second, third}) {
    const int32_t n = GetNbAccords(l);
    if (n > 0) IxelPtrAndHand(*l, h, n * kTaille);
  }
  return h;
}

int32_t SauveDiagrammesNeck(Handle* list, int32_t neck, int32_t selected, bool hidePreferred, int32_t* neckOut,
                            bool neckChange) {
  // Also refuses to start while the editor is open, as gE can serve just one. The result is the
  // selected index after OK, and -1 for Cancel or failure.
  if (list == nullptr || gE.d != nullptr) return -1;
  if (*list == nullptr) *list = IxelNewHandle(0, FourCC("diag"));
  if (*list == nullptr) return -1;
  gE.liste = list;
  gE.propositions = IxelNewHandle(0, FourCC("prop"));
  gE.sauvegarde = IxelNewHandle(0, FourCC("T136"));
  // Taken before the dialog can touch anything; it is the state Cancel returns to.
  CopieDans(gE.sauvegarde, *list);
  gE.masquePrefere = hidePreferred;
  gE.changeNeck = neckChange;
  for (int32_t i = 0; i < GetNbNecks(); ++i)
    if (const NeckRecord* n = GetNeck(i); n != nullptr) gE.necksCharges.emplace_back(n->ID, n->diagramsLoaded != 0);
  gE.modifie = false;
  LacheAnnulation();
  DialogPtr d = OuvreDialog(kDialogueEditeurManche);
  if (d == nullptr) {
    IxelDisposeHandle(gE.propositions);
    IxelDisposeHandle(gE.sauvegarde);
    gE = EtatEditeur{};
    return -1;
  }
  gE.d = d;
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  const int32_t n = NbRecs();
  // A negative request means the last selection. With 10 records, a remembered 12 falls back to 0,
  // and an empty list ends at -1 on the next line.
  gE.sel = selected < 0 ? (gP.selection >= 0 && gP.selection < n ? gP.selection : 0) : (selected < n ? selected : 0);
  if (gE.sel >= n) gE.sel = -1;
  GetItemRect(d, kManche, &gE.zone);
  gE.largeur = static_cast<int16_t>(std::max((gE.zone.right - gE.zone.left) / 6, 1));
  // Two pixels are kept above and below the five rows: a zone 154 high gives rows of 30.
  gE.hauteur = static_cast<int16_t>(std::max((gE.zone.bottom - gE.zone.top - 4) / 5, 1));
  // The backup file; Cancel restores from the copy in memory.
  PushPath("SauveDiagrammesNeck");
  if (VaDossierUtilisateur() == noErr) {
    EtatFlux garde;
    CopieEtatFlux(&garde);
    EtatFlux vide{};
    RetablitEtatFlux(&vide);
    if (OuvreFichier("ACCGUIT.TMP", "wb")) {
      RazNecksEcrits();
      WriteListeDiagrammes(*list, -1);
      CloseFile();
    }
    RetablitEtatFlux(&garde);
  }
  PopPath("SauveDiagrammesNeck");
  gE.lh = CreeListeItem(d, kListe, DessineListe, nullptr, nullptr, nullptr, nullptr);
  DefAfficheItem(d, kManche, DessineManche);
  DefAfficheItem(d, kNotes, DessineNotes);
  DefAfficheItem(d, kNomsCordes, DessineNomsCordes);
  DefAfficheItem(d, kNomManche, DessineNomManche);
  DefAfficheItem(d, kPlace, DessineModes);
  DefAfficheItem(d, kEfface, DessineModes);
  MontreItem(d, kEcoute, GetPartitionJouableDevant() != nullptr);
  if (hidePreferred) MontreItem(d, kPrefere, false);
  DefFiltreTouchesDialogue(d, FiltreEditeur);
  // A selected record imposes its own neck; the argument counts when there is none.
  gE.neck = Choisi() != nullptr ? Choisi()->chord.neck : neck;
  if (gE.neck == 0) gE.neck = kNeckDefaut;
  RemplitListe();
  SetCurseurNum(kCurseurStandard);
  int16_t item = 0;
  for (;;) {
    ActiveItem(d, kEcoute, Choisi() != nullptr && RappelsSuiviLecture().modeJoue() == 0 ? 1 : 0);
    ActiveItem(d, kRazNeck, Choisi() != nullptr ? 1 : 0);
    CurseurManche();
    item = EtapeDialogue(d);
    // 0 ends the dialog as Cancel does, but without the question. A negative item is an idle pass
    // that just refreshes buttons and cursor.
    if (item == 0) break;
    if (item < 0) continue;
    // Listening to a proposal or asking for the next one continues the search; another command
    // forgets the fingerings already offered.
    if (item != kEcoute && item != kSuivant) ViderPropositions();
    if (item == kOK) break;
    if (item == kAnnuler) {
      if (gE.modifie && !ConfirmeMessageFenetreDevant(kQuestionAnnule)) continue;
      break;
    }
    switch (item) {
      case kListe: {
        Point ou{};
        GetMouse(&ou);
        const bool double_ = ClicListe(gE.lh, kListe, false, ou);
        PrendLigne();
        if (double_ && Choisi() != nullptr) EditeAccord();
        break;
      }
      case kAccord: EditeAccord(); break;
      case kNouveau: Nouveau(); break;
      case kSupprime: Supprime(); break;
      case kDefait: Defait(); break;
      case kPremiereCase:
      case kPremiereCorde: case kPremiereCorde + 1: case kPremiereCorde + 2: case kPremiereCorde + 3:
      case kPremiereCorde + 4: case kDerniereCorde:
        ValideChamps();
        InvalItem(d, kNotes);
        InvalItem(d, kManche);
        ActiveBoutons();
        break;
      case kPrefere:
      case kComplet:
        InverseValItem(d, item);
        gE.modifie = true;
        // The preferred mark is part of the row's text, so the list is rebuilt at once. The other
        // box is read at the next ValideChamps.
        if (item == kPrefere) {
          ValideChamps();
          RemplitListe();
        }
        break;
      case kPlace:
      case kEfface:
        gP.modeSouris = item == kPlace ? 0 : 1;
        InvalItem(d, kPlace);
        InvalItem(d, kEfface);
        break;
      case kManche: ClicManche(); break;
      case kImprime: Imprime(); break;
      case kRecharge: Recharge(); break;
      case kEcoute: Ecoute(); break;
      case kNomManche:
        if (gE.changeNeck) ChangeManche(ChoisitNeckMenu(d, kNomManche, gE.neck, false));
        break;
      case kRazNeck: RazNeck(); break;
      case kImporte: Importe(); break;
      case kExporte: Exporte(); break;
      case kVide: Vide(); break;
      case kOptions: Options(); break;
      case kSuivant: DoigteSuivant(); break;
      default: break;
    }
  }
  const bool ok = item == kOK;
  // Picks up what was typed last, for OK. After Cancel the copy put back below overwrites it.
  ValideChamps();
  DefFiltreTouchesDialogue(d, nullptr);
  if (!ok) {
    CopieDans(*list, gE.sauvegarde);
    // The necks whose diagrams were loaded meanwhile are not loaded in the list put back.
    for (const auto& [id, charge] : gE.necksCharges) SetNeckDiagrammesCharges(id, charge);
    // Comes after the list and the loaded flags are restored, so that the file matches the state
    // at opening.
    if (gE.bibliothequeEcrite && *list == GetListeAccords()) EcritFichierAccords("accguit.dat", *list);
  }
  if (neckOut != nullptr) *neckOut = gE.neck;
  const int32_t resultat = ok ? gE.sel : -1;
  // Kept after Cancel as well; the range test at the next opening deals with an index that no
  // longer fits.
  gP.selection = gE.sel;
  RafraichitDiagrammesDocuments();
  SetCurseurNum(kCurseurStandard);
  DisposeListe(&gE.lh);
  FermeDialog(d);
  IxelDisposeHandle(gE.propositions);
  IxelDisposeHandle(gE.sauvegarde);
  gE = EtatEditeur{};
  return resultat;
}

int32_t EditeBibliothequeNeck(int32_t neck, int32_t selected, int32_t* neckOut, bool neckChange) {
  Handle lib = GetListeAccords();
  const int32_t r = SauveDiagrammesNeck(&lib, neck, selected, false, neckOut, neckChange);
  // The editor may have created or replaced the handle, so the library is told of it before the
  // file is written, even when the changes were cancelled.
  if (lib != GetListeAccords()) SetListeAccords(lib);
  // A negative result, as after Cancel, writes nothing here.
  if (r >= 0) EcritFichierAccords("accguit.dat", lib);
  return r;
}
