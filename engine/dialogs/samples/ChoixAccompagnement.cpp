/*
 * Runs the modal dialog in which the matrix's current range takes one of the score's
 * accompaniments, and keeps that list of accompaniments. List row 0 stands for none and row r for
 * accompaniment r - 1, so the row and the index are converted at each step between them. Adding,
 * naming, deleting and importing act on the score at once and stay after Cancel, while the range's
 * colours, measures and offset are written on OK. The listen button writes the range's key early,
 * and leaving without OK puts the old key back. gChoix holds the list and the two colours for the
 * drawing callbacks while the dialog is open.
 */
#include "engine/dialogs/samples/ChoixAccompagnement.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/Playback.h"
#include "engine/dialogs/patterns/BibliothequeMotifs.h"
#include "engine/score/ListesPlages.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/files/Chargement.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/dialogs/patterns/DialogueAccompagnement.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Item numbers of the dialog. CaEditeMotif switches kCaListe to kCaTroisieme off and on as one run
// of numbers, 3 to 15, so an item added among them must keep the run unbroken.
enum : int16_t {
  kCaOK = 1,
  kCaAnnuler = 2,
  kCaListe = 3,
  kCaMotif = 4,
  kCaRenomme = 5,
  kCaNouveau = 6,
  kCaSupprime = 7,
  kCaDuplique = 8,
  kCaImporte = 9,
  kCaEcoute = 10,
  kCaCouleurA = 11,
  kCaCouleurB = 12,
  kCaPremiere = 13,
  kCaDerniere = 14,
  kCaTroisieme = 15,
};
constexpr int16_t kCaMessageAucun = 39, kCaMessageSupprimeUtilise = 44, kCaMessageNomPris = 145, kCaMessageNom = 42;
constexpr int16_t kCaAlerteNomImporte = 137;
// Longest name in characters without the closing zero; the buffers and the edit calls therefore
// use this plus one.
constexpr int32_t kCaLongueurNom = 63;

// What the drawing callbacks need and are not handed as arguments. The colours are palette indices
// under edit: they start from the range's own and reach it when OK is pressed.
struct EtatChoixAccompagnement {
  ListHandle liste = nullptr;
  int16_t couleurA = 0, couleurB = 0;
};
EtatChoixAccompagnement gChoix;
// A list still open at a reset is disposed of before the state is cleared, since clearing first
// would lose its handle.
void ResetChoixAccompagnement() {
  if (gChoix.liste != nullptr) DisposeListe(&gChoix.liste);
  gChoix = EtatChoixAccompagnement{};
}
// The value is not read; its initialisation is what registers the reset at start-up.
[[maybe_unused]] const bool kChoixReset = RegisterStateReset(StateLayer::kEngine, ResetChoixAccompagnement);

// The count comes from the size of the block, as no separate counter is kept: a block of three
// records gives 3. No score or no block gives 0.
int16_t CaNbAccompagnements(PartitionHandle score) {
  if (score == nullptr || (*score)->accompaniments == nullptr) return 0;
  return static_cast<int16_t>(IxelGetHandleSize((*score)->accompaniments) / static_cast<int32_t>(sizeof(AccompagnementRecord)));
}

// Null for an index outside the list, -1 included. The pointer goes into the handle's block, so it
// must be fetched again after anything that can resize the list.
AccompagnementRecord* CaAccompagnement(PartitionHandle score, int16_t n) {
  if (n < 0 || n >= CaNbAccompagnements(score)) return nullptr;
  return reinterpret_cast<AccompagnementRecord*>(*(*score)->accompaniments) + n;
}

// The loop ends where the shorter name ends, and the names are equal when both end there: "Pop"
// and "POP" match, "Pop" and "Popular" do not. The casts to unsigned char are needed because
// tolower is undefined for negative values.
bool CaMemeNom(const char* a, const char* b) {
  for (; *a != 0 && *b != 0; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

// Another accompaniment than n has the name (ignoring case).
bool CaNomPris(PartitionHandle score, int16_t n, const char* name) {
  // Record n itself is skipped, so an accompaniment may keep its own name.
  for (int16_t i = 0; i < CaNbAccompagnements(score); ++i)
    if (i != n && CaMemeNom(CaAccompagnement(score, i)->name, name)) return true;
  return false;
}

// Asks the name (in place over row when given); false when cancelled.
bool CaDemandeNom(const Rect* row, char* nom) {
  if (row != nullptr) {
    Point clic{};
    char avant[kCaLongueurNom + 1];
    // The field works in nom itself, so the text from before is kept and put back when Escape (27)
    // ends the edit.
    std::snprintf(avant, sizeof avant, "%s", nom);
    const int16_t touche = RunEditFieldDialog(row, true, nom, &clic, kCaLongueurNom + 1);
    if (touche == 27) std::snprintf(nom, kCaLongueurNom + 1, "%s", avant);
    return touche != 27;
  }
  return AskText(GetChaineMessage(kCaMessageNom), nom, kCaLongueurNom + 1);
}

// Asks until the name is neither empty nor taken by another accompaniment, then writes it. The
// prompts work on a local copy, so a cancel returns 0 with the record as it was. A refused name
// stays in the buffer and is the starting text of the next prompt.
int16_t CaNomme(PartitionHandle score, int16_t n, const Rect* row) {
  AccompagnementRecord* a = CaAccompagnement(score, n);
  if (a == nullptr) return 0;
  char nom[kCaLongueurNom + 1];
  std::snprintf(nom, sizeof nom, "%s", a->name);
  for (;;) {
    if (!CaDemandeNom(row, nom)) return 0;
    // An empty name brings the prompt back without a warning.
    if (nom[0] == 0) continue;
    if (!CaNomPris(score, n, nom)) break;
    AvertissementStr(kCaMessageNomPris);
  }
  NommeAccompagnement(score, n, nom);
  return 1;
}

// The range selected in the matrix, or null when there is no matrix or the selected index is out
// of range. The pointer goes into the matrix's block, so callers fetch it again after the dialog
// has run.
Plage* CaPlageCourante(Handle matrix) {
  if (matrix == nullptr) return nullptr;
  const ListePlages* l = reinterpret_cast<const ListePlages*>(*matrix);
  if (l->selected < 0 || l->selected >= NbPlages(matrix)) return nullptr;
  return PlagesDe(matrix) + l->selected;
}

// The selected row, not the accompaniment index: 0 is the none row and -1 means that there is no
// list.
int16_t CaLigneSelection() { return gChoix.liste != nullptr ? GetListeSelection(gChoix.liste) : -1; }

// A row's first character is its mark: '1' (used by a range) shows a dot before the name,
// '0' and the none row's space nothing.
void CaDessineLigne(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t offset, int16_t length,
                    ListHandle list) {
  Handle data = list != nullptr ? (*list)->cellData : nullptr;
  // offset and length locate the row's text in the data shared by the whole list. The bounds are
  // checked here because the mark is read straight from that data below; a row without text goes
  // to the standard drawing.
  const bool marque = data != nullptr && length > 0 && offset >= 0 && offset < IxelGetHandleSize(data);
  if (!marque || rect == nullptr) {
    DessineLigneListeStd(message, selected, rect, cell, offset, length, list);
    return;
  }
  const bool utilise = (*data)[offset] == '1';
  Rect texte = *rect;
  // Every marked row is moved right by 12, with or without a dot, so the names line up.
  texte.left = static_cast<int16_t>(texte.left + 12);
  DessineLigneListeStd(message, selected, &texte, cell, static_cast<int16_t>(offset + 1),
                       static_cast<int16_t>(length - 1), list);
  if (utilise && (message == kListDraw || message == kListHilite)) {
    // The dot is a 6 by 6 oval centred on the row's height: a row from 20 to 36 has its middle at
    // 28 and the dot runs from 25 to 31. It ends at left + 12, where the text rectangle begins.
    const int16_t milieu = static_cast<int16_t>((rect->top + rect->bottom) / 2);
    const Rect point{static_cast<int16_t>(milieu - 3), static_cast<int16_t>(rect->left + 6),
                     static_cast<int16_t>(milieu + 3), static_cast<int16_t>(rect->left + 12)};
    PaintOval(&point);
  }
}

void CaDessineListe(DialogPtr d, int16_t) {
  if (gChoix.liste != nullptr) DessineListe(d, gChoix.liste);
}

// Edit, rename, delete and duplicate need an accompaniment, so they go off on the none row (0) and
// without a selection (-1).
void CaActiveSelonSelection(DialogPtr d) {
  const int16_t actif = CaLigneSelection() > 0 ? 1 : 0;
  for (int16_t item : {kCaMotif, kCaRenomme, kCaSupprime, kCaDuplique}) ActiveItem(d, item, actif);
}

void CaDessineCouleur(DialogPtr d, int16_t item) {
  RGBColor c{};
  Index2Color(item == kCaCouleurA ? gChoix.couleurA : gChoix.couleurB, &c);
  DessineCaseChoix(d, item, &c);
}

// To be called after any change to the list. The rows are rebuilt from the score, and the buttons
// are set last because they depend on the row just selected.
void CaRafraichit(DialogPtr d, PartitionHandle score, int16_t row) {
  RemplitListeAccompagnements(gChoix.liste, score, row);
  InvalItem(d, kCaListe);
  CaActiveSelonSelection(d);
}

// Edits the pattern of accompaniment n with the other items off meanwhile.
void CaEditeMotif(DialogPtr d, PartitionHandle score, int16_t n) {
  for (int16_t i = kCaListe; i <= kCaTroisieme; ++i) ActiveItem(d, i, 0);
  // Playback is told of the accompaniment when the editor returns true.
  if (EditeMotifAccompagnement(score, n)) ChangeSonPorteeEnLecture(score, n);
  for (int16_t i = kCaListe; i <= kCaTroisieme; ++i) ActiveItem(d, i, 1);
  // The loop above switched every item on, so those that need an accompaniment are set again from
  // the selection.
  CaActiveSelonSelection(d);
}

// Loads the chosen file into a document of its own, copies its accompaniments and closes it again.
// The selected row is read first so that the refilled list can return to it.
void CaImporteFichier(DialogPtr d, PartitionHandle score) {
  const int16_t ligne = CaLigneSelection();
  DocumentPartition* cache = CreeFenetreDocument(1);
  if (cache == nullptr) return;
  if (OnLoadSimple(cache, nullptr, true, kFichierInconnu, nullptr, false) && cache->currentScore != nullptr)
    ImporteAccompagnementsDe(score, cache->currentScore);
  // Closed whether or not the load succeeded, and after the import, which reads the source score
  // belonging to this document.
  FermeDocumentCache(cache);
  CaRafraichit(d, score, ligne);
}

}  // namespace

void TexteLigneAccompagnement(PartitionHandle score, int16_t n, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  const AccompagnementRecord* a = CaAccompagnement(score, n);
  // Any index without a record, not just -1, gives the none row. Its leading space fills the place
  // of the mark, which CaDessineLigne strips from the text.
  if (a == nullptr) {
    std::snprintf(out, static_cast<size_t>(size), " %s", GetChaineMessage(kCaMessageAucun));
    return;
  }
  std::snprintf(out, static_cast<size_t>(size), "%c%s", AccompagnementUtilise(score, n) ? '1' : '0', a->name);
}

void RemplitListeAccompagnements(ListHandle list, PartitionHandle score, int16_t row) {
  if (list == nullptr) return;
  // Filled without drawing, then drawn: a list made for an item starts with its drawing off.
  LSetDrawingMode(false, list);
  // A count of 0 removes all rows.
  LDelRow(0, 0, list);
  char texte[128];
  // Starting at -1 puts the none row at 0 and accompaniment n at row n + 1, which the dialog
  // relies on when it converts rows to indices.
  for (int16_t n = -1; n < CaNbAccompagnements(score); ++n) {
    TexteLigneAccompagnement(score, n, texte, sizeof texte);
    AjouteListeLigne(list, texte);
  }
  LSetDrawingMode(true, list);
  // A row past the end, as may follow a deletion, is not selected.
  if (row >= 0 && row < NbLignesListe(list)) {
    SetListeSelection(list, row);
    AutoScrollListe(list);
  }
}

// The undo step is recorded before CaNomme can write the new name. A score without a document is
// renamed without one.
int16_t RenommeAccompagnement(PartitionHandle score, int16_t n, const Rect* row, bool undo) {
  if (CaAccompagnement(score, n) == nullptr) return 0;
  if (undo && (*score)->document != nullptr)
    EngineRememberUndoStep((*score)->document, 0xFFFFFFFFu & ~(8u | 262144u), 0, 1);
  return CaNomme(score, n, row);
}

int16_t NommeNouvelAccompagnement(PartitionHandle score, int16_t n) { return CaNomme(score, n, nullptr); }

bool SupprimeAccompagnementDemande(PartitionHandle score, int16_t n) {
  if (CaAccompagnement(score, n) == nullptr) return false;
  // The question is put only for an accompaniment in use; an unused one goes at once.
  if (AccompagnementUtilise(score, n) && !ConfirmeMessage(kCaMessageSupprimeUtilise)) return false;
  SupprimeAccompagnement(score, n);
  return true;
}

int32_t ImporteAccompagnementsDe(PartitionHandle score, PartitionHandle source) {
  // A score is not imported into itself: the loop recounts source at each pass, and copies or
  // deletions would change the very list being walked.
  if (score == nullptr || source == nullptr || score == source) return 0;
  int16_t pourTous = 0;  // 4 or 5 once answered for all
  int32_t copies = 0;
  for (int16_t i = 0; i < CaNbAccompagnements(source); ++i) {
    const AccompagnementRecord* a = CaAccompagnement(source, i);
    if (a == nullptr) continue;
    const int16_t existant = ChercheAccompagnement(score, a->name);
    if (existant >= 0) {
      int16_t reponse = pourTous;
      if (reponse == 0) {
        reponse = EngineAlerteRessource(kCaAlerteNomImporte, a->name);
        if (reponse == 4 || reponse == 5) pourTous = reponse;
      }
      // An answer of 0 or less stops the import just as 1 does.
      if (reponse <= 1) return -1;
      if (reponse == 3 || reponse == 4) continue;
      // Answers 2 and 5 arrive here. The old record goes before the copy is made, so the name is
      // not held twice.
      SupprimeAccompagnement(score, existant);
    }
    const int16_t n = CopieAccompagnement(source, score, i);
    // Unlike a stop, a failed copy returns the number already copied.
    if (n < 0) {
      AvertissementStr(200);
      return copies;
    }
    // The instrument of that name here, else a copy of the other score's.
    const int16_t autre = CaAccompagnement(source, i)->instrument;
    // Instrument slots are numbered separately in each score, so source's number means nothing
    // here and the instrument is matched by name.
    const char* nomInstrument = GetNomInstrumentBrut(source, autre);
    int16_t slot = nomInstrument != nullptr && nomInstrument[0] != 0 ? FindInstrumentByName(score, nomInstrument, -1) : -1;
    if (slot < 0 && autre >= 0 && autre < (*source)->instrumentCount) {
      slot = AllocInstrumentSlot(score);
      if (slot >= 0) {
        // CopieInstrument fills the whole record, indexSlot included. This slot's own value is
        // kept and put back, and the use count restarts at 0 because the copied one counted uses
        // in the other score.
        const int16_t index = (*score)->instruments[slot].indexSlot;
        if (!CopieInstrument(&(*source)->instruments[autre], &(*score)->instruments[slot], true)) AvertissementStr(200);
        (*score)->instruments[slot].indexSlot = index;
        (*score)->instruments[slot].nbUtilisations = 0;
      }
    }
    // slot is still negative when no instrument was found and none could be made. The record is
    // fetched anew since the work above may have moved its block.
    CaAccompagnement(score, n)->instrument = slot;
    ++copies;
  }
  return copies;
}

bool DialogueChoixAccompagnement(PartitionHandle score, Handle matrix) {
  if (score == nullptr) return false;
  Plage* p = CaPlageCourante(matrix);
  if (p == nullptr) {
    RelanceLectureImmediate(score);
    return false;
  }
  // Kept because the listen button writes the key before the user has confirmed.
  const int16_t avant = p->key;
  DialogPtr d = OuvreDialog(kDialogueChoixAccompagnement);
  if (d == nullptr) return false;
  SetDialogDefaultItem(d, kCaOK);
  SetDialogCancelItem(d, kCaAnnuler);
  gChoix.couleurA = p->textColour;
  gChoix.couleurB = p->fillColour;
  gChoix.liste = CreeListeItem(d, kCaListe, CaDessineListe, CaDessineLigne, nullptr, nullptr, nullptr);
  // Key -1 selects row 0, the none row, and key 4 selects row 5.
  RemplitListeAccompagnements(gChoix.liste, score, static_cast<int16_t>(avant + 1));
  DefAfficheItem(d, kCaCouleurA, CaDessineCouleur);
  DefAfficheItem(d, kCaCouleurB, CaDessineCouleur);
  // Measures and offset are stored from 0 and shown from 1: a range from 0 to 3 reads 1 and 4.
  SetValTexteItem(d, kCaPremiere, p->first + 1);
  SetValTexteItem(d, kCaDerniere, p->last + 1);
  SetValTexteItem(d, kCaTroisieme, p->patternOffset + 1);
  CaActiveSelonSelection(d);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item <= 0 || item == kCaOK || item == kCaAnnuler) break;
    // Read before the click is handled; the list case asks for the selection again after
    // ClicListe.
    const int16_t ligne = CaLigneSelection();
    switch (item) {
      case kCaListe: {
        Point ou{};
        GetMouse(&ou);
        const bool double_ = ClicListe(gChoix.liste, kCaListe, false, ou);
        if (double_ && CaLigneSelection() > 0) CaEditeMotif(d, score, static_cast<int16_t>(CaLigneSelection() - 1));
        CaActiveSelonSelection(d);
        break;
      }
      case kCaMotif:
        if (ligne > 0) CaEditeMotif(d, score, static_cast<int16_t>(ligne - 1));
        break;
      case kCaRenomme:
        if (ligne > 0) {
          Rect r{};
          GetListeLigneRect(gChoix.liste, ligne, &r);
          // A row with an empty rectangle leaves no place to edit in, so the name dialog is used.
          RenommeAccompagnement(score, static_cast<int16_t>(ligne - 1), EmptyRect(&r) ? nullptr : &r, false);
          CaRafraichit(d, score, ligne);
        }
        break;
      case kCaNouveau: {
        const int16_t n = AjouteAccompagnement(score);
        if (n < 0) {
          AvertissementStr(200);
          break;
        }
        // The record exists before it is named, since naming works on an index. It starts blank,
        // and a cancelled prompt deletes it again.
        NommeAccompagnement(score, n, "");
        if (NommeNouvelAccompagnement(score, n) == 0) {
          SupprimeAccompagnement(score, n);
          CaRafraichit(d, score, ligne);
          break;
        }
        CaRafraichit(d, score, static_cast<int16_t>(n + 1));
        // The instrument is made only once the name is accepted, so a cancel leaves none behind.
        // The right side is evaluated first, so the record's address is taken after the instrument
        // exists.
        CaAccompagnement(score, n)->instrument = CreeInstrumentAccompagnement(score, n);
        CaEditeMotif(d, score, n);
        break;
      }
      case kCaSupprime: {
        if (ligne <= 0) break;
        const int16_t n = static_cast<int16_t>(ligne - 1);
        if (AccompagnementUtilise(score, n) && !ConfirmeMessage(kCaMessageSupprimeUtilise)) break;
        SupprimeAccompagnement(score, n);
        // Selects the row above: deleting accompaniment 2, on row 3, selects row 2, which is
        // accompaniment 1.
        CaRafraichit(d, score, static_cast<int16_t>(ligne - 1));
        if ((*score)->document != nullptr) RedessinePartition((*score)->document, 4);
        break;
      }
      case kCaDuplique: {
        if (ligne <= 0) break;
        const int16_t n = CopieAccompagnement(score, score, static_cast<int16_t>(ligne - 1));
        if (n < 0) {
          AvertissementStr(200);
          break;
        }
        if (NommeNouvelAccompagnement(score, n) == 0) {
          SupprimeAccompagnement(score, n);
          CaRafraichit(d, score, ligne);
        } else {
          CaRafraichit(d, score, static_cast<int16_t>(n + 1));
        }
        break;
      }
      case kCaImporte: CaImporteFichier(d, score); break;
      case kCaEcoute: {
        // The range takes the selected accompaniment and playback starts again over it.
        Plage* q = CaPlageCourante(matrix);
        // No selection (-1) and the none row (0) both give key -1, and row 3 gives 2. Without the
        // max, -1 would become -2.
        if (q != nullptr) q->key = static_cast<int16_t>(std::max<int16_t>(ligne, 0) - 1);
        RelanceLectureImmediate(score);
        break;
      }
      case kCaCouleurA:
      case kCaCouleurB: {
        int16_t& c = item == kCaCouleurA ? gChoix.couleurA : gChoix.couleurB;
        // The popup works on a copy, so the colour changes only when a choice is made.
        int16_t v = c;
        if (PopupGrilleChoix(kGrillePalette, &v)) {
          c = v;
          InvalItem(d, item);
        }
        break;
      }
      default: break;
    }
  }
  // Fetched again because the matrix's block may have moved while the dialog ran.
  p = CaPlageCourante(matrix);
  bool choisi = false;
  if (item == kCaOK && p != nullptr) {
    p->textColour = gChoix.couleurA;
    p->fillColour = gChoix.couleurB;
    const int32_t mesures = (*score)->measureCount;
    // In a score of 8 measures, 12 typed gives 11 and is brought down to 7. The inner max keeps
    // the upper bound at 0 for a score without measures.
    p->first = static_cast<int16_t>(std::clamp<int32_t>(GetValTexteItemLong(d, kCaPremiere) - 1, 0, std::max(mesures - 1, 0)));
    // Must follow the line above, as first is the lower bound here: 5 and 3 typed give first 4,
    // and last is raised from 2 to 4.
    p->last = static_cast<int16_t>(std::clamp<int32_t>(GetValTexteItemLong(d, kCaDerniere) - 1, p->first, std::max(mesures - 1, 0)));
    p->patternOffset = static_cast<int16_t>(std::max<int32_t>(GetValTexteItemLong(d, kCaTroisieme) - 1, 0));
    p->key = static_cast<int16_t>(CaLigneSelection() - 1);
    choisi = p->key >= 0;
    RelanceLectureImmediate(score);
  } else if (p != nullptr) {
    // Undoes what the listen button wrote to the range.
    p->key = avant;
  }
  // The list goes after its selection has been read and before its dialog closes.
  DisposeListe(&gChoix.liste);
  gChoix = EtatChoixAccompagnement{};
  FermeDialog(d);
  EngineMetAJourPalettes();
  return choisi;
}
