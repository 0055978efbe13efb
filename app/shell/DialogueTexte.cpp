#include "app/shell/DialogueTexte.h"

#include <cstring>

#include "engine/dialoghelpers/DialogHelpers.h"
#include "engine/hooks/Hooks.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/utils/EngineUtils.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

enum : int16_t {
  kEditeurOK = 1,
  kEditeurAnnuler = 2,
  kEditeurPremierOutil = 3,  // 3 to 8: font, size, style, colour, alignment and segment line
  kEditeurDernierOutil = 8,
  kEditeurTexte = 9,
};

constexpr int16_t kDialogueEditeurTexte = 1036;

// The text area's content as a new zero-terminated block.
char* TexteDeLaZone(TEHandle te) {
  int32_t n = 0;
  if (te != nullptr && (*te)->hText != nullptr) {
    n = (*te)->length;
    if (n > IxelGetHandleSize((*te)->hText)) n = IxelGetHandleSize((*te)->hText);
    if (n < 0) n = 0;
  }
  char* r = reinterpret_cast<char*>(IxelNewPtr(n + 1, FourCC("text")));
  if (r == nullptr) return nullptr;
  if (n > 0) std::memcpy(r, *(*te)->hText, static_cast<size_t>(n));
  r[n] = 0;
  return r;
}

}  // namespace

// Least form: the text editor installed as the engine's `editeTexte` dialog hook shows the text
//   area with OK and Cancel only: no font, size, style or colour popups, alignment, segment line,
//   angle, toggle, zoom, wrap or view items, tool buttons, scroll bars, find and replace or
//   printing; the style comes back as it was given and no limit is applied.
char* DialogueEditeTexte(const char* title, const char* text, OptionsTexteDialogue* options) {
  if (options == nullptr) return nullptr;
  DialogPtr d = OuvreDialog(kDialogueEditeurTexte);
  if (d == nullptr) return nullptr;
  if (title != nullptr && title[0] != 0) SetWTitleUTF8(&d->window, title);
  SetDialogDefaultItem(d, kEditeurOK);
  SetDialogCancelItem(d, kEditeurAnnuler);
  for (int16_t item = kEditeurPremierOutil; item <= kEditeurDernierOutil; ++item) MontreItem(d, item, false);
  const StyleChampTexte style{options->style.font, options->style.size > 0 ? options->style.size : int16_t(12)};
  CreeTexteStyleItem(d, kEditeurTexte, StyledTextPlainPart(text != nullptr ? text : ""), &style, 0, true, false, 0, 0);
  TEHandle te = TrouveTexteStyleItem(d, kEditeurTexte);
  if (te != nullptr) TESetSelect(0, (*te)->length, te);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item == kEditeurOK || item == kEditeurAnnuler || item <= 0) break;
  }
  char* resultat = item == kEditeurOK ? TexteDeLaZone(te) : nullptr;
  LibereTextesStyleDialogue(d);
  FermeDialog(d);
  return resultat;
}

void InstalleDialogueTexte() {
  DialogHooks h = GetDialogHooks();
  h.editeTexte = DialogueEditeTexte;
  InstallDialogHooks(h);
}
