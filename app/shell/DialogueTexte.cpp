#include "app/shell/DialogueTexte.h"

#include <cstring>

#include "app/shell/FenetresDocuments.h"
#include "engine/dialoghelpers/dialogs/DialoguesCommuns.h"
#include "engine/hooks/Hooks.h"
#include "engine/language/Language.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/Score.h"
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
  // A record of no window: it is never drawn.
  TEInhibitRedraw(te);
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

// The text-style form: the editor on a sample text, the style of the text coming back.
bool StyleTexteDialogue(StyleTexte* style) {
  if (style == nullptr) return false;
  const TextStyle s{style->font, static_cast<uint8_t>(style->face & 0x7F), static_cast<int16_t>(style->size > 0 ? style->size : 12),
                    {style->red, style->green, style->blue}, 0};
  TEHandle te = NouveauRecord(GetChaineMessage(13), s);
  if (te == nullptr) return false;
  ParamsEditeurTexte p;
  p.titre = GetChaineMessage(707);
  p.stylesSelection = false;
  p.police = p.taille = p.style = p.couleur = true;
  const bool ok = DialogueEditeurTexte(te, p);
  if (ok) {
    TextStyle lu{};
    TEGetStyle(0, &lu, nullptr, nullptr, te);
    style->font = lu.font;
    style->face = lu.face;
    style->size = lu.size;
    style->red = lu.color.red;
    style->green = lu.color.green;
    style->blue = lu.color.blue;
  }
  TEDispose(te);
  return ok;
}

}  // namespace

char* DialogueEditeTexte(const char* title, const char* text, OptionsTexteDialogue* options) {
  DocumentPartition* doc = DocumentDevant();
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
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
  if (options->montre & kTexteMontreAngle) p.angle = &options->angle;
  if (options->montre & kTexteMontreBascule) p.bascule = &options->transparent;
  if (options->montre & kTexteMontreVue) p.vue = &options->vue;
  p.proprietaire = score;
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
  h.styleTexte = StyleTexteDialogue;
  InstallDialogHooks(h);
}
