/*
 * Runs the online search window: it collects words, dates and a melody entered by mouse, starts
 * the search, and shows, sorts and opens the results. The window's state lives in gFen and the
 * result rows in the session returned by GetSessionRecherche; drawing, clicks and idle work share
 * both. Clicks change gFen and then redraw or invalidate items, while IdleFenetreRecherche notices
 * selection changes, fades the keys and ends the melody's play. OuvreFenetreRecherche must come
 * first, since the layout helpers read item rectangles from gFen.dialog, and FermeFenetreRecherche
 * saves the settings before it clears the session.
 */
#include "online/search/FenetreRecherche.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/ClavierVirtuel.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/Ecrans.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/score/Document.h"
#include "engine/score/FenetreDocument.h"
#include "engine/score/SelectionPartition.h"
#include "online/index/IndexPartitions.h"
#include "online/search/ApercuRecherche.h"
#include "online/search/RechercheQuintle.h"
#include "online/search/TelechargementRecherche.h"
#include "online/web/TransfertWeb.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegionDraw.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/lists/IxelLists.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// Numbers of the dialog's items. Place moves kItemRapport to kItemTraitement in one loop, so these
// must stay consecutive.
enum : int16_t {
  kItemChercher = 1,
  kItemMelodie = 2,
  kItemMots = 3,
  kItemDates = 4,
  kItemStatut = 5,
  kItemEntete = 6,
  kItemListe = 7,
  kItemApercu = 8,
  kItemRapport = 9,
  kItemSource = 10,
  kItemJouer = 11,
  kItemOuvrir = 12,
  kItemOptions = 13,
  kItemTraitement = 14,
};
constexpr int16_t kListeColonnes = 1130;
constexpr int16_t kListeStatutsFenetre = 1131;
constexpr int16_t kListeDates = 1132;
constexpr size_t kTraitesMax = 25;
// The staff takes what the bar and the keyboard leave of the melody area's height. Notes stand on
// the even columns, 28 pixels apart, and the odd columns between them are where a click inserts.
constexpr int16_t kHauteurBarre = 32, kHauteurClavier = 86, kPasColonne = 14, kMargeCle = 40;
// The music font's size at which a note head fills one staff space of 8 pixels.
constexpr int16_t kTailleMusique = 64;
constexpr int32_t kNoire = 40320;

// What the window keeps between calls. FermeFenetreRecherche leaves the settings in place apart
// from the melody, and the next opening resets them to defaults before reading the saved ones.
struct EtatFenetre {
  DialogPtr dialog = nullptr;
  ListHandle list = nullptr;
  ReglagesRecherche reglages;
  ColonneRecherche colonnes[kNbColonnesRecherche];
  Rect aire{};
  bool traitement = false;
  // The row the buttons and preview were last set for. Selection gives -1 for no row, so -2 equals
  // no possible selection and makes the next idle call refresh them.
  int16_t derniere = -2;
  std::string attente;  // pending melody text
  // The keyboard's key regions (rebuilt after a layout) and each key's lighting: 3 just
  // struck, fading by one every 2 ticks down to 0.
  Clavier clavier{};
  int8_t etats[60] = {};
  uint32_t echeances[60] = {};
  // The candidate note drawn under the mouse (column -1: none).
  int candidatColonne = -1;
  int16_t candidatHauteur = 0;
};
EtatFenetre gFen;

// Closing first saves the settings and releases the list and preview while gFen still points to
// them; the assignment alone would lose those handles.
void ResetFenetre() {
  if (gFen.dialog) FermeFenetreRecherche();
  LibereRegionsClavier(&gFen.clavier);
  gFen = EtatFenetre{};
}
[[maybe_unused]] const bool kFenetreReset = RegisterStateReset(StateLayer::kUpper, ResetFenetre);

std::vector<ResultatRecherche>& Resultats() { return GetSessionRecherche().results; }

int16_t Selection() { return gFen.list ? GetListeSelection(gFen.list) : -1; }

// The pointer goes into the results vector, so it must not be kept across a search or an added
// result.
const ResultatRecherche* Selectionne() {
  const int16_t s = Selection();
  return s >= 0 && s < static_cast<int16_t>(Resultats().size()) ? &Resultats()[static_cast<size_t>(s)] : nullptr;
}

// Makes the dialog's port current for the scope and puts the former one back on any way out, early
// returns included.
struct Port {
  PortRecord* saved;
  explicit Port(DialogPtr d) : saved(CurrentPort()) { SetPort(&d->window.port); }
  ~Port() { SetPort(saved); }
};

void Couleur(uint16_t r, uint16_t g, uint16_t b) {
  RGBColor c{r, g, b};
  RGBForeColor(&c);
}


// ---- Columns

std::string TexteColonne(const ResultatRecherche& r, int32_t kind) {
  char t[128] = "";
  switch (kind) {
    case 0: return r.type >= 0 ? std::to_string(r.type) : std::string();
    // One star per 25 points: 60 gives 2, 100 gives 4.
    case 1: return std::string(static_cast<size_t>(std::clamp(r.relevance / 25, 0, 4)), '*');
    case 2: return r.title.empty() ? r.fileName : r.title + " (" + r.fileName + ")";
    // Keeps the part before the first '/', or the whole address when it has none.
    case 3: return r.fileAddress.substr(0, r.fileAddress.find('/'));
    case 4: {
      const std::time_t when = r.date;
      std::tm tm{};
      if (r.date < 0 || localtime_r(&when, &tm) == nullptr) return std::string();
      if (LangueProgramme == 0)
        std::snprintf(t, sizeof t, "%d/%d/%d %d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900, tm.tm_hour, tm.tm_min);
      else
        std::snprintf(t, sizeof t, "%d/%d/%d %d:%02d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900, tm.tm_hour, tm.tm_min);
      return t;
    }
    case 5:
      if (r.duration < 0) return std::string();
      // Minutes are not folded into hours: 3725 seconds read 62:05.
      std::snprintf(t, sizeof t, "%02d:%02d", r.duration / 60, r.duration % 60);
      return t;
    case 6: {
      const bool fr = LangueProgramme == 0;
      if (r.size < 0) return std::string();
      // Whole units, rounded down: 1535 bytes show as 1 K, and the change to megabytes comes at
      // 1048576.
      if (r.size < 1024) std::snprintf(t, sizeof t, fr ? "%do" : "%d", r.size);
      else if (r.size > 1048575) std::snprintf(t, sizeof t, fr ? "%dMo" : "%dMb", r.size / 1048576);
      else std::snprintf(t, sizeof t, fr ? "%dKo" : "%dKb", r.size / 1024);
      return t;
    }
    case 7: return std::string(static_cast<size_t>(std::clamp(r.secondRating / 250, 0, 4)), '*');
    // Only the low 16 bits of the rating count, read as a signed number; 5 gives 5 * 4 / 10 = 2
    // stars.
    default: return std::string(static_cast<size_t>(std::clamp(static_cast<int16_t>(r.thirdRating & 0xFFFF) * 4 / 10, 0, 4)), '*');
  }
}

// The rating of a stars column (kinds 1, 7 and 8) before its cap of 4; -1 for other kinds.
double NoteColonne(const ResultatRecherche& r, int32_t kind) {
  // The factors match the divisors in TexteColonne but keep the fraction: a relevance of 62 gives
  // 2.48, where the text would show 2 stars.
  if (kind == 1) return r.relevance * 0.04;
  if (kind == 7) return r.secondRating * 0.004;
  if (kind == 8) return static_cast<int16_t>(r.thirdRating & 0xFFFF) * 0.4;
  return -1;
}

void DessineIcone(int16_t id, int16_t left, int16_t top, int16_t size) {
  const Rect r{top, left, static_cast<int16_t>(top + size), static_cast<int16_t>(left + size)};
  DessinePicture(&r, id, true);
}

void DessineEtoiles(const Rect& c, int16_t rowTop, double value) {
  int16_t whole = 0, partial = 0;
  EtoilesRecherche(value, &whole, &partial);
  int16_t x = c.left;
  for (int16_t i = 0; i < whole; i++, x = static_cast<int16_t>(x + 12)) DessineIcone(9104, x, static_cast<int16_t>(rowTop + 8), 11);
  if (partial != 0) DessineIcone(partial, x, static_cast<int16_t>(rowTop + 8), 11);
}

// The rectangle of the shown column at display position p within the band.
bool RectColonne(const Rect& band, int p, Rect* out) {
  if (!gFen.colonnes[p].shown) return false;
  int16_t left = band.left;
  for (int i = 0; i < p; i++)
    if (gFen.colonnes[i].shown) left = static_cast<int16_t>(left + gFen.colonnes[i].width);
  *out = Rect{band.top, left, band.bottom, static_cast<int16_t>(std::min<int>(left + gFen.colonnes[p].width, band.right))};
  // False as well for a column that starts at or past the band's right edge, once cut to it.
  return out->right > out->left;
}

void DessineEntete(DialogPtr d, int16_t item) {
  Port port(d);
  Rect band{};
  GetItemRect(d, item, &band);
  TextSize(10);
  // Right edge of what has been drawn so far; while it still equals band.left, the column being
  // drawn is the first shown one.
  int16_t right = band.left;
  for (int p = 0; p < kNbColonnesRecherche; p++) {
    Rect r{};
    if (!RectColonne(band, p, &r)) continue;
    Couleur(0xD000, 0xD000, 0xD000);
    PaintRect(&r);
    Couleur(0x8000, 0x8000, 0x8000);
    FrameRect(&r);
    Couleur(0, 0, 0);
    const std::string titre = GetChaineListe(kListeColonnes, static_cast<int16_t>(gFen.colonnes[p].kind + 1));
    Rect t = r;
    t.top = static_cast<int16_t>(t.top + 2);
    t.left = static_cast<int16_t>(t.left + 4);
    // The first shown column carries the columns' popup mark, the sort column its direction.
    if (right == band.left) {
      DessineIcone(117, static_cast<int16_t>(r.left + 2), static_cast<int16_t>(r.top + 4), 12);
      t.left = static_cast<int16_t>(t.left + 8 + 4);
    }
    if (gFen.colonnes[p].kind == gFen.reglages.sortKind) {
      DessineIcone(gFen.reglages.sortDescending ? 350 : 351, static_cast<int16_t>(r.right - 10), static_cast<int16_t>(r.top + 6), 8);
      t.right = static_cast<int16_t>(t.right - 12);
    }
    if (t.right > t.left) DessineTexteAjuste(0, titre.c_str(), &t, true);
    right = r.right;
  }
  if (right < band.right) {
    Rect rest{band.top, right, band.bottom, band.right};
    Couleur(0xD000, 0, 0);
    PaintRect(&rest);
    Couleur(0, 0, 0);
    FrameRect(&rest);
  }
  TextSize(12);
}

// The list's drawing callback for one row. It lays out the columns with RectColonne, as the header
// does, so titles and cells line up.
void DessineLigne(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t, int16_t, ListHandle) {
  if (message != kListDraw && message != kListHilite) return;
  const size_t row = cell & 0xFFFF;
  RGBColor fond = selected ? RGBColor{0xC000, 0xD800, 0xFFFF} : RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
  RGBForeColor(&fond);
  PaintRect(rect);
  Couleur(0, 0, 0);
  // Between a change of the results and RemplitListe the list may have more rows than there are
  // results; such a row gets just its background.
  if (row >= Resultats().size()) return;
  const ResultatRecherche& r = Resultats()[row];
  // clip keeps the list's own clip. Each column draws inside its rectangle cut by that clip, so
  // long text cannot spill into the next column; the clip must be set back before its region is
  // disposed.
  RgnHandle clip = NewRgn(), colonne = NewRgn();
  GetClip(clip);
  for (int p = 0; p < kNbColonnesRecherche; p++) {
    Rect c{};
    if (!RectColonne(*rect, p, &c)) continue;
    const int32_t kind = gFen.colonnes[p].kind;
    RectRgn(colonne, &c);
    SectRgn(colonne, clip, colonne);
    SetClip(colonne);
    if (kind == 0) {
      if (const int16_t icone = IconeTypeRecherche(r.type))
        DessineIcone(icone, static_cast<int16_t>(c.left + 2), static_cast<int16_t>(rect->top + 4), 16);
    } else if (NoteColonne(r, kind) >= 0) {
      // A negative rating does not come here: it goes to the text branch, where the clamp gives an
      // empty string.
      DessineEtoiles(c, rect->top, NoteColonne(r, kind));
    } else {
      c.top = static_cast<int16_t>(c.top + 4);
      c.right = static_cast<int16_t>(c.right - 4);
      DessineTexteAjuste(4, TexteColonne(r, kind).c_str(), &c, true);
    }
  }
  SetClip(clip);
  DisposeRgn(clip);
  DisposeRgn(colonne);
}

void DessineListeResultats(DialogPtr d, int16_t item) {
  Port port(d);
  if (!Resultats().empty() && gFen.list) {
    DessineListe(d, gFen.list);
    return;
  }
  Rect r{};
  GetItemRect(d, item, &r);
  EraseRect(&r);
  FrameRect(&r);
  InsetRect(&r, 32, 32);
  TextFace(1);
  TextSize(16);
  DessineTexteCoupe(GetChaineListe(kListeStatutsFenetre, 4), &r);
  TextFace(0);
  TextSize(12);
}

// Rebuilds the rows from the session's results. The list is made on the first call and kept until
// the window closes; drawing is off while rows are removed and added.
void RemplitListe() {
  DialogPtr d = gFen.dialog;
  if (d == nullptr) return;
  if (gFen.list == nullptr) gFen.list = CreeListeItem(d, kItemListe, DessineListeResultats, DessineLigne, nullptr, nullptr, nullptr);
  if (gFen.list == nullptr) return;
  LSetDrawingMode(false, gFen.list);
  const int16_t n = NbLignesListe(gFen.list);
  if (n > 0) LDelRow(n, 0, gFen.list);
  Rect r{};
  GetItemRect(d, kItemListe, &r);
  LCellSize(Point{24, static_cast<int16_t>(r.right - r.left - 16)}, gFen.list);
  if (!Resultats().empty()) LAddRow(static_cast<int16_t>(Resultats().size()), 0, gFen.list);
  LSetDrawingMode(true, gFen.list);
  if (!Resultats().empty()) SelectListeCellule(gFen.list, 0);
  // The selected row may be 0 before and after although its result has changed; this makes the
  // idle pass refresh the buttons.
  gFen.derniere = -2;
  InvalItem(d, kItemListe);
}

void DessineStatut(DialogPtr d, int16_t item) {
  Port port(d);
  Rect r{};
  GetItemRect(d, item, &r);
  EraseRect(&r);
  TextFace(1);
  TextSize(14);
  Couleur(0, 0, 0);
  DessineTexteCoupe(GetSessionRecherche().status.c_str(), &r);
  TextFace(0);
  TextSize(12);
}

void DessineDates(DialogPtr d, int16_t item) {
  Port port(d);
  Rect r{};
  GetItemRect(d, item, &r);
  EraseRect(&r);
  FrameRect(&r);
  Rect t = r;
  InsetRect(&t, 4, 1);
  DessineTexteCoupe(GetChaineListe(kListeDates, static_cast<int16_t>(gFen.reglages.dateRange + 1)), &t);
}

// Draws the selected result's preview as grey blocks, centred and scaled to fit. The area stays
// blank while processing is switched on.
void DessineApercu(DialogPtr d, int16_t item) {
  Port port(d);
  Rect r{};
  GetItemRect(d, item, &r);
  EraseRect(&r);
  const int16_t s = Selection();
  if (gFen.traitement || s < 0 || s >= static_cast<int16_t>(Resultats().size())) return;
  ResultatRecherche& res = Resultats()[static_cast<size_t>(s)];
  // State 0 means not tried yet, so the preview is loaded when it is first needed for drawing;
  // what is drawn afterwards must be in state 1.
  if (res.previewState == 0) ChargeApercu(&res);
  if (res.previewState != 1 || res.previewColumns <= 0 || res.previewRows <= 0) return;
  const double scale = std::min(static_cast<double>(r.right - r.left) / res.previewColumns,
                                static_cast<double>(r.bottom - r.top) / res.previewRows);
  const int16_t w = static_cast<int16_t>(res.previewColumns * scale), h = static_cast<int16_t>(res.previewRows * scale);
  const int16_t x0 = static_cast<int16_t>(r.left + (r.right - r.left - w) / 2);
  const int16_t y0 = static_cast<int16_t>(r.top + (r.bottom - r.top - h) / 2);
  for (int16_t y = 0; y < res.previewRows; y++)
    for (int16_t x = 0; x < res.previewColumns; x++) {
      // Levels run from 0 to 15 and 17 * 257 = 4369 spreads them over 16 bits: 15 gives 65535,
      // white.
      const uint16_t g = static_cast<uint16_t>(res.previewLevels[static_cast<size_t>(y * res.previewColumns + x)] * 17 * 257);
      Couleur(g, g, g);
      Rect p{static_cast<int16_t>(y0 + y * scale), static_cast<int16_t>(x0 + x * scale),
             static_cast<int16_t>(y0 + (y + 1) * scale), static_cast<int16_t>(x0 + (x + 1) * scale)};
      // Below a scale of 1 a block can round to no width: at 0.5, column 0 would run from 0 to 0.
      // Such a block is widened to one pixel.
      if (p.right == p.left) p.right++;
      if (p.bottom == p.top) p.bottom++;
      PaintRect(&p);
    }
  Couleur(0, 0, 0);
}

// ---- Melody area

// The clip cut to the rectangle; the previous clip, which RendClip gives back.
RgnHandle ClipDansRect(const Rect& r) {
  RgnHandle avant = NewRgn(), zone = NewRgn();
  GetClip(avant);
  RectRgn(zone, &r);
  SectRgn(zone, avant, zone);
  SetClip(zone);
  DisposeRgn(zone);
  return avant;
}

void RendClip(RgnHandle avant) {
  SetClip(avant);
  DisposeRgn(avant);
}

// Splits the melody item into the bar at the top, the keyboard at the bottom and the staff between
// them. Drawing and clicks both go through here, so the zones agree. The dialog must exist.
void PartiesMelodie(Rect* barre, Rect* portee, Rect* clavier) {
  Rect a{};
  GetItemRect(gFen.dialog, kItemMelodie, &a);
  *barre = Rect{a.top, a.left, static_cast<int16_t>(a.top + kHauteurBarre), a.right};
  *portee = Rect{static_cast<int16_t>(a.top + kHauteurBarre), a.left, static_cast<int16_t>(a.bottom - kHauteurClavier), a.right};
  *clavier = Rect{static_cast<int16_t>(a.bottom - kHauteurClavier), a.left, a.bottom, a.right};
}

// This is the y of the staff's lowest line; the other four lie 8, 16, 24 and 32 pixels above it.
int16_t MilieuPortee(const Rect& p) { return static_cast<int16_t>((p.top + p.bottom) / 2 + 8); }

// A staff 740 pixels wide holds (740 - 40) / 28 = 25 notes. The floor at 0 keeps a narrow area
// from turning into a huge unsigned number.
size_t NotesMax(const Rect& p) { return static_cast<size_t>(std::max(0, (p.right - p.left - kMargeCle) / 28)); }

// A setting of 0 or less falls back to a quarter; a dot adds half, so 40320 becomes 60480.
int32_t DureeNoteCourante() {
  const int32_t v = gFen.reglages.noteTicks > 0 ? gFen.reglages.noteTicks : kNoire;
  return gFen.reglages.dotted ? v * 3 / 2 : v;
}

// kPas gives the scale step of each semitone; 3 and 10 take the step above, matching the flats
// drawn by DessineNoteMelodie. Pitch 64 is step 7 * 5 + 2 = 37, hence y = m, the lowest line;
// pitch 60 is step 35, y = m + 8, one ledger line below. A rest sits on the middle line, m - 16.
int16_t YDeHauteur(int16_t pitch, int16_t m) {
  static const int kPas[12] = {0, 0, 1, 2, 2, 3, 3, 4, 4, 5, 6, 6};
  if (!gFen.reglages.pitchUsed) return m;
  if (pitch <= 0) return static_cast<int16_t>(m - 16);
  const int step = 7 * (pitch / 12) + kPas[pitch % 12];
  return static_cast<int16_t>(m + 4 * (2 + 35 - step));
}

// The reverse of YDeHauteur for natural notes, 4 pixels a step: y = m gives step 37, octave 5 and
// semitone 4, pitch 64. Outside 34 to 97 the answer is -2, which differs from a rest's -1.
int16_t HauteurSousSouris(int16_t y, int16_t m) {
  static const int kDemiTons[7] = {0, 2, 4, 5, 7, 9, 11};
  const int step = 2 + 35 - (y - m) / 4;
  if (step < 0) return -2;
  int p = 12 * (step / 7) + kDemiTons[step % 7];
  if (p < 34 || p > 97) return -2;
  // Just outside the keyboard's range, 35 and 96 are brought to its end keys 36 and 95. The sharp
  // is added afterwards, so 96 can come out; FrappeTouche ignores it.
  p = std::clamp(p, 36, 95);
  return static_cast<int16_t>(gFen.reglages.sharp ? p + 1 : p);
}

// The shown buttons' indexes in order.
std::vector<int> BoutonsVisibles() {
  // Indexes name the buttons and their positions follow from what is shown, so drawing and
  // ClicBarre must both use this list.
  std::vector<int> b = {0, 1, 2};
  if (gFen.reglages.pitchUsed) b.push_back(3);
  b.push_back(4);
  if (gFen.reglages.rhythmUsed)
    for (int i = 5; i <= 11; i++) b.push_back(i);
  return b;
}

bool BoutonActif(int i) {
  const ReglagesRecherche& r = gFen.reglages;
  switch (i) {
    case 1: return MelodieApercuJoue();
    case 3: return r.sharp;
    case 4: return !r.rest;
    case 11: return r.dotted;
    // Buttons 5 to 10 stand for a whole note down to a 32nd: button 7 is 161280 >> 2 = 40320, a
    // quarter.
    default: return i >= 5 && i <= 10 && r.noteTicks == (161280 >> (i - 5));
  }
}

// The picture of tool bar button i.
int16_t IconeBoutonMelodie(int i) {
  const ReglagesRecherche& r = gFen.reglages;
  switch (i) {
    case 0: return r.pitchUsed && r.rhythmUsed ? 8832 : r.pitchUsed ? 8830 : 8831;
    case 1: return 8801;
    case 2: return 8829;
    case 3: return 8828;
    case 4: return 8833;
    case 11: return 8834;
    // The duration pictures come in pairs, note then rest: button 7 shows 8839 for the note and
    // 8840 for the rest.
    default: return static_cast<int16_t>(2 * i + 8826 - (r.rest ? 0 : 1));
  }
}

void DessineBarreMelodie() {
  Rect barre{}, portee{}, clavier{};
  PartiesMelodie(&barre, &portee, &clavier);
  // The strip shaded from the highlight colour, edged in half of it.
  Rect bande = barre;
  InsetRect(&bande, 0, 2);
  Couleur(0xFFFF, 0xFFFF, 0xFFFF);
  PaintRect(&barre);
  const RGBColor teinte{0xB000, 0xC800, 0xF000};
  const int h = std::max(1, bande.bottom - bande.top);
  // The curve's power by the strip's height: 1 under 11 pixels, 2 up to 20, 4 above.
  const double puissance = h < 11 ? 1 : h <= 20 ? 2 : 4;
  for (int y = 0; y < h; y++) {
    const double f = static_cast<double>(y) / h;
    // The upper half lightens towards white, the lower half darkens a little.
    const double blanc = f < 0.5 ? std::pow(1 - 2 * f, puissance) : 0;
    const double sombre = f < 0.5 ? 1 : 1 - 0.25 * std::pow(2 * f - 1, puissance);
    // Towards white first, then darker: the top row is white, the middle one the plain tint, and
    // the last of the 28 rows has about 81% of it.
    auto canal = [&](uint16_t c) { return static_cast<uint16_t>(std::min(65535.0, (c + (65535 - c) * blanc) * sombre)); };
    Couleur(canal(teinte.red), canal(teinte.green), canal(teinte.blue));
    MoveTo(bande.left, static_cast<int16_t>(bande.top + y));
    LineTo(static_cast<int16_t>(bande.right - 1), static_cast<int16_t>(bande.top + y));
  }
  Couleur(teinte.red / 2, teinte.green / 2, teinte.blue / 2);
  MoveTo(bande.left, bande.top);
  LineTo(static_cast<int16_t>(bande.right - 1), bande.top);
  MoveTo(bande.left, static_cast<int16_t>(bande.bottom - 1));
  LineTo(static_cast<int16_t>(bande.right - 1), static_cast<int16_t>(bande.bottom - 1));
  const std::vector<int> b = BoutonsVisibles();
  for (size_t k = 0; k < b.size(); k++) {
    const Rect r{static_cast<int16_t>(barre.top + 4), static_cast<int16_t>(barre.left + 4 + 32 * k),
                 static_cast<int16_t>(barre.top + 28), static_cast<int16_t>(barre.left + 28 + 32 * k)};
    const bool off = (b[k] == 1 || b[k] == 2) && gFen.reglages.melody.empty();
    const bool on = !off && BoutonActif(b[k]);
    const int16_t icone = IconeBoutonMelodie(b[k]);
    // A soft shadow of the icon, nearer when pressed or dimmed; a pressed button on blue.
    Rect ombre = r;
    const int16_t d = on || off ? 1 : 3;
    OffsetRect(&ombre, d, d);
    DessinePictureOpacite(&ombre, icone, true, on ? 10 : off ? 20 : 35, 0);
    if (on) {
      Couleur(0x9000, 0xB000, 0xFFFF);
      PaintRoundRect(&r, 8, 8);
    }
    DessinePictureOpacite(&r, icone, true, off ? 40 : 100, off ? 0 : 100);
  }
  Couleur(0, 0, 0);
}

// The music font's glyph of a duration: notes and rests for a whole note down to a 32nd; 0
// when shorter. *value receives the glyph's own duration.
uint8_t GlypheDuree(int32_t ticks, bool rest, int32_t* value) {
  static const uint8_t kNotes[6] = {'w', 'h', 'q', 'e', 'x', 'r'};
  static const uint8_t kSilences[6] = {183, 238, 206, 228, 197, 168};
  for (int i = 0; i < 6; i++) {
    const int32_t v = 161280 >> i;
    // Takes the longest value that fits: 60480 ticks pass over 161280 and 80640 and stop at 40320,
    // and the caller shows the rest as a dot.
    if (ticks < v) continue;
    *value = v;
    return rest ? kSilences[i] : kNotes[i];
  }
  *value = 0;
  return 0;
}

void DessineGlyphe(uint8_t code, int16_t x, int16_t y) {
  if (code == 0) return;
  const char texte[2] = {static_cast<char>(code), 0};
  MoveTo(x, y);
  DrawCString(texte);
}

// One note or rest on column c in the colour; its x.
int16_t DessineNoteMelodie(int c, int16_t pitch, int32_t ticks, const RGBColor& colour, int16_t m, int16_t x0) {
  const int16_t x = static_cast<int16_t>(x0 + kPasColonne * c);
  const bool silence = pitch <= 0;
  // Inside the staff neither loop below draws a line: the first starts at m + 8 and the second at
  // m - 40, each one step outside.
  const int16_t y = YDeHauteur(pitch, m);
  RGBForeColor(&colour);
  if (gFen.reglages.pitchUsed && !silence) {
    // Ledger lines every 8 pixels from the staff towards the note.
    for (int16_t ly = static_cast<int16_t>(m + 8); ly <= y; ly = static_cast<int16_t>(ly + 8)) {
      MoveTo(static_cast<int16_t>(x - 4), ly);
      LineTo(static_cast<int16_t>(x + 12), ly);
    }
    for (int16_t ly = static_cast<int16_t>(m - 40); ly >= y; ly = static_cast<int16_t>(ly - 8)) {
      MoveTo(static_cast<int16_t>(x - 4), ly);
      LineTo(static_cast<int16_t>(x + 12), ly);
    }
  }
  TextStateRecord etat;
  SaveTextState(&etat);
  TextFontMusique();
  TextSize(kTailleMusique);
  if (gFen.reglages.pitchUsed && !silence) {
    const int classe = pitch % 12;
    // The black keys are spelled as C sharp, F sharp, G sharp, E flat and B flat, the spelling
    // YDeHauteur places them by.
    if (classe == 1 || classe == 6 || classe == 8) DessineGlyphe('#', static_cast<int16_t>(x - 9), y);
    if (classe == 3 || classe == 10) DessineGlyphe('b', static_cast<int16_t>(x - 8), y);
  }
  int32_t valeur = 0;
  const uint8_t glyphe = GlypheDuree(ticks, silence, &valeur);
  DessineGlyphe(glyphe, x, y);
  if (glyphe != 0 && ticks > valeur) DessineGlyphe('.', static_cast<int16_t>(x + 12), y);
  RestoreTextState(&etat);
  return x;
}

// highlight is the index of a note to draw in blue; -1 matches none.
void DessinePorteeMelodie(int16_t highlight) {
  Rect barre{}, portee{}, clavier{};
  PartiesMelodie(&barre, &portee, &clavier);
  Couleur(0xFFFF, 0xFFFF, 0xFFFF);
  PaintRect(&portee);
  Couleur(0, 0, 0);
  const int16_t m = MilieuPortee(portee);
  for (int l = 0; l < (gFen.reglages.pitchUsed ? 5 : 1); l++) {
    MoveTo(portee.left, static_cast<int16_t>(m - 8 * l));
    LineTo(static_cast<int16_t>(portee.right - 1), static_cast<int16_t>(m - 8 * l));
  }
  if (gFen.reglages.pitchUsed) {
    TextStateRecord etat;
    SaveTextState(&etat);
    TextFontMusique();
    TextSize(kTailleMusique);
    DessineGlyphe('&', static_cast<int16_t>(portee.left + 4), static_cast<int16_t>(m - 8));
    RestoreTextState(&etat);
  }
  const int16_t x0 = static_cast<int16_t>(portee.left + kMargeCle);
  const std::vector<NoteMelodie>& notes = gFen.reglages.melody;
  const RGBColor bleu{0, 0, 0xFFFF}, noir{0, 0, 0};
  // Notes far from the staff are cut at the staff area's edges.
  RgnHandle clip = ClipDansRect(portee);
  for (size_t i = 0; i < notes.size(); i++) {
    // With rhythm off the notes keep their stored lengths and are just drawn as quarters, so
    // switching it on again brings the rhythm back.
    const int32_t duree = gFen.reglages.rhythmUsed ? notes[i].ticks : kNoire;
    const int16_t x = DessineNoteMelodie(2 * static_cast<int>(i), notes[i].pitch, duree,
                                         static_cast<int16_t>(i) == highlight ? bleu : noir, m, x0);
    // The box whose click deletes the note.
    Couleur(0, 0, 0);
    // The box lies within the staff area's first 16 pixels, the strip ClicMelodie treats as
    // delete.
    Rect croix{static_cast<int16_t>(portee.top + 9), static_cast<int16_t>(x + 1), static_cast<int16_t>(portee.top + 16),
               static_cast<int16_t>(x + 8)};
    FrameRect(&croix);
    MoveTo(static_cast<int16_t>(croix.left + 1), static_cast<int16_t>(croix.top + 1));
    LineTo(static_cast<int16_t>(croix.right - 2), static_cast<int16_t>(croix.bottom - 2));
    MoveTo(static_cast<int16_t>(croix.right - 2), static_cast<int16_t>(croix.top + 1));
    LineTo(static_cast<int16_t>(croix.left + 1), static_cast<int16_t>(croix.bottom - 2));
  }
  RendClip(clip);
  Couleur(0, 0, 0xFFFF);
  const int16_t xn = static_cast<int16_t>(x0 + kPasColonne * 2 * static_cast<int>(notes.size()) - 4);
  MoveTo(xn, static_cast<int16_t>(m - 40));
  LineTo(xn, static_cast<int16_t>(m + 8));
  Couleur(0, 0, 0);
}

bool Noire(int key) {
  const int c = key % 12;
  return c == 1 || c == 3 || c == 6 || c == 8 || c == 10;
}

// Five octaves from octave 3 in the keyboard band inset by 16 pixels left and right and 1
// top and bottom; false when they cannot be made.
bool RegionsClavier() {
  // The regions are made on the first use after Place frees them, so they follow the window's new
  // size.
  if (gFen.clavier.regions != nullptr) return true;
  Rect barre{}, portee{}, clavier{};
  PartiesMelodie(&barre, &portee, &clavier);
  InsetRect(&clavier, 16, 1);
  gFen.clavier.premiereOctave = 3;
  gFen.clavier.nbOctaves = 5;
  // The lighting tables have 60 entries, so another number of keys is refused.
  return CreeRegionsClavier(&clavier, 0, &gFen.clavier) && gFen.clavier.nbTouches == 60;
}

void DessineTouche(int key) {
  RgnHandle r = gFen.clavier.regions != nullptr ? gFen.clavier.regions[key] : nullptr;
  if (r == nullptr) return;
  const int etat = std::clamp<int>(gFen.etats[key], 0, 3);
  if (Noire(key)) {
    static const uint16_t kBleus[4] = {0x1800, 0x8000, 0xD000, 0xFFFF};
    Couleur(etat == 0 ? 0x1800 : 0, etat == 0 ? 0x1800 : 0, kBleus[etat]);
    PaintRgn(r);
  } else {
    static const uint16_t kFonds[4][3] = {{0xFFFF, 0xFFFF, 61440}, {0xD000, 0xD000, 0xFFFF}, {0x8000, 0x8000, 0xFFFF}, {0, 0, 0xFFFF}};
    Couleur(kFonds[etat][0], kFonds[etat][1], kFonds[etat][2]);
    PaintRgn(r);
    Couleur(0, 0, 0);
    FrameRgn(r);
  }
  Couleur(0, 0, 0);
}

void DessineClavierMelodie() {
  Rect barre{}, portee{}, clavier{};
  PartiesMelodie(&barre, &portee, &clavier);
  Couleur(65000, 65000, 60000);
  PaintRect(&clavier);
  if (!RegionsClavier()) return;
  // The white keys, then the black ones over them.
  for (int k = 0; k < 60; k++)
    if (!Noire(k)) DessineTouche(k);
  for (int k = 0; k < 60; k++)
    if (Noire(k)) DessineTouche(k);
}

// Key 0 is pitch 36 and key 59 is pitch 95; pitches beyond them light nothing. The fade then runs
// from EteintTouches, 3 to 0 in about 6 ticks.
void FrappeTouche(int16_t pitch) {
  const int key = pitch - 36;
  if (key < 0 || key >= 60 || gFen.dialog == nullptr) return;
  gFen.etats[key] = 3;
  gFen.echeances[key] = TickCount() + 2;
  Port port(gFen.dialog);
  if (RegionsClavier()) DessineTouche(key);
}

// A lit key goes down one state every 2 ticks.
void EteintTouches() {
  const uint32_t maintenant = TickCount();
  for (int k = 0; k < 60; k++) {
    if (gFen.etats[k] <= 0 || maintenant < gFen.echeances[k]) continue;
    gFen.etats[k]--;
    // Counted from now and not from the old deadline, so after a late idle call the next state
    // still shows for at least 2 ticks.
    gFen.echeances[k] = maintenant + 2;
    Port port(gFen.dialog);
    if (!RegionsClavier()) return;
    DessineTouche(k);
    // A white key's neighbours are drawn over it again.
    if (!Noire(k)) {
      if (k > 0 && Noire(k - 1)) DessineTouche(k - 1);
      if (k < 59 && Noire(k + 1)) DessineTouche(k + 1);
    }
  }
}

// Turns the melody text into notes. It has to wait for the dialog, because the number of notes
// that fit depends on the staff's width; notes beyond that are dropped with the text.
void DecodeAttente() {
  if (gFen.attente.empty()) return;
  const char* c = gFen.attente.c_str();
  Rect barre{}, portee{}, clavier{};
  PartiesMelodie(&barre, &portee, &clavier);
  while (*c) {
    const int16_t pitch = HauteurDepuisOctet(LitOctetHexa(&c));
    const int16_t units = LitOctetHexa(&c);
    // A pitch of 0 is a marker and not a note; its length octet has been read already, so the
    // pairs stay in step.
    if (pitch == 0) continue;
    if (gFen.reglages.melody.size() >= NotesMax(portee)) break;
    // Lengths are in units of 630 ticks. A whole note needs 256, which one octet cannot hold, so
    // 255 stands for it: 256 * 630 = 161280.
    gFen.reglages.melody.push_back({pitch, (units == 255 ? 256 : units) * 630});
  }
  gFen.attente.clear();
}

void DessineMelodie(DialogPtr d, int16_t) {
  Port port(d);
  DecodeAttente();
  DessineBarreMelodie();
  DessinePorteeMelodie(-1);
  DessineClavierMelodie();
}

// Appends a note if the staff has room; a full staff leaves the melody as it is. quiet skips the
// drawing and the sound.
void AjouteNoteMelodie(int16_t pitch, int32_t ticks, bool quiet) {
  Rect barre{}, portee{}, clavier{};
  PartiesMelodie(&barre, &portee, &clavier);
  if (gFen.reglages.melody.size() >= NotesMax(portee)) return;
  gFen.reglages.melody.push_back({pitch, ticks});
  if (quiet) return;
  Port port(gFen.dialog);
  DessinePorteeMelodie(-1);
  // Rests have a pitch of 0 or less: no key to light and nothing to play.
  if (pitch > 0) {
    FrappeTouche(pitch);
    JoueNoteApercu(0, pitch, ticks);
  }
  DessineBarreMelodie();
}

void ClicBarre(int16_t x, const Rect& barre) {
  ReglagesRecherche& r = gFen.reglages;
  // Buttons are drawn 24 pixels wide every 32, so the gaps around a button count as part of it;
  // the caller has checked that x is inside the bar.
  const size_t k = static_cast<size_t>((x - barre.left) / 32);
  const std::vector<int> b = BoutonsVisibles();
  const int i = k < b.size() ? b[k] : -1;
  Port port(gFen.dialog);
  switch (i) {
    case 0:
      // Cycles through pitch and rhythm, pitch alone, rhythm alone, and back, so at least one of
      // the two stays on.
      if (r.pitchUsed && r.rhythmUsed) r.rhythmUsed = false;
      else if (r.pitchUsed) {
        r.pitchUsed = false;
        r.rhythmUsed = true;
      } else {
        r.pitchUsed = r.rhythmUsed = true;
      }
      DessinePorteeMelodie(-1);
      break;
    case 1:
      if (r.melody.empty()) break;
      if (MelodieApercuJoue()) {
        StoppeApercu();
      } else if (PrepareLecteurApercu(0)) {
        // What is switched off is replaced for the play: pitch 64 for every note, or a quarter for
        // every length.
        for (const NoteMelodie& n : r.melody)
          AjouteNoteApercu(r.pitchUsed ? n.pitch : 64, r.rhythmUsed ? n.ticks : kNoire, 64);
        JoueApercu(true, true);
      }
      DessinePorteeMelodie(-1);
      break;
    case 2:
      StoppeApercu();
      r.melody.clear();
      DessinePorteeMelodie(-1);
      break;
    case 3: r.sharp = !r.sharp; break;
    case 4: r.rest = !r.rest; break;
    case 11: r.dotted = !r.dotted; break;
    default:
      // A click right of the last button has i = -1 and, with pitch and rhythm both in use,
      // toggles the dot.
      if (i >= 5 && i <= 10) r.noteTicks = 161280 >> (i - 5);
      else if (i < 0 && r.rhythmUsed && r.pitchUsed) r.dotted = !r.dotted;
      break;
  }
  DessineBarreMelodie();
}

// The note a click at the point would enter on the staff: its column (capped at the place after
// the last note) and pitch; false outside the staff or, with pitch used, beyond the range.
bool CandidatMelodieIci(Point where, int* column, int16_t* pitch) {
  Rect barre{}, portee{}, clavier{};
  PartiesMelodie(&barre, &portee, &clavier);
  const ReglagesRecherche& r = gFen.reglages;
  // The first 16 pixels belong to the delete boxes, so no note is offered there.
  if (!PtInRect(where, &portee) || where.v < portee.top + 16) return false;
  // The division rounds towards 0, so the 13 pixels left of the first column still count as column
  // 0.
  const int c = (where.h - portee.left - kMargeCle) / kPasColonne;
  if (c < 0) return false;
  const int16_t p = r.rest ? -1 : (r.pitchUsed ? HauteurSousSouris(where.v, MilieuPortee(portee)) : 60);
  if (r.pitchUsed && p == -2) return false;
  *column = std::min(c, 2 * static_cast<int>(r.melody.size()));
  *pitch = p;
  return true;
}

// While a note of the melody area sounds: the candidate note in red under the mouse, the staff
// drawn again when it moves or leaves.
void SuitCandidatMelodie() {
  DialogPtr d = gFen.dialog;
  Port port(d);
  Point souris{};
  GetMouse(&souris);
  int colonne = -1;
  int16_t hauteur = 0;
  // Both failures leave height 0 with column -1, so having no candidate is one single state for
  // the comparison below.
  if (!NoteApercuSonne() || !CandidatMelodieIci(souris, &colonne, &hauteur)) colonne = -1;
  if (colonne == gFen.candidatColonne && hauteur == gFen.candidatHauteur) return;
  const bool avant = gFen.candidatColonne >= 0;
  gFen.candidatColonne = colonne;
  gFen.candidatHauteur = hauteur;
  // Drawing the staff wipes the former candidate, so it must come before the new one is drawn.
  if (avant || (colonne >= 0 && !MelodieApercuJoue())) DessinePorteeMelodie(-1);
  if (colonne < 0) return;
  Rect barre{}, portee{}, clavier{};
  PartiesMelodie(&barre, &portee, &clavier);
  RgnHandle clip = ClipDansRect(portee);
  const RGBColor rouge{0xDD00, 0x0800, 0x0600};
  const int32_t duree = gFen.reglages.rhythmUsed ? DureeNoteCourante() : kNoire;
  DessineNoteMelodie(colonne, hauteur, duree, rouge, MilieuPortee(portee), static_cast<int16_t>(portee.left + kMargeCle));
  RendClip(clip);
  Couleur(0, 0, 0);
}

// The bar is tested first, then the keyboard, then the staff. On the staff a click can delete,
// replace, insert or append, decided by its height, the shift key and its column.
void ClicMelodie(Point where) {
  Rect barre{}, portee{}, clavier{};
  PartiesMelodie(&barre, &portee, &clavier);
  ReglagesRecherche& r = gFen.reglages;
  const int32_t duree = r.rhythmUsed ? DureeNoteCourante() : kNoire;
  if (PtInRect(where, &barre)) {
    ClicBarre(where.h, barre);
    return;
  }
  if (PtInRect(where, &clavier)) {
    const int16_t k = RegionsClavier() ? ChercheToucheClavier(&gFen.clavier, where) : -1;
    if (k >= 0 && k < 60) AjouteNoteMelodie(static_cast<int16_t>(36 + k), duree, false);
    return;
  }
  if (!PtInRect(where, &portee)) return;
  const int16_t m = MilieuPortee(portee);
  const int c = (where.h - portee.left - kMargeCle) / kPasColonne;
  if (c < 0) return;
  const int16_t pitch = r.rest ? -1 : (r.pitchUsed ? HauteurSousSouris(where.v, m) : 60);
  // Columns 2 and 3 both give index 1: the even one is note 1 itself, the odd one the gap after
  // it.
  const size_t index = static_cast<size_t>(c / 2);
  Port port(gFen.dialog);
  // In the delete strip the gap after a note counts for that note, whatever its column's parity;
  // below it shift must be held on the note itself.
  if (where.v < portee.top + 16 || ((c % 2) == 0 && index < r.melody.size() && (GetCurrentKeyModifiers() & shiftKey))) {
    if (index < r.melody.size()) r.melody.erase(r.melody.begin() + static_cast<long>(index));
    DessineBarreMelodie();
    DessinePorteeMelodie(-1);
    return;
  }
  if (c % 2 == 0 && index < r.melody.size()) {
    r.melody[index] = {pitch, duree};
    DessinePorteeMelodie(-1);
    if (pitch > 0) {
      FrappeTouche(pitch);
      JoueNoteApercu(0, pitch, duree);
    }
  } else if (c % 2 == 1 && index + 1 < r.melody.size() && r.melody.size() < NotesMax(portee)) {
    // A click on column 3, between notes 1 and 2, puts the new one in at 2 and the later ones move
    // up.
    r.melody.insert(r.melody.begin() + static_cast<long>(index) + 1, NoteMelodie{pitch, duree});
    DessinePorteeMelodie(-1);
    DessineBarreMelodie();
    if (pitch > 0) {
      FrappeTouche(pitch);
      JoueNoteApercu(0, pitch, duree);
    }
  } else {
    // Reached past the last note and also for a gap on a full staff, where AjouteNoteMelodie
    // refuses the note.
    AjouteNoteMelodie(pitch, duree, false);
  }
}

// ---- Layout

void Place() {
  DialogPtr d = gFen.dialog;
  Rect c{};
  GetWindowContentBounds(&d->window, &c);
  const int16_t w = static_cast<int16_t>(c.right - c.left), h = static_cast<int16_t>(c.bottom - c.top);
  Rect melodie{}, liste{}, entete{}, apercu{};
  GetItemRect(d, kItemMelodie, &melodie);
  melodie.right = w;
  MoveDialogItem(d, kItemMelodie, &melodie);
  GetItemRect(d, kItemListe, &liste);
  // A window 900 wide asks for a list of 720; the request does not go below 200, and the right
  // edge stops at 800.
  liste.right = static_cast<int16_t>(std::min<int>(liste.left + std::max(200, w - 180), 800));
  liste.bottom = static_cast<int16_t>(std::max<int>(liste.top + 48, h - 48));
  MoveDialogItem(d, kItemListe, &liste);
  GetItemRect(d, kItemEntete, &entete);
  entete.right = static_cast<int16_t>(liste.right - 16);
  MoveDialogItem(d, kItemEntete, &entete);
  GetItemRect(d, kItemApercu, &apercu);
  apercu = Rect{liste.top, static_cast<int16_t>(liste.right + 8), liste.bottom, static_cast<int16_t>(w - 8)};
  MoveDialogItem(d, kItemApercu, &apercu);
  for (int16_t i = kItemRapport; i <= kItemTraitement; i++) {
    Rect b{};
    GetItemRect(d, i, &b);
    const int16_t hauteur = static_cast<int16_t>(b.bottom - b.top);
    b.top = static_cast<int16_t>(h - 8 - hauteur);
    b.bottom = static_cast<int16_t>(h - 8);
    MoveDialogItem(d, i, &b);
  }
  if (gFen.list) {
    LSize(static_cast<int16_t>(liste.right - liste.left - 16), static_cast<int16_t>(liste.bottom - liste.top), gFen.list);
    LCellSize(Point{24, static_cast<int16_t>(liste.right - liste.left - 16)}, gFen.list);
  }
  // The key regions belong to the old size; RegionsClavier makes new ones at the next drawing.
  LibereRegionsClavier(&gFen.clavier);
  Port port(d);
  Rect tout{0, 0, h, w};
  EraseRect(&tout);
  InvalRect(&tout);
}

void TrieOuRelance(int32_t kind) {
  ReglagesRecherche& r = gFen.reglages;
  // A click on the sort column turns the order round; another column takes over the present
  // direction.
  if (kind == r.sortKind) r.sortDescending = !r.sortDescending;
  else r.sortKind = static_cast<int16_t>(kind);
  // With just a part of the results here, sorting them would not give the true first ones, so the
  // search is run again with the new sort settings.
  if (static_cast<int32_t>(Resultats().size()) < GetSessionRecherche().total) {
    LanceRecherche();
    return;
  }
  TrieResultats(&Resultats(), r.sortKind, r.sortDescending);
  InvalItem(gFen.dialog, kItemEntete);
  InvalItem(gFen.dialog, kItemListe);
  InvalItem(gFen.dialog, kItemApercu);
}

// The position of the shown column under the point (-1 none) and whether the point lies
// within 7 pixels of its right edge.
int ColonneSousPoint(Point where, bool* bord) {
  Rect band{};
  GetItemRect(gFen.dialog, kItemEntete, &band);
  for (int p = 0; p < kNbColonnesRecherche; p++) {
    Rect r{};
    if (!RectColonne(band, p, &r) || !PtInRect(where, &r)) continue;
    if (bord != nullptr) *bord = r.right - where.h <= 7;
    return p;
  }
  return -1;
}

void RedessineColonnes() {
  DessineEntete(gFen.dialog, kItemEntete);
  DessineListeResultats(gFen.dialog, kItemListe);
}

// The column dragged by its header: a grey outline follows the mouse; released over another
// column (the first counts as the second), the column moves to that place.
void GlisseColonne(int p, Point depart) {
  Rect band{}, cadre{};
  GetItemRect(gFen.dialog, kItemEntete, &band);
  if (!RectColonne(band, p, &cadre)) return;
  SetCurseurNum(7);
  PenMode(10);  // xor
  FrameRect(&cadre);
  Point ici = depart;
  while (GetMouseButtons() != 0) {
    Point m{};
    GetMouse(&m);
    if (m.h == ici.h) {
      MicroSleep(5);
      continue;
    }
    // In xor mode a second frame at the same place erases the first, so the outline is drawn an
    // even number of times before the pen is reset.
    FrameRect(&cadre);
    OffsetRect(&cadre, static_cast<int16_t>(m.h - ici.h), 0);
    ici = m;
    FrameRect(&cadre);
  }
  FrameRect(&cadre);
  PenNormal();
  SetCurseurNum(21);
  GetMouse(&ici);
  // The header's middle height is used, so releasing the button above or below the header still
  // counts.
  int q = ColonneSousPoint(Point{static_cast<int16_t>((band.top + band.bottom) / 2), ici.h}, nullptr);
  if (q == 0) q = 1;
  if (q < 0 || q == p) return;
  ColonneRecherche* c = gFen.colonnes;
  // Dragging position 1 to 3 turns A B C D into A C D B; dragging 3 to 1 gives A D B C.
  if (q > p) std::rotate(c + p, c + p + 1, c + q + 1);
  else std::rotate(c + q, c + p, c + p + 1);
  InvalItem(gFen.dialog, kItemEntete);
  InvalItem(gFen.dialog, kItemListe);
}

// The column's width follows the mouse while the button is down, from 16 to 600 pixels.
void RetailleColonne(int p) {
  Rect band{}, r{};
  GetItemRect(gFen.dialog, kItemEntete, &band);
  if (!RectColonne(band, p, &r)) return;
  do {
    Point m{};
    GetMouse(&m);
    const int16_t largeur = static_cast<int16_t>(std::clamp(m.h - r.left, 16, 600));
    if (largeur == gFen.colonnes[p].width) {
      MicroSleep(5);
      // In a do loop this jumps to the button test, so holding the mouse still does not keep the
      // loop from ending.
      continue;
    }
    gFen.colonnes[p].width = largeur;
    RedessineColonnes();
  } while (GetMouseButtons() != 0);
}

// The nine column titles in display order, ticked when shown: the chosen one is shown or hidden.
void ChoixColonnes() {
  MenuRef menu = NewPopupTempSouris();
  if (menu == nullptr) return;
  for (int p = 0; p < kNbColonnesRecherche; p++)
    AjouteItemMenu(menu, GetChaineListe(kListeColonnes, static_cast<int16_t>(gFen.colonnes[p].kind + 1)),
                   gFen.colonnes[p].shown);
  const int16_t n = TrackPopupTemp(menu, 0);
  DisposePopupTemp(menu);
  // Menu items are in display order, so item n is the column at position n - 1; a cancelled menu
  // falls outside the range.
  if (n < 1 || n > kNbColonnesRecherche) return;
  gFen.colonnes[n - 1].shown = !gFen.colonnes[n - 1].shown;
  InvalItem(gFen.dialog, kItemEntete);
  InvalItem(gFen.dialog, kItemListe);
}

// The tests go from special to plain: shift or the second button drags, the first 9 pixels open
// the column menu, the last 7 of a column resize it, and the rest sorts by it.
void ClicEntete(Point where) {
  bool bord = false;
  const int p = ColonneSousPoint(where, &bord);
  Rect band{};
  GetItemRect(gFen.dialog, kItemEntete, &band);
  if ((GetCurrentKeyModifiers() & shiftKey) != 0 || (GetMouseButtons() & 2) != 0) {
    if (p >= 0) GlisseColonne(p, where);
  } else if (where.h < band.left + 9) {
    // No column is needed here, so the menu can still be opened when all columns are hidden.
    ChoixColonnes();
  } else if (p >= 0 && bord) {
    RetailleColonne(p);
  } else if (p >= 0) {
    TrieOuRelance(gFen.colonnes[p].kind);
  }
}

void ChoixDates() {
  MenuRef menu = NewPopupTempSouris();
  if (menu == nullptr) return;
  for (int16_t i = 1; i <= 6; i++) AjouteItemMenu(menu, GetChaineListe(kListeDates, i), i - 1 == gFen.reglages.dateRange);
  const int16_t n = TrackPopupTemp(menu, static_cast<int16_t>(gFen.reglages.dateRange + 1));
  DisposePopupTemp(menu);
  if (n > 0) {
    gFen.reglages.dateRange = static_cast<int16_t>(n - 1);
    InvalItem(gFen.dialog, kItemDates);
  }
}

// The save folder of the options, else "Quintle" in the user's documents folder (made when
// missing); empty when there is none.
std::string DossierSauvegarde() {
  std::string p = gFen.reglages.savePath;
  if (!p.empty() && IsFolder(p.c_str())) return p;
  char documents[4096] = {};
  // Looking up the documents folder moves the current folder; this call and PopPath bracket the
  // move to bring back the one in use before.
  PushPath("DossierSauvegarde");
  const bool ok = VaDossierDocuments() == noErr && GetCurrentFolderPath(documents) != 0 && documents[0] == '/';
  PopPath("DossierSauvegarde");
  if (!ok) return std::string();
  p = documents;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  p += "/Quintle";
  if (!IsFolder(p.c_str()) && !MakeFolderPath(p.c_str())) return std::string();
  // Kept in the settings, so the next call returns at the first test and closing the window saves
  // it.
  gFen.reglages.savePath = p;
  return p;
}

void OuvreSelection() {
  const ResultatRecherche* r = Selectionne();
  const std::string dossier = DossierSauvegarde();
  if (r == nullptr || dossier.empty()) return;
  OuvreResultat(*r, dossier.c_str());
}

}  // namespace

void OuvreFenetreRecherche(WindowPtr, const char* melody) {
  if (gFen.dialog == nullptr) {
    DialogPtr d = OuvreDialog(kDialogueRecherche);
    if (d == nullptr) return;
    gFen.dialog = d;
    DefAfficheItem(d, kItemMelodie, DessineMelodie);
    DefAfficheItem(d, kItemStatut, DessineStatut);
    DefAfficheItem(d, kItemDates, DessineDates);
    DefAfficheItem(d, kItemEntete, DessineEntete);
    DefAfficheItem(d, kItemApercu, DessineApercu);
    // Defaults first, then the saved settings over them, so whatever the reading does not set
    // keeps its default.
    ReglagesRechercheParDefaut(&gFen.reglages, gFen.colonnes);
    gFen.aire = Rect{};
    LitReglagesRecherche(&gFen.reglages, gFen.colonnes, &gFen.aire, &gFen.traitement);
    DossierSauvegarde();
    RemplitListe();
    Rect ecran{};
    RectEcranPrincipalUtile(&ecran);
    // The saved place is used when it is at least 300 by 200 and a point 4 pixels inside its top
    // left corner is on the main screen; otherwise the dialog's own place stands.
    if (gFen.aire.right - gFen.aire.left >= 300 && gFen.aire.bottom - gFen.aire.top >= 200 && PtInRect(Point{static_cast<int16_t>(gFen.aire.top + 4), static_cast<int16_t>(gFen.aire.left + 4)}, &ecran)) {
      MoveWindow(&d->window, gFen.aire.left, gFen.aire.top, false);
      SizeWindow(&d->window, static_cast<int16_t>(gFen.aire.right - gFen.aire.left),
                 static_cast<int16_t>(gFen.aire.bottom - gFen.aire.top), true);
    }
    GetSessionRecherche().status.clear();
  }
  // The processing switch appears with shift held or when it was left on, and it starts switched
  // off; while it is on, DessineApercu shows no preview.
  MontreItem(gFen.dialog, kItemTraitement, (GetCurrentKeyModifiers() & shiftKey) != 0 || gFen.traitement);
  gFen.traitement = false;
  ShowWindow(&gFen.dialog->window);
  AvantPlanRecherche();
  // Has to come before the melody is decoded, as it sets the staff width that limits the notes.
  Place();
  SelectTexteItem(gFen.dialog, kItemMots);
  // Null leaves the melody alone; an empty text clears it and starts no search.
  if (melody) {
    gFen.reglages.melody.clear();
    gFen.attente = melody;
    if (!gFen.attente.empty()) {
      DecodeAttente();
      LanceRecherche();
    }
  }
}

void AvantPlanRecherche() {
  if (gFen.dialog != nullptr) SelectWindow(&gFen.dialog->window);
}

void RechercheMelodieSelection(WindowPtr front) {
  DocumentPartition* doc = front != nullptr ? GetDocumentOfWindow(front) : nullptr;
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  int32_t premier = 0, fin = 0;
  PorteeHandle staff = nullptr;
  if (score != nullptr && (*score)->selectionShown && (*score)->firstSelectedStaff >= 0)
    staff = GetPlageSelectionPorteeNumero(score, static_cast<int16_t>((*score)->firstSelectedStaff), &premier, &fin);
  if (staff == nullptr || premier >= fin) {
    OuvreFenetreRecherche(front, nullptr);
    return;
  }
  std::vector<int32_t> durees(static_cast<size_t>((*staff)->eventCount));
  for (size_t i = 0; i < durees.size(); ++i) durees[i] = Evts(staff)[i].duration;
  // Copied for the whole staff and then cut at the selection's end, so the vector handed to
  // NoteSuivanteSelection holds no length from after it.
  durees.resize(std::min(durees.size(), static_cast<size_t>(fin)));
  Handle bloc = IxelNewHandle(0, FourCC("drel"));
  if (bloc == nullptr) return;
  int16_t code = 0;
  int32_t duree = 0;
  for (int32_t i = premier; i < fin && NoteSuivanteSelection(staff, &durees, &i, &code, &duree);) {
    // Two octets a note, pitch then length, the order DecodeAttente reads. Codes above 0 are
    // written two lower; -1 goes out as 255.
    AjouteOctet(bloc, static_cast<uint8_t>(code > 0 ? code - 2 : code));
    AjouteOctet(bloc, DureeEnUnitesMelodie(duree));
  }
  Handle hexa = HandleEnHexa(bloc);
  IxelDisposeHandle(bloc);
  // The size is given because a handle's text need not end in a zero.
  const std::string texte = hexa != nullptr ? std::string(*hexa, static_cast<size_t>(GetHandleSize(hexa))) : "";
  if (hexa != nullptr) IxelDisposeHandle(hexa);
  OuvreFenetreRecherche(front, texte.c_str());
}

void FermeFenetreRecherche() {
  DialogPtr d = gFen.dialog;
  if (d == nullptr) return;
  // The bounds and settings have to be read while the dialog still exists.
  GetWindowContentBounds(&d->window, &gFen.aire);
  EcritReglagesRecherche(gFen.reglages, gFen.colonnes, gFen.aire, gFen.traitement);
  // Stops the sound too, as the hidden score must not be freed while it plays.
  LibereLecteurApercu();
  if (gFen.list) DisposeListe(&gFen.list);
  gFen.list = nullptr;
  GetSessionRecherche() = SessionRecherche{};
  gFen.reglages.melody.clear();
  gFen.attente.clear();
  LibereRegionsClavier(&gFen.clavier);
  std::fill(std::begin(gFen.etats), std::end(gFen.etats), int8_t{0});
  gFen.candidatColonne = -1;
  // Cleared before FermeDialog, so calls made during the closing find no window and return.
  gFen.dialog = nullptr;
  FermeDialog(d);
}

bool EstFenetreRechercheEnLigne(WindowPtr window) { return window != nullptr && gFen.dialog && window == &gFen.dialog->window; }
bool EstFenetreRechercheOuverte() { return gFen.dialog != nullptr; }
DialogPtr FenetreRecherche() { return gFen.dialog; }

void LanceRecherche() {
  DialogPtr d = gFen.dialog;
  if (d == nullptr) return;
  char mots[256];
  GetTexteItem(d, kItemMots, mots, sizeof mots);
  // The words are read from their field here, so other callers such as a sort also search with
  // what is typed now.
  gFen.reglages.words = mots;
  char titre[64] = "";
  ControlHandle bouton = nullptr;
  GetDialogItemAsControl(d, kItemChercher, &bouton);
  if (bouton) {
    GetControlTitle(bouton, titre);
    SetControlTitle(bouton, "...");
  }
  // Dimmed until the answer is in, with "..." as its title; both are put back whatever the result.
  ActiveItem(d, kItemChercher, 0);
  const bool reponse = LanceRechercheAvec(gFen.reglages);
  ActiveItem(d, kItemChercher, 1);
  if (bouton) SetControlTitle(bouton, titre);
  if (!reponse) {
    if (GetServeurRecherche().empty()) StatutRecherche("%s", "No search server is set (\"SearchServer\" of the \"Support\" settings).");
    return;
  }
  RemplitListe();
  InvalItem(d, kItemStatut);
  InvalItem(d, kItemEntete);
  InvalItem(d, kItemApercu);
}

void ClicFenetreRecherche(int16_t item, Point where) {
  DialogPtr d = gFen.dialog;
  if (d == nullptr) return;
  // Read before the click is handled; the list case asks again, since the click may change the
  // row.
  const ResultatRecherche* r = Selectionne();
  switch (item) {
    case kItemChercher: LanceRecherche(); break;
    case kItemMelodie: ClicMelodie(where); break;
    case kItemDates: ChoixDates(); break;
    case kItemEntete: ClicEntete(where); break;
    case kItemListe:
      if (gFen.list && ClicListe(gFen.list, item, true, where) && Selectionne()) OuvreSelection();
      break;
    case kItemApercu:
    case kItemOuvrir:
      if (r) OuvreSelection();
      break;
    case kItemRapport:
      if (r) OpenURL(AdresseRapport(GetServeurRecherche().c_str(), r->identifier, LangueProgramme).c_str());
      break;
    case kItemSource:
      if (r && !r->pageAddress.empty()) OpenURL(("http://" + r->pageAddress).c_str());
      break;
    case kItemJouer:
      if (r && !r->matches.empty()) JoueCorrespondance(r->matches[0].sequence.c_str(), r->matches[0].instrument);
      break;
    case kItemOptions: DialogueOptionsRecherche(); break;
    case kItemTraitement: gFen.traitement = InverseValItem(d, item) != 0; break;
    default: break;
  }
}

void ClicContenuRecherche(const EventRecord* event) {
  DialogPtr d = gFen.dialog;
  if (d == nullptr) return;
  SelectWindow(&d->window);
  // GlobalToLocal works in the current port, so the dialog's has to be set first.
  Port port(d);
  Point local = event->where;
  GlobalToLocal(&local);
  DialogPtr hit = nullptr;
  int16_t n = -1;
  if (DialogSelect(event, &hit, &n) && hit == d && n > 0) ClicFenetreRecherche(n, local);
}

// 1 when the window has used the key, 0 when the caller should go on with it, as for command keys.
int16_t ToucheFenetreRecherche(const EventRecord* event) {
  DialogPtr d = gFen.dialog;
  if (d == nullptr || event == nullptr || (event->modifiers & cmdKey)) return 0;
  const uint8_t c = static_cast<uint8_t>(event->message & 0xFF);
  if (c == 16) return 0;
  // Return and Enter start the search; the next pair is the up and down arrows, which move in the
  // list instead of the text field.
  if (c == 13 || c == 3) {
    LanceRecherche();
  } else if (c == 0x1E || c == 0x1F) {
    if (gFen.list) GereFlechesListe(gFen.list, event);
  } else {
    DialogPtr hit = nullptr;
    int16_t n = -1;
    DialogSelect(event, &hit, &n);
  }
  return 1;
}

void IdleFenetreRecherche() {
  DialogPtr d = gFen.dialog;
  if (d == nullptr) return;
  const int16_t s = Selection();
  // Catches a new selection whatever caused it, a click, an arrow or a refill, and sets the
  // buttons once per change.
  if (s != gFen.derniere) {
    gFen.derniere = s;
    InvalItem(d, kItemApercu);
    const ResultatRecherche* r = Selectionne();
    ActiveItem(d, kItemRapport, r != nullptr);
    ActiveItem(d, kItemJouer, r != nullptr && !r->matches.empty());
    ActiveItem(d, kItemSource, r != nullptr && !r->pageAddress.empty());
    ActiveItem(d, kItemOuvrir, r != nullptr && !r->fileAddress.empty());
  }
  EteintTouches();
  SuitCandidatMelodie();
  if (FrontNonFloatingWindow() == &d->window) {
    Port port(d);
    Point souris{};
    GetMouse(&souris);
    Rect tout{};
    GetWindowContentBounds(&d->window, &tout);
    OffsetRect(&tout, static_cast<int16_t>(-tout.left), static_cast<int16_t>(-tout.top));
    bool bord = false;
    Rect entete{};
    GetItemRect(d, kItemEntete, &entete);
    // Over a column's right edge the cursor shows that it can be resized; outside the window it is
    // left alone.
    if (PtInRect(souris, &tout))
      SetCurseurNum(PtInRect(souris, &entete) && ColonneSousPoint(souris, &bord) >= 0 && bord ? 23 : 21);
  }
  // The engine stops by itself at the end; clearing the flags here lets the play button come up
  // again.
  if (MelodieApercuJoue() && ApercuFini()) {
    StoppeApercu();
    Port port(d);
    DessineBarreMelodie();
  }
}

void RetailleFenetreRecherche(Point where) {
  if (gFen.dialog == nullptr) return;
  Rect ecran{};
  RectEcranPrincipalUtile(&ecran);
  // GrowWindow takes the smallest height and width as top and left, and the largest as bottom and
  // right.
  const Rect limites{400, 560, static_cast<int16_t>(ecran.bottom - ecran.top), static_cast<int16_t>(ecran.right - ecran.left)};
  const int32_t taille = GrowWindow(&gFen.dialog->window, where, &limites);
  // The result holds the width in its low half and the height in the high one; 0 means no change.
  if (taille == 0) return;
  SizeWindow(&gFen.dialog->window, static_cast<int16_t>(taille & 0xFFFF), static_cast<int16_t>(taille >> 16), true);
  Place();
}

void DessineFenetreRecherche() {
  if (gFen.dialog == nullptr) return;
  Port port(gFen.dialog);
  DrawControls(&gFen.dialog->window);
}

// Puts a processed result at the head of the rows the search also uses; without a window it is
// kept there for the next opening.
void AjouteResultatTraite(const ResultatRecherche& r) {
  if (r.processingMark != 5474) return;
  std::vector<ResultatRecherche>& v = Resultats();
  v.insert(v.begin(), r);
  // The limit of 25 drops entries from the end, the oldest of a list filled just by this function.
  if (v.size() > kTraitesMax) v.resize(kTraitesMax);
  // State 1 tells DessineApercu the preview is ready; 0 makes it try ChargeApercu.
  v.front().previewState = v.front().previewRows > 0 ? 1 : 0;
  if (gFen.dialog == nullptr || gFen.list == nullptr) return;
  // At the limit the list already has its 25 rows, so none is added and redrawing shows the shift.
  if (NbLignesListe(gFen.list) < static_cast<int16_t>(v.size())) LAddRow(1, 0, gFen.list);
  SelectListeCellule(gFen.list, 0);
  InvalItem(gFen.dialog, kItemListe);
  InvalItem(gFen.dialog, kItemApercu);
}

// Text past 511 characters is cut. The line is drawn at once, so it shows even before a running
// search gives control back.
void StatutRecherche(const char* format, ...) {
  if (gFen.dialog == nullptr) return;
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  GetSessionRecherche().status = text;
  DessineStatut(gFen.dialog, kItemStatut);
}

std::string PopupTypesFichiers(const std::string& types) {
  MenuRef menu = NewPopupTempSouris();
  if (menu == nullptr) return types;
  for (const char* ext : kExtensionsRecherche) AjouteItemMenu(menu, ext, types.find(ext) != std::string::npos);
  // Shift held at the click or at the choice.
  const uint16_t avant = GetCurrentKeyModifiers();
  const int16_t n = TrackPopupTemp(menu, 0);
  DisposePopupTemp(menu);
  if (n <= 0) return types;
  return ChoisitTypeFichier(types, n - 1, ((avant | GetCurrentKeyModifiers()) & shiftKey) != 0);
}

void DessineTypesInclus(DialogPtr d, int16_t item) {
  Port port(d);
  DessineItemPopup(d, item, gFen.reglages.filesIncluded.c_str());
}

void DessineTypesExclus(DialogPtr d, int16_t item) {
  Port port(d);
  DessineItemPopup(d, item, gFen.reglages.filesExcluded.c_str());
}

int16_t IconeTypeRecherche(int32_t type) {
  static const int32_t kCodes[][2] = {{1, 9000},    {5, 9001},    {6, 9012},    {9, 9007},    {10, 9006},
                                      {19, 9008},   {26, 9010},   {1000, 9005}, {1001, 9002}, {1002, 9003},
                                      {1003, 9009}, {1004, 9004}, {1005, 9011}};
  for (const auto& c : kCodes)
    if (c[0] == type) return static_cast<int16_t>(c[1]);
  // 0 for a type without a picture; DessineLigne then leaves the cell empty.
  return 0;
}

// A value of 2.5 gives 2 whole stars, then 5 * 0.5 = 2.5 cut to 2 fifths, picture 9101. With no
// full fifth left over there is no partial star; a value of 4 or more gives 4 and 0.
void EtoilesRecherche(double value, int16_t* whole, int16_t* partial) {
  const double v = std::clamp(value, 0.0, 4.0);
  const int16_t n = static_cast<int16_t>(v);
  const int16_t q = static_cast<int16_t>(5 * (v - n));
  if (whole) *whole = n;
  if (partial) *partial = q > 0 ? static_cast<int16_t>(9099 + q) : 0;
}

bool DialogueOptionsRecherche() {
  DialogPtr d = OuvreDialog(kDialogueOptionsRecherche);
  if (d == nullptr) return false;
  ReglagesRecherche& r = gFen.reglages;
  DossierSauvegarde();
  DefAfficheItem(d, 3, DessineTypesInclus);
  DefAfficheItem(d, 4, DessineTypesExclus);
  SetTexteItem(d, 5, std::to_string(r.maxResults).c_str());
  SetValItem(d, 6, r.outsideLyrics);
  SetValItem(d, 7, r.insideLyrics);
  SetTexteItem(d, 8, r.urlsIncluded.c_str());
  SetTexteItem(d, 9, r.urlsExcluded.c_str());
  SetTexteItem(d, 10, r.savePath.c_str());
  int16_t item = 0;
  do {
    item = DialogueModal(d);
    if (item == 6 || item == 7) InverseValItem(d, item);
    // The types and the save folder change at once, kept even when the dialog is cancelled.
    if (item == 3 || item == 4) {
      std::string& types = item == 3 ? r.filesIncluded : r.filesExcluded;
      types = PopupTypesFichiers(types);
      InvalItem(d, item);
    }
    if (item == 10 || item == 11) {
      char chemin[kIxelPathBufferSize] = "";
      if (StandardChooseFolder(r.savePath.empty() ? nullptr : r.savePath.c_str(), chemin, sizeof chemin, false, nullptr, 0) &&
          chemin[0] != 0) {
        r.savePath = chemin;
        while (r.savePath.size() > 1 && r.savePath.back() == '/') r.savePath.pop_back();
        SetTexteItem(d, 10, r.savePath.c_str());
      }
    }
  } while (item != 1 && item != 2 && item > 0);
  const bool ok = item == 1;
  // The other fields are copied back on OK alone; leaving by item 2 or with an item of 0 or less
  // keeps the old values.
  if (ok) {
    char t[256];
    GetTexteItem(d, 5, t, sizeof t);
    // Text that is no number gives 0 and so becomes 1.
    r.maxResults = static_cast<int16_t>(std::clamp(std::atoi(t), 1, 9999));
    r.outsideLyrics = GetValItem(d, 6) != 0;
    r.insideLyrics = GetValItem(d, 7) != 0;
    GetTexteItem(d, 8, t, sizeof t);
    r.urlsIncluded = t;
    GetTexteItem(d, 9, t, sizeof t);
    r.urlsExcluded = t;
  }
  FermeDialog(d);
  return ok;
}

int32_t NbLignesRecherche() { return gFen.list ? NbLignesListe(gFen.list) : 0; }
int16_t SelectionRecherche() { return Selection(); }
void SelectionneResultatRecherche(int16_t row) {
  if (gFen.list) SelectListeCellule(gFen.list, row);
}
const char* StatutRechercheTexte() { return GetSessionRecherche().status.c_str(); }
int32_t NbNotesMelodie() { return static_cast<int32_t>(gFen.reglages.melody.size()); }
const ColonneRecherche* ColonnesFenetreRecherche() { return gFen.colonnes; }

const ReglagesRecherche& ReglagesFenetreRecherche() { return gFen.reglages; }
bool CandidatMelodie(Point where, int* column, int16_t* pitch) {
  // The pointers are tested here because CandidatMelodieIci writes through them unchecked.
  return gFen.dialog != nullptr && column != nullptr && pitch != nullptr && CandidatMelodieIci(where, column, pitch);
}

bool RectsMelodie(Rect* toolbar, Rect* staff, Rect* keyboard) {
  if (gFen.dialog == nullptr) return false;
  PartiesMelodie(toolbar, staff, keyboard);
  return true;
}
