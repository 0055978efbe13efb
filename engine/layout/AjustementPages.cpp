#include "engine/layout/AjustementPages.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>
#include <cstdlib>

#include "engine/layout/DessinPages.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/Impression.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/prefs/Interruption.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Groupes.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Portee.h"
#include "engine/score/ReglagesFichierPortee.h"
#include "engine/stream/EnregistrementsCommuns.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

const RappelsAjustementPages kDefauts = {
    .detacheObjetsPages = [](PartitionHandle) -> Handle { return nullptr; },
    .rattacheObjetsPages = [](PartitionHandle, Handle) {},
    .ajusteHauteurPortee = [](PorteeHandle, int16_t, bool, bool) {},
    .ecritValeurMesure = [](PorteeHandle, int16_t, int16_t, int16_t, int32_t) { return false; },
    .gaucheTitresGroupes = [](DocumentPartition*, const ItemMiseEnPage*) { return INT32_MAX; },
    .ecritReglagesPage = [](DocumentPartition*, const PageSetup*) {},
    .rapporte = [](DocumentPartition*, int16_t, int32_t, int32_t) {},
};
// Stays across resets: installed once by the shell.
RappelsAjustementPages gRappels = kDefauts;

constexpr int32_t kAucunePage = 9999;

int32_t NbMesuresTable(Handle table) {
  return table != nullptr ? IxelGetHandleSize(table) / static_cast<int32_t>(sizeof(MesureRecord)) : 0;
}

MesureRecord* Mesures(Handle table) { return reinterpret_cast<MesureRecord*>(*table); }

// The layout range of the setup, bounded by the table.
void PlageMesuresPage(const PageSetup* setup, int32_t entrees, int32_t* first, int32_t* end) {
  *first = setup->firstMeasure > 0 ? setup->firstMeasure : 0;
  *end = setup->endMeasure > *first ? setup->endMeasure : entrees;
  if (*end > entrees) *end = entrees;
  if (*first > *end) *first = *end;
}

void Recalcule(PartitionHandle score) {
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
  RecalculePartition(score, RecalculHorizontal | RecalculPages);
}

// The printable width of the first page of the layout - 1, in layout units; 0 without one.
int32_t LargeurImprimable(PartitionHandle score) {
  const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, 0);
  return e != nullptr ? e->printable[1] - e->printable[0] - 1 : 0;
}

}  // namespace

void InstalleRappelsAjustementPages(const RappelsAjustementPages& rappels) {
  InstalleTableHooks(gRappels, rappels, kDefauts);
}
TableHooks TableRappelsAjustementPages() {
  return {"RappelsAjustementPages", &gRappels, &kDefauts, sizeof(RappelsAjustementPages)};
}

int32_t CompteePagesReglages(DocumentPartition* doc, PageSetup* setup, int32_t pagesMax, bool pagesOnly) {
  if (doc == nullptr || doc->currentScore == nullptr || setup == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  LibereMiseEnPage(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
  InfoPapier papier;
  GetPapierPagination(doc, setup, &papier);
  CalculeMiseEnPage(doc, setup, &papier, pagesMax, pagesOnly);
  return NbEntreesTablePages(score);
}

namespace {

// The page count at the setup's scale: from the trials when counted there, else laid out (for
// the count alone with `seul`); *tenue becomes the scale of the whole layout the score holds
// (-1: none).
int32_t CompteeEssai(DocumentPartition* doc, PageSetup* setup, EssaisEchelle* essais, bool seul, float* tenue) {
  if (essais != nullptr)
    for (const auto& [echelle, pages] : essais->comptes)
      if (echelle == setup->Scale) return pages;
  const int32_t pages = CompteePagesReglages(doc, setup, INT32_MAX, seul);
  if (essais != nullptr) essais->comptes.emplace_back(setup->Scale, pages);
  *tenue = seul ? -1.0f : setup->Scale;
  return pages;
}

// Whether the bisection may end after the trial at `milieu`, whichever count it gives: below
// the target (or meeting it at a larger scale than before), meeting it at no larger scale, or
// above it, as the loop narrows the interval.
bool PeutFinir(float bas, float haut, float milieu, float echelleCible) {
  const bool sous = !(haut - milieu > 0.0002f);
  const bool dessus = !(milieu - bas > 0.0002f);
  const bool egal = milieu > echelleCible ? sous : !((haut - 0.0001f) - milieu > 0.0002f);
  return sous || dessus || egal;
}

// A trial of a bounded search: its count is a lower bound when its layout stopped past the
// target; `entiere` when the layout was made whole rather than for the count alone.
struct EssaiBorne {
  float echelle;
  int32_t pages;
  bool coupee;
  bool entiere;
};

// After a bounded search: with `exacts` (the search was stopped before it met the target), the
// closest count and its scale among the trials, each stopped layout laid out again whole; the
// score left with the whole layout of the last trial, as an unbounded search leaves it, unless
// `aRefaire` takes the scale whose whole layout is still owed (0 when none is).
void FinitEssaisBornes(DocumentPartition* doc, PageSetup* setup, int32_t target, bool exacts,
                       std::vector<EssaiBorne>* essais, int32_t* meilleur, float* meilleureEchelle,
                       float* aRefaire) {
  if (aRefaire != nullptr) *aRefaire = 0.0f;
  if (essais->empty()) return;
  size_t refaite = essais->size();  // the last trial laid out again, none yet
  if (exacts) {
    *meilleur = kAucunePage;
    *meilleureEchelle = 0.0f;
    for (size_t i = 0; i < essais->size(); ++i) {
      EssaiBorne& e = (*essais)[i];
      if (e.coupee) {
        setup->Scale = e.echelle;
        e.pages = CompteePagesReglages(doc, setup);
        e.coupee = false;
        e.entiere = true;
        refaite = i;
      }
      if (std::abs(e.pages - target) < std::abs(*meilleur - target)) {
        *meilleur = e.pages;
        *meilleureEchelle = e.echelle;
      }
    }
  }
  const EssaiBorne& derniere = essais->back();
  const bool tenue = refaite < essais->size() ? refaite + 1 == essais->size() : derniere.entiere && !derniere.coupee;
  if (!tenue) {
    if (aRefaire != nullptr) {
      *aRefaire = derniere.echelle;
      return;
    }
    setup->Scale = derniere.echelle;
    CompteePagesReglages(doc, setup);
  }
}

// ChercheEchellePages; with `aRefaire`, the search leaves the last trial's whole layout to its
// caller (a further search lays the score out again) and gives its scale there: an unbounded one
// then lays every trial out for its count alone.
int32_t Cherche(DocumentPartition* doc, bool fit, PageSetup* setup, int32_t target, bool secondPass,
                EssaisEchelle* essais, bool borne, float* aRefaire) {
  if (doc == nullptr || doc->currentScore == nullptr || setup == nullptr) return kAucunePage;
  PartitionHandle score = doc->currentScore;
  if (secondPass) {
    Handle table = (*score)->measureTables[0];
    int32_t first = 0, end = 0;
    PlageMesuresPage(setup, NbMesuresTable(table), &first, &end);
    for (int32_t m = first; m < end; m++) Mesures(table)[m].IsEndOfPage = 0;
  }
  if (fit) {
    for (int16_t i = 0; i < (*score)->staffCount; i++) {
      PorteeHandle staff = (*score)->staves[i];
      if (staff != nullptr && (*staff)->shown) gRappels.ajusteHauteurPortee(staff, 0, false, false);
    }
    Recalcule(score);
  }
  float bas = 0.3f, haut = 1.0f, meilleureEchelle = 0.0f, echelleCible = 0.0f, essayee = -1;
  // The scale of the whole layout the score holds, -1 none.
  float tenueLocale = -1.0f;
  float* tenue = essais != nullptr ? &essais->derniere : &tenueLocale;
  int32_t meilleur = kAucunePage;
  std::vector<EssaiBorne> bornes;
  bool arret = false;
  // Only the scale changes from one trial to the next.
  const ContenuFige fige(score);
  while (haut - bas > 0.0002f) {
    const float milieu = (bas + haut) / 2;
    setup->Scale = milieu;
    // A trial the search cannot end on is laid out for its count alone.
    const bool seul = (!borne && aRefaire != nullptr) || !PeutFinir(bas, haut, milieu, echelleCible);
    const int32_t pages =
        borne ? CompteePagesReglages(doc, setup, target, seul) : CompteeEssai(doc, setup, essais, seul, tenue);
    if (borne) bornes.push_back({milieu, pages, pages > target, !seul});
    essayee = milieu;
    if (std::abs(pages - target) < std::abs(meilleur - target)) {
      meilleur = pages;
      meilleureEchelle = milieu;
    }
    if (pages < target) {
      bas = milieu;
    } else if (pages == target) {
      bas = milieu;
      if (milieu > echelleCible) echelleCible = milieu;
      else haut -= 0.0001f;
    } else {
      haut = milieu;
    }
    if (UserAbortRequested()) {
      arret = true;
      break;
    }
  }
  // The score holds the layout of the last scale tried.
  FinitEssaisBornes(doc, setup, target, arret && echelleCible <= 0, &bornes, &meilleur, &meilleureEchelle, aRefaire);
  if (!borne && aRefaire != nullptr) *aRefaire = essayee >= 0 && *tenue != essayee ? essayee : 0.0f;
  if (!borne && aRefaire == nullptr && essayee >= 0 && *tenue != essayee) {
    setup->Scale = essayee;
    CompteePagesReglages(doc, setup);
    *tenue = essayee;
  }
  setup->Scale = echelleCible > 0 ? echelleCible : meilleureEchelle > 0 ? meilleureEchelle : (bas + haut) / 2;
  return meilleur;
}

}  // namespace

int32_t ChercheEchellePages(DocumentPartition* doc, bool fit, PageSetup* setup, int32_t target, bool secondPass,
                            EssaisEchelle* essais, bool borne) {
  return Cherche(doc, fit, setup, target, secondPass, essais, borne, nullptr);
}

int32_t AjusteEchellePages(DocumentPartition* doc, bool fit, PageSetup* setup, int32_t target) {
  if (doc == nullptr || doc->currentScore == nullptr || setup == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  // Page-anchored objects would add pages while the scale is searched.
  Handle objets = gRappels.detacheObjetsPages(score);
  // The searches' trials change the scale and the page breaks, not the content, unless the
  // staves are fitted to it between them.
  const ContenuFige fige(fit ? nullptr : score);
  // A user abort keeps what the search found so far: no further search runs.
  // Its trials only need to know whether they meet the target: their layouts stop past it.
  float aRefaire = 0.0f;
  int32_t pages = Cherche(doc, fit, setup, target, false, nullptr, true, &aRefaire);
  const bool suite = pages != target && pages != kAucunePage && !UserAbortRequested();
  if (suite) {
    // Both searches without page breaks lay out the same content unless fitting changes the
    // staves between them: the second reuses the first's counts.
    EssaisEchelle essais;
    pages = Cherche(doc, fit, setup, target, true, fit ? nullptr : &essais, false, &aRefaire);
    // The largest scale for the count reached.
    if (pages != target && pages != kAucunePage && !UserAbortRequested()) {
      pages = ChercheEchellePages(doc, fit, setup, pages, true, fit ? nullptr : &essais);
      aRefaire = 0.0f;
    }
  }
  if (aRefaire > 0) {
    // No further search: the score holds the whole layout of the last trial.
    const float echelle = setup->Scale;
    setup->Scale = aRefaire;
    CompteePagesReglages(doc, setup);
    setup->Scale = echelle;
  }
  gRappels.rattacheObjetsPages(score, objets);
  return pages;
}

void FixeMesuresParSysteme(PartitionHandle score, int16_t n, bool confirm) {
  if (score == nullptr || *score == nullptr) return;
  DocumentPartition* doc = (*score)->document;
  Handle table = (*score)->measureTables[0];
  const int32_t entrees = NbMesuresTable(table);
  PageSetup setup;
  if (doc == nullptr || !Observateurs().reglagesPageDocument(doc, 0, &setup)) InitReglagesPage(&setup, 0);
  int32_t first = setup.FirstBar > 1 ? setup.FirstBar - 1 : 0, end = std::min<int32_t>(entrees, (*score)->measureCount);
  if (setup.LastBar > 0 && setup.LastBar < end) end = setup.LastBar;
  if (first > end) first = end;
  if (n <= 0) {
    for (int32_t m = first; m < end; m++) Mesures(table)[m].IsEndOfLine = 0;
    Recalcule(score);
    return;
  }
  // An incomplete first measure (a pickup) is not counted.
  int32_t debut = first;
  if (debut < end) {
    const SignatureMesure& s = Mesures(table)[debut].signature;
    const int64_t reel = int64_t{s.ActualTimeSignatureNumerator} * s.DisplayedTimeSignatureDenominator;
    const int64_t affiche = int64_t{s.DisplayedTimeSignatureNumerator} * s.ActualTimeSignatureDenominator;
    if (reel != affiche && Mesures(table)[debut].IsIgnoredForNumbering) debut++;
  }
  Handle mise = (*score)->measureTables[3];
  const bool avecMise = NbMesuresTable(mise) >= end;
  for (int32_t m = first, compte = 0; m < end; m++) {
    MesureRecord& e = Mesures(table)[m];
    if (m < debut) {
      e.IsEndOfLine = 0;
      continue;
    }
    compte++;
    const bool cachee = avecMise && Mesures(mise)[m].invisible != 0;
    e.IsEndOfLine = !cachee && !e.DontBreakLine && compte % n == 0 ? 1 : 0;
  }
  Recalcule(score);
  mise = (*score)->measureTables[3];
  if (NbMesuresTable(mise) < end) return;
  bool accorde = true;
  for (int32_t m = debut; m + 1 < end && accorde; m++)
    accorde = (Mesures(table)[m].IsEndOfLine != 0) == (Mesures(mise)[m + 1].IsFirstOfLine != 0);
  if (accorde) return;
  if (confirm && !ConfirmeMessage(481)) return;
  // The systems are measured without indents and unjustified, laid out for the printer.
  const int16_t dernier = static_cast<int16_t>(std::max(entrees, 1) - 1);
  for (int16_t s = 0; s < (*score)->staffCount; s++) {
    PorteeHandle staff = (*score)->staves[s];
    if (staff == nullptr) continue;
    gRappels.ecritValeurMesure(staff, 'G', 0, dernier, 0);
    gRappels.ecritValeurMesure(staff, 'D', 0, dernier, 0);
  }
  PageSetup sansJustification = setup;
  sansJustification.JustifyBars = 0;
  if (doc != nullptr) gRappels.ecritReglagesPage(doc, &sansJustification);
  Recalcule(score);
  EtatVue etat{};
  const int16_t zoom = GetZoomResolution();
  if (doc != nullptr) {
    SauveEtatVue(doc, &etat);
    (*score)->resolutionV = doc->printResolution > 0 ? doc->printResolution : 72;
    SetVueMode(score, 2);
    InvalideMiseEnPage(doc);
  }
  Recalcule(score);
  table = (*score)->measureTables[0];
  mise = (*score)->measureTables[3];
  if (NbMesuresTable(mise) < end || NbMesuresTable(table) < end) mise = nullptr;
  // Systems wider than the page: every measure of a group of n shrinks by one factor.
  const int32_t largeur = mise != nullptr ? LargeurImprimable(score) : 0;
  int32_t compte = 0, groupe = debut;
  for (int32_t m = debut; m < end && mise != nullptr; m++) {
    if (++compte < n && m + 1 < end) continue;
    // The first group also leaves the first-system offset.
    const int32_t disponible = groupe == debut ? largeur - RetraitPremierSysteme(&setup, true) : largeur;
    int64_t S = 0, N = 0;
    for (int32_t k = groupe; k <= m; k++) {
      const MesureRecord& e = Mesures(mise)[k];
      S += int64_t{e.largeurTotale} + 1;
      N += int64_t{e.largeurNotes} - 1;
    }
    if (S > disponible && N > 0) {
      const double facteur = static_cast<double>(disponible + N - S) / static_cast<double>(N);
      if (facteur > 0) {
        for (int32_t k = groupe; k <= m; k++) {
          MesureRecord& l = Mesures(mise)[k];
          MesureRecord& t = Mesures(table)[k];
          l.Scale = static_cast<int16_t>(std::floor(l.Scale * facteur));
          t.Scale = static_cast<int16_t>(std::floor(t.Scale * facteur));
        }
      }
    }
    compte = 0;
    groupe = m + 1;
  }
  if (doc != nullptr) {
    gRappels.ecritReglagesPage(doc, &setup);
    SetZoomResolution(zoom);
    RestaureEtatVue(doc, &etat);
  }
  Recalcule(score);
}

namespace {

int32_t NbSystemes(PartitionHandle score) {
  int32_t n = 0;
  for (int32_t p = 0; p < NbEntreesTablePages(score); p++)
    for (int32_t i = 0; i < NbItemsPage(score, p); i++) n += GetItemPage(score, p, i)->kind == ItemSysteme;
  return n;
}

void Relayout(DocumentPartition* doc) {
  InvalideMiseEnPage(doc);
  RecalculePartition(doc->currentScore, RecalculHorizontal | RecalculPages);
}

// The smallest left of the names (and group titles) of a system; INT32_MAX when none.
int32_t GaucheNoms(DocumentPartition* doc, const ItemMiseEnPage* item) {
  PartitionHandle score = doc->currentScore;
  int32_t gauche = INT32_MAX;
  for (int32_t l = 0; l < NbLignesItem(item); l++) {
    const LignePorteeMiseEnPage* ligne = GetLigneItem(item, l);
    if (ligne->staff < 0 || ligne->staff >= (*score)->staffCount) continue;
    PorteeHandle staff = (*score)->staves[ligne->staff];
    if (staff == nullptr || GetTeteGroupePortee(staff) != staff) continue;
    const int16_t mode = (*staff)->fichier.TitlePrintMode;
    if (mode != 2 && !(mode == 1 && item->firstSystem)) continue;
    Rect r{};
    int16_t angle = 0;
    CalculeRectNomPortee(staff, item, static_cast<int16_t>((ligne->area.top + ligne->area.bottom) / 2),
                         static_cast<int8_t>((*staff)->fichier.TitleAlignment), &r, &angle);
    if (r.right > r.left) gauche = std::min<int32_t>(gauche, r.left);
  }
  return std::min(gauche, gRappels.gaucheTitresGroupes(doc, item));
}

int32_t ValeurG(PorteeHandle staff, int16_t m) { return Observateurs().valeurEvenementMesure(staff, 'G', m, m); }

}  // namespace

namespace {

// The name a staff shows beside a system: its short name on systems other than the first
// when it has one, else its full name; its style through style.
const char* NomSysteme(PorteeHandle staff, const ItemMiseEnPage* item, const TextStyleRecord** style) {
  const bool court = !item->firstSystem && (*staff)->shortName[0] != 0;
  if (style != nullptr) *style = court ? &(*staff)->fichier.shortTitleStyle : &(*staff)->fichier.titleStyle;
  return court ? (*staff)->shortName : (*staff)->name;
}

int32_t LargeurNom(const char* nom, const TextStyleRecord& style) {
  const size_t n = strnlen(nom, sizeof(PorteeRecord::name));
  if (n == 0) return 0;
  SetTextFontSizeFace(nullptr, style.font, style.size > 0 ? style.size : 12, style.face & 0x7F);
  return TextWidth(nom, 0, static_cast<int16_t>(n));
}

// The width of the system's column of names: its widest name shown on this system.
int32_t LargeurColonneNoms(PartitionHandle score, const ItemMiseEnPage* item) {
  int32_t large = 0;
  for (int32_t l = 0; l < NbLignesItem(item); l++) {
    const int16_t s = GetLigneItem(item, l)->staff;
    if (s < 0 || s >= (*score)->staffCount || (*score)->staves[s] == nullptr) continue;
    PorteeHandle staff = (*score)->staves[s];
    const int32_t mode = (*staff)->fichier.TitlePrintMode;
    if (mode != 2 && !(mode == 1 && item->firstSystem)) continue;
    const TextStyleRecord* style = nullptr;
    const char* nom = NomSysteme(staff, item, &style);
    large = std::max(large, LargeurNom(nom, *style));
  }
  return large;
}

}  // namespace

void CalculeRectNomPortee(PorteeHandle staff, const ItemMiseEnPage* item, int16_t y, int16_t mode, Rect* out,
                          int16_t* angle) {
  if (out == nullptr) return;
  *out = Rect{};
  if (angle != nullptr) *angle = 0;
  if (staff == nullptr || item == nullptr || (*staff)->score == nullptr) return;
  PartitionHandle score = (*staff)->score;
  const bool court = !item->firstSystem && (*staff)->shortName[0] != 0;
  const TextStyleRecord* style = nullptr;
  const char* nom = NomSysteme(staff, item, &style);
  if (nom[0] == 0) return;
  const ReglagesFichierPortee& f = (*staff)->fichier;
  const Rect& cadre = item->unmirroredFrame.right > item->unmirroredFrame.left ? item->unmirroredFrame : item->frame;
  std::vector<int16_t> lignes;
  for (int32_t l = 0; l < NbLignesItem(item); l++) lignes.push_back(GetLigneItem(item, l)->staff);
  const int16_t signes = LargeurSignesGroupes(score, lignes.data(), static_cast<int16_t>(lignes.size()),
                                              (*staff)->index, (*staff)->index);
  const int32_t x = cadre.left - DocToScreen(signes > 0 ? signes : 2);
  // The names stand in the margin left of x: right-aligned (-1) and left-aligned (0) end at x,
  // a centred one is centred in the column of the system's widest name.
  const int32_t colonne = mode == 0 || mode == -1 ? 0 : LargeurColonneNoms(score, item);
  // At the zoom the page is drawn with, as its titles and music are: the name scales with the page.
  const int32_t largeur = LargeurNom(nom, *style);
  FontInfo fi{};
  GetFontInfo(&fi);
  int32_t gauche = mode == 0 || mode == -1 ? x - largeur : x - std::max(colonne, largeur) / 2 - largeur / 2;
  // Vertically centred on the staff's line.
  int32_t haut = y - (fi.ascent + fi.descent) / 2;
  gauche += DocToScreen(court ? f.ShortTitleXOffset : f.TitleXOffset);
  haut += DocToScreen(court ? f.ShortTitleYOffset : f.TitleYOffset);
  auto borne = [](int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32767, 32767)); };
  *out = Rect{borne(haut), borne(gauche), borne(int64_t{haut} + fi.ascent + fi.descent), borne(int64_t{gauche} + largeur)};
  RectMiroir(out);
  if (angle != nullptr) *angle = court ? f.ShortTitleRotation : f.TitleRotation;
}

namespace {

// Runs fit on the score put in the page-rendering mode at the print resolution (given to it),
// then puts the view, the zoom and the port back; fit's answer.
template <class F>
int32_t EnRenduPages(DocumentPartition* doc, F fit) {
  PartitionHandle score = doc->currentScore;
  GrafPtr port = nullptr;
  GetPort(&port);
  EtatVue etat;
  SauveEtatVue(doc, &etat);
  const int16_t zoom = GetZoomResolution();
  const int16_t resolution = doc->printResolution > 0 ? doc->printResolution : 72;
  (*score)->resolutionV = resolution;
  SetVueMode(score, 2);
  const int32_t resultat = fit(resolution);
  SetZoomResolution(zoom);
  RestaureEtatVue(doc, &etat);
  SetPort(port);
  return resultat;
}

}  // namespace

int32_t AjusteNomsPortees(DocumentPartition* doc, int32_t report) {
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  return EnRenduPages(doc, [&](int16_t resolution) {
    Relayout(doc);
    // Each pass raises one system's indent and lays the score out again; one pass a system,
    // and as many again for systems the raises add, is enough.
    const int32_t maxPasses = 2 * NbSystemes(score) + 16;
    int32_t resultat = 0, retenu = -1, passes = 0;
    bool encore = true;
    while (encore) {
      encore = false;
      SetZoomResolution(resolution);
      int32_t numero = 0, precedent = -1;
      for (int32_t p = 0; p < NbEntreesTablePages(score) && !encore; p++) {
        for (int32_t i = 0; i < NbItemsPage(score, p) && !encore; i++) {
          const ItemMiseEnPage* item = GetItemPage(score, p, i);
          if (item == nullptr || item->kind != ItemSysteme) continue;
          const int16_t first = item->firstMeasure, end = item->endMeasure;
          const int32_t avant = precedent;
          precedent = first;
          if (numero < retenu) {
            numero++;
            continue;
          }
          if (numero == retenu) {
            // The raised indent holds for the whole system (and, on the second system, for the
            // measures between the systems' firsts).
            for (int16_t s = 0; s < (*score)->staffCount; s++) {
              PorteeHandle staff = (*score)->staves[s];
              const int32_t g = ValeurG(staff, first);
              if (end - 1 > first) gRappels.ecritValeurMesure(staff, 'G', static_cast<int16_t>(first + 1),
                                                                static_cast<int16_t>(end - 1), g);
              if (numero == 1 && avant >= 0 && first - 1 >= avant + 1)
                gRappels.ecritValeurMesure(staff, 'G', static_cast<int16_t>(avant + 1), static_cast<int16_t>(first - 1), g);
            }
            numero++;
            continue;
          }
          const int32_t gauche = GaucheNoms(doc, item);
          if (gauche < 0) {
            if (report != 0) {
              resultat = report;
              passes = -1;
              break;
            }
            // Departs: the passes are bounded (each one may push names out on later systems).
            if (passes >= maxPasses) {
              resultat = 2;
              break;
            }
            const int32_t depasse = ScreenToDoc(-gauche);
            for (int16_t s = 0; s < (*score)->staffCount; s++) {
              PorteeHandle staff = (*score)->staves[s];
              gRappels.ecritValeurMesure(staff, 'G', first, first, ValeurG(staff, first) + depasse + 1);
            }
            Relayout(doc);
            retenu = numero;
            resultat = 1;
            passes++;
            encore = true;
            break;
          }
          numero++;
        }
        if (passes < 0 || resultat == 2) break;
      }
    }
    return resultat;
  });
}

int32_t AjusteNomsPorteesEnUnePasse(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  return EnRenduPages(doc, [&](int16_t resolution) {
    // The first page's systems show every name: the first system's and the short ones.
    const uint8_t premierePage = doc->firstPageOnly;
    doc->firstPageOnly = 1;
    Relayout(doc);
    doc->firstPageOnly = premierePage;
    SetZoomResolution(resolution);
    // The overflow of the first system's names, and the largest of the later systems'.
    int32_t premier = 0, suivants = 0, numero = 0;
    int16_t debutPremier = -1, debutSecond = -1;
    for (int32_t p = 0; p < NbEntreesTablePages(score); p++) {
      for (int32_t i = 0; i < NbItemsPage(score, p); i++) {
        const ItemMiseEnPage* item = GetItemPage(score, p, i);
        if (item == nullptr || item->kind != ItemSysteme) continue;
        const int32_t gauche = GaucheNoms(doc, item);
        const int32_t depasse = gauche < 0 ? ScreenToDoc(-gauche) + 1 : 0;
        if (numero++ == 0) {
          debutPremier = item->firstMeasure;
          premier = depasse;
        } else {
          if (debutSecond < 0) debutSecond = item->firstMeasure;
          suivants = std::max(suivants, depasse);
        }
      }
    }
    const int16_t fin = static_cast<int16_t>(std::max<int32_t>((*score)->measureCount - 1, 0));
    bool change = false;
    for (int16_t s = 0; s < (*score)->staffCount && debutPremier >= 0; s++) {
      PorteeHandle staff = (*score)->staves[s];
      if (premier > 0)
        change |= gRappels.ecritValeurMesure(staff, 'G', debutPremier, debutPremier, ValeurG(staff, debutPremier) + premier);
      // Every later measure may begin a system once the first one's indent has grown.
      if (suivants > 0 && debutSecond >= 0 && fin > debutPremier)
        change |= gRappels.ecritValeurMesure(staff, 'G', static_cast<int16_t>(debutPremier + 1), fin,
                                             ValeurG(staff, debutSecond) + suivants);
    }
    InvalideMiseEnPage(doc);
    return change ? 1 : 0;
  });
}

void MetEnPageDocument(DocumentPartition* doc, bool confirm, bool noRecompute) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  Relayout(doc);
  if (confirm && (AjusteNomsPortees(doc, 1) == 0 || !ConfirmeMessage(554))) return;
  const int32_t change = AjusteNomsPortees(doc, 0);
  if (change != 0 && !noRecompute) Recalcule(doc->currentScore);
}

namespace {

constexpr uint32_t kAnnulationMiseEnPage = static_cast<uint32_t>(-0x40001);
constexpr int16_t kNomAnnulationSystemes = 158;

int32_t SystemesPage(PartitionHandle score, int32_t page) {
  int32_t n = 0;
  for (int32_t i = 0; i < NbItemsPage(score, page); i++) n += GetItemPage(score, page, i)->kind == ItemSysteme;
  return n;
}

// Lays the score out again; the music systems of its first page, or of the second when the
// first holds none.
int32_t SystemesPremierePage(DocumentPartition* doc) {
  Relayout(doc);
  PartitionHandle score = doc->currentScore;
  const int32_t pages = NbEntreesTablePages(score);
  int32_t n = pages > 0 ? SystemesPage(score, 0) : 0;
  if (n == 0 && pages >= 2) n = SystemesPage(score, 1);
  return n;
}

struct EssaiHauteurs {
  int16_t marge;
  bool preset, second;
};

void AjusteHauteursPortees(PartitionHandle score, const EssaiHauteurs& e) {
  for (int16_t i = 0; i < (*score)->staffCount; i++) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff != nullptr && (*staff)->shown) gRappels.ajusteHauteurPortee(staff, e.marge, e.preset, e.second);
  }
}

}  // namespace

void FixeSystemesPremierePage(PartitionHandle score) {
  if (score == nullptr || *score == nullptr) return;
  DocumentPartition* doc = (*score)->document;
  if (doc == nullptr || doc->currentScore != score) return;
  int16_t voulu = static_cast<int16_t>(std::min<int32_t>(SystemesPremierePage(doc), INT16_MAX));
  if (!GetDialogHooks().valeurCourte(482, &voulu) || voulu <= 0) return;
  EngineRememberUndoStep(doc, kAnnulationMiseEnPage, kNomAnnulationSystemes, 0);
  PageSetup setup;
  if (!Observateurs().reglagesPageDocument(doc, 0, &setup)) InitReglagesPage(&setup, 0);
  setup.DistanceBetweenGroup = 0;
  setup.DontCutStaffGroup = 1;
  gRappels.ecritReglagesPage(doc, &setup);
  int32_t compte = SystemesPremierePage(doc);
  if (compte < voulu) {
    if (!ConfirmeMessage(483)) {
      RedessineDocument(doc);
      return;
    }
    // Staves fitted to their content, from the loosest fit to the tightest.
    static constexpr EssaiHauteurs kEssais[] = {{8, true, true}, {4, true, true}, {4, true, false}, {0, false, false}};
    const int32_t depart = compte;
    int32_t retenu = -1;
    bool atteint = false;
    for (int32_t i = 0; i < 4 && !atteint; i++) {
      AjusteHauteursPortees(score, kEssais[i]);
      compte = SystemesPremierePage(doc);
      atteint = compte >= voulu;
      if (compte > depart) retenu = i;
    }
    if (!atteint && retenu >= 0) {
      AjusteHauteursPortees(score, kEssais[retenu]);
      compte = SystemesPremierePage(doc);
    }
  }
  // Departs: the distance stays within its 16 bits.
  while (compte > voulu && setup.DistanceBetweenGroup < INT16_MAX && !UserAbortRequested()) {
    setup.DistanceBetweenGroup++;
    gRappels.ecritReglagesPage(doc, &setup);
    compte = SystemesPremierePage(doc);
  }
  if (compte != voulu) gRappels.rapporte(doc, 576, voulu, compte);
  RedessineDocument(doc);
  EngineActiveDocument(doc, nullptr);
}

int16_t HauteurTexteEntete(const PageSetup* setup, const TitreDocument* text) {
  if (text == nullptr || text->text[0] == 0) return 0;
  PortRecord* port = CurrentPort();
  if (port == nullptr) return 0;
  const int16_t font = port->txFont;
  const uint8_t face = port->txFace;
  const float size = port->txSize;
  Rect box{};
  const int16_t hauteur = DessineTexteInfo(0, nullptr, 0, text, &box);
  TextFont(font);
  TextFace(face);
  TextSize(size);
  const int32_t decalage = text->layout[setup != nullptr && setup->kind == 1 ? 3 : 1];
  return static_cast<int16_t>(std::clamp<int32_t>(PointsVersDixiemesMmPage(setup, hauteur) + decalage, -32768, 32767));
}
