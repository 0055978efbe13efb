#include "toolkit/dialogs/IxelDialogs.h"

#include <cstring>

#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/themes/IxelLanguage.h"

namespace {
DialogScript gScript = nullptr;
void* gScriptUser = nullptr;

int16_t Lit16(const uint8_t* p) { return static_cast<int16_t>((p[0] << 8) | p[1]); }

// Reads the item list of a 'DITL' resource; false when it is missing or short.
bool LitListeItems(DialogPtr d, int16_t id) {
  Handle h = GetResource(FourCC("DITL"), id);
  if (h == nullptr || *h == nullptr) return false;
  int32_t size = IxelGetHandleSize(h);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*h);
  if (size < 2) return false;
  int32_t n = Lit16(p) + 1;
  int32_t pos = 2;
  int16_t count = 0;
  for (int32_t i = 0; i < n && count < kMaxItemsDialog; i++) {
    if (pos + 14 > size) break;
    DialogItemRecord* it = &d->items[++count];
    it->rect.top = Lit16(p + pos + 4);
    it->rect.left = Lit16(p + pos + 6);
    it->rect.bottom = Lit16(p + pos + 8);
    it->rect.right = Lit16(p + pos + 10);
    it->type = p[pos + 12] & 0x7F;
    it->enabled = (p[pos + 12] & 0x80) ? 0 : 1;
    int32_t len = p[pos + 13];
    if (pos + 14 + len > size) break;
    if (it->type == 4 || it->type == 5 || it->type == 6 || it->type == 8 || it->type == 16) {
      std::memcpy(it->text, p + pos + 14, static_cast<size_t>(len));
      it->text[len] = 0;
    }
    pos += 14 + len + (len & 1);
  }
  d->itemCount = count;
  return count > 0;
}
}  // namespace

DialogPtr IxelNewDialog(int16_t id) {
  DialogPtr d = reinterpret_cast<DialogPtr>(IxelNewPtrClear(sizeof(DialogRecord), FourCC("dlog")));
  if (d == nullptr) return nullptr;
  d->id = id;
  d->active = 1;
  if (!LitListeItems(d, id)) {
    std::memset(d->items, 0, sizeof d->items);
    d->itemCount = kMaxItemsDialog;
    for (int16_t i = 1; i <= kMaxItemsDialog; i++) d->items[i].enabled = 1;
  }
  d->cancelItem = 2;
  return d;
}

void IxelDisposeDialog(DialogPtr dialog) {
  if (dialog != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(dialog));
}

DialogItemRecord* GetDialogItemRecord(DialogPtr dialog, int16_t n) {
  if (dialog == nullptr || n < 1 || n > kMaxItemsDialog) return nullptr;
  return &dialog->items[n];
}

void SetDialogCancelItem(DialogPtr dialog, int16_t item) {
  if (dialog != nullptr) dialog->cancelItem = item;
}

void SetDialogScript(DialogScript script, void* user) {
  gScript = script;
  gScriptUser = user;
}

int16_t IxelModalDialogStep(DialogPtr dialog) {
  if (dialog == nullptr) return 0;
  if (gScript == nullptr) return dialog->cancelItem;
  return gScript(dialog, gScriptUser);
}

#include "toolkit/x11/PlatformInput.h"

void GetMouse(Point* where) { GetMousePosition(where); }

namespace {
char gParamTexts[4][255];
}  // namespace

void ParamText(const char* s0, const char* s1, const char* s2, const char* s3) {
  const char* given[4] = {s0, s1, s2, s3};
  for (int i = 0; i < 4; i++) {
    gParamTexts[i][0] = 0;
    if (given[i] == nullptr) continue;
    char* utf8 = ConvertToUTF8(given[i], IsLanguageJapanese() ? kCharsetShiftJIS : kCharsetMacRoman,
                               static_cast<int32_t>(std::strlen(given[i])));
    if (utf8 == nullptr) continue;
    std::strncpy(gParamTexts[i], utf8, sizeof gParamTexts[i] - 1);
    gParamTexts[i][sizeof gParamTexts[i] - 1] = 0;
    ReleaseConvertedString(utf8);
  }
}

const char* GetParamTextUTF8(int16_t n) { return n >= 0 && n < 4 ? gParamTexts[n] : ""; }
