/*
 * Gathers the annotation objects of a score (dynamics, free texts, chord diagrams, effects, shapes
 * and images) into a table of entries, and runs dialog 1187, which lists, edits, deletes and
 * repairs them. CollecteObjetsPartition walks the staves through the filters, RemplitEntree
 * describes each object and flags its problems, and the table is then sorted. List rows hold no
 * text of their own: row n is drawn from entry n. An entry names its object by kind, staff and
 * index, so the table must be collected again after a change before another row is used. Table,
 * list and settings share gListe; the settings outlive the dialog.
 */
#include "engine/dialogs/tools/ListeObjets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/playback/Playback.h"
#include "engine/instruments/Instruments.h"
#include "engine/selection/Selection.h"
#include "engine/utils/EngineUtils.h"
#include "engine/chords/Dynamiques.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/DessinGraphiques.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/DiagrammesObjets.h"
#include "engine/editing/RectsObjets.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/RectsPortees.h"
#include "engine/playback/DialogueEffets.h"
#include "engine/playback/EffetsFX.h"
#include "engine/playback/TableTempo.h"
#include "engine/score/Groupes.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/TimeModel.h"
#include "engine/text/DessinTextes.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/click/OutilGraphique.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Whether the object's rectangle meets its staff's. A rectangle with no width or no height
// (a line or a point) meets it when it lies within the staff's edges.
bool RectDansPortee(const LongRect& r, const LongRect& portee) {
  // Only a rectangle with a real area goes through SectLongRect. For a flat one the staff's edges
  // count as inside: a vertical line at exactly portee.left still meets the staff.
  if (r.left < r.right && r.top < r.bottom) return SectLongRect(&r, &portee, nullptr);
  // A rectangle with its sides reversed is reported as outside, which lets CorrigeObjetListe put
  // left and right back in order.
  if (r.right < r.left || r.bottom < r.top) return false;
  return r.right >= portee.left && r.left <= portee.right && r.bottom >= portee.top && r.top <= portee.bottom;
}

// Item numbers of the dialog. AjusteItemsListeObjets moves the items by ranges, kOK to
// kCorrigerTout and kStatut to kSelectionner, so each range must stay contiguous.
enum : int16_t {
  kDialogue = 1187,
  kOK = 1,
  kAnnuler = 2,
  kTaille = 3,
  kEditer = 4,
  kSupprimer = 5,
  kSupprimerTout = 6,
  kCorriger = 7,
  kCorrigerTout = 8,
  kStatut = 9,
  kSelectionner = 10,
  kFiltreGenre = 11,
  kFiltrePortee = 12,
  kEntete = 13,
  kListe = 14,
};

// The 1xxx numbers and kEffets are string lists read through Chaine, while kPictureProbleme is a
// picture drawn in front of rows with a problem.
constexpr int16_t kFormes = 1094;
constexpr int16_t kApplications = 1143;
constexpr int16_t kGenres = 1152;
constexpr int16_t kTextes = 1153;
constexpr int16_t kAncrages = 1154;
constexpr int16_t kEffets = 10001;
constexpr int16_t kPictureProbleme = 900;
// Bounds the passes written out for a dynamic. Each pass is one bit of a 32-bit mask, so with 30
// the largest shift is 29.
constexpr int32_t kPassesMax = 30;

// Starts with no kind filter (0), no staff filter (-1), and an ascending sort on the first column.
// Only four widths are kept, because the fifth column takes the rest. The empty window rectangle
// makes the first opening keep the dialog's own place and size.
const ReglagesListeObjets kReglagesInitiaux = {0, -1, 0, true, true, {80, 90, 40, 80}, {0, 0, 0, 0}};

// State shared by the collection, the drawing callbacks and the dialog. The callbacks receive no
// context of their own, so they find the document and the entries here.
struct EtatListeObjets {
  ReglagesListeObjets reglages = kReglagesInitiaux;
  // A block of nbEntrees consecutive EntreeListeObjets, resized as entries are added.
  Handle entrees = nullptr;  // 'sop1'
  int32_t nbEntrees = 0;
  int32_t nbProblemes = 0;
  ListHandle liste = nullptr;
  DocumentPartition* doc = nullptr;
  Point tailleFenetre{0, 0};  // content size at the last layout (v height, h width)
  bool change = false;        // an object was deleted or repaired
};
EtatListeObjets gListe;

// The list and the handle are released before the state is overwritten; the other way round their
// only references would be lost.
[[maybe_unused]] const bool kListeObjetsReset = RegisterStateReset(StateLayer::kEngine, [] {
  DisposeListe(&gListe.liste);
  IxelDisposeHandle(gListe.entrees);
  gListe = EtatListeObjets{};
});

// The address is good only until the block is resized or freed, so it is fetched again at each use
// and not kept across AjouteEntree or CollecteObjetsPartition.
EntreeListeObjets* Entrees() { return gListe.entrees ? reinterpret_cast<EntreeListeObjets*>(*gListe.entrees) : nullptr; }

PartitionHandle Courante(DocumentPartition* doc) { return doc != nullptr ? doc->currentScore : nullptr; }

PorteeHandle Portee(PartitionHandle score, int32_t n) {
  if (score == nullptr || n < 0 || n >= (*score)->staffCount) return nullptr;
  return (*score)->staves[n];
}

const NuanceRecord* Nuances(PorteeHandle staff) {
  return (*staff)->dynamics ? reinterpret_cast<const NuanceRecord*>(*(*staff)->dynamics) : nullptr;
}

// The stored count is limited to what the block can really hold: a count of 5 with room for 3
// gives 3, and a negative count gives 0.
int16_t NbBlocs(PorteeHandle staff) {
  if ((*staff)->textBlocks == nullptr) return 0;
  return static_cast<int16_t>(std::clamp<int32_t>((*staff)->textBlockCount, 0,
                                                  IxelGetHandleSize((*staff)->textBlocks) / static_cast<int32_t>(sizeof(BlocTexte))));
}

const DiagrammePortee* Diagramme(PorteeHandle staff, int16_t n) {
  if (n < 0 || n >= NbDiagrammes(staff)) return nullptr;
  return reinterpret_cast<const DiagrammePortee*>(*(*staff)->chordDiagrams) + n;
}

// A missing string becomes an empty one, since building a std::string from null is undefined.
std::string Chaine(int16_t list, int16_t index) {
  const char* s = GetChaineListe(list, index);
  return s != nullptr ? s : "";
}

// String `index` of the list serves as the snprintf format, so it must take exactly one int. The
// result is cut at 299 characters.
std::string Format1(int16_t index, int32_t v) {
  char out[300];
  std::snprintf(out, sizeof out, FormatListe(kTextes, index, "d", " %d"), static_cast<int>(v));
  return out;
}

std::string Format2(int16_t index, int32_t a, int32_t b) {
  char out[300];
  std::snprintf(out, sizeof out, FormatListe(kTextes, index, "dd", " %d %d"), static_cast<int>(a), static_cast<int>(b));
  return out;
}

// Measures count from 0 in the score and from 1 on screen.
int32_t MesureAffichee(PartitionHandle score, int32_t t) { return GetMesureAtTemps(score, t) + 1; }

// The staff of the staff filter: the staff whose ordinal among those of group role other than 1
// is the filter, -1 for none.
int16_t PorteeDuFiltre(PartitionHandle score, int32_t filtre) {
  // With staff roles 0, 1, 0, filter 0 gives staff 0 and filter 1 gives staff 2. A filter beyond
  // the last counted staff gives -1, the same as no filter.
  if (filtre < 0) return -1;
  int32_t ordinal = 0;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    if ((*(*score)->staves[i])->groupRole == 1) continue;
    if (ordinal++ == filtre) return i;
  }
  return -1;
}

// Counts with the same role test as PorteeDuFiltre, so valid filters run from 0 to this number
// less one.
int32_t NbPorteesFiltre(PartitionHandle score) {
  int32_t n = 0;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) n += (*(*score)->staves[i])->groupRole != 1 ? 1 : 0;
  return n;
}

// The description and problems of dynamics object j (category k).
void RemplitNuance(PartitionHandle score, const NuanceRecord& o, int32_t k, EntreeListeObjets* e) {
  e->time = o.AreaLeft;
  std::string t = StyledTextPlainPart(TitreNuance(&o));
  const int32_t valeur = o.StartValue;
  switch (k) {
    case 1:
    case 5: t += Format1(11, valeur); break;
    case 2:
      t += Format2(12, o.StartValue, o.EndValue);
      // A change that ends at the value it starts from has no effect, so it is flagged as useless.
      if (o.StartValue == o.EndValue) e->problems |= kProblemeInutile;
      break;
    case 3: {
      static const char* const kDecalages[] = {"+1", "-1", "+2", "-2"};
      // Types 18 to 21 index the table in order: type 20 gives "+2". Other types of this category
      // get no shift text.
      if (o.Type >= 18 && o.Type <= 21) t += kDecalages[o.Type - 18];
      t += Format1(19, MesureAffichee(score, o.AreaRight));
      break;
    }
    default: break;
  }
  if (k == 4) {
    t += Format1(11, valeur);
    if (o.IsTempoSoftChange)
      t += Format2(18, static_cast<int32_t>(GetTempoAtTemps(score, o.AreaRight)), MesureAffichee(score, o.AreaRight));
    // Tempos from 5 to 300 are accepted, ends included. CorrigeObjetListe puts 60 in place of
    // anything else.
    if (valeur < 5 || valeur > 300) e->problems |= kProblemeValeur;
    // The tempo is read 2520 time units before the object so as to get the one it replaces. A
    // difference under 1 either way makes the object useless: 120 after 120.5 is flagged, 120
    // after 121 is not.
    const float avant = GetTempoAtTemps(score, o.AreaLeft - 2520);
    if (avant - static_cast<float>(valeur) < 1.0f && static_cast<float>(valeur) - avant < 1.0f) e->problems |= kProblemeInutile;
  } else if (o.IsPlayed == 0) {
    t += Chaine(kTextes, 13);
  } else if (k != 3) {
    t += ",";
    t += Chaine(kApplications, static_cast<int16_t>(o.AppliedTo + 1));
    if (k != 5) {
      if (o.IsCumulative) t += Chaine(kTextes, 14);
      t += Chaine(kTextes, 15);
      // Bit p - 1 of the mask stands for pass p: a mask of 5 writes " 1 3" when the measure is
      // played three times, but only " 1" when it is played twice.
      const int32_t passes = std::min<int32_t>(NbPassagesMesure(score, GetMesureAtTemps(score, o.AreaLeft)), kPassesMax);
      for (int32_t p = 1; p <= passes; ++p) {
        if (((static_cast<uint32_t>(o.ValeurNuance32) >> (p - 1)) & 1u) == 0) continue;
        char n[16];
        std::snprintf(n, sizeof n, " %d", static_cast<int>(p));
        t += n;
      }
    }
  }
  if (o.IsPrinted == 0) t += Chaine(kTextes, 16);
  std::snprintf(e->text, sizeof e->text, "%s", t.c_str());
}

void RemplitFX(const ObjetFX& fx, EntreeListeObjets* e) {
  e->time = fx.AreaLeft;
  // The order matters: family f is named by string f + 3 of the effects list, so the first is
  // string 3 and the last string 8.
  const int32_t familles[6] = {fx.paramFx.ResonatorType, fx.paramFx.DistortionType, fx.paramFx.FlangerType,
                               fx.paramFx.EqualizerType, fx.paramFx.PanningType,    fx.paramFx.ReverbType};
  std::string t;
  for (int16_t f = 0; f < 6; ++f)
    if (familles[f] != 0) t += Chaine(kEffets, static_cast<int16_t>(f + 3));
  // Tested before the title and comments are added, so an effect with a title but no family set
  // still counts as useless.
  if (t.empty()) e->problems |= kProblemeInutile;
  for (const char* nom : {fx.Title, fx.Comments}) {
    if (nom[0] == 0) continue;
    // A Mac Roman character can take up to three bytes in UTF-8, and the conversion is done in
    // place, hence the tripled size.
    char utf8[256 * 3 + 1];
    std::snprintf(utf8, sizeof utf8, "%s", nom);
    t += " ";
    t += MacRomanToUTF8InPlace(utf8);
  }
  std::snprintf(e->text, sizeof e->text, "%s", t.c_str());
}

// Replaces the "no anchoring" value 2 set by the collection. A shape (kind 9) is described by its
// name and line width, an image by its size in pixels; when no image is obtained the text stays
// empty.
void RemplitGraphique(const ObjetGraphique& g, int32_t k, EntreeListeObjets* e) {
  e->time = g.left;
  e->anchoring = g.fixedScale;
  if (k == 9) {
    const std::string t = Chaine(kFormes, static_cast<int16_t>(g.lineKind + 1)) + Format1(17, g.lineWidth);
    std::snprintf(e->text, sizeof e->text, "%s", t.c_str());
    return;
  }
  Rect cadre{};
  if (g.kind != 0 && GetImageObjetGraphique(&g, &cadre) != 0)
    std::snprintf(e->text, sizeof e->text, "%dpx x %dpx", cadre.right - cadre.left, cadre.bottom - cadre.top);
}

// Fills entry e (kind, staff and index set) from its object; false when the object is not of
// that kind.
bool RemplitEntree(DocumentPartition* doc, PorteeHandle staff, EntreeListeObjets* e) {
  PartitionHandle score = Courante(doc);
  const int16_t j = static_cast<int16_t>(e->index);
  const int32_t k = e->kind;
  if (k <= 5) {
    // Copied out of the handle's block, so that the calls below cannot leave it pointing into
    // memory that has moved.
    const NuanceRecord o = Nuances(staff)[j];
    // The collection offers every dynamic of the staff for each kind from 1 to 5. This test keeps
    // it under its own category alone, so it is listed at most once.
    if (CategorieNuance(o.Type) != k) return false;
    RemplitNuance(score, o, k, e);
    GetRectNuance(doc, staff, j, &e->rect);
  } else if (k == 6) {
    const BlocTexte* b = GetBlocTexte(staff, j);
    // Other types of text block are passed over; only free texts are listed.
    if (b == nullptr || b->type != BlocTexteLibre) return false;
    e->time = b->debut;
    const char* plain = b->texte != nullptr ? StyledTextPlainPart(reinterpret_cast<const char*>(*b->texte)) : "";
    std::snprintf(e->text, sizeof e->text, "%s", plain != nullptr ? plain : "");
    // A text block whose plain part is empty shows nothing and is flagged as useless.
    if (e->text[0] == 0) e->problems |= kProblemeInutile;
    GetRectTextBlock(doc, staff, j, &e->rect);
  } else if (k == 7) {
    const DiagrammePortee d = *Diagramme(staff, j);
    e->time = d.AreaLeft;
    char nom[256] = "???";
    const int32_t index = GetIndexAccord(d.key);
    if (index >= 0) NomDiagrammeAccord(index, nom);
    char propre[33];
    std::snprintf(propre, sizeof propre, "%s", d.chord.name);
    std::string t = nom;
    t += ",";
    t += propre;
    std::snprintf(e->text, sizeof e->text, "%s", t.c_str());
    GetRectDiagramme(doc, staff, j, &e->rect);
  } else if (k == 8) {
    RemplitFX(*GetFX(staff, j), e);
    GetRectFX(doc, staff, j, &e->rect);
  } else {
    const ObjetGraphique* g = GetGraphiquePortee(staff, j);
    // Shapes and images share one array on the staff. The resource decides: kind 9 takes
    // kRessourceLigneGraphique, kind 10 takes the others.
    if (g == nullptr || (g->resource == kRessourceLigneGraphique) != (k == 9)) return false;
    RemplitGraphique(*g, k, e);
    RectGraphique(doc, staff, j, &e->rect);
  }
  return true;
}

// Gives the number of candidates to try, not the number of objects of kind k. Kinds 1 to 5 all
// return the full count of dynamics, and kinds 9 and 10 that of graphics; RemplitEntree then sorts
// them out.
int16_t NbObjetsGenre(PorteeHandle staff, int32_t k) {
  if (k <= 5) return NbNuances(staff);
  if (k == 6) return NbBlocs(staff);
  if (k == 7) return NbDiagrammes(staff);
  if (k == 8) return NbFX(staff);
  return NbGraphiquesPortee(staff);
}

// Resizing may move the block, so `e` must not itself be an entry of the table. The size is read
// back after the resize, and false is returned if the memory was not obtained; the count is then
// unchanged.
bool AjouteEntree(const EntreeListeObjets& e) {
  if (gListe.entrees == nullptr) gListe.entrees = IxelNewHandle(0, FourCC("sop1"));
  if (gListe.entrees == nullptr) return false;
  const int32_t taille = static_cast<int32_t>(sizeof(EntreeListeObjets));
  IxelSetHandleSize(gListe.entrees, (gListe.nbEntrees + 1) * taille);
  if (IxelGetHandleSize(gListe.entrees) < (gListe.nbEntrees + 1) * taille) return false;
  Entrees()[gListe.nbEntrees++] = e;
  return true;
}

// Null for a missing entry as well as for a staff out of range, so callers only have to test the
// staff before using the entry.
PorteeHandle PorteeEntree(DocumentPartition* doc, const EntreeListeObjets* e) {
  return e != nullptr ? Portee(Courante(doc), e->staff) : nullptr;
}

void DessineTexteColonne(const Rect* r, const char* text) {
  // A column too narrow for an ellipsis and a small margin is left blank. This also covers a last
  // column squeezed to a negative width.
  if (r->right - r->left < LargeurTexteInterface(" ...") + 4) return;
  DessineTexteAjuste(4, text, r, true);
}

// The five column rectangles across r.
void Colonnes(const Rect& r, Rect out[5]) {
  // The first four columns use the stored widths and the fifth runs to the right edge. With the
  // initial widths and r from 0 to 500, the edges fall at 80, 170, 210, 290 and 500.
  int16_t x = r.left;
  for (int16_t c = 0; c < 5; ++c) {
    out[c] = r;
    out[c].left = x;
    out[c].right = c < 4 ? static_cast<int16_t>(x + gListe.reglages.widths[c]) : r.right;
    if (c < 4) x = out[c].right;
  }
}

// The column whose right edge lies within 3 pixels of h, -1 when none.
int16_t BordColonne(const Rect& r, int16_t h) {
  Rect c[5];
  Colonnes(r, c);
  // The fifth column is left out because its edge belongs to the window. When two edges are close
  // together the left one wins.
  for (int16_t i = 0; i < 4; ++i)
    if (h >= c[i].right - 3 && h <= c[i].right + 3) return i;
  return -1;
}

int16_t LigneSelectionnee() { return gListe.liste != nullptr ? GetListeSelection(gListe.liste) : -1; }

}  // namespace

ReglagesListeObjets* GetReglagesListeObjets() { return &gListe.reglages; }

// Looks at all the staves whatever the filters are, and stops at the first object found. Its tests
// match the kinds that CollecteObjetsPartition lists.
bool PartitionAObjetsListables(PartitionHandle score) {
  if (score == nullptr) return false;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff == nullptr) continue;
    for (int16_t j = 0; j < NbNuances(staff); ++j) {
      const int32_t c = CategorieNuance(Nuances(staff)[j].Type);
      if (c >= 1 && c <= 5) return true;
    }
    for (int16_t j = 0; j < NbBlocs(staff); ++j)
      if (GetBlocTexte(staff, j)->type == BlocTexteLibre) return true;
    if (NbDiagrammes(staff) > 0 || NbFX(staff) > 0 || NbGraphiquesPortee(staff) > 0) return true;
  }
  return false;
}

// With the counts at zero, GetEntreeListeObjets returns null for any row. Entry pointers taken
// earlier are no longer valid.
void LibereListeObjets() {
  gListe.entrees = IxelDisposeHandle(gListe.entrees);
  gListe.nbEntrees = 0;
  gListe.nbProblemes = 0;
}

// Rebuilds the table from nothing, so it can be called after any change. Without a current score
// the table is left empty.
void CollecteObjetsPartition(DocumentPartition* doc) {
  LibereListeObjets();
  PartitionHandle score = Courante(doc);
  if (score == nullptr) return;
  const ReglagesListeObjets& r = gListe.reglages;
  const int16_t filtre = PorteeDuFiltre(score, r.staffFilter);
  // Staves are compared by the value GetDernierePorteeAjoutee gives them, so the filter keeps the
  // chosen staff together with the staves that share that value.
  const int16_t groupeFiltre = filtre >= 0 ? GetDernierePorteeAjoutee(score, filtre) : -1;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff == nullptr) continue;
    if (filtre >= 0 && GetDernierePorteeAjoutee(score, i) != groupeFiltre) continue;
    LongRect rectPortee{};
    GetRectPorteeOuVoisine(doc, i, &rectPortee);
    for (int32_t k = 1; k <= 10; ++k) {
      if (r.kindFilter != 0 && r.kindFilter != k) continue;
      const int16_t n = NbObjetsGenre(staff, k);
      for (int16_t j = 0; j < n; ++j) {
        EntreeListeObjets e{};
        e.kind = k;
        e.staff = i;
        e.index = j;
        // 2 means that anchoring does not apply, and is shown as "---". Only graphics set another
        // value.
        e.anchoring = 2;
        if (!RemplitEntree(doc, staff, &e)) continue;
        if (!RectDansPortee(e.rect, rectPortee)) e.problems |= kProblemeHorsPortee;
        if (e.problems != 0) gListe.nbProblemes++;
        if (!AjouteEntree(e)) return;
      }
    }
  }
  // The sort is stable, so entries that compare equal keep the order of collection: by staff, then
  // kind, then index.
  if (EntreeListeObjets* e = Entrees())
    std::stable_sort(e, e + gListe.nbEntrees, [](const EntreeListeObjets& a, const EntreeListeObjets& b) {
      return CompareEntreesListeObjets(&a, &b) < 0;
    });
}

int32_t NbEntreesListeObjets() { return gListe.nbEntrees; }
int32_t NbProblemesListeObjets() { return gListe.nbProblemes; }

// Accepts any row, including the -1 of an empty selection. The pointer lasts until the table is
// next collected.
const EntreeListeObjets* GetEntreeListeObjets(int32_t row) {
  return row >= 0 && row < gListe.nbEntrees ? Entrees() + row : nullptr;
}

// Compares by the current sort column and gives -1, 0 or 1, negated when descending: kinds 3 and 7
// give -1 ascending and 1 descending. Staves compare by position, not by name, and texts byte by
// byte. The anchoring column always gives 0, which leaves the order of collection.
int CompareEntreesListeObjets(const EntreeListeObjets* a, const EntreeListeObjets* b) {
  int c = 0;
  switch (gListe.reglages.sortColumn) {
    case 0: c = (a->kind > b->kind) - (a->kind < b->kind); break;
    case 1: c = (a->staff > b->staff) - (a->staff < b->staff); break;
    case 2: c = (a->time > b->time) - (a->time < b->time); break;
    case 3: c = std::strcmp(a->text, b->text); c = (c > 0) - (c < 0); break;
    default: return 0;
  }
  return gListe.reglages.ascending ? c : -c;
}

// Writes one prefix character, "*" for a problem or a space, then five fields separated by tabs:
// kind, staff, measure, anchoring and text. DessineLigneListeObjets splits the line on this
// layout, so both must change together.
void TexteLigneListeObjets(DocumentPartition* doc, const EntreeListeObjets* e, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  out[0] = 0;
  if (e == nullptr) return;
  PartitionHandle score = Courante(doc);
  char nom[256] = "";
  if (PorteeHandle staff = Portee(score, e->staff)) CopieNomPortee(staff, nom);
  const std::string ancrage = e->anchoring == 2 ? "---" : Chaine(kAncrages, static_cast<int16_t>(e->anchoring + 2));
  // Control characters dropped, runs of spaces made one.
  std::string texte;
  // Tabs are control characters too, so the object's text cannot add a field to the line. For
  // example "a", a tab, two spaces and "b" become "a b".
  for (const char* p = e->text; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c < 32 || (c == ' ' && !texte.empty() && texte.back() == ' ')) continue;
    texte += static_cast<char>(c);
  }
  std::snprintf(out, static_cast<size_t>(size), "%s%s\t%s\t%d\t%s\t%s", e->problems != 0 ? "*" : " ",
                Chaine(kGenres, static_cast<int16_t>(e->kind + 1)).c_str(), nom, static_cast<int>(MesureAffichee(score, e->time)),
                ancrage.c_str(), texte.c_str());
  if (e->problems == 0) return;
  std::string p = " [";
  if (e->problems & kProblemeHorsPortee) p += Chaine(kTextes, 21);
  if (e->problems & kProblemeInutile) p += Chaine(kTextes, 22);
  if (e->problems & kProblemeValeur) p += Chaine(kTextes, 23);
  p += "]";
  const size_t n = std::strlen(out);
  // snprintf has left at most size - 1 characters, so at least one byte remains for the terminator
  // and the problem names are cut to fit.
  std::snprintf(out + n, static_cast<size_t>(size) - n, "%s", p.c_str());
}

// Does nothing while the option is off. Otherwise the selection is cleared first, even for a row
// that does not exist, so -1 leaves nothing selected.
void SelectionneObjetListe(DocumentPartition* doc, int32_t row) {
  if (!gListe.reglages.selectInScore || doc == nullptr) return;
  ResetSelection(doc, 0);
  const EntreeListeObjets* e = GetEntreeListeObjets(row);
  PorteeHandle staff = PorteeEntree(doc, e);
  if (staff == nullptr) return;
  const auto j = static_cast<int16_t>(e->index);
  if (e->kind <= 5) SetEtatSelectNuance(staff, j, 1);
  else if (e->kind == 6) SetEtatSelectTexte(staff, j, 1);
  else if (e->kind == 7) SetDiagrammeSelectionne(staff, j, true);
  else if (e->kind == 8) SetEtatSelectFX(staff, j, 1);
  else SetEtatSelectGraphique(staff, j, 1);
  InvalideZonePartition(doc, 15);
  ScrollToStaffTime(doc, static_cast<int16_t>(e->staff), e->time);
}

// Opens the editor that suits the kind and returns whether it changed the object. The entry still
// describes the old object afterwards, so the caller must refresh the list when this returns true.
bool EditeObjetListe(DocumentPartition* doc, int32_t row) {
  const EntreeListeObjets* e = GetEntreeListeObjets(row);
  PorteeHandle staff = PorteeEntree(doc, e);
  if (staff == nullptr) return false;
  PartitionHandle score = Courante(doc);
  const auto j = static_cast<int16_t>(e->index);
  bool change = false;
  if (e->kind <= 5) change = EditeNuance(score, staff, j, 0);
  else if (e->kind == 6) change = EditeBlocTexte(score, staff, j);
  else if (e->kind == 7) change = EditeDiagrammeAccord(score, staff, j);
  else if (e->kind == 8) change = DialogueEffets(score, staff, j);
  else if (e->kind == 9) change = DialogueForme(score, staff, j);
  // Shown at its scales, and resized from the scales given back.
  else change = EditeImageGraphique(doc, staff, j);
  if (change) EngineActiveDocument(doc, nullptr);
  return change;
}

void SupprimeObjetListe(DocumentPartition* doc, int32_t row) {
  const EntreeListeObjets* e = GetEntreeListeObjets(row);
  PorteeHandle staff = PorteeEntree(doc, e);
  if (staff == nullptr) return;
  const auto j = static_cast<int16_t>(e->index);
  if (e->kind <= 5) {
    // Noted before the deletion. The tempo table is freed once a tempo object is gone, so that the
    // table does not go on reflecting it.
    const bool tempo = e->kind == 4;
    DeleteNuance(staff, j, 0);
    if (tempo) LibereTableTempoPartition(Courante(doc));
  } else if (e->kind == 6) {
    DeleteTextBlock(staff, j);
  } else if (e->kind == 7) {
    DeleteDiagramme(staff, j);
  } else if (e->kind == 8) {
    DeleteFX(staff, j);
  } else {
    DeleteObjetGraphique(staff, j);
  }
  // Only recorded here: the document is marked as changed when the dialog is closed with OK.
  gListe.change = true;
  InvalideZonePartition(doc, 15);
}

// Repairs each problem flagged on the row: position, then tempo value, then removal if useless. It
// works from the flags of the last collection and does not update the entry, so the table has to
// be collected again afterwards.
void CorrigeObjetListe(DocumentPartition* doc, int32_t row) {
  const EntreeListeObjets* p = GetEntreeListeObjets(row);
  PorteeHandle staff = PorteeEntree(doc, p);
  if (staff == nullptr) return;
  const EntreeListeObjets e = *p;
  const auto j = static_cast<int16_t>(e.index);
  if (e.problems & kProblemeHorsPortee) {
    LongRect portee{};
    GetRectPorteeOuVoisine(doc, static_cast<int16_t>(e.staff), &portee);
    LongRect r = e.rect;
    // Moved vertically just far enough to lie against the nearer edge. For a staff from 100 to
    // 200, an object at 220 to 240 moves up 40 to 180 to 200, and one at 50 to 80 moves down 50 to
    // 100 to 130.
    if (r.bottom <= portee.top) OffsetLongRect(&r, 0, portee.top - r.top);
    else if (r.top >= portee.bottom) OffsetLongRect(&r, 0, portee.bottom - r.bottom);
    if (r.right < r.left) std::swap(r.left, r.right);
    if (e.kind <= 5) SetRectNuance(staff, j, &r);
    else if (e.kind == 6) PointVersBlocTexte(staff, j, &r);
    else if (e.kind == 7) SetRectDiagramme(staff, j, &r);
    else if (e.kind == 8) SetRectFX(staff, j, &r);
    else SetRectGraphique(staff, j, &r);
  }
  if ((e.problems & kProblemeValeur) && e.kind == 4) {
    SetTempoCentiemes(reinterpret_cast<NuanceRecord*>(*(*staff)->dynamics) + j, 60.0f);
    LibereTableTempoPartition(Courante(doc));
  }
  // Comes last because the steps above reach the object by its index, which no longer designates
  // it after a deletion.
  if (e.problems & kProblemeInutile) SupprimeObjetListe(doc, row);
  gListe.change = gListe.change || e.problems != 0;
  InvalideZonePartition(doc, 15);
}

// Acts on the listed rows only, so the filters limit what is deleted or repaired. A deletion can
// shift the indexes held by other entries, hence the new collection after each row. Going from the
// last row up keeps the row number usable as the table shrinks: three deletions take rows 2, 1 and
// 0.
void TraiteToutesLignesListeObjets(DocumentPartition* doc, bool repair) {
  for (int32_t row = gListe.nbEntrees - 1; row >= 0; --row) {
    if (repair) CorrigeObjetListe(doc, row);
    else SupprimeObjetListe(doc, row);
    CollecteObjetsPartition(doc);
  }
}

// ---- The dialog ----

void DessineFiltreGenre(DialogPtr dialog, int16_t item) {
  Rect r{};
  GetItemRect(dialog, item, &r);
  // String 1 of the list is for "no filter", so filter 0 shows string 1 and kind 3 shows string 4.
  DessineTexteItem(&r, Chaine(kGenres, static_cast<int16_t>(gListe.reglages.kindFilter + 1)).c_str(), 0,
                   EstApplicationActive());
}

void DessineFiltrePortee(DialogPtr dialog, int16_t item) {
  Rect r{};
  GetItemRect(dialog, item, &r);
  // The text for all staves, replaced below when the filter designates a staff. PopupPortees uses
  // the same string as its first item.
  std::string texte = Chaine(kTextes, 10);
  PartitionHandle score = Courante(gListe.doc);
  const int16_t n = score != nullptr ? PorteeDuFiltre(score, gListe.reglages.staffFilter) : -1;
  if (n >= 0) {
    char nom[256];
    CopieNomPortee((*score)->staves[n], nom);
    texte = StyledTextPlainPart(nom);
  }
  DessineTexteItem(&r, texte.c_str(), 0, EstApplicationActive());
}

void DessineEnteteListeObjets(DialogPtr dialog, int16_t item) {
  Rect r{};
  GetItemRect(dialog, item, &r);
  PoliceSauvee police{};
  SauvePoliceInterface(&police);
  RGBBackColor24(0xEDEDED);
  EraseRect(&r);
  Rect c[5];
  Colonnes(r, c);
  for (int16_t i = 0; i < 5; ++i) {
    Rect label = c[i];
    if (i == gListe.reglages.sortColumn) {
      // Only the copy is narrowed, to keep the title clear of the sort icon; the separators drawn
      // below still use the full columns.
      label.right = static_cast<int16_t>(label.right - 16);
      DessineIcone32(gListe.reglages.ascending ? 350 : 351, static_cast<int16_t>(label.right + 6),
                     static_cast<int16_t>(r.top + 6));
    }
    DessineTexteColonne(&label, Chaine(kTextes, static_cast<int16_t>(i + 1)).c_str());
  }
  RGBForeColor24(0x909090);
  for (int16_t i = 0; i < 5; ++i) {
    MoveTo(c[i].left, r.top);
    LineTo(c[i].left, static_cast<int16_t>(r.bottom - 1));
  }
  RestaurePoliceInterface(&police);
}

void DessineListeObjets(DialogPtr dialog, int16_t) {
  if (gListe.liste != nullptr) DessineListe(dialog, gListe.liste);
}

void DessineLigneListeObjets(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t, int16_t,
                             ListHandle list) {
  if (message != kListDraw || rect == nullptr) return;
  // The low 16 bits of the cell are its row, which is also the entry's place in the table.
  const EntreeListeObjets* e = GetEntreeListeObjets(static_cast<int16_t>(cell & 0xFFFF));
  PoliceSauvee police{};
  SauvePoliceInterface(&police);
  DessineCelluleListe(list, cell, selected);
  if (e != nullptr) {
    char ligne[700];
    TexteLigneListeObjets(gListe.doc, e, ligne, sizeof ligne);
    Rect c[5];
    Colonnes(*rect, c);
    // The prefix written by TexteLigneListeObjets marks a problem: the row gets a picture and red
    // text, and its first column starts 16 pixels further on.
    if (ligne[0] == '*') {
      const Rect pic{static_cast<int16_t>(rect->top + 2), static_cast<int16_t>(rect->left + 2),
                     static_cast<int16_t>(rect->bottom - 2), static_cast<int16_t>(rect->left + 14)};
      DessinePicture(&pic, kPictureProbleme, true);
      c[0].left = static_cast<int16_t>(c[0].left + 16);
      RGBForeColor24(IsDarkMode() ? 0xF00000 : 0xC00000);
    }
    // Each field up to its tab; the prefix character is not drawn.
    char* champ = ligne + 1;
    // Tabs are replaced by terminators in the local copy as the line is read. The fifth field is
    // not searched for a tab and takes all that is left.
    for (int16_t i = 0; i < 5 && champ != nullptr; ++i) {
      char* tab = i < 4 ? std::strchr(champ, '\t') : nullptr;
      if (tab != nullptr) *tab = 0;
      DessineTexteColonne(&c[i], champ);
      champ = tab != nullptr ? tab + 1 : nullptr;
    }
  }
  RestaurePoliceInterface(&police);
}

void RemplitListeObjets(DialogPtr dialog) {
  // The selected object is remembered by kind, staff and index, not by row, because sorting and
  // filtering can move it. It must be read before the table is collected again. If the object is
  // no longer listed, nothing is selected.
  int32_t genre = -1, portee = -1, index = -1;
  if (const EntreeListeObjets* e = GetEntreeListeObjets(LigneSelectionnee())) {
    genre = e->kind;
    portee = e->staff;
    index = e->index;
  }
  DisposeListe(&gListe.liste);
  gListe.liste = CreeListeItem(dialog, kListe, DessineListeObjets, DessineLigneListeObjets, nullptr, nullptr, nullptr);
  CollecteObjetsPartition(gListe.doc);
  if (gListe.liste == nullptr) return;
  // Drawing is suspended while the rows are added, so the list is redrawn once and not at each
  // row.
  LSetDrawingMode(false, gListe.liste);
  for (int32_t i = 0; i < gListe.nbEntrees; ++i) {
    // The cell is left empty, as the drawing callback takes its text from the entry of the same
    // row.
    AjouteListeLigne(gListe.liste, "");
    const EntreeListeObjets& e = Entrees()[i];
    if (e.kind == genre && e.staff == portee && e.index == index) SetListeSelection(gListe.liste, static_cast<int16_t>(i));
  }
  InvalItem(dialog, kListe);
  LSetDrawingMode(true, gListe.liste);
}

// Lays the items out by the difference from the last layout: going from 500 by 300 to 560 by 340
// gives dh 60 and dv 40. The new size is stored at once, so a second call at the same size does
// nothing.
void AjusteItemsListeObjets(DialogPtr dialog) {
  const Rect& port = dialog->window.port.portRect;
  const auto largeur = static_cast<int16_t>(port.right - port.left);
  const auto hauteur = static_cast<int16_t>(port.bottom - port.top);
  const auto dh = static_cast<int16_t>(largeur - gListe.tailleFenetre.h);
  const auto dv = static_cast<int16_t>(hauteur - gListe.tailleFenetre.v);
  gListe.tailleFenetre = Point{hauteur, largeur};
  if (dh == 0 && dv == 0) return;
  // The buttons follow the right and bottom edges, while the status text and the option follow the
  // bottom one only. The end of each range is one past its last item.
  DecaleItemsPlage(dialog, dh, dv, kOK, static_cast<int16_t>(kCorrigerTout + 1));
  DecaleItemsPlage(dialog, 0, dv, kStatut, static_cast<int16_t>(kSelectionner + 1));
  Rect r{};
  GetItemRect(dialog, kEntete, &r);
  RetailleItem(dialog, kEntete, static_cast<int16_t>(r.right - r.left + dh), -1);
  GetItemRect(dialog, kListe, &r);
  Rect option{};
  // Read after the option has been moved, so that the bottom of the list stays at least 16 pixels
  // above its new position.
  GetItemRect(dialog, kSelectionner, &option);
  const auto bas = static_cast<int16_t>(std::min<int32_t>(r.bottom + dv, option.top - 16));
  RetailleItem(dialog, kListe, static_cast<int16_t>(r.right - r.left + dh), static_cast<int16_t>(bas - r.top));
  if (gListe.liste != nullptr) {
    GetItemRect(dialog, kListe, &r);
    // The 15 pixels kept on the right are for the list's scroll bar, which lies outside the cells.
    LSize(static_cast<int16_t>(r.right - r.left - 15), static_cast<int16_t>(r.bottom - r.top), gListe.liste);
    LCellSize(Point{16, static_cast<int16_t>(r.right - r.left - 15)}, gListe.liste);
  }
  InvalRect(&port);
}

namespace {

// Brings the whole dialog up to date after a change. The list is refilled first because the
// selection, the state of the repair button and the problem count are all read from the new table.
void Rafraichit(DialogPtr d) {
  RemplitListeObjets(d);
  SelectionneObjetListe(gListe.doc, LigneSelectionnee());
  AjusteItemsListeObjets(d);
  ActiveItem(d, kCorrigerTout, gListe.nbProblemes > 0 ? 1 : 0);
  char statut[300] = "";
  if (gListe.nbProblemes > 0)
    std::snprintf(statut, sizeof statut, FormatListe(kTextes, 20, "d", "%d"), static_cast<int>(gListe.nbProblemes));
  SetTexteItem(d, kStatut, statut);
  InvalItem(d, kFiltreGenre);
  InvalItem(d, kFiltrePortee);
}

// Called before each wait for an item, since a click in the list can change the selection without
// a refresh.
void ActiveBoutons(DialogPtr d) {
  const EntreeListeObjets* e = GetEntreeListeObjets(LigneSelectionnee());
  ActiveItem(d, kEditer, e != nullptr ? 1 : 0);
  ActiveItem(d, kSupprimer, e != nullptr ? 1 : 0);
  ActiveItem(d, kSupprimerTout, gListe.nbEntrees > 0 ? 1 : 0);
  ActiveItem(d, kCorriger, e != nullptr && e->problems != 0 ? 1 : 0);
}

void TraiteTout(DialogPtr d, bool repair) {
  TraiteToutesLignesListeObjets(gListe.doc, repair);
  Rafraichit(d);
}

void ClicEntete(DialogPtr d) {
  Rect r{};
  GetItemRect(d, kEntete, &r);
  Point ou{};
  GetMouse(&ou);
  // The edges are tested before the titles, so a click within 3 pixels of an edge resizes the
  // column and never sorts.
  const int16_t bord = BordColonne(r, ou.h);
  if (bord >= 0) {
    // The edge follows the pointer while the button is down.
    const int16_t depart = ou.h, largeur = gListe.reglages.widths[bord];
    Point p = ou;
    while (StillDownWait(&p)) {
      // Measured from the width at the click, so no error builds up during the drag. For a width
      // of 80 grabbed at 100, the pointer at 130 gives 110; far to the left the width stops at 2.
      const auto w = static_cast<int16_t>(std::max(2, largeur + p.h - depart));
      if (w == gListe.reglages.widths[bord]) continue;
      gListe.reglages.widths[bord] = w;
      DessineEnteteListeObjets(d, kEntete);
      DessineListeObjets(d, kListe);
    }
    return;
  }
  Rect c[5];
  Colonnes(r, c);
  for (int16_t i = 0; i < 5; ++i) {
    if (ou.h < c[i].left || ou.h >= c[i].right) continue;
    // A second click on the sorted column reverses the order; another column keeps the current
    // direction.
    if (gListe.reglages.sortColumn == i) gListe.reglages.ascending = !gListe.reglages.ascending;
    else gListe.reglages.sortColumn = i;
    InvalItem(d, kEntete);
    Rafraichit(d);
    return;
  }
}

void PopupPortees(DialogPtr d) {
  PartitionHandle score = Courante(gListe.doc);
  Point ou{};
  GetMouse(&ou);
  const Rect ancre{static_cast<int16_t>(ou.v + 4), static_cast<int16_t>(ou.h + 4), static_cast<int16_t>(ou.v + 5),
                   static_cast<int16_t>(ou.h + 5)};
  GrafPtr avant = nullptr;
  GetPort(&avant);
  // LocalToGlobal converts from the current port, so the dialog's port is set for the two calls
  // and the previous one restored. A Rect is two Points in a row, top-left then bottom-right.
  SetPort(&d->window.port);
  Rect global = ancre;
  LocalToGlobal(reinterpret_cast<Point*>(&global.top));
  LocalToGlobal(reinterpret_cast<Point*>(&global.bottom));
  SetPort(avant);
  MenuRef menu = NewPopupTemp(&global, 0);
  if (menu == nullptr) return;
  InsertMenuItem(menu, Chaine(kTextes, 10).c_str(), 0);
  // Lists the staves by the same role test and order as PorteeDuFiltre, which is what makes item
  // and filter correspond: item 1 is all staves (-1), item 2 is filter 0, item 3 is filter 1.
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    if ((*(*score)->staves[i])->groupRole == 1) continue;
    char nom[256];
    CopieNomPortee((*score)->staves[i], nom);
    InsertMenuItem(menu, StyledTextPlainPart(nom), CountMenuItems(menu));
  }
  const auto courant = static_cast<int16_t>(gListe.reglages.staffFilter + 2);
  CheckItem(menu, courant, true);
  const int16_t choix = TrackPopupTemp(menu, courant);
  DisposePopupTemp(menu);
  if (choix <= 0) return;
  gListe.reglages.staffFilter = choix - 2;
  Rafraichit(d);
}

void Redimensionne(DialogPtr d) {
  Point ou{};
  GetMouse(&ou);
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(&d->window.port);
  LocalToGlobal(&ou);
  SetPort(avant);
  const Rect* ecran = IxelGetDesktopRect();
  // For GrowWindow these are limits, not a place: at least 200 high and 500 wide, at most the size
  // of the desktop.
  const Rect bornes{200, 500, static_cast<int16_t>(ecran->bottom - ecran->top), static_cast<int16_t>(ecran->right - ecran->left)};
  const int32_t taille = GrowWindow(&d->window, ou, &bornes);
  if (taille == 0) return;
  // GrowWindow packs the width in the low word and the height in the high word; 0 means that the
  // size did not change.
  SizeWindow(&d->window, static_cast<int16_t>(taille & 0xFFFF), static_cast<int16_t>(taille >> 16), true);
  // The items are laid out first, so that the list is created again at its new size.
  AjusteItemsListeObjets(d);
  RemplitListeObjets(d);
}

void CurseurColonnes(DialogPtr d) {
  Point ou{};
  GetMouse(&ou);
  Rect r{};
  GetItemRect(d, kEntete, &r);
  Rect l{};
  GetItemRect(d, kListe, &l);
  const bool dessus = ou.h >= r.left && ou.h < r.right && ou.v >= r.top && ou.v < l.bottom;
  SetCurseurNum(dessus && BordColonne(r, ou.h) >= 0 ? 23 : 21);
}

}  // namespace

// Runs the dialog and returns true for OK, false for Cancel or when it could not run. Changes are
// made directly in the score as the user works, and Cancel takes them back through the undo step.
bool DialogueListeObjets(DocumentPartition* doc) {
  PartitionHandle score = Courante(doc);
  if (score == nullptr) return false;
  const bool effets = OuvreRessourcesEffets();
  ReglagesListeObjets& reglages = gListe.reglages;
  // The filter is kept from one opening to the next, and this score may have fewer staves: filter
  // 4 with three counted staves goes back to -1.
  if (reglages.staffFilter >= NbPorteesFiltre(score)) reglages.staffFilter = -1;
  // Recorded before anything can be edited, because this is the state that Cancel returns to.
  EngineRememberUndoStep(doc, 512, 194, 1);
  DialogPtr d = OuvreDialog(kDialogue);
  if (d == nullptr) {
    if (effets) FermeRessourcesEffets();
    return false;
  }
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  // Set before the first refresh, as the collection and the drawing callbacks take the document
  // from here.
  gListe.doc = doc;
  gListe.change = false;
  DefAfficheItem(d, kTaille, ProcItemGrowBox);
  DefAfficheItem(d, kFiltreGenre, DessineFiltreGenre);
  DefAfficheItem(d, kFiltrePortee, DessineFiltrePortee);
  DefAfficheItem(d, kEntete, DessineEnteteListeObjets);
  const Rect& port = d->window.port.portRect;
  // Taken before the window gets its remembered size, so that the first layout sees the difference
  // and moves the items.
  gListe.tailleFenetre = Point{static_cast<int16_t>(port.bottom - port.top), static_cast<int16_t>(port.right - port.left)};
  const Rect& w = reglages.window;
  const Rect* ecran = IxelGetDesktopRect();
  // The remembered rectangle is used only if it has an area and overlaps the desktop, which may
  // have changed since. Its top-left corner is then kept from going past the desktop's left and
  // top edges.
  if (w.right > w.left && w.bottom > w.top && w.left < ecran->right && w.top < ecran->bottom && w.right > ecran->left &&
      w.bottom > ecran->top) {
    MoveWindow(&d->window, std::max(w.left, ecran->left), std::max(w.top, ecran->top), false);
    SizeWindow(&d->window, static_cast<int16_t>(w.right - w.left), static_cast<int16_t>(w.bottom - w.top), true);
  }
  SetValItem(d, kSelectionner, reglages.selectInScore ? 1 : 0);
  Rafraichit(d);
  bool ok = false;
  for (;;) {
    ActiveBoutons(d);
    const int16_t item = DialogueModal(d);
    CurseurColonnes(d);
    if (item == kOK) {
      // Deletions and repairs mark the document changed, so that closing it asks to save them.
      if (gListe.change) EngineActiveDocument(doc, nullptr);
      RedessineDocument(doc);
      ok = true;
      break;
    }
    if (item == kAnnuler || item <= 0) {
      EngineUndoLastStep(doc, 0);
      break;
    }
    const int16_t ligne = LigneSelectionnee();
    switch (item) {
      case kTaille: Redimensionne(d); break;
      case kEditer:
        if (ligne >= 0 && EditeObjetListe(doc, ligne)) Rafraichit(d);
        break;
      case kSupprimer:
        if (ligne < 0) break;
        SupprimeObjetListe(doc, ligne);
        Rafraichit(d);
        break;
      case kSupprimerTout: TraiteTout(d, false); break;
      case kCorriger:
        if (ligne < 0) break;
        CorrigeObjetListe(doc, ligne);
        Rafraichit(d);
        break;
      case kCorrigerTout: TraiteTout(d, true); break;
      case kSelectionner:
        reglages.selectInScore = !reglages.selectInScore;
        SetValItem(d, kSelectionner, reglages.selectInScore ? 1 : 0);
        // SelectionneObjetListe returns at once when the option is off, so the selection already
        // shown has to be dealt with here.
        if (!reglages.selectInScore) SetSelectionVisible(doc, 0);
        SelectionneObjetListe(doc, ligne);
        break;
      case kFiltreGenre: {
        CochePopupSuivant(static_cast<int16_t>(reglages.kindFilter + 1));
        // Items run one ahead of the filter: item 1 is every kind (0), item 4 is kind 3. A result
        // of 0 or less leaves the filter as it was.
        const int16_t choix = PopupListeChaines(kGenres, static_cast<int16_t>(reglages.kindFilter + 1));
        if (choix > 0) {
          reglages.kindFilter = choix - 1;
          Rafraichit(d);
        }
        break;
      }
      case kFiltrePortee: PopupPortees(d); break;
      case kEntete: ClicEntete(d); break;
      case kListe: {
        Point ou{};
        GetMouse(&ou);
        // When ClicListe returns true the selected object is opened for editing. The selection is
        // then carried to the score in all cases, so a click that opens nothing still shows the
        // object.
        if (gListe.liste != nullptr && ClicListe(gListe.liste, kListe, false, ou) && EditeObjetListe(doc, LigneSelectionnee()))
          Rafraichit(d);
        SelectionneObjetListe(doc, LigneSelectionnee());
        break;
      }
      default: break;
    }
  }
  // The list belongs to the dialog's window, so it is disposed of before the window is closed.
  DisposeListe(&gListe.liste);
  LibereListeObjets();
  // The content rectangle in global coordinates, for the next opening.
  Rect garde = d->window.port.portRect;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(&d->window.port);
  LocalToGlobal(reinterpret_cast<Point*>(&garde.top));
  LocalToGlobal(reinterpret_cast<Point*>(&garde.bottom));
  SetPort(avant);
  reglages.window = garde;
  FermeDialog(d);
  gListe.doc = nullptr;
  if (effets) FermeRessourcesEffets();
  InvalideZonePartition(doc, 15);
  return ok;
}
