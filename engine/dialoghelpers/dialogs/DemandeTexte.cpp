/*
 * Fills the dialog, loops until item 1, item 2 or a result of zero or less ends it, and writes to
 * the caller's buffer for item 1 alone.
 */
#include "engine/dialoghelpers/dialogs/DemandeTexte.h"

#include <cstring>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/Hooks.h"
#include "toolkit/dialogs/IxelDialogs.h"

bool AskText(const char* prompt, char* text, int32_t maxLength) {
  if (text == nullptr || maxLength <= 0) return false;
  DialogPtr d = OuvreDialog(1009);
  if (d == nullptr) return false;
  SetDialogDefaultItem(d, 1);
  SetDialogCancelItem(d, 2);
  SetTexteItemUTF(d, 3, prompt ? prompt : "");
  SetTexteItemUTF(d, 4, text);
  SelectTexteItem(d, 4);
  int16_t item = 0;
  do item = DialogueModal(d);
  while (item != 1 && item != 2 && item > 0);
  if (item == 1) {
    char lu[256] = "";
    int16_t kind = 0;
    Handle h = nullptr;
    GetDialogItem(d, 4, &kind, &h, nullptr);
    if (h) GetDialogItemTextUTF8(h, lu);
    size_t n = std::strlen(lu);
    // maxLength leaves out the terminator, so text[n] can land at index maxLength. With maxLength
    // 4, "abcé" is five bytes: lu[4] is a continuation byte, n drops to 3 and "abc" is kept.
    if (n > static_cast<size_t>(maxLength)) {
      n = static_cast<size_t>(maxLength);
      while (n > 0 && (static_cast<unsigned char>(lu[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(text, lu, n);
    text[n] = 0;
  }
  FermeDialog(d);
  return item == 1;
}

// Least form: the one-field text dialog stands for the field over the cell: Return when
//   confirmed, Escape when cancelled.
int16_t RunEditFieldDialog(const Rect*, bool, char* text, Point*, int32_t maxLength) {
  return AskText("", text, maxLength) ? 13 : 27;
}
