#include "app/shell/DialogueTexte.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/shell/FenetresDocuments.h"
#include "dialogs/printing/Impression.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialogs/common/EditeurTexte.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/language/Messages.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/files/DocumentFichier.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/tools/page/DialogueMiseEnPage.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/text/IxelTextEdit.h"
#include "workspace/Workspace.h"

namespace {

// The page setup kind of a document's texts (lyrics pages, printed texts).
constexpr int32_t kGenreReglagesTexte = 5;

// The text being printed, at its own sizes, the document whose text page setup it is printed on
// (null: the program's), and the program's text print setup (kept for the run) with the copy of
// the document's.
struct TexteImprime {
  Handle texte = nullptr;
  Handle styles = nullptr;
  int32_t longueur = 0;
  DocumentPartition* document = nullptr;
  PageSetup setup{};
  bool setupPret = false;
  PageSetup setupDocument{};
};
TexteImprime& Impression() {
  // Stays across resets: the text print setup, kept for the run; the text is replaced at each print.
  static TexteImprime t;
  return t;
}

// The page-record callback of a text print: the text settings of the document printed.
PageSetup* ReglagesTexteImprime(DocumentPartition*, int16_t) { return ReglagesTexteDocument(Impression().document); }

// The printed part of the page in output dots: the paper less the setup's margins (tenths of a
// millimetre).
Rect PartieImprimee(const PageSetup* setup, const InfoPapier* paper) {
  Rect r = paper->paper;
  const int32_t rh = paper->resolutionH > 0 ? paper->resolutionH : 72;
  const int32_t rv = paper->resolutionV > 0 ? paper->resolutionV : 72;
  if (setup != nullptr) {
    r.left = static_cast<int16_t>(r.left + setup->LeftMargin * rh / 254);
    r.right = static_cast<int16_t>(r.right - setup->RightMargin * rh / 254);
    r.top = static_cast<int16_t>(r.top + setup->TopMargin * rv / 254);
    r.bottom = static_cast<int16_t>(r.bottom - setup->BottomMargin * rv / 254);
  }
  return r;
}

// The text laid out across the printed part at the output's resolution, in the current port.
TEHandle TexteSurPage(const Rect& page, int32_t resolution) {
  TexteImprime& t = Impression();
  TEHandle te = TEStyleNew(&page, &page);
  if (te == nullptr) return nullptr;
  TEDeactivate(te);
  (*te)->noRedraw = 1;  // laid out, never drawn
  if (t.texte != nullptr && t.longueur > 0) {
    const int8_t etat = HGetState(t.texte);
    HLock(t.texte);
    TEStyleInsertNoCaret(*t.texte, t.longueur, t.styles, te);
    HSetState(t.texte, etat);
  }
  if (resolution != 72) TEScaleStyles(te, static_cast<float>(resolution) / 72.0f);
  TECalText(te);
  return te;
}

// The first line of each page: as many whole lines as the height holds (one at least).
std::vector<int32_t> DebutsPages(TEHandle te, float hauteur) {
  std::vector<int32_t> debuts{0};
  float h = 0;
  for (int32_t l = 0; l < (*te)->nLines; ++l) {
    const float ligne = TEGetHeight(l, l, te);
    if (h > 0 && h + ligne > hauteur) {
      debuts.push_back(l);
      h = 0;
    }
    h += ligne;
  }
  return debuts;
}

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

// The tagged text's alignments, item = value + 2: right, left, centre, justify.
constexpr int16_t kListeAlignementBalises = 1930;

// The styled-record form: the callers' records keep their styles run by run.
int16_t EditionTexteStyle(const DialogueTexteStyle* params, TEHandle te, int16_t* alignment) {
  if (params == nullptr || te == nullptr) return 2;
  ParamsEditeurTexte p;
  p.titre = params->titre;
  p.limite = params->longueurMax > 0 ? params->longueurMax : -1;
  p.verifie = params->controle;
  p.police = p.taille = p.style = p.couleur = true;
  p.alignement = alignment;
  p.listeAlignement = kListeAlignementBalises;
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
  if (options->montre & kTexteModePalette)
    p.modePalette = true;
  else
    p.police = p.taille = p.style = p.couleur = true;
  if (options->montre & kTexteMontreAngle) p.angle = &options->angle;
  if (options->montre & kTexteMontreBascule) p.bascule = &options->transparent;
  if (options->montre & kTexteMontreVue) p.vue = &options->vue;
  p.proprietaire = score;
  p.rappelItem = options->rappelItem;
  p.donneesRappel = options->donneesRappel;
  p.ligneSegments = options->segments;
  p.segmentInitial = static_cast<int16_t>(options->segmentOuvert - 1);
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

namespace {

// Stays across resets: set only for the length of one print.
int32_t (*gPageScript)(int16_t index, const Rect* area, int32_t resolution) = nullptr;
// Stays across resets: set only for the length of one print.
PageSetup* (*gReglagesScript)() = nullptr;

PageSetup* ReglagesPageScript(DocumentPartition* doc, int16_t page) {
  (void)doc;
  (void)page;
  return gReglagesScript != nullptr ? gReglagesScript() : ReglagesTexteDocument(nullptr);
}

int32_t ImprimePageScript(DocumentPartition*, PageSetup* setup, void*, int16_t index, int16_t, int16_t,
                          const InfoPapier* paper) {
  if (paper == nullptr || gPageScript == nullptr) return 0;
  const Rect page = PartieImprimee(setup, paper);
  if (page.bottom - page.top < 8 || page.right - page.left < 8) return 0;
  return gPageScript(index, &page, paper->resolutionV > 0 ? paper->resolutionV : 72);
}

bool ImprimePagesScript(int32_t (*page)(int16_t index, const Rect* area, int32_t resolution), PageSetup* (*settings)()) {
  if (page == nullptr) return false;
  gReglagesScript = settings;
  PageSetup* setup = ReglagesPageScript(nullptr, 0);
  bool ok = false;
  if (ReglagesGeneraux().ModeAppercu || DialogueMiseEnPage(nullptr, setup, 1, 0)) {
    gPageScript = page;
    ok = DoPrint(nullptr, nullptr, ImprimePageScript, ReglagesPageScript, nullptr, nullptr, nullptr, 0);
    gPageScript = nullptr;
  }
  gReglagesScript = nullptr;
  return ok;
}

}  // namespace

void InstalleDialogueTexte() {
  DialogHooks h = GetDialogHooks();
  h.editeTexte = DialogueEditeTexte;
  h.editionTexte = EditionTexteStyle;
  h.styleTexte = StyleTexteDialogue;
  h.imprimeTexte = ImprimeTexte;
  h.imprimePagesScript = ImprimePagesScript;
  InstallDialogHooks(h);
}

bool PrepareImpressionTexte(TEHandle te) {
  FinImpressionTexte();
  if (te == nullptr || (*te)->hText == nullptr) return false;
  TexteImprime& t = Impression();
  const int32_t n = std::min((*te)->length, IxelGetHandleSize((*te)->hText));
  t.longueur = std::max(n, 0);
  t.texte = IxelNewHandle(t.longueur, FourCC("text"));
  if (t.texte == nullptr) return false;
  if (t.longueur > 0) std::memcpy(*t.texte, *(*te)->hText, static_cast<size_t>(t.longueur));
  // The styles of the whole text, the selection put back.
  const int32_t debut = (*te)->selStart, fin = (*te)->selEnd;
  TESetSelectionQuiet(te, 0, (*te)->length);
  t.styles = (*te)->hStyle != nullptr ? TEGetStyleScrap(te) : nullptr;
  TESetSelectionQuiet(te, debut, fin);
  return true;
}

void FinImpressionTexte() {
  TexteImprime& t = Impression();
  t.document = nullptr;
  if (t.texte != nullptr) IxelDisposeHandle(t.texte);
  if (t.styles != nullptr) IxelDisposeHandle(t.styles);
  t.texte = t.styles = nullptr;
  t.longueur = 0;
}

int32_t DessinePageTexte(DocumentPartition*, TEHandle te, int16_t index, const Rect* area) {
  if (te == nullptr || area == nullptr) return 0;
  const Rect page = *area;
  const std::vector<int32_t> debuts = DebutsPages(te, static_cast<float>(page.bottom - page.top));
  const int32_t pages = static_cast<int32_t>(debuts.size());
  if (index == 9999 || index < 1 || index > pages) return index == 9999 ? -pages : 0;
  // The page's lines in a record of their own at the page's top, with their laid-out styles.
  const int32_t premier = debuts[static_cast<size_t>(index - 1)];
  const int32_t fin = index < pages ? debuts[static_cast<size_t>(index)] : (*te)->nLines;
  const int32_t debutTexte = std::clamp(TELineStarts(*te)[premier], 0, (*te)->length);
  const int32_t finTexte = fin < (*te)->nLines ? std::clamp(TELineStarts(*te)[fin], debutTexte, (*te)->length) : (*te)->length;
  TESetSelectionQuiet(te, debutTexte, finTexte);
  Handle styles = (*te)->hStyle != nullptr ? TEGetStyleScrap(te) : nullptr;
  TEHandle morceau = TEStyleNew(&page, &page);
  if (morceau != nullptr) {
    TEDeactivate(morceau);
    (*morceau)->noRedraw = 1;  // drawn once, below
    if (finTexte > debutTexte) {
      const int8_t etat = HGetState((*te)->hText);
      HLock((*te)->hText);
      TEStyleInsertNoCaret(*(*te)->hText + debutTexte, finTexte - debutTexte, styles, morceau);
      HSetState((*te)->hText, etat);
    }
    TECalText(morceau);
    (*morceau)->noRedraw = 0;
    RgnHandle clip = NewRgn();
    if (clip != nullptr) GetClip(clip);
    ClipRect(&page);
    TEUpdate(&page, morceau);
    if (clip != nullptr) {
      SetClip(clip);
      DisposeRgn(clip);
    }
    TEDispose(morceau);
  }
  if (styles != nullptr) IxelDisposeHandle(styles);
  return index < pages ? index + 1 : -pages;
}

int32_t ImprimePageTexte(DocumentPartition* doc, PageSetup* setup, void*, int16_t index, int16_t, int16_t,
                         const InfoPapier* paper) {
  if (paper == nullptr) return 0;
  const Rect page = PartieImprimee(setup, paper);
  if (page.bottom - page.top < 8 || page.right - page.left < 8) return 0;
  const int32_t resolution = paper->resolutionV > 0 ? paper->resolutionV : 72;
  TEHandle te = TexteSurPage(page, resolution);
  if (te == nullptr) return 0;
  const int32_t suite = DessinePageTexte(doc, te, index, &page);
  TEDispose(te);
  return suite;
}

// The text's page setup (kind 5) is asked for in the page options dialog first, unless the
// preview shows before printing; Cancel there prints nothing.
bool ImprimeTexte(DocumentPartition* doc, TEHandle te) {
  if (!PrepareImpressionTexte(te)) return false;
  PageSetup* setup = ReglagesTexteDocument(doc);
  if (!ReglagesGeneraux().ModeAppercu && !DialogueMiseEnPage(nullptr, setup, 1, 0)) {
    FinImpressionTexte();
    return false;
  }
  // The document keeps the settings its text was printed with.
  if (doc != nullptr && setup != &Impression().setup) SetPageSetupDocument(doc, kGenreReglagesTexte, setup);
  Impression().document = doc;
  const bool ok = DoPrint(nullptr, nullptr, ImprimePageTexte, ReglagesTexteImprime, nullptr, nullptr, nullptr, 0);
  FinImpressionTexte();
  return ok;
}

PageSetup* ReglagesTexteDocument(DocumentPartition* doc) {
  TexteImprime& t = Impression();
  if (doc != nullptr && GetPageSetupDocument(doc, kGenreReglagesTexte, &t.setupDocument) &&
      t.setupDocument.Scale >= 0.1f)
    return &t.setupDocument;
  if (!t.setupPret || !(t.setup.Scale >= 0.1f)) {
    InitReglagesPage(&t.setup, 5);
    t.setupPret = true;
  }
  return &t.setup;
}
