// Dialog 1082: the sung staff among several, with the first lyric line of the one selected.
#include "engine/dialogs/tools/ChoixPorteeChantee.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/PorteeQueries.h"
#include "engine/text/OSTTEXT.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/events/IxelEvents.h"

namespace {

enum : int16_t { kChOK = 1, kChAnnuler = 2, kChListe = 3, kChToutes = 4, kChExtrait = 5 };
constexpr int16_t kDialogueChantee = 1082;
constexpr size_t kLongueurExtrait = 240;

struct EtatChantee {
  ListHandle liste = nullptr;
} gChantee;
[[maybe_unused]] const bool kChoixPorteeChanteeChanteeReset =
    RegisterStateReset(StateLayer::kEngine, [] { gChantee = EtatChantee{}; });

// The null test covers a draw that comes while CreeListeItem is still running, before its handle
// is stored.
void DessineListeChantee(DialogPtr d, int16_t) {
  if (gChantee.liste != nullptr) DessineListe(d, gChantee.liste);
}

Boolean FiltreChantee(DialogPtr, EventRecord* event, int16_t*) {
  return gChantee.liste != nullptr && event != nullptr && GereClavierListe(gChantee.liste, event);
}

void MontreExtrait(DialogPtr d, PorteeHandle staff) {
  std::string texte;
  if (staff != nullptr) texte = PremiereLigneParoles(staff);
  // The text is set even without a staff, so the previous staff's words do not stay on show.
  SetTexteItemUTF(d, kChExtrait, ExtraitLigneParoles(texte).c_str());
}

}  // namespace

std::string PremiereLigneParoles(PorteeHandle staff) {
  // GetBlocTexte returning null marks the end of the staff's blocks. Those of other types are
  // stepped over, and the search ends at the first lyric block even if its text is empty.
  for (int16_t i = 0; staff != nullptr; ++i) {
    const BlocTexte* b = GetBlocTexte(staff, i);
    if (b == nullptr) break;
    if (b->type != BlocTexteParoles) continue;
    char texte[512] = "";
    GetTextBlockPlainIndex(staff, i, texte, nullptr);
    return texte;
  }
  return {};
}

std::string ExtraitLigneParoles(const std::string& line) {
  std::string t = line;
  for (char& c : t)
    if (c == '\r' || c == '\n') c = ' ';
  // Lengths are in bytes. A line of exactly 240 still gets the dots; reading t[240] is valid then,
  // as it is the string's ending zero.
  if (t.size() < kLongueurExtrait) return t;
  // Cut on a character boundary of the UTF-8 text.
  size_t n = kLongueurExtrait;
  while (n > 0 && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80) --n;
  // n has moved back off any continuation byte. If byte 240 is the second one of an "é", n becomes
  // 239 and the whole letter is left out.
  return t.substr(0, n) + "...";
}

int16_t DialoguePorteeChantee(PartitionHandle score, const int16_t* staves, int16_t count, bool allowAll) {
  if (score == nullptr || staves == nullptr || count <= 0) return -2;
  DialogPtr d = OuvreDialog(kDialogueChantee);
  if (d == nullptr) return -2;
  SetDialogDefaultItem(d, kChOK);
  SetDialogCancelItem(d, kChAnnuler);
  if (!allowAll) {
    MontreItem(d, kChToutes, false);
    // With the "all" button hidden, Cancel moves 32 pixels right and OK 32 pixels left.
    for (const auto& [item, dx] : {std::pair<int16_t, int16_t>{kChAnnuler, 32}, {kChOK, -32}}) {
      Rect r;
      GetItemRect(d, item, &r);
      OffsetRect(&r, dx, 0);
      DeplaceItem(d, item, r.left, r.top);
    }
  }
  gChantee.liste = CreeListeItem(d, kChListe, DessineListeChantee, nullptr, nullptr, nullptr, nullptr);
  for (int16_t i = 0; i < count; ++i) {
    // A bad index or an empty slot still makes a row, shown as "<...>", so that row i keeps
    // matching staves[i].
    PorteeHandle s = staves[i] >= 0 && staves[i] < (*score)->staffCount ? (*score)->staves[staves[i]] : nullptr;
    const char* nom = s != nullptr ? GetNomPortee(s) : "";
    AjouteListeLigneConv(gChantee.liste, nom[0] != 0 ? nom : "<...>");
  }
  LSetDrawingMode(true, gChantee.liste);
  SetListeSelection(gChantee.liste, 0);
  DefFiltreTouchesDialogue(d, FiltreChantee);
  int16_t choisie = 0;
  MontreExtrait(d, (*score)->staves[staves[0]]);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    // The remaining items fall through to the selection check below.
    if (item <= 0 || item == kChOK || item == kChAnnuler || item == kChToutes) break;
    if (item == kChListe) {
      Point ou{};
      GetMouse(&ou);
      const bool double_ = ClicListe(gChantee.liste, kChListe, false, ou);
      if (double_) {
        item = kChOK;
        break;
      }
    }
    // Checked after any item, not just a click, since the filter lets keys move the selection. The
    // excerpt is set again when the row has really changed.
    const int16_t row = GetListeSelection(gChantee.liste);
    if (row >= 0 && row < count && row != choisie) {
      choisie = row;
      MontreExtrait(d, (*score)->staves[staves[row]]);
    }
  }
  // Read before the list is disposed of, and used below to pick the staff's index.
  const int16_t row = GetListeSelection(gChantee.liste);
  DefFiltreTouchesDialogue(d, nullptr);
  DisposeListe(&gChantee.liste);
  FermeDialog(d);
  if (item == kChToutes) return -1;
  // -2 stands for Cancel and for an OK without a valid row, leaving -1 free to mean all the
  // staves.
  if (item != kChOK || row < 0 || row >= count) return -2;
  return staves[row];
}
