#include "app/shell/DialogueTexte.h"

#include <cstring>

#include "engine/dialoghelpers/dialogs/DialoguesCommuns.h"
#include "engine/hooks/Hooks.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/utils/EngineUtils.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {

// The record's characters as a new zero-terminated block.
char* TexteDuRecord(TEHandle te) {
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

TEHandle NouveauRecord(const char* text, const TextStyle& style) {
  Rect r{0, 0, 300, 500};
  TEHandle te = TEStyleNew(&r, &r);
  if (te == nullptr) return nullptr;
  TESetUTF8Mode(te, true);
  TESetStyle(kTEStyleAll, &style, false, te);
  if (text != nullptr && text[0] != 0) TEInsert(text, static_cast<int32_t>(std::strlen(text)), te);
  TESetSelect(0, (*te)->length, te);
  TESetStyle(kTEStyleAll, &style, false, te);
  TESetSelect(0, 0, te);
  return te;
}

// The styled-record form: the callers' records keep their styles run by run.
int16_t EditionTexteStyle(const DialogueTexteStyle* params, TEHandle te, int16_t* alignment) {
  if (params == nullptr || te == nullptr) return 2;
  ParamsEditeurTexte p;
  p.titre = params->titre;
  p.limite = params->longueurMax > 0 ? params->longueurMax : -1;
  p.verifie = params->controle;
  p.police = p.taille = p.style = p.couleur = true;
  p.alignement = alignment;
  p.utf8 = TEIsUTF8(te);
  return DialogueEditeurTexte(te, p) ? 1 : 2;
}

}  // namespace

char* DialogueEditeTexte(const char* title, const char* text, OptionsTexteDialogue* options) {
  if (options == nullptr) return nullptr;
  const TextStyleRecord& s = options->style;
  const TextStyle style{s.font, static_cast<uint8_t>(s.face & 0x7F), static_cast<int16_t>(s.size > 0 ? s.size : 12),
                        {s.red, s.green, s.blue}, s.spacing};
  TEHandle te = NouveauRecord(StyledTextPlainPart(text != nullptr ? text : ""), style);
  if (te == nullptr) return nullptr;
  ParamsEditeurTexte p;
  p.titre = title;
  // The caller keeps one style for the whole text.
  p.stylesSelection = false;
  p.police = p.taille = p.style = p.couleur = true;
  p.angle = &options->angle;
  p.bascule = &options->transparent;
  p.vue = &options->vue;
  char* resultat = nullptr;
  if (DialogueEditeurTexte(te, p)) {
    resultat = TexteDuRecord(te);
    TextStyle lu{};
    TEGetStyle(0, &lu, nullptr, nullptr, te);
    options->style.font = lu.font;
    options->style.face = static_cast<uint8_t>((options->style.face & 0x80) | (lu.face & 0x7F));
    options->style.size = lu.size;
    options->style.red = lu.color.red;
    options->style.green = lu.color.green;
    options->style.blue = lu.color.blue;
  }
  TEDispose(te);
  return resultat;
}

void InstalleDialogueTexte() {
  DialogHooks h = GetDialogHooks();
  h.editeTexte = DialogueEditeTexte;
  h.editionTexte = EditionTexteStyle;
  InstallDialogHooks(h);
}
