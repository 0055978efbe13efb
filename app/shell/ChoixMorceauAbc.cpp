/*
 * Runs a modal list dialog over titles and returns the chosen 0-based index, or -1. ABC files and
 * zip archives share one dialog loop; only the first enables the preview, which opens a document
 * window and plays it. The list handle and the preview document are file-wide because the draw
 * callback and the preview helpers reach them while the loop runs, and both are released before
 * the choice is returned.
 */
#include "app/shell/ChoixMorceauAbc.h"

#include "app/shell/FenetresDocuments.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/Playback.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/playback/Lecteur.h"
#include "formats/archives/ArchivesZip.h"
#include "formats/abc/FichiersAbc.h"
#include "toolkit/core/StateResets.h"

namespace {

constexpr int16_t kDialogueMorceaux = 1074;
constexpr int16_t kItemOK = 1, kItemAnnuler = 2, kItemListe = 3, kItemEcoute = 4, kItemArret = 5;

ListHandle gListe = nullptr;
DocumentPartition* gApercu = nullptr;

// Forgets the two pointers without closing or disposing what they point at.
void ResetChoixMorceau() {
  gListe = nullptr;
  gApercu = nullptr;
}
[[maybe_unused]] const bool kResetChoixMorceau = RegisterStateReset(StateLayer::kUpper, ResetChoixMorceau);

// The null test covers a draw during CreeListeItem, which receives this callback before gListe is
// assigned.
void DessineListeMorceaux(DialogPtr dialog, int16_t) {
  if (gListe != nullptr) DessineListe(dialog, gListe);
}

void FermeApercu() {
  if (gApercu == nullptr) return;
  // Playback stops before the document it was started on is closed.
  StoppeLecture(0, 0);
  FermeDocument(gApercu);
  gApercu = nullptr;
}

// The selected tune in a window of its own, played.
void Ecoute(int16_t row) {
  if (row < 0) return;
  FermeApercu();
  DocumentPartition* doc = CreeFenetreDocument(0);
  if (doc == nullptr) return;
  // Recorded before the build, so that a window whose build fails is still closed by the next
  // FermeApercu.
  gApercu = doc;
  if (!ConstruitMorceauApercu(doc, row)) return;
  AppliqueInstruments(doc, false);
  DemarreLecture(doc);
}

}  // namespace

std::string LigneMorceauAbc(int32_t index, const std::string& title) {
  std::string t = title;
  // Compared as unsigned, so that UTF-8 bytes above 127 are kept: index 0 with the title A, tab, B
  // gives 1 A B.
  for (char& c : t)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return std::to_string(index + 1) + " " + t;
}

namespace {

// The dialog over the titles; `ecoute` offers the preview of ABC tunes.
int32_t ChoisitDansListe(const std::vector<std::string>& titles, bool ecoute) {
  DialogPtr d = OuvreDialog(kDialogueMorceaux);
  // With no dialog the first title stands as the choice; an empty list gives -1.
  if (d == nullptr) return titles.empty() ? -1 : 0;
  SetDialogCancelItem(d, kItemAnnuler);
  gListe = CreeListeItem(d, kItemListe, DessineListeMorceaux, nullptr, nullptr, nullptr, nullptr);
  if (gListe != nullptr) {
    LSetDrawingMode(false, gListe);
    for (size_t k = 0; k < titles.size(); ++k) AjouteListeLigneConv(gListe, LigneMorceauAbc(static_cast<int32_t>(k), titles[k]).c_str());
    LSetDrawingMode(true, gListe);
    SetListeSelection(gListe, 0);
  }
  ActiveItem(d, kItemArret, false);
  if (!ecoute) ActiveItem(d, kItemEcoute, false);
  int32_t choix = -1;
  for (;;) {
    const int16_t item = DialogueModal(d);
    if (item == kItemOK) {
      choix = gListe != nullptr ? GetListeSelection(gListe) : -1;
      break;
    }
    if (item == kItemAnnuler || item <= 0) break;
    if (item == kItemEcoute && ecoute) {
      Ecoute(GetListeSelection(gListe));
      ActiveItem(d, kItemArret, true);
      ActiveItem(d, kItemEcoute, false);
    } else if (item == kItemArret) {
      FermeApercu();
      ActiveItem(d, kItemArret, false);
      ActiveItem(d, kItemEcoute, true);
    } else if (item == kItemListe && gListe != nullptr) {
      Point ou{};
      GetMouse(&ou);
      // Kept so that a running preview restarts only when the click changes the row.
      const int16_t avant = GetListeSelection(gListe);
      const bool double_ = ClicListe(gListe, item, true, ou);
      if (double_ && GetListeSelection(gListe) >= 0) {
        choix = GetListeSelection(gListe);
        break;
      }
      if (gApercu != nullptr && GetListeSelection(gListe) != avant) Ecoute(GetListeSelection(gListe));
    }
  }
  FermeApercu();
  DisposeListe(&gListe);
  FermeDialog(d);
  return choix;
}

int16_t ChoisitEntreeZipDialogue(const char* const* names, int16_t count) {
  std::vector<std::string> titres;
  // A null name still adds an empty row, so row numbers stay equal to entry indexes.
  for (int16_t k = 0; k < count; ++k) titres.emplace_back(names[k] != nullptr ? names[k] : "");
  return static_cast<int16_t>(ChoisitDansListe(titres, false));
}

}  // namespace

int32_t ChoisitMorceauAbc(const std::vector<std::string>& titles) { return ChoisitDansListe(titles, true); }

void InstalleChoixMorceauAbc() {
  SetChoixMorceauAbc(ChoisitMorceauAbc);
  SetChoixEntreeZip(ChoisitEntreeZipDialogue);
}
