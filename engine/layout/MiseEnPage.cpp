#include "engine/layout/MiseEnPage.h"
#include "engine/layout/MetriquesVue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/hooks/Hooks.h"
#include "engine/layout/DessinPages.h"
#include "engine/layout/EchellesPages.h"
#include "engine/layout/Graveur.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/MiseEnPageMesures.h"
#include "engine/layout/PageLayout.h"
#include "engine/layout/Zoom.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/prefs/MargesPage.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Groupes.h"
#include "engine/score/Observateurs.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Tablature.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/memory/IxelMemory.h"

bool IsEngraverActif(PartitionHandle score, PorteeHandle staff) {
  if (score == nullptr || *score == nullptr || (*score)->engraverSettings.actif == 0) return false;
  return staff == nullptr || IsPorteeGravee(staff);
}

// Drops the spacing; recomputes it in engraver mode only (its pass sets the raw measure widths,
// which out of that mode are the user's).
void RecalculeEspacementGraveur(DocumentPartition* doc) {
  if (doc == nullptr) return;
  if (IsEngraverActif(doc->currentScore, nullptr))
    RecalculeEspacementGraveurPartition(doc->currentScore);
  else
    LibereCacheGraveur(doc->currentScore);
}
void RecalculeMetriquesPortees(PartitionHandle score) { RecalculeMetriquesVuePortees(score); }
float EchelonneMiseEnPage(PartitionHandle score, Handle table, float facteur) {
  return EchelleMesures(score, table, facteur);
}
// The page format is kept with the document's stored fields (paper mode, paper and page).
const void* GetFormatPageDocument(DocumentPartition* doc) { return doc != nullptr ? &doc->fichier : nullptr; }

namespace {

// Width of the line drawn at the left end of every system, 1/288 inch.
constexpr int32_t kEpaisseurDebutSysteme = 4;
// Widths of one measure's parts stay far from the 32-bit limit summed over a score.
constexpr int16_t kHauteurDollar = 4;

int16_t C16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32767, 32767)); }

MesureRecord* M(Handle t, int32_t i) { return reinterpret_cast<MesureRecord*>(*t) + i; }

int32_t NbMesuresTable(Handle t) {
  return t == nullptr ? 0 : IxelGetHandleSize(t) / static_cast<int32_t>(sizeof(MesureRecord));
}

void Decale(Rect* r, int32_t dv) {
  r->top = C16(static_cast<int32_t>(r->top) + dv);
  r->bottom = C16(static_cast<int32_t>(r->bottom) + dv);
}

float EchelleMarges(const PageSetup* ps) { return ps->Scale >= 0.1f ? ps->Scale : 0.1f; }

// Tenths of a millimetre of the page setup in dots at the zoom resolution.
int32_t DixiemesVersPoints(const PageSetup* ps, int32_t dixiemes) {
  return static_cast<int32_t>(static_cast<double>(dixiemes) * 0.39370078740157477 * GetZoomResolution() /
                              (static_cast<double>(EchelleMarges(ps)) * 100.0));
}

int32_t Lettre(PorteeHandle staff, char lettre, int32_t first, int32_t last) {
  if (staff == nullptr) return 0;
  return Observateurs().valeurEvenementMesure(staff, static_cast<int16_t>(lettre), C16(first), C16(last));
}

bool Disposee(PorteeHandle staff) { return staff != nullptr && (*staff)->kind != TypePorteeTempo; }

int16_t HauteurPortee(PorteeHandle staff) { return (*staff)->staffHeight; }

struct Systeme {
  ItemMiseEnPage item;
  std::vector<LignePorteeMiseEnPage> lignes;
  // A count keeps no lines, only how many, the first one's staff and the last one's height.
  int32_t nbLignes = 0;
  int16_t premiereLigne = -1;
  int16_t hauteurDerniere = 0;
};

int32_t NbLignesSysteme(const Systeme& sys) { return sys.nbLignes + static_cast<int32_t>(sys.lignes.size()); }
int16_t PremiereLigne(const Systeme& sys) { return sys.lignes.empty() ? sys.premiereLigne : sys.lignes.front().staff; }
void VideLignes(Systeme& sys) {
  sys.lignes.clear();
  sys.nbLignes = 0;
  sys.premiereLigne = -1;
  sys.hauteurDerniere = 0;
}

struct Etat {
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  PageSetup* ps = nullptr;
  bool justifieD = false;        // the main page setup justifies: 'D' counts
  InfoPapier papier{};
  int32_t res = 72;
  Rect zone{};                   // printable area of the current page
  int32_t distance = 0;
  Handle table = nullptr;
  int32_t nbTable = 0;
  int32_t first = 0, end = 0;
  uint8_t* contenu = nullptr;    // staff x measure content flags, null when none
  std::vector<uint8_t> apparu;   // the staff appeared in a system
  int32_t page = -1;             // current page
  int32_t premierePageMusique = 0;
  PorteeHandle reference = nullptr;
  int32_t largeurPrecedente = 0;
  int32_t resultat = MiseEnPageFaite;
  // Per measure of the table, filled once: its bar action (-1 none), its actions' width and
  // whether a staff's settings start there.
  std::vector<int16_t> actions;
  std::vector<int32_t> largeursActions;
  std::vector<uint8_t> reglees;
  SlotsGraces slotsGraces;
  // A relayout after an edit: the earlier layout's pages from `premierePage` on and its
  // measure entries from `premiereMesure` on, taken back from the first page after the last
  // changed measure that begins as it did.
  struct Reprise {
    bool active = false;
    int32_t derniereChangee = 0;
    int32_t premierePage = 0;
    int32_t premiereMesure = 0;
    std::vector<EntreeMiseEnPage> pages;
    std::vector<MesureRecord> mesures;
  } reprise;
  int32_t finPages = -1;  // pages from here on were taken back (-1: none)
  int32_t pagesMax = INT32_MAX;  // the systems stop once there are more pages
  // Only the page count is wanted: systems are placed, not stored (`placesPage` of them on
  // the current page).
  bool pagesSeules = false;
  int32_t placesPage = 0;
};

void PrepareActions(Etat& s) {
  if (static_cast<int32_t>(s.actions.size()) == s.nbTable) return;
  const int32_t n = std::max(s.nbTable, 0);
  s.actions.assign(static_cast<size_t>(n), -1);
  s.largeursActions.assign(static_cast<size_t>(n), 0);
  Observateurs().actionsMesures(s.score, 0, n, s.actions.data());
  LargeursActionsTable(s.score, s.table, static_cast<int16_t>(s.res), n, s.largeursActions.data());
  s.reglees.assign(static_cast<size_t>(n), 0);
  MarqueDebutsReglages(s.score, n, s.reglees.data());
}

int16_t ActionDeMesure(Etat& s, int32_t m) {
  PrepareActions(s);
  return m >= 0 && m < static_cast<int32_t>(s.actions.size()) ? s.actions[static_cast<size_t>(m)] : -1;
}

void MesuresEnPage(Etat& s, int32_t first, int32_t count, int32_t limit) {
  PrepareActions(s);
  if (!s.slotsGraces.pret) PrepareSlotsGraces(s.score, &s.slotsGraces);
  CalculeMiseEnPageMesuresAvec(s.score, s.ps, s.table, first, count, static_cast<int16_t>(s.res), limit,
                               s.largeursActions.data(), static_cast<int32_t>(s.largeursActions.size()),
                               &s.slotsGraces, s.reglees.data(), static_cast<int32_t>(s.reglees.size()));
}

int16_t NbPortees(const Etat& s) { return (*s.score)->staffCount; }
PorteeHandle Portee(const Etat& s, int32_t i) { return (*s.score)->staves[i]; }

bool ActionDansMesures(Etat& s, int32_t first, int32_t end) {
  for (int32_t m = first; m < end; ++m)
    if (ActionDeMesure(s, m) >= 0) return true;
  return false;
}

Rect ZonePage(const Etat& s, const PageSetup* ps, int32_t page) {
  InfoPapier info{};
  GetRectPageMarges(ps, page, &s.papier, &info);
  return info.paper;
}

// A new page becomes the current one; false when memory runs out.
bool NouvellePage(Etat& s) {
  const int32_t index = NbEntreesTablePages(s.score);
  Rect zone = ZonePage(s, s.ps, index);
  const int32_t p = AjoutePageMiseEnPage(s.score, s.ps, &zone);
  if (p < 0) {
    s.resultat = MiseEnPageEchec;
    return false;
  }
  s.page = p;
  s.zone = zone;
  s.placesPage = 0;
  return true;
}

bool PageAvecSysteme(const Etat& s) {
  const EntreeMiseEnPage* e = GetEntreeMiseEnPage(s.score, s.page);
  return e != nullptr && e->firstSystem >= 0;
}

int32_t ProchainLibre(const Etat& s) {
  const EntreeMiseEnPage* e = GetEntreeMiseEnPage(s.score, s.page);
  return e != nullptr ? e->nextFree : s.zone.top;
}

// Content flags of the staff's measures ('tbls' values 2: an event other than a rest).
void CalculeContenuMesuresPortee(const Etat& s, PorteeHandle staff, uint8_t* flags, int32_t from) {
  using acces_evenements::EstSilence;
  using acces_evenements::Ev;
  using acces_evenements::Nb;
  const int32_t n = Nb(staff);
  const int32_t mesures = s.nbTable;
  int32_t m = from;
  for (int32_t i = GetEvenementAtTemps(staff, M(s.table, from)->tempsDebut); i < n; ++i) {
    const EvenementRecord e = Ev(staff, i);
    if (EstSilence(e)) continue;
    const int32_t debut = GetDebutEvenement(staff, i);
    const int32_t duree = e.duration;
    const int64_t dernier = static_cast<int64_t>(debut) + std::max(duree, 2) - 2;
    while (m + 1 < mesures && M(s.table, m + 1)->tempsDebut <= debut) ++m;
    int32_t k = m;
    while (k < mesures && M(s.table, k)->tempsDebut <= dernier) flags[k++] |= 2;
  }
}

// The content flags of every laid-out visible staff from measure `from`; false when the
// block cannot be made.
bool CalculeContenus(Etat& s, int32_t from) {
  const int32_t n = NbPortees(s) * s.nbTable;
  s.contenu = n > 0 ? reinterpret_cast<uint8_t*>(IxelNewPtrClear(n, FourCC("tbla"))) : nullptr;
  if (n > 0 && s.contenu == nullptr) return false;
  for (int32_t i = 0; from < s.nbTable && i < NbPortees(s); ++i) {
    PorteeHandle staff = Portee(s, i);
    if (!Disposee(staff) || !IsPorteeVisibleDansVue(s.score, staff)) continue;
    CalculeContenuMesuresPortee(s, staff, s.contenu + static_cast<int64_t>(i) * s.nbTable, from);
  }
  return true;
}

uint8_t Contenu(const Etat& s, int32_t staff, int32_t m) {
  return s.contenu[static_cast<int64_t>(staff) * s.nbTable + m];
}

void GroupeSilences(Etat& s, int32_t from) {
  std::vector<uint8_t> f(static_cast<size_t>(s.nbTable), 0);
  for (int32_t i = 0; i < NbPortees(s); ++i) {
    PorteeHandle staff = Portee(s, i);
    if (!Disposee(staff) || !IsPorteeVisibleDansVue(s.score, staff)) continue;
    for (int32_t m = from; m < s.end; ++m) f[m] |= Contenu(s, i, m);
  }
  const int32_t minimum = std::max<int32_t>(s.ps->NumberOfMultiRestBar, 2);
  for (int32_t m = from; m < s.end;) {
    const uint8_t v = f[m] & 3;
    if (v > 1) {
      ++m;
      continue;
    }
    int32_t k = m;
    while (k + 1 < s.end && !M(s.table, k)->IsSplitMultiRest && !(f[k + 1] & 4) && (f[k + 1] & 3) == v &&
           ActionDeMesure(s, k + 1) < 0)
      ++k;
    const bool voulu = v == 0 ? (s.ps->multiRest & MultiRestBar) != 0 : (s.ps->multiRest & MultiRepeatBar) != 0;
    if (voulu && k - m + 1 >= minimum) {
      M(s.table, m)->invisible = v == 0 ? 2 : 3;
      for (int32_t j = m + 1; j <= k; ++j) M(s.table, j)->invisible = 1;
    }
    m = k + 1;
  }
}

// Whether the staff is shown in measures first..end-1; *dollar when it is not but holds a '$' text.
bool IsPorteeVisibleMesures(Etat& s, int32_t staff, int32_t first, int32_t end, bool* dollar) {
  *dollar = false;
  if (!s.ps->RemoveEmptyStaves || s.contenu == nullptr) return true;
  if (s.ps->EmptyStavesOnFirstGroup && !s.apparu[staff]) return true;
  bool texte = false;
  for (int32_t i = staff; i < NbPortees(s); ++i) {
    for (int32_t m = first; m < end; ++m) {
      const uint8_t c = Contenu(s, i, m);
      if (c & ~8) return true;
      if (c & 8) texte = true;
    }
    if (!(*Portee(s, i))->joinToNext) break;
  }
  *dollar = texte;
  return false;
}

bool TeteGroupe(const Etat& s, int32_t i) { return i == 0 || !(*Portee(s, i - 1))->joinToNext; }

// The over-wide or justified measures first..end-1 take `width`.
void JustifieMesures(Etat& s, int32_t first, int32_t end, int32_t width) {
  int64_t F = 0, N = 0, S = 0;
  for (int32_t m = first; m < end; ++m) {
    F += M(s.table, m)->decalageNotes;
    N += M(s.table, m)->largeurNotes;
    S += M(s.table, m)->espaceFin;
  }
  double facteur = N == 0 || N + S == 0 ? 1.0 : static_cast<double>(width - F) / static_cast<double>(N + S);
  // The squeeze never goes below a tenth, however wide the measures; damaged widths never
  // stretch past a scale a number holds.
  if (!(facteur >= 0.1)) facteur = 0.1;
  if (facteur > 32767.0) facteur = 32767.0;
  const Handle origine = (*s.score)->measureTables[0];
  const int32_t nbOrigine = NbMesuresTable(origine);
  for (int32_t m = first; m < end; ++m) {
    const int32_t propre = m < nbOrigine ? M(origine, m)->Scale : 1000;
    M(s.table, m)->Scale = static_cast<int16_t>(std::clamp<double>(std::floor(propre * facteur), 1, 32767));
  }
  MesuresEnPage(s, first, end, -1);
}

// The residual of a justified system comes out of its note areas, last measure first.
void CorrigeResidu(Etat& s, int32_t first, int32_t end, int32_t residu) {
  for (int32_t m = end - 1; m >= first && residu != 0; --m) {
    MesureRecord* e = M(s.table, m);
    if (e->invisible == 1) continue;
    if (e->largeurNotes >= residu || residu < 0) {
      e->largeurNotes -= residu;
      e->largeurTotale -= residu;
      residu = 0;
    } else {
      residu -= e->largeurNotes;
      e->largeurTotale -= e->largeurNotes;
      e->largeurNotes = 0;
    }
  }
  for (int32_t m = first + 1; m <= end && m < s.nbTable; ++m)
    M(s.table, m)->xDebut = M(s.table, m - 1)->xDebut + M(s.table, m - 1)->largeurTotale;
}

int32_t XFin(const Etat& s, int32_t end) {
  if (end < s.nbTable) return M(s.table, end)->xDebut;
  return M(s.table, end - 1)->xDebut + M(s.table, end - 1)->largeurTotale;
}

void DecaleSysteme(Systeme& sys, int32_t dv) {
  Decale(&sys.item.frame, dv);
  for (LignePorteeMiseEnPage& l : sys.lignes) Decale(&l.area, dv);
}

void DecaleItem(ItemMiseEnPage* it, int32_t dv) {
  Decale(&it->frame, dv);
  for (int32_t i = 0; i < NbLignesItem(it); ++i) Decale(&GetLigneItem(it, i)->area, dv);
}

// Top and bands of a system starting on the current page.
void OuvreSysteme(Etat& s, Systeme& sys, int32_t retrait) {
  ItemMiseEnPage& it = sys.item;
  it.frame.left = C16(s.zone.left + retrait);
  it.frame.right = s.zone.right;
  it.frame.top = C16(ProchainLibre(s));
  int32_t bandes = 0;
  if (s.ps->PrintRuler) bandes += DocToScreen(20);
  // The chord grid's band, with its diagram row when the grid shows diagrams.
  if (s.ps->PrintChordGrid)
    bandes += DocToScreen((*s.score)->chordGridRowHeight + ((*s.score)->fichier.IsChordGridDisplayDiagrams ? 48 : 0));
  it.frame.bottom = C16(it.frame.top + bandes);
}

int16_t HauteurLigne(PorteeHandle staff, int32_t first, int32_t last, bool dollar) {
  if (dollar) return kHauteurDollar;
  return C16(HauteurPortee(staff) + Lettre(staff, 'H', first, last));
}

// The line's places of the staff's items over measures a..b.
void RemplitLigne(PorteeHandle staff, int32_t a, int32_t b, LignePorteeMiseEnPage* l) {
  l->baseLine = C16((*staff)->baseLine + Lettre(staff, 'B', a, b));
  l->chordLine = C16((*staff)->fichier.ChordYPosition + Lettre(staff, 'A', a, b));
  TablatureRecord** partie = GetPartStaffRecord(staff);
  l->tablatureOffset = partie != nullptr ? C16((*partie)->extraSpace + Lettre(staff, 'T', a, b)) : 0;
  l->lyricsLine = C16((*staff)->fichier.LyricsYPosition + Lettre(staff, 'P', a, b));
  l->barNumbersLine = C16((*staff)->barNumbering.yPosition + Lettre(staff, 'N', a, b));
}

void AjoutePorteeSysteme(Etat& s, Systeme& sys, int32_t i, bool advance, bool tete, bool dollar) {
  PorteeHandle staff = Portee(s, i);
  const int32_t a = sys.item.firstMeasure, b = sys.item.endMeasure - 1;
  if (s.pagesSeules) {
    // What the line does to the system's frame, as below.
    int16_t hauteur = HauteurLigne(staff, a, b, dollar);
    if (!tete && sys.nbLignes > 0) hauteur = sys.hauteurDerniere;
    if (advance) sys.item.frame.bottom = C16(sys.item.frame.bottom + DocToScreen(hauteur));
    if (sys.nbLignes++ == 0) sys.premiereLigne = static_cast<int16_t>(i);
    sys.hauteurDerniere = hauteur;
    s.apparu[i] = 1;
    return;
  }
  LignePorteeMiseEnPage l{};
  l.sharesLine = advance ? 0 : 1;
  l.groupHead = tete ? 1 : 0;
  l.staff = static_cast<int16_t>(i);
  l.dollarOnly = dollar ? 1 : 0;
  l.height = HauteurLigne(staff, a, b, dollar);
  RemplitLigne(staff, a, b, &l);
  if (!tete && !sys.lignes.empty()) {
    const LignePorteeMiseEnPage& avant = sys.lignes.back();
    l.height = avant.height;
    l.baseLine = avant.baseLine;
    l.tablatureOffset = avant.tablatureOffset;
    l.barNumbersLine = avant.barNumbersLine;
    l.joiningCodes[0] = avant.joiningCodes[0];
    l.joiningCodes[1] = avant.joiningCodes[1];
  }
  l.area = Rect{sys.item.frame.bottom, sys.item.frame.left, C16(sys.item.frame.bottom + DocToScreen(l.height)),
                sys.item.frame.right};
  if (advance) sys.item.frame.bottom = l.area.bottom;
  sys.lignes.push_back(l);
  s.apparu[i] = 1;
}

// Stores the system on the current page; -1 when it has no staff line.
int32_t AjouteSystemePage(Etat& s, Systeme& sys, int32_t width) {
  if (NbLignesSysteme(sys) == 0) return -1;
  EntreeMiseEnPage* e = GetEntreeMiseEnPage(s.score, s.page);
  if (e == nullptr) return -1;
  const int32_t n = NbItemsPage(s.score, s.page) + s.placesPage;
  if (e->firstSystem < 0) {
    e->firstSystem = static_cast<int16_t>(n);
    sys.item.firstOnPage = 1;
    const int32_t m = Lettre(Portee(s, PremiereLigne(sys)), 'M', sys.item.firstMeasure, sys.item.endMeasure - 1);
    if (m != 0) {
      e->firstSystemOffset = C16(m);
      DecaleSysteme(sys, DocToScreen(m));
    }
  }
  sys.item.frame.right = C16(sys.item.frame.left + std::max(width, 1));
  if (s.pagesSeules) {
    // What storing it does to the page and the table, as AjouteItemPage does it.
    const int32_t m = sys.item.firstMeasure;
    if (n == 0 && m >= 0 && m < s.nbTable) M(s.table, m)->reserveFlag = 1;
    e->nextFree = C16(sys.item.frame.bottom + s.distance);
    ++s.placesPage;
    return n;
  }
  for (LignePorteeMiseEnPage& l : sys.lignes) l.area.right = sys.item.frame.right;
  const int32_t taille = static_cast<int32_t>(sys.lignes.size() * sizeof(LignePorteeMiseEnPage));
  Handle lignes = IxelNewHandle(taille, FourCC("dsy1"));
  if (lignes == nullptr) {
    s.resultat = MiseEnPageEchec;
    return -1;
  }
  std::memcpy(*lignes, sys.lignes.data(), static_cast<size_t>(taille));
  sys.item.staffLines = lignes;
  const int32_t index = AjouteItemPageCede(s.score, s.page, &sys.item, s.distance);
  if (index < 0) s.resultat = MiseEnPageEchec;
  return index;
}

// Height of the first system's staves under the title texts.
int32_t HauteurPremierSysteme(Etat& s, int32_t first, int32_t end) {
  int32_t h = 0;
  for (int32_t i = 0; i < NbPortees(s); ++i) {
    PorteeHandle staff = Portee(s, i);
    if (!Disposee(staff) || !(*staff)->shown || !IsPorteeVisibleDansVue(s.score, staff)) continue;
    if (GetPorteeReferenceGroupe(s.score, staff) != staff) continue;
    bool dollar = false;
    if (!IsPorteeVisibleMesures(s, i, first, end, &dollar) && !dollar) continue;
    h += DocToScreen(HauteurLigne(staff, first, end - 1, dollar));
    if (!s.ps->DontCutStaffGroup) break;
  }
  return h;
}

// The document's title texts on the first music page; the new next free position.
int32_t AjouteInfosPremierePage(Etat& s) {
  if (s.doc == nullptr) return ProchainLibre(s);
  int32_t bas = s.zone.top;
  bool place = false;
  for (int k = 0; k < 3; ++k) {
    const TitreDocument& t = s.doc->fichier.titles[k];
    if (t.text[0] == 0) continue;
    const int32_t taille = t.style.size > 0 ? t.style.size : 12;
    ItemMiseEnPage it{};
    it.kind = static_cast<uint32_t>(ItemTitre + k);
    const bool second = s.ps->kind == 1;
    const int32_t dx = DixiemesVersPoints(s.ps, t.layout[second ? 2 : 0]);
    const int32_t dy = DixiemesVersPoints(s.ps, t.layout[second ? 3 : 1]);
    // A text wider than the zone takes the lines it wraps to.
    const int32_t lignes = std::max<int32_t>(NbLignesTexteInfo(&t, s.zone.right - s.zone.left), 1);
    it.frame = Rect{C16(s.zone.top + dy), C16(s.zone.left + dx),
                    C16(s.zone.top + dy + lignes * DocToScreen(taille * 5 / 4)), C16(s.zone.right + dx)};
    if (AjouteItemPage(s.score, s.page, &it, 0, false) < 0) s.resultat = MiseEnPageEchec;
    bas = std::max<int32_t>(bas, it.frame.bottom);
    place = true;
  }
  if (place && bas > s.zone.top) bas += s.distance;
  if (EntreeMiseEnPage* e = GetEntreeMiseEnPage(s.score, s.page)) e->nextFree = C16(bas);
  return bas;
}

int32_t HauteurBande(const PageHeader& h) {
  int32_t plus = 0;
  for (const TextStyle* st : {&h.LeftTextStyle, &h.MiddleTextStyle, &h.RightTextStyle})
    plus = std::max<int32_t>(plus, st->size > 0 ? st->size : 12);
  return DocToScreen(plus * 5 / 4);
}

void AjouteBandes(Etat& s, int32_t from) {
  const int32_t pages = s.finPages >= 0 ? s.finPages : NbEntreesTablePages(s.score);
  for (int32_t p = from; p < pages; ++p) {
    const PageSetup* ps = GetEntreeMiseEnPage(s.score, p)->pageSetup;
    if (ps == nullptr) ps = s.ps;
    if (p < std::clamp<int32_t>(ps->ReservedPages, 0, 99)) continue;
    const Rect& papier = s.papier.paper;
    for (int bande = 0; bande < 2; ++bande) {
      const PageHeader& h = bande == 0 ? ps->TopPageHeader : ps->BottomPageHeader;
      int32_t gauche = DixiemesVersPoints(ps, h.LeftMargin), droite = DixiemesVersPoints(ps, h.RightMargin);
      if (ps->SwapLeftRightMargin && (p & 1)) std::swap(gauche, droite);
      const int32_t marge = DixiemesVersPoints(ps, h.VerticalMargin), H = HauteurBande(h);
      ItemMiseEnPage it{};
      it.kind = bande == 0 ? ItemBandeHaut : ItemBandeBas;
      it.frame.left = C16(papier.left + gauche);
      it.frame.right = C16(papier.right - droite);
      if (bande == 0) {
        it.frame.top = C16(papier.top + marge);
        it.frame.bottom = C16(it.frame.top + H);
      } else {
        it.frame.bottom = C16(papier.bottom - marge);
        it.frame.top = C16(it.frame.bottom - H);
      }
      if (AjouteItemPage(s.score, p, &it, 0, false) < 0) s.resultat = MiseEnPageEchec;
    }
  }
}

// A page of the setup with one item of the kind over its printable area, the staff's line on
// it when staff >= 0; a failure fails the layout.
void AjoutePageUnItem(Etat& s, PageSetup* setup, uint32_t kind, int32_t staff) {
  Rect zone = ZonePage(s, setup, NbEntreesTablePages(s.score));
  const int32_t p = AjoutePageMiseEnPage(s.score, setup, &zone);
  if (p < 0) {
    s.resultat = MiseEnPageEchec;
    return;
  }
  ItemMiseEnPage it{};
  it.kind = kind;
  it.frame = zone;
  it.index = 1;
  it.pageCount = 1;
  if (staff >= 0) {
    LignePorteeMiseEnPage ligne{};
    ligne.staff = C16(staff);
    ligne.groupHead = 1;
    ligne.area = zone;
    it.staffLines = IxelNewHandle(static_cast<int32_t>(sizeof ligne), FourCC("mpor"));
    if (it.staffLines == nullptr) {
      s.resultat = MiseEnPageEchec;
      return;
    }
    std::memcpy(*it.staffLines, &ligne, sizeof ligne);
  }
  if (AjouteItemPage(s.score, p, &it, 0, false) < 0) s.resultat = MiseEnPageEchec;
  IxelDisposeHandle(it.staffLines);
}

// The chord-grid page after the music: laid out with the document's chord-grid page setup at
// the main setup's scale, one item over its printable area.
void AjoutePageGrille(Etat& s) {
  if (!s.ps->AddChordGrid || s.doc == nullptr) return;
  PageSetup& grille = s.doc->paginationGrille;
  if (!Observateurs().reglagesPageDocument(s.doc, 3, &grille)) InitReglagesPage(&grille, 3);
  grille.Scale = s.ps->Scale;
  AjoutePageUnItem(s, &grille, ItemGrilleAccords, -1);
}

// A page for the chord grid of each laid-out staff that shows chords, with the lyrics-and-diagrams
// page setup at the main setup's scale: one item over its printable area and a line for the staff.
void AjoutePagesGrillesPortees(Etat& s) {
  if (!s.ps->AddStavesChordGrid || s.doc == nullptr) return;
  PageSetup& paroles = s.doc->paginationParoles;
  if (!Observateurs().reglagesPageDocument(s.doc, 5, &paroles)) InitReglagesPage(&paroles, 5);
  paroles.Scale = s.ps->Scale;
  for (int32_t i = 0; i < NbPortees(s) && s.resultat != MiseEnPageEchec; ++i) {
    PorteeHandle staff = Portee(s, i);
    if (!Disposee(staff) || !(*staff)->shown || !IsPorteeVisibleDansVue(s.score, staff) || !(*staff)->fichier.IsChord)
      continue;
    AjoutePageUnItem(s, &paroles, ItemGrillePortee, i);
  }
}

void JustifieVerticalement(Etat& s, int32_t from) {
  const int32_t pages = NbEntreesTablePages(s.score);
  const int32_t fin = s.finPages >= 0 ? s.finPages : pages;
  for (int32_t p = from; p < fin; ++p) {
    if (s.ps->JustifyGroupButNotLastPage && p == pages - 1) continue;
    std::vector<ItemMiseEnPage*> systemes;
    for (int32_t i = 0; i < NbItemsPage(s.score, p); ++i)
      if (GetItemPage(s.score, p, i)->kind == ItemSysteme) systemes.push_back(GetItemPage(s.score, p, i));
    const int32_t n = static_cast<int32_t>(systemes.size());
    if (n == 0) continue;
    const EntreeMiseEnPage* e = GetEntreeMiseEnPage(s.score, p);
    int64_t somme = 0;
    int32_t haut = 32767;
    for (ItemMiseEnPage* it : systemes) {
      somme += it->frame.bottom - it->frame.top;
      haut = std::min<int32_t>(haut, it->frame.top);
    }
    const int64_t libre = e->printable[3] - haut - (somme - DocToScreen(e->firstSystemOffset)) -
                          static_cast<int64_t>(n - 1) * s.distance;
    // Systems that overflow the page keep their places: the gap never goes negative.
    const int64_t ecart = std::max<int64_t>(libre / (n + 1), 0);
    for (int32_t k = 0; k < n; ++k) DecaleItem(systemes[k], static_cast<int32_t>((k + 1) * ecart));
  }
}

// Width of the system that ends at measure `fin` on pages from..to-1 of the table, -1 none.
int32_t LargeurSystemeFinissant(const EntreeMiseEnPage* pages, int32_t from, int32_t to, int32_t fin) {
  for (int32_t p = to - 1; p >= from; --p) {
    const Handle items = pages[p].items;
    const int32_t n = items != nullptr ? IxelGetHandleSize(items) / static_cast<int32_t>(sizeof(ItemMiseEnPage)) : 0;
    for (int32_t i = n - 1; i >= 0; --i) {
      const ItemMiseEnPage* it = reinterpret_cast<const ItemMiseEnPage*>(*items) + i;
      if (it->kind != ItemSysteme) continue;
      if (it->endMeasure == fin) return it->frame.right - it->frame.left;
      if (it->endMeasure < fin) return -1;
    }
  }
  return -1;
}

// The page just begun, `s.page`, starts with the system of measure m (its first line the
// staff `staff`, -1 whichever): when the earlier layout's page of that index began alike past
// the changed measures, after a system as wide, the earlier pages are taken back from it and
// true is returned.
bool Reprend(Etat& s, int32_t m, int32_t staff) {
  Etat::Reprise& r = s.reprise;
  if (!r.active || m <= r.derniereChangee) return false;
  const int32_t o = s.page - r.premierePage;
  if (o < 1 || o >= static_cast<int32_t>(r.pages.size())) return false;
  const EntreeMiseEnPage& ancienne = r.pages[static_cast<size_t>(o)];
  if (ancienne.firstSystem < 0 || ancienne.items == nullptr) return false;
  const ItemMiseEnPage* it = reinterpret_cast<const ItemMiseEnPage*>(*ancienne.items) + ancienne.firstSystem;
  if (it->firstMeasure != m || NbLignesItem(it) < 1) return false;
  if (staff >= 0 && GetLigneItem(it, 0)->staff != staff) return false;
  // The system before: as wide in both (its width steers the next one's courtesy reserve).
  const Handle liste = (*s.score)->pageList;
  const auto* nouvelles = reinterpret_cast<const EntreeMiseEnPage*>(*liste);
  const int32_t avantNouvelle = LargeurSystemeFinissant(nouvelles, 0, s.page, m);
  const int32_t avantAncienne = LargeurSystemeFinissant(r.pages.data(), 0, o, m);
  if (avantNouvelle != (avantAncienne >= 0 ? avantAncienne : LargeurSystemeFinissant(nouvelles, 0, r.premierePage, m)))
    return false;
  // The measure entries from m on come back, moved along to where the new layout put m.
  const int32_t k = m - r.premiereMesure;
  if (k < 0 || k >= static_cast<int32_t>(r.mesures.size())) return false;
  const int32_t dx = M(s.table, m)->xDebut - r.mesures[static_cast<size_t>(k)].xDebut;
  for (int32_t j = m; j < s.nbTable; ++j) {
    *M(s.table, j) = r.mesures[static_cast<size_t>(j - r.premiereMesure)];
    M(s.table, j)->xDebut += dx;
  }
  // The page just begun goes; the replaced pages are freed; the others come back.
  IxelSetHandleSize(liste, s.page * static_cast<int32_t>(sizeof(EntreeMiseEnPage)));
  for (int32_t p = 0; p < o; ++p) {
    EntreeMiseEnPage& e = r.pages[static_cast<size_t>(p)];
    const int32_t n = e.items != nullptr ? IxelGetHandleSize(e.items) / static_cast<int32_t>(sizeof(ItemMiseEnPage)) : 0;
    for (int32_t i = 0; i < n; ++i) IxelDisposeHandle((reinterpret_cast<ItemMiseEnPage*>(*e.items) + i)->staffLines);
    e.items = IxelDisposeHandle(e.items);
  }
  const int32_t reste = static_cast<int32_t>(r.pages.size()) - o;
  const int32_t taille = (s.page + reste) * static_cast<int32_t>(sizeof(EntreeMiseEnPage));
  IxelSetHandleSize(liste, taille);
  if (IxelGetHandleSize(liste) != taille) {
    s.resultat = MiseEnPageEchec;
    return false;
  }
  std::memcpy(reinterpret_cast<EntreeMiseEnPage*>(*liste) + s.page, r.pages.data() + o,
              static_cast<size_t>(reste) * sizeof(EntreeMiseEnPage));
  r.pages.clear();
  r.active = false;
  s.finPages = s.page;
  return true;
}

// Systems from measure m on, page `s.page` current; `premier` for the score's first system.
void ComposeSystemes(Etat& s, int32_t m, bool premier) {
  const int32_t retraitPremier = RetraitPremierSysteme(s.ps, true);
  if (premier) s.zone = ZonePage(s, s.ps, std::clamp<int32_t>(s.ps->ReservedPages, 0, 99));
  while (m < s.end && s.resultat != MiseEnPageEchec) {
    MesureRecord* e = M(s.table, m);
    e->IsFirstOfLine = 1;
    if (premier) e->reserveFlag = 1;
    int32_t dispo = s.zone.right - s.zone.left - 1;
    if (s.ps->RepeatClef) {
      e->regleZoneDebut = 1;
      MesuresEnPage(s, m, s.nbTable, dispo);
    }
    int32_t retrait = s.reference != nullptr ? DocToScreen(Lettre(s.reference, 'G', m, m)) : 0;
    if (premier) retrait += retraitPremier;
    dispo -= retrait;
    if (s.justifieD && s.reference != nullptr) dispo -= DocToScreen(Lettre(s.reference, 'D', m, m));

    int64_t reste = static_cast<int64_t>(dispo) - M(s.table, m)->largeurTotale;
    int32_t fin = m;
    for (int32_t k = m;;) {
      const MesureRecord* c = M(s.table, k);
      if (c->IsEndOfLine || c->IsEndOfPage) {
        fin = reste > 0 ? k + 1 : k;
        break;
      }
      if (reste < 1) {
        fin = k;
        break;
      }
      if (++k >= s.end) {
        fin = s.end;
        break;
      }
      reste -= M(s.table, k)->largeurTotale;
    }
    while (fin - m > 1 && fin < s.end && M(s.table, fin - 1)->DontBreakLine) --fin;

    bool justifie = false;
    if (fin == m) {
      fin = m + 1;
      JustifieMesures(s, m, fin, dispo);
      justifie = true;
    } else if (s.ps->JustifyBars && !(fin >= s.end && !s.ps->JustifyLastSystem)) {
      JustifieMesures(s, m, fin, dispo);
      justifie = true;
    }
    if (fin < s.end) {
      MesureRecord* suivante = M(s.table, fin);
      const int32_t courtoisie = s.ps->ClefOnPreviousLine ? suivante->largeurZoneDebut : suivante->largeurChangements;
      int32_t reserve = 0;
      if (courtoisie != 0) {
        reserve = courtoisie + 1 + suivante->largeurActions;
        if (s.ps->JustifyBars || dispo < s.largeurPrecedente + courtoisie + 1) {
          dispo -= reserve;
          if (justifie) JustifieMesures(s, m, fin, dispo);
        }
      }
      M(s.table, fin)->reserve = reserve;
    }
    MesuresEnPage(s, m, s.nbTable, dispo);
    int32_t naturelle = XFin(s, fin) - M(s.table, m)->xDebut + kEpaisseurDebutSysteme * s.res / 288;
    if (justifie) {
      CorrigeResidu(s, m, fin, naturelle - dispo);
      naturelle = XFin(s, fin) - M(s.table, m)->xDebut + kEpaisseurDebutSysteme * s.res / 288;
    }

    if (premier) {
      for (int32_t r = 0; r <= std::clamp<int32_t>(s.ps->ReservedPages, 0, 99); ++r)
        if (!NouvellePage(s)) return;
      s.premierePageMusique = s.page;
      if (s.ps->InfosOnFirstPage) {
        const int32_t libre = AjouteInfosPremierePage(s);
        if (libre > s.zone.top && libre + HauteurPremierSysteme(s, m, fin) >= s.zone.bottom && !NouvellePage(s))
          return;
      }
    }

    Systeme sys{};
    if (!s.pagesSeules) sys.lignes.reserve(static_cast<size_t>(std::max<int16_t>(NbPortees(s), 0)));
    sys.item.kind = ItemSysteme;
    sys.item.firstMeasure = C16(m);
    sys.item.endMeasure = C16(fin);
    sys.item.firstSystem = premier ? 1 : 0;
    sys.item.lastSystem = fin >= s.end ? 1 : 0;
    OuvreSysteme(s, sys, retrait);
    const bool actions = ActionDansMesures(s, m, fin);
    int32_t premiereVue = -1;
    for (int32_t i = 0; i < NbPortees(s) && s.resultat != MiseEnPageEchec; ++i) {
      PorteeHandle staff = Portee(s, i);
      if (!Disposee(staff) || !(*staff)->shown || !IsPorteeVisibleDansVue(s.score, staff)) continue;
      if (premiereVue < 0) premiereVue = i;
      bool dollar = false;
      if (!IsPorteeVisibleMesures(s, i, m, fin, &dollar) && !dollar) continue;
      const bool tete = TeteGroupe(s, i);
      if (tete && sys.item.frame.bottom + DocToScreen(HauteurLigne(staff, m, fin - 1, dollar)) >= s.zone.bottom) {
        if (s.ps->DontCutStaffGroup && PageAvecSysteme(s)) {
          const int32_t avant = sys.item.frame.top;
          if (!NouvellePage(s)) return;
          if (Reprend(s, m, NbLignesSysteme(sys) == 0 ? i : PremiereLigne(sys))) return;
          DecaleSysteme(sys, ProchainLibre(s) - avant);
        } else {
          if (s.ps->DontCutStaffGroup && NbLignesSysteme(sys) == 0 && !(s.ps->RemoveEmptyGroups && !actions)) {
            AjoutePorteeSysteme(s, sys, i, !(*staff)->joinToNext, tete, dollar);
            continue;
          }
          AjouteSystemePage(s, sys, naturelle);
          VideLignes(sys);
          sys.item.firstSystem = 0;
          sys.item.firstOnPage = 0;
          if (!NouvellePage(s)) return;
          if (Reprend(s, m, i)) return;
          OuvreSysteme(s, sys, retrait);
        }
      }
      AjoutePorteeSysteme(s, sys, i, !(*staff)->joinToNext, tete, dollar);
    }
    if (NbLignesSysteme(sys) == 0 && premiereVue >= 0 && (!s.ps->RemoveEmptyGroups || actions)) {
      PorteeHandle derniere = Portee(s, NbPortees(s) - 1);
      if (sys.item.frame.bottom + DocToScreen(HauteurPortee(derniere)) >= s.zone.bottom && PageAvecSysteme(s)) {
        const int32_t avant = sys.item.frame.top;
        if (!NouvellePage(s)) return;
        if (Reprend(s, m, premiereVue)) return;
        DecaleSysteme(sys, ProchainLibre(s) - avant);
      }
      AjoutePorteeSysteme(s, sys, premiereVue, true, TeteGroupe(s, premiereVue), false);
    }
    if (AjouteSystemePage(s, sys, naturelle) >= 0) s.largeurPrecedente = naturelle;
    premier = false;
    if (M(s.table, fin - 1)->IsEndOfPage) {
      if (!NouvellePage(s)) return;
      if (fin < s.end && Reprend(s, fin, -1)) return;
    }
    m = fin;
    if (s.doc != nullptr && s.doc->firstPageOnly && NbEntreesTablePages(s.score) >= 2) break;
    if (NbEntreesTablePages(s.score) > s.pagesMax) break;
  }
}

// What the layout changes in the score, put back at its end.
struct Sauvegarde {
  int32_t zoom;
  float echelle;
  int32_t vue;
  PortRecord* port;
  uint8_t tailleExacte;
  int16_t resolutionH;
  Handle metriques;  // the staves' zoom-dependent metrics
};

void Termine(Etat& s, const Sauvegarde& sv) {
  if (s.contenu != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(s.contenu));
  s.contenu = nullptr;
  Observateurs().restaureAncresObjets(s.score);
  (*s.score)->viewKind = sv.vue;
  SetViewScale(s.score, sv.echelle);
  SetZoomResolution(sv.zoom);
  RestaureMetriquesPortees(s.score, sv.metriques);
  (*s.score)->resolutionH = sv.resolutionH;
  SetTailleExacte(sv.tailleExacte);
  RecalculePortees(s.score);
  SetPort(sv.port);
  ReprendCalculs(s.score);
}

// Preparation shared by both entries; false when there is nothing to lay out.
bool Prepare(Etat& s, DocumentPartition* doc, PageSetup* setup, const InfoPapier* paper, Sauvegarde* sv) {
  if (doc == nullptr || setup == nullptr || paper == nullptr || doc->currentScore == nullptr || doc->layoutDisabled)
    return false;
  s.doc = doc;
  s.score = doc->currentScore;
  s.ps = setup;
  s.papier = *paper;
  if (s.papier.resolutionH <= 0) s.papier.resolutionH = 72;
  if (s.papier.resolutionV <= 0) s.papier.resolutionV = s.papier.resolutionH;
  s.res = s.papier.resolutionH;
  SetPapierMiseEnPage(&s.papier);
  // Clefs, signatures and names are measured in the document's port, whichever port the
  // caller left current (none before the first drawing).
  *sv = Sauvegarde{GetZoomResolution(), (*s.score)->viewScale, (*s.score)->viewKind, RappelsPage().portDocument(doc),
                   GetTailleExacte(), (*s.score)->resolutionH, nullptr};
  SetTailleExacte(1);
  SuspendCalculs(s.score);
  sv->metriques = SauveMetriquesPortees(s.score);
  (*s.score)->resolutionH = 72;
  SetViewScale(s.score, static_cast<float>(s.res) / 72.0f);
  SetZoomResolution(s.res);
  // The staves' vertical layout at the output's resolution.
  RecalculePortees(s.score);
  PageSetup principal{};
  s.justifieD = setup->kind == 0 ? setup->JustifyBars != 0
                                 : (Observateurs().reglagesPageDocument(doc, 0, &principal) && principal.JustifyBars);
  const float echelle = setup->Scale >= 0.1f ? setup->Scale : 1.0f;
  s.distance = static_cast<int32_t>(setup->DistanceBetweenGroup / echelle * s.res / 254.0f);
  s.apparu.assign(static_cast<size_t>(std::max<int16_t>((*s.score)->staffCount, 0)), 0);
  for (int32_t i = 0; i < NbPortees(s) && s.reference == nullptr; ++i)
    if (IsPorteeVisibleDansVue(s.score, Portee(s, i))) s.reference = Portee(s, i);
  if (s.reference == nullptr && NbPortees(s) > 0) s.reference = Portee(s, 0);
  return true;
}

// The measure range of the setup, clamped at both ends to the score's measures.
void BornesMesures(Etat& s) {
  const int32_t nb = std::min<int32_t>((*s.score)->measureCount, s.nbTable);
  int32_t end = std::min<int32_t>(s.ps->LastBar, nb);
  int32_t first = s.ps->FirstBar - 1;
  // Both ends stay inside the table, whatever the settings or a page setup read.
  first = std::clamp(first, 0, std::max(nb, 0));
  end = std::clamp(end, first, std::max(nb, 0));
  s.first = first;
  s.end = end;
  s.ps->firstMeasure = C16(first);
  s.ps->endMeasure = C16(end);
}

int32_t Dispose(Etat& s, int32_t depuis, int32_t pageDepuis, bool premier) {
  for (int32_t m = depuis; m < s.nbTable; ++m) {
    MesureRecord* e = M(s.table, m);
    e->invisible = (m < s.first || m >= s.end) ? 1 : 0;
  }
  if (s.ps->multiRest & (MultiRestBar | MultiRepeatBar) || s.ps->RemoveEmptyStaves) {
    if (!CalculeContenus(s, depuis)) {
      s.resultat |= MiseEnPageSansSilencesGroupes;
    } else if (s.ps->multiRest & (MultiRestBar | MultiRepeatBar)) {
      GroupeSilences(s, std::max(depuis, s.first));
    }
  }
  for (int32_t m = std::max(depuis, s.first); m < s.end; ++m) {
    MesureRecord* e = M(s.table, m);
    e->IsFirstOfLine = 0;
    e->reserveFlag = 0;
    e->regleZoneDebut = 0;
  }
  MesuresEnPage(s, depuis, s.nbTable, -1);
  if (s.ps->RemoveEmptyStaves && s.ps->EmptyStavesOnFirstGroup && premier) std::fill(s.apparu.begin(), s.apparu.end(), 0);
  if (!premier) {
    s.page = pageDepuis - 1;
    if (!NouvellePage(s)) return s.resultat;
  }
  ComposeSystemes(s, std::max(depuis, s.first), premier);
  if (s.ps->JustifyGroup && !s.pagesSeules) JustifieVerticalement(s, premier ? 0 : pageDepuis);
  // Pages taken back from the earlier layout hold its chord-grid pages already.
  if (s.finPages < 0 && s.resultat != MiseEnPageEchec) AjoutePagesGrillesPortees(s);
  if (s.finPages < 0 && s.resultat != MiseEnPageEchec) AjoutePageGrille(s);
  if (!s.pagesSeules) AjouteBandes(s, premier ? 0 : pageDepuis);
  if (premier) Observateurs().objetsPagesAPlacer(s.doc, s.ps, &s.papier.paper);
  return s.resultat;
}

}  // namespace

int32_t CalculeMiseEnPage(DocumentPartition* doc, PageSetup* setup, const InfoPapier* paper, int32_t pagesMax,
                          bool pagesOnly) {
  Etat s;
  s.pagesMax = pagesMax;
  s.pagesSeules = pagesOnly;
  Sauvegarde sv{};
  if (!Prepare(s, doc, setup, paper, &sv)) return MiseEnPageFaite;
  LibereMiseEnPage(s.score);
  InvalideCalculsPartition(s.score, RecalculHorizontal | RecalculPages);
  Observateurs().sauveAncresObjets(s.score);
  const Handle source = (*s.score)->measureTables[0];
  s.table = source != nullptr ? IxelHandToHand(source, FourCC("Mep1")) : nullptr;
  if (source != nullptr && s.table == nullptr) {
    s.resultat = MiseEnPageEchec;
    Termine(s, sv);
    return s.resultat;
  }
  (*s.score)->measureTables[3] = s.table;
  (*s.score)->viewKind = 3;
  s.nbTable = NbMesuresTable(s.table);
  BornesMesures(s);
  if (s.table != nullptr) Dispose(s, 0, 0, true);
  Termine(s, sv);
  return s.resultat;
}

int32_t CalculeMiseEnPageDepuis(DocumentPartition* doc, PageSetup* setup, const InfoPapier* paper, int32_t measure,
                                int32_t last) {
  if (doc == nullptr || doc->currentScore == nullptr) return MiseEnPageFaite;
  PartitionHandle score = doc->currentScore;
  Handle ancienne = (*score)->measureTables[3];
  const Handle source = (*score)->measureTables[0];
  const int32_t pages = NbEntreesTablePages(score);
  const bool objets = (*score)->graphicObjects != nullptr && IxelGetHandleSize((*score)->graphicObjects) > 0;
  // A table that changed size (measures inserted or deleted) keeps only what comes before an
  // edit that runs to the end.
  const int32_t nbAncienne = NbMesuresTable(ancienne), nbSource = NbMesuresTable(source);
  const bool memeTaille = nbAncienne == nbSource;
  // An edit that reaches the last measure runs to the end (a measure appended by typing).
  if (!memeTaille && last >= nbSource - 1) last = INT32_MAX;
  if (ancienne == nullptr || source == nullptr || (!memeTaille && last != INT32_MAX) || pages == 0 || objets ||
      doc->firstPageOnly || GetEntreeMiseEnPage(score, 0)->pageSetup != setup)
    return CalculeMiseEnPage(doc, setup, paper);
  // The page whose first system holds the edited measure, one earlier when the edit is that
  // system's first measure (its courtesy signature belongs to the page before).
  // A page that goes on with a system cut at the end of the page before does not count: the
  // system is laid out again from its start.
  int32_t page = -1, premiere = -1, precedente = -1;
  for (int32_t p = 0; p < pages; ++p) {
    const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, p);
    if (e->firstSystem < 0) continue;
    const ItemMiseEnPage* it = GetItemPage(score, p, e->firstSystem);
    const int32_t suite = precedente;
    for (int32_t i = NbItemsPage(score, p) - 1; i >= 0; --i)
      if (GetItemPage(score, p, i)->kind == ItemSysteme) {
        precedente = GetItemPage(score, p, i)->firstMeasure;
        break;
      }
    if (it->firstMeasure == suite) continue;
    if (it->firstMeasure > measure || (it->firstMeasure == measure && page >= 0)) break;
    page = p;
    premiere = it->firstMeasure;
    if (it->firstMeasure == measure) break;
  }
  const EntreeMiseEnPage* debut = page >= 0 ? GetEntreeMiseEnPage(score, page) : nullptr;
  if (page <= 0 || debut == nullptr || premiere <= 0 || premiere >= std::min(nbAncienne, nbSource) ||
      M(ancienne, premiere)->invisible == 1 || GetItemPage(score, page, debut->firstSystem)->firstSystem)
    return CalculeMiseEnPage(doc, setup, paper);

  if (!memeTaille) {
    IxelSetHandleSize(ancienne, nbSource * static_cast<int32_t>(sizeof(MesureRecord)));
    if (NbMesuresTable(ancienne) != nbSource) return CalculeMiseEnPage(doc, setup, paper);
  }
  Etat s;
  Sauvegarde sv{};
  if (!Prepare(s, doc, setup, paper, &sv)) return MiseEnPageFaite;
  Observateurs().sauveAncresObjets(score);
  // Pages from the edited one on are set aside, with the measure entries from its first
  // system on: what comes out as before is taken back, the rest freed. The earlier pages and
  // their measures stay.
  Etat::Reprise& r = s.reprise;
  r.pages.assign(GetEntreeMiseEnPage(score, page), GetEntreeMiseEnPage(score, pages - 1) + 1);
  r.mesures.assign(M(ancienne, premiere), M(ancienne, NbMesuresTable(ancienne) - 1) + 1);
  r.premierePage = page;
  r.premiereMesure = premiere;
  r.derniereChangee = last;
  // Grouped rests and hidden empty staves read the content across systems: no taking back.
  // The measures after an insertion or a deletion are numbered anew: nothing is taken back.
  r.active = memeTaille && last < nbAncienne - 1 && !(setup->multiRest & (MultiRestBar | MultiRepeatBar)) &&
             !setup->RemoveEmptyStaves;
  IxelSetHandleSize((*score)->pageList, page * static_cast<int32_t>(sizeof(EntreeMiseEnPage)));
  for (int32_t p = 0; p < page; ++p)
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (it->kind != ItemSysteme) continue;
      for (int32_t l = 0; l < NbLignesItem(it); ++l) s.apparu[GetLigneItem(it, l)->staff] = 1;
      s.largeurPrecedente = it->frame.right - it->frame.left;
    }
  s.table = ancienne;
  s.nbTable = NbMesuresTable(ancienne);
  // The kept measures' x positions are the layout's own: the edited part goes on from them.
  const int32_t xPremiere = M(ancienne, premiere)->xDebut;
  std::memcpy(M(ancienne, premiere), M(source, premiere),
              static_cast<size_t>(s.nbTable - premiere) * sizeof(MesureRecord));
  M(ancienne, premiere)->xDebut = xPremiere;
  (*score)->viewKind = 3;
  BornesMesures(s);
  Dispose(s, premiere, page, false);
  for (EntreeMiseEnPage& e : r.pages) {
    const int32_t n = e.items != nullptr ? IxelGetHandleSize(e.items) / static_cast<int32_t>(sizeof(ItemMiseEnPage)) : 0;
    for (int32_t i = 0; i < n; ++i) IxelDisposeHandle((reinterpret_cast<ItemMiseEnPage*>(*e.items) + i)->staffLines);
    e.items = IxelDisposeHandle(e.items);
  }
  r.pages.clear();
  Termine(s, sv);
  return s.resultat;
}

void CalculePaginationMesures(DocumentPartition* doc, int32_t first, int32_t last) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  if (first <= 0 && last == INT32_MAX) {
    CalculeMiseEnPageDocument(doc);
    return;
  }
  // A changed page setup invalidates the whole layout: this one is the last layout's.
  PageSetup& principal = doc->pagination;
  if (!Observateurs().reglagesPageDocument(doc, 0, &principal)) InitReglagesPage(&principal, 0);
  InfoPapier papier;
  GetPapierPagination(doc, &principal, &papier);
  CalculeMiseEnPageDepuis(doc, &principal, &papier, first, last);
}

void CalculeMiseEnPageDocument(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  // The document's own: its drawn pages keep pointing at it.
  PageSetup& principal = doc->pagination;
  if (!Observateurs().reglagesPageDocument(doc, 0, &principal)) InitReglagesPage(&principal, 0);
  InfoPapier papier;
  GetPapierPagination(doc, &principal, &papier);
  CalculeMiseEnPage(doc, &principal, &papier);
}

// The paper is the printable page of the output being drawn, else the document's page (the
// printer's, turned as the page setup says, when the document follows the printer), else A4.
void GetPapierPagination(DocumentPartition* doc, const PageSetup* setup, InfoPapier* out) {
  if (out == nullptr) return;
  InfoPapier papier{0, 72, 72, Rect{0, 0, 842, 595}};
  auto nonVide = [](const Rect& r) { return r.right > r.left && r.bottom > r.top; };
  if (doc != nullptr && nonVide(doc->printablePage)) {
    const int16_t res = doc->printResolution > 0 ? doc->printResolution : 72;
    // Pages are laid out in points and drawn at their output's resolution: the printable page,
    // in printer dots, goes in at 72 dpi (laid out in dots it came out res/72 times too large).
    Rect points = doc->printablePage;
    ScaleRect16(&points, 72.0f / static_cast<float>(res));
    papier = InfoPapier{0, 72, 72, points};
  } else if (doc != nullptr) {
    InfoPapier page{};
    GetRectPageImprimable(doc, &page);
    if (nonVide(page.paper) && page.resolutionH > 0) {
      ScaleRect16(&page.paper, 72.0f / static_cast<float>(page.resolutionH));
      if (nonVide(page.paper)) papier = InfoPapier{0, 72, 72, page.paper};
    }
  }
  Rect echelle{};
  GetRectPapierEchelle(setup, &papier, &echelle);
  papier.paper = echelle;
  *out = papier;
}

void InvalideMiseEnPage(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  LibereMiseEnPage(doc->currentScore);
  InvalideCalculsPartition(doc->currentScore, RecalculHorizontal | RecalculPages);
}

void InitReglagesPage(PageSetup* setup, uint32_t kind) {
  if (setup == nullptr) return;
  *setup = PageSetup{};
  setup->kind = kind;
  setup->Scale = kind == 2 ? 1.0f : 0.7f;
  setup->LeftMargin = 100;
  setup->TopMargin = 150;
  setup->RightMargin = 100;
  setup->BottomMargin = 150;
  setup->FirstGroupOffset = 100;
  InitEnteteOuPied(&setup->BottomPageHeader, true);
  InitEnteteOuPied(&setup->TopPageHeader, false);
  setup->BottomPageHeader.LeftTextStyle.face = setup->BottomPageHeader.RightTextStyle.face = 2;
  setup->BottomPageHeader.MiddleTextStyle.face = 1;
  setup->TopPageHeader.LineBelow = 0;
  setup->FirstBar = 1;
  setup->LastBar = 9999;
  setup->InfosOnFirstPage = 1;
  setup->DontCutStaffGroup = 1;
  setup->JustifyBars = 1;
  setup->NumberOfMultiRestBar = 2;
  setup->RepeatClef = 1;
  setup->JustifyGroup = 1;
}

void InitEnteteOuPied(PageHeader* record, bool isFooter) {
  if (record == nullptr) return;
  record->kind = isFooter ? 1 : 0;
  int16_t times = 0;
  GetIDFontSelonNom("Times", &times, nullptr);
  record->LeftTextStyle = record->RightTextStyle = TextStyle{times, 3, 10, RGBColor{0, 0, 0}, 0};
  record->MiddleTextStyle = TextStyle{times, 0, 12, RGBColor{0, 0, 0}, 0};
  record->LeftMargin = record->RightMargin = record->VerticalMargin = 60;
  if (!isFooter) {
    record->DontPrintOnFirstPage = 1;
    return;
  }
  std::snprintf(record->MiddleTextString, sizeof record->MiddleTextString, "%s", "\xC2\xA9 $Y <name>");
  RemplaceNomUtilisateur(record->MiddleTextString, sizeof record->MiddleTextString);
  std::snprintf(record->RightTextString, sizeof record->RightTextString, "%s", "$Q");
  record->AlternateOddEven = 1;
}

void RemplaceNomUtilisateur(char* text, int32_t size) {
  if (text == nullptr || size <= 0 || std::strstr(text, "<name") == nullptr) return;
  char nom[256 * 3 + 1];
  std::snprintf(nom, sizeof nom, "%s", GetNomProprietaire());
  MacRomanToUTF8InPlace(nom);
  // Replaced into a copy and cut to the text's room (the name can be longer than "<name>").
  std::string t(text, strnlen(text, static_cast<size_t>(size)));
  for (size_t at = t.find("<name>"); at != std::string::npos; at = t.find("<name>", at + std::strlen(nom)))
    t.replace(at, 6, nom);
  const size_t n = std::min(t.size(), static_cast<size_t>(size) - 1);
  std::memcpy(text, t.data(), n);
  text[n] = 0;
}

int32_t RetraitPremierSysteme(PageSetup* setup, bool flag) {
  if (!flag || setup == nullptr) return 0;
  if (!(setup->Scale >= 0.1f)) setup->Scale = 1.0f;
  return DixiemesVersPoints(setup, setup->FirstGroupOffset);
}
