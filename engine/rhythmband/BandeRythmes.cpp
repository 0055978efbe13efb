/*
 * Runs the rhythm band of a score: a list of measure ranges whose keys number the patterns of the
 * score's rhythm matrix. Geometry tests, clicks, resizing and popups go through shared
 * document-band code, which receives this band's own functions in kBande and in the callbacks
 * passed beside it. Listening adds temporary staves to the score, plays them in a loop, then
 * removes them and puts the playback settings back. Copying writes ranges and patterns as a
 * versioned stream; pasting reads it, maps pattern keys to the score's own patterns and repeats
 * the ranges over the target span.
 */
#include "engine/rhythmband/BandeRythmes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/chords/Chords.h"
#include "engine/misc/Misc.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/ScoreLinks.h"
#include "engine/utils/EngineUtils.h"
#include "engine/playback/Playback.h"
#include "engine/selection/Selection.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/BandesDocument.h"
#include "engine/editing/LibellesRythmes.h"
#include "engine/files/PartitionFichier.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/language/Messages.h"
#include "engine/layout/BarGeometry.h"
#include "engine/links/Liens.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/selection/CommandesSelection.h"
#include "engine/stream/PressePapiersFlux.h"
#include "engine/tablature/MotifsRythme.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/layout/BandesPage.h"
#include "engine/score/Document.h"
#include "engine/score/Portee.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/scrap/IxelScrap.h"
#include "toolkit/themes/IxelAppearance.h"

namespace {

constexpr OSType kTypeRythmes = 0x52595448;  // 'RYTH'
constexpr int32_t kTailleRythme = static_cast<int32_t>(sizeof(MotifRythme));
constexpr int32_t kTaillePiste = static_cast<int32_t>(sizeof(VarianteMotif));
// The rhythm staves made for listening.
constexpr int32_t kOriginePorteeRythme = 3;
// Range lists come with the native format from this version on.
constexpr int32_t kVersionMinRythmes = 768;
constexpr int16_t kListeMenuBande = 1025;
constexpr int16_t kListeAide = 1026;
constexpr int16_t kListeMenuRangee = 1046;
constexpr int16_t kMessageEntete = 50;
constexpr int16_t kEtapeRythme = 96;

Handle Bande(DocumentPartition* doc) {
  return doc != nullptr && doc->currentScore != nullptr ? (*doc->currentScore)->rangeList1 : nullptr;
}

bool BandeAffichee(DocumentPartition* doc) {
  return doc != nullptr && doc->fichier.IsRythmMatrixDisplayed && Bande(doc) != nullptr;
}

ListePlages* Entete(Handle list) { return reinterpret_cast<ListePlages*>(*list); }

// Limits instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536.
int16_t Court(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// What the shared band code needs to know of this band: how to find its list, whether it shows,
// its two rectangles and its hit tests.
const BandeDocument kBande{Bande, BandeAffichee, GetRectBandeRythmes, GetRectTeteBandeRythmes, 1,
                           PointDansPoigneeRythmes, PointDansIconeRythmes};

// Called ahead of the change, so that the step remembers the state before it. It also serves as a
// callback for the shared click and effect code.
void Annulation(DocumentPartition* doc, int16_t label) {
  EngineRememberUndoStep(doc, kEtapeRythme, label, 0);
  EngineActiveDocument(doc, nullptr);
}

// The rhythm pattern dialog on the list's selected range.
int16_t EditeRythme(PartitionHandle score, Handle list) {
  return score != nullptr ? RappelsMotifsRythmeInstalles().dialogueMotif((*score)->document, list) : 0;
}

// The bar of the rhythm at a measure of its range: the label's number less one, -1 off a bar.
int16_t MesureMotif(PartitionHandle score, int16_t key, int16_t measure) {
  // Takes the bar number from the text of the range's label, so listening follows what the label
  // shows. A position text of "3" gives bar 2; a text with no leading number makes atoi return 0
  // and gives -1, which plays the whole pattern.
  Handle list = (*score)->rangeList1;
  for (int32_t i = 0; list != nullptr && i < NbPlages(list); ++i) {
    const Plage p = PlagesDe(list)[i];
    if (p.key != key || measure < p.first || measure > p.last) continue;
    char nom[256], position[16];
    EtiquetteRangeeRythme(score, list, i, measure, nom, position);
    const int n = std::atoi(position);
    return n > 0 ? static_cast<int16_t>(n - 1) : int16_t{-1};
  }
  return -1;
}

void EcouteCellule(PartitionHandle score, int16_t key, int16_t measure, const Rect* cell) {
  EcouteRythme(score, key, MesureMotif(score, key, measure), cell);
}

void GenereRythmesBande(DocumentPartition* doc, PartitionHandle score) {
  // The undo step precedes the generation, and the update block opened next must be closed by
  // FinBlocageMaj.
  EngineRememberUndoStep(doc, 512, 24, 0);
  DebutBlocageMaj(score);
  GenereRythmes(score, 1);
  FinBlocageMaj(score);
}

// The stored count is held to what the block really contains: a count of 5 with room for 3 tracks
// gives 3, a negative count gives 0. Loops over tracks rely on this to stay inside the handle.
int32_t NbPistes(const MotifRythme& r) {
  if (r.variants == nullptr) return 0;
  return std::clamp<int32_t>(int32_t{r.variantCount}, 0, IxelGetHandleSize(r.variants) / kTaillePiste);
}

// Same limit as for the tracks, applied to a track's events.
int32_t NbEvenements(const VarianteMotif& v) {
  if (v.events == nullptr) return 0;
  return std::clamp<int32_t>(int32_t{v.eventCount}, 0,
                             IxelGetHandleSize(v.events) / static_cast<int32_t>(sizeof(EvenementRecord)));
}

// Passing INT16_MAX as the count asks for as many patterns as the block holds.
int16_t NbRythmesBloc(Handle block, int16_t count) {
  if (block == nullptr) return 0;
  return static_cast<int16_t>(std::clamp<int32_t>(count, 0, IxelGetHandleSize(block) / kTailleRythme));
}

// Instrument helpers of the paste.
int16_t NbInstrumentsBloc(Handle instruments) {
  return instruments ? static_cast<int16_t>(IxelGetHandleSize(instruments) / static_cast<int32_t>(sizeof(InstrumentRecord)))
                     : int16_t{0};
}

int16_t InstrumentDeNom(PartitionHandle score, const char* name) {
  for (int16_t i = 0; (*score)->instruments != nullptr && i < (*score)->instrumentCount; ++i) {
    const InstrumentRecord& r = (*score)->instruments[i];
    // Slots out of service are skipped. The comparison ignores case and is bounded by the field,
    // so a name that fills it without a final zero does not run on.
    if (r.enService && strncasecmp(r.nom, name, sizeof r.nom) == 0) return i;
  }
  return -1;
}

// A copy of a clipboard instrument in a new slot of the score; its index, -1 on failure.
int16_t CopieInstrumentColle(PartitionHandle score, const InstrumentRecord& source) {
  InstrumentRecord copie = source;
  // Clipboard names may lack a final zero, and the name is passed on as a string just below.
  copie.nom[sizeof copie.nom - 1] = 0;
  const int16_t k = CreeInstrumentNumero(score, copie.numero, copie.nom, copie.source);
  if (k < 0) return -1;
  copie.son = nullptr;  // the copy loads its own sound
  // Samples are copied; one that cannot be is left out.
  for (Handle& h : copie.sons.echantillons)
    if (h != nullptr) h = IxelHandToHand(h, FourCC("inst"));
  // Set whatever the clipboard says: InstrumentDeNom finds only instruments in service, so a later
  // track with the same instrument reuses this copy instead of making another.
  copie.enService = 1;
  (*score)->instruments[k] = copie;
  return k;
}

// Carries the paste's state through the untyped pointer given to MappeRythme. It owns nothing:
// ColleRythmesPressePapiers frees the handles once its loop is done.
struct ContexteCollage {
  PartitionHandle score;
  Handle rhythms;
  int16_t count;
  Handle instruments;
};

// Turns a pattern number of the clipboard into one of the score, importing the pattern when
// needed. A key outside the clipboard's patterns gives -1.
int32_t MappeRythme(void* data, int32_t key) {
  auto* c = static_cast<ContexteCollage*>(data);
  if (key < 0 || key >= NbRythmesBloc(c->rhythms, c->count)) return -1;
  // Copied out of the block because the import allocates memory, and a pointer into a handle may
  // not outlast that.
  const MotifRythme colle = reinterpret_cast<const MotifRythme*>(*c->rhythms)[key];
  return ImporteRythmeColle(c->score, &colle, c->instruments);
}

}  // namespace

// ---- Lifecycle ----

Handle CreeBandeRythmes() {
  Handle h = NouvelleListePlages(1);
  if (h == nullptr) return nullptr;
  ListePlages* l = Entete(h);
  l->bandHeight = 14;
  l->rowHeight = 14;
  l->backgroundColour = 37;
  l->gridColour = 248;
  l->frameColour = 254;
  l->textColour = 231;
  l->fillColour = 36;
  // The same function gives MesureMotif its bar numbers, so the drawn label and the bar listened
  // to agree.
  l->label = EtiquetteRangeeRythme;
  return h;
}

Handle DupliqueBandeRythmes(PartitionHandle score) {
  return score != nullptr ? DupliquePlages((*score)->rangeList1) : nullptr;
}

void OublieBandeRythmes(PartitionHandle score) {
  // Clears the reference without freeing the list, unlike LibereBandeRythmes; the list must have
  // another holder or it leaks.
  if (score != nullptr) (*score)->rangeList1 = nullptr;
}

void LibereBandeRythmes(PartitionHandle score) {
  if (score != nullptr) LibereListePlages(&(*score)->rangeList1);
}

void RetireRythmeBande(PartitionHandle score, int16_t n, int32_t) {
  if (score != nullptr && (*score)->rangeList1 != nullptr) SupprimeReferencePlages((*score)->rangeList1, n);
}

// ---- Geometry ----

void GetRectBandeRythmes(DocumentPartition* doc, Rect* out) {
  if (out == nullptr) return;
  *out = Rect{};
  if (doc == nullptr) return;
  Rect zone{};
  ZonePartition(doc, 15, &zone);
  const int16_t entetes = doc->currentScore != nullptr ? (*doc->currentScore)->widestHeader : 0;
  // The band starts right of the widest staff header plus the margin.
  out->left = Court(zone.left + entetes + MargeBandeDocument());
  // The band lies below the chord grid and the ruler. With a zone top of 100, a grid of 20, a
  // ruler of 15 and a matrix height of 43, it runs from 135 to 177, or to the zone's bottom if
  // that comes first.
  out->top = Court(zone.top + HauteurGrilleAccords(doc) + HauteurRegle(doc));
  out->right = zone.right;
  out->bottom = Court(std::min<int32_t>(out->top + HauteurMatriceRythmes(doc) - 1, zone.bottom));
}

// The head fills the space between the zone's left edge and the band, at the band's own height.
// With no document both rectangles are zero, and so is the result.
void GetRectTeteBandeRythmes(DocumentPartition* doc, Rect* out) {
  if (out == nullptr) return;
  Rect band{}, zone{};
  GetRectBandeRythmes(doc, &band);
  if (doc != nullptr) ZonePartition(doc, 15, &zone);
  *out = Rect{band.top, zone.left, band.bottom, band.left};
}

void InvalideBandeRythmes(DocumentPartition* doc) {
  if (!BandeAffichee(doc)) return;
  Rect r{};
  GetRectBandeRythmes(doc, &r);
  InvalideRectDocument(doc, &r);
}

bool EstSurLignesBandeRythmes(DocumentPartition* doc, int32_t point) {
  return EstSurLignesBandeDocument(doc, kBande, point);
}

bool EstSurPoigneeBandeRythmes(DocumentPartition* doc, int32_t point) {
  return EstSurPoigneeBandeDocument(doc, kBande, point);
}

bool EstSurEtiquetteBandeRythmes(DocumentPartition* doc, int32_t point) {
  return EstSurEtiquetteBandeDocument(doc, kBande, point);
}

void AideBandeRythmes() { EngineLigneAide(GetChaineListe(kListeAide, 36)); }
void AideTeteBandeRythmes() { EngineLigneAide(GetChaineListe(kListeAide, 37)); }

// ---- Drawing ----

int16_t DessineBandeRythmes(DocumentPartition* doc, const Rect* area, bool header, int32_t from, int32_t to,
                            const Rect* update, int16_t) {
  // 0 tells the caller that the band takes no height.
  if (doc == nullptr || area == nullptr || !BandeAffichee(doc)) return 0;
  PartitionHandle score = doc->currentScore;
  RecalculePartition(score, 7);
  Handle list = (*score)->rangeList1;
  Rect band{};
  GetRectBandeRythmes(doc, &band);
  const int16_t m = MargeBandeDocument();
  if (header) {
    Rect commun{};
    const Rect boutons{area->top, area->left, area->bottom, Court(area->left + m)};
    // Each part of the header is drawn only where it meets the update rectangle; a null update
    // draws it all.
    if (update == nullptr || SectRect(&boutons, update, &commun)) {
      IxelSetThemeBackground(1, 32, true);
      EraseRect(&boutons);
      const Rect icone{boutons.top, boutons.left, Court(boutons.top + 12), Court(boutons.left + 12)};
      DessinePicture(&icone, 117, true);
      DrawThemePrimaryGroup(&boutons, 1);
    }
    // Without the zoom icon the label moves 12 to the left, starting at 15 instead of 27 from the
    // area's edge; its right end moves by the same amount.
    const int16_t retrait = IsIconeZoomAffichee() ? 0 : 12;
    const Rect libelle{area->top, Court(area->left + 27 - retrait), area->bottom,
                       Court(area->left + (*score)->widestHeader + 24 - retrait)};
    if (update == nullptr || SectRect(&libelle, update, &commun)) {
      DessineLibelleBande(libelle.left, Court(libelle.top + 10), GetChaineMessage(kMessageEntete));
    }
    DessineBoutonsPlages(doc, list, &band, update);
  }
  DessinePlages(score, list, &band, from, to, false);
  return GetHauteurPlages(list);
}

// ---- Mouse ----

void ClicBandeRythmes(DocumentPartition* doc, int32_t point) {
  // The shared code does the click handling; the callbacks supply listening to a cell, the pattern
  // dialog, the range menu, the undo step and the restart of playback.
  ClicBandeDocument(doc, kBande, point, EcouteCellule, EditeRythme, MenuRangeeRythme, Annulation,
                    RelanceLectureSiOption);
}

int16_t GetCurseurBandeRythmes(DocumentPartition* doc, int32_t point) {
  return GetCurseurBandeDocument(doc, kBande, point);
}

void RedimensionneBandeRythmes(DocumentPartition* doc, int32_t point) {
  RedimensionneBandeDocument(doc, kBande, point);
}

void PopupBandeRythmes(DocumentPartition* doc, int32_t point) {
  PopupBandeDocument(doc, kBande, point, {kListeMenuBande, GenereRythmesBande, RelanceLectureSiOption, false});
}

// Offers one of two menus: for a range without a pattern, a choice of what to put there; for one
// with a pattern, actions on that pattern. Returns 1 when something changed, 0 when not or when
// the range number is invalid.
int16_t MenuRangeeRythme(PartitionHandle score, int32_t point, int32_t range) {
  if (score == nullptr || (*score)->rangeList1 == nullptr) return 0;
  Handle list = (*score)->rangeList1;
  if (range < 0 || range >= NbPlages(list)) return 0;
  DocumentPartition* doc = (*score)->document;
  // The pattern dialog works on the list's selected range, so the selection has to follow the
  // clicked one.
  Entete(list)->selected = static_cast<int16_t>(range);
  // A copy, since the edits below may change or move the list's block.
  const Plage plage = PlagesDe(list)[range];
  const MotifRythme* r = GetRythme(score, plage.key);
  bool change = false;
  if (r == nullptr) {
    // The range just before it in its row, when it has a rhythm.
    int32_t precedente = -1;
    // Keeps the candidate that ends last: for a range starting at measure 9, with others in its
    // row ending at 3 and 7, the one ending at 7 wins. Ranges without a pattern do not count.
    for (int32_t i = 0; i < NbPlages(list); ++i) {
      const Plage q = PlagesDe(list)[i];
      if (i != range && q.row == plage.row && q.last < plage.first && GetRythme(score, q.key) != nullptr &&
          (precedente < 0 || q.last > PlagesDe(list)[precedente].last))
        precedente = i;
    }
    std::vector<std::string> noms;
    for (int16_t i = 0; i < NbRythmes(score); ++i) {
      char nom[sizeof MotifRythme::name];
      std::snprintf(nom, sizeof nom, "%s", GetRythme(score, i)->name);
      noms.emplace_back(nom);
    }
    const char* nomPrecedente = precedente >= 0 ? GetRythme(score, PlagesDe(list)[precedente].key)->name : nullptr;
    const int16_t choix = PopupCaseVideBande(doc, point, GetChaineListe(kListeMenuRangee, 4), nomPrecedente, noms);
    // Leaving before Annulation keeps a cancelled menu from adding an undo step.
    if (choix <= 0) return 0;
    Annulation(doc, 83);
    // Pattern names start one item later when the menu offers to extend the preceding range:
    // choice 5 is then pattern 1, and otherwise pattern 2.
    const int16_t premier = precedente >= 0 ? 4 : 3;
    if (choix == 1) {
      const int16_t n = NouveauRythme(score);
      if (n >= 0) {
        PlagesDe(list)[range].key = n;
      } else {
        // The range made for the popup goes; the caller is told something changed.
        PlagesDe(list)[range].last = static_cast<int16_t>(PlagesDe(list)[range].first - 1);
        // The line above made the range empty by setting its end one before its start (first 8,
        // last 7), which is what marks it for removal here.
        SupprimePlagesVides(list);
      }
      change = true;
    } else if (choix == 2 && precedente >= 0) {
      EtendPlagePrecedente(list, precedente, range);
      change = true;
    } else if (choix >= premier && choix - premier < NbRythmes(score)) {
      PlagesDe(list)[range].key = static_cast<int16_t>(choix - premier);
      // A pattern already in the score is only referred to by its number; nothing is copied.
      MajPaletteRythmes(score);
      change = true;
    }
  } else {
    const uint8_t kind = r->octet;
    // Ticks the item for the current state: item 2 when the pattern's octet is 0, item 3 for
    // another value. Choosing them stores choix - 2, hence 0 or 1.
    CochePopupSuivant(kind == 0 ? 2 : 3);
    const int16_t choix = PopupListeChaines(kListeMenuRangee, 0);
    switch (choix) {
      case 1:
        Annulation(doc, 83);
        // Set again after the undo step, as EditeRythme takes its range from the selection.
        Entete(list)->selected = static_cast<int16_t>(range);
        EditeRythme(score, list);
        change = true;
        break;
      case 2:
      case 3:
        Annulation(doc, 83);
        // The pattern is looked up afresh instead of through r, which was obtained before the menu
        // and the undo step ran.
        if (MotifRythme* m = GetRythme(score, plage.key)) m->octet = static_cast<uint8_t>(choix - 2);
        EditeMotifRythme(score, plage.key);
        EngineMetAJourPalettes();
        change = true;
        break;
      case 4: {
        const int16_t n = NouveauRythme(score);
        if (n >= 0) {
          PlagesDe(list)[range].key = n;
          change = true;
        }
        break;
      }
      case 5:
        if (RenommeMotifRythme(score, plage.key, nullptr, 0)) {
          InvalideZonePartition(doc, 4);
          change = true;
        }
        break;
      case 6:
        if (doc != nullptr) {
          Rect piece{};
          GetRectMorceauPlage(doc, list, range, plage.first, &piece);
          // Aims at the top left corner of the range's first measure. Annulation is handed over,
          // so the undo step is left to the called function.
          change = EffaceEffetAuPoint(doc, list, PackPoint(Point{piece.top, piece.left}), Annulation);
        }
        break;
      default:
        break;
    }
  }
  // One refresh for all the branches that set change; the early return for a cancelled menu skips
  // it.
  if (change && doc != nullptr) ActualiseBandeDocument(doc);
  return change ? 1 : 0;
}

// ---- Listening ----

void EcouteRythme(PartitionHandle score, int16_t n, int16_t bar, const Rect* limit) {
  // While the button is held; past the limit the pattern plays on to its end only.
  JoueMotifRythme(score, n, bar, [](void* data) {
    Point souris{};
    // A released button returns false, which ends the play loop of JoueMotifRythme.
    if (!StillDownWait(&souris)) return false;
    const Rect* limite = static_cast<const Rect*>(data);
    // Only looping is switched off here, and coming back into the rectangle does not switch it on
    // again. With no limit the pattern repeats for as long as the button is held.
    if (limite != nullptr && !PtInRect(souris, limite)) SetBoucleLecture(false);
    return true;
  }, const_cast<Rect*>(limit));
}

// Plays a pattern by building one temporary drum staff per track that has events, limiting
// playback to those staves and looping until goOn returns false or the play ends. A null goOn
// leaves the end to the player. It returns only when listening is over, with the saved settings
// restored and the staves removed. A negative bar plays the whole pattern, another one just that
// bar.
void JoueMotifRythme(PartitionHandle score, int16_t n, int16_t bar, bool (*goOn)(void* data), void* data) {
  if (score == nullptr || GetModeJoue() != 0) return;
  const MotifRythme* r = GetRythme(score, n);
  if (r == nullptr) return;
  // Adding staves allocates memory, so the pattern is copied out of its block first. The copy
  // shares the track handles with the score and must not free them.
  const MotifRythme rythme = *r;
  // New staves are expected after the existing ones, so the old count is the index of the first.
  const int16_t premiere = (*score)->staffCount;
  int16_t faites = 0;
  for (int32_t t = 0; t < NbPistes(rythme); ++t) {
    const VarianteMotif piste = reinterpret_cast<const VarianteMotif*>(*rythme.variants)[t];
    const int32_t ne = NbEvenements(piste);
    // A track without events gets no staff, which is why faites counts staves and not tracks. With
    // 3 staves in the score and 4 tracks, one of them empty, the play covers staves 3 to 5.
    if (ne == 0) continue;
    PorteeHandle staff = AjoutePorteeAvecClef(score, TypePorteeBatterie, 0);
    Handle events = staff ? IxelHandToHand(piste.events, FourCC("eur1")) : nullptr;
    if (events == nullptr) {
      // The staves finished so far carry the rhythm origin and go together. The current one has
      // not received it yet, so it is removed by its index, read after the others are gone.
      SupprimePorteesParOrigine(score, kOriginePorteeRythme);
      if (staff != nullptr) SupprimePortee(score, (*staff)->index, 0);
      return;
    }
    // Cuts the copy down to the events that are counted, so the block and eventCount agree.
    IxelSetHandleSize(events, ne * static_cast<int32_t>(sizeof(EvenementRecord)));
    // No copied event keeps the object slot number of its source.
    for (int32_t e = 0; e < ne; ++e) reinterpret_cast<EvenementRecord*>(*events)[e].objectSlot = -1;
    // The staff's own event block is freed before the copy takes its place, or it would leak.
    IxelDisposeHandle((*staff)->events);
    (*staff)->events = events;
    (*staff)->eventCount = ne;
    (*staff)->origin = kOriginePorteeRythme;
    // A track whose instrument number is negative or too high leaves the staff with the instrument
    // it was created with.
    if (piste.value >= 0 && piste.value < (*score)->instrumentCount && (*score)->instruments != nullptr) {
      (*staff)->instrumentIndex = piste.value;
      (*staff)->instrument = (*score)->instruments + piste.value;
    }
    ++faites;
  }
  if (faites == 0) return;
  // The staves were filled directly in their records, so the score's computed data has to be
  // declared out of date before playing.
  InvalideCalculsPartition(score, 0xFFFF);
  PartitionRecord* p = *score;
  // Everything changed below is saved first: the options, the play selection and the loop state. A
  // setting changed here without being saved would stay changed after listening.
  uint8_t options[sizeof p->playbackOptions];
  std::memcpy(options, p->playbackOptions, sizeof options);
  const uint8_t selection = p->IsPlaySelectionActive;
  const int32_t sel[4] = {p->selectionStart, p->selectionEnd, p->firstSelectedStaff, p->lastSelectedStaff};
  const bool boucle = GetBoucleLecture();
  p->playbackOptions[0] = 1;
  p->playbackOptions[OptionBoucleLecture] = 1;
  // Accompaniments and rhythms are switched off so that they do not sound along with the pattern.
  p->playbackOptions[OptionAccompagnementsActifs] = 0;
  p->playbackOptions[OptionRythmesActifs] = 0;
  SetBoucleLecture(true);
  // At least one bar, since the count is used as a divisor below.
  const int64_t mesures = std::max<int64_t>(rythme.values[0], 1);
  // Bar length from the time signature: 3 over 4 gives three quarters of kTicksRonde. Without a
  // valid denominator a bar lasts a whole note, and the minimum of 1 keeps the span from being
  // empty.
  const int64_t barre = rythme.values[2] > 0 ? std::max<int64_t>(int64_t{rythme.values[1]} * kTicksRonde / rythme.values[2], 1)
                                              : kTicksRonde;
  // Bars beyond the pattern wrap round: bar 3 of a 2-bar pattern is 3 % 2 = 1 and plays from one
  // bar length to two. Bar -1 plays from 0 to two.
  const int64_t debut = bar < 0 ? 0 : (bar % mesures) * barre;
  const int64_t fin = bar < 0 ? mesures * barre : debut + barre;
  p->IsPlaySelectionActive = 1;
  // Capped one lower than the end, so that the start stays before the end even when both hit the
  // limit.
  p->selectionStart = static_cast<int32_t>(std::min<int64_t>(debut, INT32_MAX - 1));
  p->selectionEnd = static_cast<int32_t>(std::min<int64_t>(fin, INT32_MAX));
  p->firstSelectedStaff = premiere;
  p->lastSelectedStaff = premiere + faites - 1;
  if (DemarreLecturePartition(score, 1)) {
    SetCurseurNum(6);
    // The loop drives the playback itself: without IdleLecture in each turn the play would not
    // advance while this function holds control.
    while (GetPartitionJouee() != nullptr && (goOn == nullptr || goOn(data))) {
      EngineMetAJourPalettes();
      EngineRedessinePalettes();
      // The play's idle turn steps the jukebox too.
      IdleLecture();
    }
    StoppeLecture(0, 0);
  }
  SetCurseurNum(5);
  // Fetched again, because the score's block may have moved during the play and the earlier
  // pointer would be stale.
  p = *score;
  // Restored whether or not playback started, and before the staves are removed, so the selection
  // no longer names them when they go.
  std::memcpy(p->playbackOptions, options, sizeof options);
  p->IsPlaySelectionActive = selection;
  p->selectionStart = sel[0];
  p->selectionEnd = sel[1];
  p->firstSelectedStaff = sel[2];
  p->lastSelectedStaff = sel[3];
  SetBoucleLecture(boucle);
  SupprimePorteesParOrigine(score, kOriginePorteeRythme);
}

// ---- Measure edits ----

void InsereMesuresBandeRythmes(PartitionHandle score, int32_t measure, int32_t count, int32_t duration) {
  if (score == nullptr) return;
  // Ranges are shifted before playback is restarted, so a restarted play uses the new positions.
  DecalePlagesMesures(score, (*score)->rangeList1, measure, count, duration);
  RelanceLectureSiOption(score);
}

void SupprimeMesuresBandeRythmes(PartitionHandle score, int32_t first, int32_t count) {
  if (score == nullptr) return;
  SupprimeIntervallePlages(score, (*score)->rangeList1, first, count);
  RelanceLectureSiOption(score);
}

void SupprimeMesuresInterieuresBandeRythmes(PartitionHandle score, int32_t a, int32_t b) {
  SupprimeMesuresBandeRythmes(score, a + 1, b - 1);
}

// Takes a first and a last measure, where the deletion functions' callee takes a first measure and
// a count.
void EffaceMesuresBandeRythmes(PartitionHandle score, int32_t first, int32_t last) {
  if (score == nullptr) return;
  EffaceIntervallePlages((*score)->rangeList1, first, last);
  RelanceLectureSiOption(score);
}

int32_t GetFinBandeRythmes(PartitionHandle score) { return GetDerniereMesurePlages2(score); }

// ---- Clipboard ----

void LibereDonneesRythmes(DonneesRythmes* d) {
  if (d == nullptr) return;
  LibereListePlages(&d->ranges);
  // Needs the count, so the fields are reset only afterwards; a second call then finds no patterns
  // to free.
  LibereListeMotifs(d->rhythms, d->count);
  d->rhythms = nullptr;
  d->count = 0;
}

// Reads ranges and patterns from clipboard bytes into out, which the caller releases with
// LibereDonneesRythmes. On failure whatever was read is freed, so out holds no patterns.
bool LitDonneesRythmes(const void* data, int32_t size, DonneesRythmes* out) {
  *out = {};
  // 8 bytes is the header: a 4-byte mark, a 2-byte version and a 2-byte measure count.
  if (data == nullptr || size < 8) return false;
  OuvreFluxTampon(data, size);
  const auto magic = static_cast<uint32_t>(ReadLong());
  out->version = static_cast<uint16_t>(ReadShort());
  out->measures = ReadShort();
  // Unknown versions are refused; a copy of no measure would never fill a span.
  bool ok = magic == kMagicRythmes && out->version >= kVersionMinRythmes && out->version <= kVersionCourante &&
            out->measures >= 1;
  const int32_t savedVersion = GetReadVersion();
  const bool wasDamaged = EstLectureEndommagee();
  if (ok) {
    // The list and pattern readers decode according to this global version, so it must be set
    // before they run.
    SetReadVersion(out->version);
    // Cleared first, so that the test after reading reports only damage in this data.
    SetLectureEndommagee(false);
    ok = LitListePlages(&out->ranges, 1);
    Handle rythmes = nullptr;
    if (ok) {
      ok = LitMotifsRythme(&rythmes);
      out->rhythms = rythmes;
      // The count comes from the size of the block and not from a number in the data.
      out->count = NbRythmesBloc(rythmes, INT16_MAX);
    }
    ok = ok && !EstLectureEndommagee() && out->ranges != nullptr;
  }
  // Clipboard data is not a file load: its faults leave the load state as it was.
  SetLectureEndommagee(wasDamaged);
  SetReadVersion(savedVersion);
  // Reached for valid and refused data alike, since the buffer stream was opened before the
  // checks.
  RestaureFlux();
  if (!ok) LibereDonneesRythmes(out);
  return ok;
}

bool CopieRythmesPressePapiers(PartitionHandle score, int32_t first, int32_t last) {
  if (score == nullptr || NbRythmes(score) == 0 || last < first) return false;
  Handle ranges = CopiePlagesEntre((*score)->rangeList1, first, last);
  if (ranges == nullptr) return false;
  // Removes the measures before the copied ones, so the ranges start at 0: copying 5 to 8 takes
  // away 5 measures and leaves 0 to 3, with a length of 4.
  SupprimeIntervallePlages(score, ranges, 0, first);
  DetacheEffetsPlages(ranges);
  Handle h = IxelNewHandle(0, FourCC("T328"));
  bool ok = h != nullptr;
  if (ok) {
    const int32_t avant = SetWriteVersion(0);
    OuvreFluxMemoire(h);
    WriteLong(static_cast<int32_t>(kMagicRythmes));
    // The header records the version in force while writing, which LitDonneesRythmes hands to the
    // readers.
    WriteShort(static_cast<int16_t>(GetWriteVersion()));
    WriteShort(Court(std::clamp(last - first + 1, 1, 0x7FFF)));
    EcritListePlages(ranges);
    // The whole matrix is written, not just the patterns in use: the keys of the copied ranges are
    // positions in it.
    WriteMotifsRythme((*score)->rhythmMatrix);
    // The error state is read before the stream is closed.
    ok = !ErreurFlux();
    FermeFluxMemoire();
    // The previous write version comes back on success and failure alike, as it is shared with
    // other writing.
    SetWriteVersion(avant);
    if (ok) ok = PoseScrapData(h, kTypeRythmes) == noErr;
    IxelDisposeHandle(h);
  }
  LibereListePlages(&ranges);
  return ok;
}

// Fills measures a to b with the clipboard's ranges, repeated as often as needed. Without insert
// the old contents of the span are cleared first; with it they are left alone. False for an
// invalid span, for missing or unreadable instruments or rhythms, and when the score has no band
// and none can be made.
bool ColleRythmesPressePapiers(PartitionHandle score, int32_t a, int32_t b, bool insert) {
  if (score == nullptr || b < a || a < 0) return false;
  Handle instruments = LitInstrumentsPressePapiers();
  if (instruments == nullptr) return false;
  int32_t size = 0;
  Handle h = presse_papiers_flux::LitPressePapiers(kTypeRythmes, &size);
  DonneesRythmes d{};
  const bool ok = h != nullptr && LitDonneesRythmes(*h, size, &d);
  IxelDisposeHandle(h);
  if (!ok) {
    LibereInstrumentsPressePapiers(instruments);
    return false;
  }
  // A score that had no band yet gets one, so the paste has a list to go into.
  if ((*score)->rangeList1 == nullptr) (*score)->rangeList1 = CreeBandeRythmes();
  Handle band = (*score)->rangeList1;
  if (band != nullptr) {
    if (!insert) EffaceIntervallePlages(band, a, b);
    const int32_t n = d.measures;
    // Range measures are 16-bit: the span stops where they do.
    b = std::min<int32_t>(b, INT16_MAX - n);
    // The copied ranges start at 0, so this lines them up with measure a.
    DecalePlagesMesures(score, d.ranges, 0, a, 0);
    ContexteCollage c{score, d.rhythms, d.count, instruments};
    // With a copy of 2 measures and a span of 4 to 8, the rounds fill 4-5, 6-7 and 8, the last one
    // cut short. The reader refuses a length below 1, so the loop always advances.
    for (; a <= b; a += n) {
      InserePlagesDepuis(d.ranges, band, a, std::min(a + n - 1, b), MappeRythme, &c);
      // The source ranges move on together with a, ready for the next round.
      DecalePlagesMesures(score, d.ranges, 0, n, 0);
    }
    AjusteNbMesures(score, true);
  }
  // The score's patterns are copies made by ImporteRythmeColle, so the clipboard's own can be
  // freed.
  LibereDonneesRythmes(&d);
  RelanceLectureSiOption(score);
  LibereInstrumentsPressePapiers(instruments);
  return band != nullptr;
}

// Gives the score's number for a pasted pattern: an existing pattern of the same name, or else a
// new copy whose tracks are translated to the score's instruments. Returns -1 when the pattern
// cannot be added or copied.
int16_t ImporteRythmeColle(PartitionHandle score, const MotifRythme* pasted, Handle instruments) {
  if (score == nullptr || pasted == nullptr) return -1;
  char nom[sizeof MotifRythme::name];
  // The precision bounds the read, so a pasted name without a final zero stays inside its field.
  std::snprintf(nom, sizeof nom, "%.*s", static_cast<int>(sizeof nom - 1), pasted->name);
  const int16_t existant = ChercheMotifRythme(score, nom);
  // Several ranges and rounds may ask for the same pattern; after the first import its name is
  // found here, and no duplicate is added.
  if (existant >= 0) return existant;
  const int16_t k = AjouteRythme(score, 0);
  if (k < 0) return -1;
  MotifRythme copie{};
  if (!CopieMotifRythme(pasted, &copie)) {
    // Takes back the slot just added. Cutting the matrix at k works because the new pattern is the
    // last one.
    IxelSetHandleSize((*score)->rhythmMatrix, k * kTailleRythme);
    (*score)->rhythmCount = k;
    return -1;
  }
  // Track values are positions in the clipboard's instrument table and mean nothing in the score.
  // Each is replaced by the score's instrument of the same name, by a new copy of it, or by -1
  // when that copy fails. Negative values stay as they are.
  for (int32_t t = 0; t < NbPistes(copie); ++t) {
    VarianteMotif& piste = reinterpret_cast<VarianteMotif*>(*copie.variants)[t];
    if (piste.value < 0) continue;
    if (piste.value >= NbInstrumentsBloc(instruments)) {
      piste.value = -1;  // an instrument the clipboard does not hold
      continue;
    }
    const InstrumentRecord source = reinterpret_cast<const InstrumentRecord*>(*instruments)[piste.value];
    int16_t i = InstrumentDeNom(score, source.nom);
    if (i < 0) i = CopieInstrumentColle(score, source);
    piste.value = i;
  }
  *GetRythme(score, k) = copie;
  return k;
}
