// The style palette ("Styles", 6029): the preset list, Styles.dat, the strip of thumbnails
// and the add, delete and apply buttons.
#include "app/palettes/PaletteStyles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteDurees.h"
#include "app/palettes/PalettesMarques.h"
#include "app/palettes/PalettesNotes.h"
#include "app/palettes/TexteAide.h"
#include "app/palettes/PalettesSaisie.h"
#include "app/shell/Alertes.h"
#include "engine/layout/NumeroPoliceMusicale.h"
#include "engine/markdrawing/DessinMarques.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/editing/ValeursSelection.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/prefs/PrefsMarques.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/SaisieCourante.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "workspace/Workspace.h"

namespace {

// Accidental palette codes that re-pitch nothing: no accidental, and the rest entry.
constexpr uint8_t kAlterationPaletteAucune = 2, kAlterationPaletteSilence = 99;
// The undo step of the palettes applied to symbols (as a click of the apply tool).
constexpr int16_t kEtapeAppliqueStyle = 208;

constexpr const char* kFichier = "Styles.dat";
constexpr int16_t kMessageEcriture = 796;

// The positions are indices into the list and are 16-bit, which is why reading and inserting cap
// the list's size. The scroll range depends on the window's size as well as the list, so
// CalculeDefilement has to run again after a change of either.
struct EtatStyles {
  std::vector<StyleRecord> liste;
  int16_t choisi = 0;
  int16_t premierVisible = 0;
  int16_t maxDefilement = 0;
  bool echecSignale = false;  // once per run
};
EtatStyles gStyles;
void ResetEtatStyles() { gStyles = EtatStyles{}; }
[[maybe_unused]] const bool kEtatStylesReset = RegisterStateReset(StateLayer::kUpper, ResetEtatStyles);

// ---- Reading

bool EstTexteMarque(int16_t kind) { return kind == 99 || kind == 100 || kind == 112; }

// The table ends at a 255 or after 256 entries, so 255 itself can never be found. A missing table
// offers nothing.
bool DansTable(const int16_t* table, int16_t kind) {
  if (table == nullptr || kind <= 0) return false;
  for (int i = 0; i < 256 && table[i] != 255; ++i)
    if (table[i] == kind) return true;
  return false;
}

// A mark the palette of slot n does not offer is dropped.
bool MarqueAcceptee(int n, int16_t kind) {
  // Slots 0 to 2 look in the tables of palettes 6013 to 6015. Slot 3 takes its own range of kinds
  // directly and looks any other up in the microtonal table.
  if (n < 3) return DansTable(GetTableMarques(static_cast<int16_t>(6013 + n)), kind);
  return (kind >= 1000 && kind <= 1357) || DansTable(GetTableMicrotonal(), kind);
}

// Keeps a tuplet number within the four bits it is stored in and never 0: a read value of 20 with
// default 3 gives 3.
uint8_t Nibble(int16_t v, uint8_t defaut) { return v >= 1 && v <= 15 ? static_cast<uint8_t>(v) : defaut; }

// Every value held to its range before use.
void BorneStyle(StyleRecord* s) {
  s->dureeNoteActif = s->dureeNoteActif != 0 ? 1 : 0;
  s->dureeSilenceActif = s->dureeSilenceActif != 0 ? 1 : 0;
  s->tupletNoteActif = s->tupletNoteActif != 0 ? 1 : 0;
  s->tupletSilenceActif = s->tupletSilenceActif != 0 ? 1 : 0;
  if (s->typePointe < 0 || s->typePointe > 2) s->typePointe = 0;
  // A length of 0 is kept, as it means that no length is chosen; other values outside the range
  // become 0 too.
  if (s->DureeNote != 0 && (s->DureeNote < 2520 || s->DureeNote > 645120)) s->DureeNote = 0;
  // The reader lets values from -1 to 99 through; here whatever lies outside 0 to 5, such as 99,
  // becomes 2, no accidental.
  if (s->alteration < 0 || s->alteration > 5) s->alteration = 2;
  if (s->formeCorps < -1 || s->formeCorps > 63) s->formeCorps = -1;
  if (s->sensTige < 0 || s->sensTige > 2) s->sensTige = 0;
  if (s->sensTete > 2) s->sensTete = 0;
  if (s->Couleur < 0 || s->Couleur > 255) s->Couleur = 0;
  if (s->echelleNote < 20 || s->echelleNote > 200) s->echelleNote = 100;
  for (int n = 0; n < 4; ++n) {
    MarqueStyle& m = s->marques[n];
    // A slot stays active only if its palette offers the mark, and an inactive slot is emptied.
    // Later code can therefore trust the flag and the mark to agree.
    m.actif = m.actif != 0 && MarqueAcceptee(n, m.marque.Type) ? 1 : 0;
    if (m.actif == 0) m.marque = MarqueRecord{};
    // Text is kept for the text kinds alone, and the last byte is forced to 0 so that the string
    // ends within its array.
    if (!EstTexteMarque(m.marque.Type)) std::memset(m.marque.zone.texte, 0, sizeof m.marque.zone.texte);
    m.marque.zone.texte[sizeof m.marque.zone.texte - 1] = 0;
  }
}

// What LitCleMarque fills while a mark is read. The two flags tell LitCleStyle that a keyword of
// the enclosing preset was already consumed inside the mark.
struct LectureMarque {
  MarqueStyle marque{};
  bool finStyle = false;    // "FinStyle" met inside the mark
  bool debutStyle = false;  // "DebutStyle" met inside the mark
};

// Called for each word of a mark. It returns false to stop the scan at a keyword of the preset
// level and true to go on; a word it does not know is passed over.
bool LitCleMarque(const char* w, void* context) {
  LectureMarque& l = *static_cast<LectureMarque*>(context);
  MarqueRecord& m = l.marque.marque;
  if (std::strcmp(w, "FinStyle") == 0) return l.finStyle = true, false;
  if (std::strcmp(w, "DebutStyle") == 0) return l.debutStyle = true, false;
  if (std::strcmp(w, "markActive") == 0) l.marque.actif = static_cast<uint8_t>(CfgLitShort() != 0);
  else if (std::strcmp(w, "typeMark") == 0) m.Type = CfgLitShort();
  else if (std::strcmp(w, "origineMark") == 0) m.Origin = static_cast<uint8_t>(CfgLitShort() & 0xFF);
  else if (std::strcmp(w, "selonTige") == 0) m.AlongStemDirection = static_cast<uint8_t>(std::clamp<int16_t>(CfgLitShort(), 0, 2));
  else if (std::strcmp(w, "fontMarkName") == 0) {
    char nom[255] = {};
    CfgLitChaine(nom, sizeof nom);
    int16_t numero = 0;
    GetIDFontSelonNom(nom, &numero, nullptr);
    // The file names the font while the record holds its number; EcritMarque makes the opposite
    // change with GetFontName.
    m.police = numero;
  } else if (std::strcmp(w, "hauteurTexteMark") == 0) m.Size = static_cast<uint8_t>(std::clamp<int16_t>(CfgLitShort(), 0, 255));
  else if (std::strcmp(w, "faceMark") == 0) m.Face = static_cast<int8_t>(CfgLitShort() & 0x7F);
  else if (std::strcmp(w, "colorMark") == 0) m.Color = std::clamp<int16_t>(CfgLitShort(), 0, 255);
  else if (std::strcmp(w, "texteMark") == 0) CfgLitChaine(m.zone.texte, sizeof m.zone.texte);
  return true;
}

// The context of LitCleStyle, with the same two flags one level up, where LitPresets reads them.
struct LecturePreset {
  StyleRecord style{};
  bool finStyle = false;
  bool debutStyle = false;
};

bool LitCleStyle(const char* w, void* context) {
  LecturePreset& l = *static_cast<LecturePreset*>(context);
  StyleRecord& s = l.style;
  if (std::strcmp(w, "DebutStyle") == 0) return l.debutStyle = true, false;
  if (std::strcmp(w, "DebutMark") == 0) {
    // The slot number follows the keyword, so it must be read before the scan of the mark's own
    // keys begins.
    const int16_t n = CfgLitShort();
    LectureMarque m{};
    const bool fini = CfgChercheCleContexte("FinMark", LitCleMarque, &m);
    // A mark counts only when its FinMark was reached. One with a slot outside 0 to 3 is still
    // read to its end, so that its keys are not taken for the preset's, and then dropped.
    if (fini && n >= 0 && n <= 3) s.marques[n] = m.marque;
    // The end of the preset met inside an unfinished mark closes the preset without that mark; the
    // start of another preset there gives up the present one.
    if (m.finStyle) return l.finStyle = true, false;
    if (m.debutStyle) return l.debutStyle = true, false;
    return true;
  }
  // The ratio packs two numbers in a byte, tupletMult in the low nibble and tupletDic in the high
  // one: 3 and 2 give 0x23. Each key replaces its own half, so the order of the two does not
  // matter. The display flags share a byte the same way, in bits 0 and 1.
  if (std::strcmp(w, "dureeNoteActif") == 0) s.dureeNoteActif = static_cast<uint8_t>(CfgLitShort() != 0);
  else if (std::strcmp(w, "dureeSilenceActif") == 0) s.dureeSilenceActif = static_cast<uint8_t>(CfgLitShort() != 0);
  else if (std::strcmp(w, "tupletSilenceActif") == 0) s.tupletSilenceActif = static_cast<uint8_t>(CfgLitShort() != 0);
  else if (std::strcmp(w, "tupletNoteActif") == 0) s.tupletNoteActif = static_cast<uint8_t>(CfgLitShort() != 0);
  else if (std::strcmp(w, "typePointe") == 0) s.typePointe = CfgLitShort();
  else if (std::strcmp(w, "DureeNote") == 0) s.DureeNote = CfgLitEntier();
  else if (std::strcmp(w, "alteration") == 0) s.alteration = static_cast<int8_t>(std::clamp<int16_t>(CfgLitShort(), -1, 99));
  else if (std::strcmp(w, "tupletMult") == 0)
    s.tuplet.ratio = static_cast<uint8_t>((s.tuplet.ratio & 0xF0) | Nibble(CfgLitShort(), 3));
  else if (std::strcmp(w, "tupletDic") == 0)
    s.tuplet.ratio = static_cast<uint8_t>((s.tuplet.ratio & 0x0F) | (Nibble(CfgLitShort(), 2) << 4));
  else if (std::strcmp(w, "tupletComplet") == 0)
    s.tuplet.affichage = static_cast<uint8_t>((s.tuplet.affichage & ~1) | (CfgLitShort() != 0 ? 1 : 0));
  else if (std::strcmp(w, "tupletCrochet") == 0)
    s.tuplet.affichage = static_cast<uint8_t>((s.tuplet.affichage & ~2) | (CfgLitShort() != 0 ? 2 : 0));
  else if (std::strcmp(w, "formeCorps") == 0) s.formeCorps = CfgLitShort();
  else if (std::strcmp(w, "sensTige") == 0) s.sensTige = CfgLitShort();
  else if (std::strcmp(w, "sensTete") == 0) s.sensTete = static_cast<uint8_t>(std::clamp<int16_t>(CfgLitShort(), 0, 255));
  else if (std::strcmp(w, "Couleur") == 0) s.Couleur = CfgLitShort();
  else if (std::strcmp(w, "echelleNote") == 0) s.echelleNote = CfgLitShort();
  return true;
}

bool SauteMot(const char*) { return true; }

// The presets of the current source, in file order; the count read.
int32_t LitPresets() {
  std::vector<StyleRecord> lus;
  bool debut = CfgChercheCle("DebutStyle", SauteMot);
  // The cap keeps the list's size within the 16-bit indices used throughout.
  while (debut && lus.size() < 30000) {
    LecturePreset l{};
    l.style.tuplet = TupletRecordInitial(5);
    // The ratio of a preset whose tuplet keys are absent: 3 in the low nibble and 2 in the high
    // one, the same defaults that LitCleStyle gives to bad values.
    l.style.tuplet.ratio = 0x23;
    l.style.tuplet.affichage = 0;
    const bool fini = CfgChercheCleContexte("FinStyle", LitCleStyle, &l);
    // A preset is kept when its FinStyle was found, either directly or inside a mark. One cut
    // short by another DebutStyle is dropped, as is one at which the source ends.
    if ((fini || l.finStyle) && !l.debutStyle) {
      BorneStyle(&l.style);
      lus.push_back(l.style);
    }
    // When DebutStyle was met inside the broken preset, its keyword is already consumed and the
    // next preset starts right here; searching again would skip that preset.
    debut = l.debutStyle || CfgChercheCle("DebutStyle", SauteMot);
  }
  const int32_t n = static_cast<int32_t>(lus.size());
  gStyles.liste = std::move(lus);
  // The strip gets at least one preset after a reading, while the returned count stays 0, so a
  // caller can still tell that none was read.
  if (gStyles.liste.empty()) gStyles.liste.push_back(StyleParDefaut());
  // The former choice is kept if the new list is long enough, otherwise it moves to the last
  // preset.
  gStyles.choisi = std::clamp<int16_t>(gStyles.choisi, 0, static_cast<int16_t>(gStyles.liste.size() - 1));
  gStyles.premierVisible = 0;
  return n;
}

// ---- Writing

bool EcritMarque(int16_t n, const MarqueStyle& m) {
  char nom[256] = {};
  // An inactive slot is written with an empty font name and without a font lookup.
  if (m.actif != 0) GetFontName(m.marque.police, nom);
  bool ok = CfgDebutSectionNumero("DebutMark", n);
  ok &= CfgEcritEntier("markActive", m.actif);
  ok &= CfgEcritEntier("typeMark", m.marque.Type);
  ok &= CfgEcritEntier("origineMark", m.marque.Origin);
  ok &= CfgEcritEntier("selonTige", m.marque.AlongStemDirection);
  CfgEcritChaine("fontMarkName", nom);
  ok &= CfgEcritEntier("hauteurTexteMark", m.marque.Size);
  ok &= CfgEcritEntier("faceMark", m.marque.Face);
  ok &= CfgEcritEntier("colorMark", m.marque.Color);
  // The buffer starts zeroed and takes one byte less than its size, so the string is ended
  // whatever the record holds. For a kind without text the key is written empty.
  char texte[sizeof m.marque.zone.texte] = {};
  if (EstTexteMarque(m.marque.Type)) std::memcpy(texte, m.marque.zone.texte, sizeof texte - 1);
  CfgEcritChaine("texteMark", texte);
  ok &= CfgFinSection("FinMark");
  return ok;
}

// Writes the keys that LitCleStyle and LitCleMarque read, so a field added here needs its branch
// there. The results are joined with &=, which goes on writing after a failure; the final value is
// what EcritStylesFichier hands to the file replacement.
bool EcritPresets() {
  bool ok = true;
  for (const StyleRecord& s : gStyles.liste) {
    ok &= CfgDebutSection("DebutStyle");
    ok &= CfgEcritEntier("dureeNoteActif", s.dureeNoteActif);
    ok &= CfgEcritEntier("dureeSilenceActif", s.dureeSilenceActif);
    ok &= CfgEcritEntier("tupletSilenceActif", s.tupletSilenceActif);
    ok &= CfgEcritEntier("tupletNoteActif", s.tupletNoteActif);
    ok &= CfgEcritEntier("typePointe", s.typePointe);
    ok &= CfgEcritLong("DureeNote", s.DureeNote);
    ok &= CfgEcritEntier("alteration", s.alteration);
    // The reverse of the packing done on reading: 0x23 is written as tupletMult 3 and tupletDic 2.
    ok &= CfgEcritEntier("tupletMult", static_cast<int16_t>(s.tuplet.ratio & 0x0F));
    ok &= CfgEcritEntier("tupletDic", static_cast<int16_t>(s.tuplet.ratio >> 4));
    ok &= CfgEcritEntier("tupletComplet", static_cast<int16_t>(s.tuplet.affichage & 1));
    ok &= CfgEcritEntier("tupletCrochet", static_cast<int16_t>((s.tuplet.affichage >> 1) & 1));
    ok &= CfgEcritEntier("formeCorps", s.formeCorps);
    ok &= CfgEcritEntier("sensTige", s.sensTige);
    ok &= CfgEcritEntier("sensTete", s.sensTete);
    ok &= CfgEcritEntier("Couleur", s.Couleur);
    ok &= CfgEcritEntier("echelleNote", s.echelleNote);
    for (int16_t n = 0; n < 4; ++n) ok &= EcritMarque(n, s.marques[n]);
    ok &= CfgFinSection("FinStyle");
  }
  ok &= CfgEcritCar('\n');
  return ok;
}

// ---- The palette

int16_t Nb() { return static_cast<int16_t>(gStyles.liste.size()); }

Rect RectItem(DialogPtr d, int16_t item) {
  Rect r{};
  if (d != nullptr) GetDialogItemRect(d, item, &r);
  return r;
}

// The longer side sets the direction; a square strip counts as horizontal.
bool Vertical(const Rect& bande) { return bande.bottom - bande.top > bande.right - bande.left; }
// The side of a square cell is the strip's thickness. It is held to at least 1 because callers
// divide by it, even for the empty rectangle RectItem gives without a window.
int16_t Cote(const Rect& bande) {
  return static_cast<int16_t>(std::max(1, Vertical(bande) ? bande.right - bande.left : bande.bottom - bande.top));
}
int16_t Longueur(const Rect& bande) {
  return static_cast<int16_t>(Vertical(bande) ? bande.bottom - bande.top : bande.right - bande.left);
}

// The range leaves one cell free at the end. For a strip of 400 by 40 and 20 presets, (400 - 40) /
// 40 is 9 and the range 11, so the last position shows presets 11 to 19 and an empty cell. The
// first visible preset is then held within the range.
void CalculeDefilement(DialogPtr d) {
  const Rect bande = RectItem(d, 2);
  const int16_t cote = Cote(bande);
  gStyles.maxDefilement = static_cast<int16_t>(std::max(0, Nb() - (Longueur(bande) - cote) / cote));
  gStyles.premierVisible = std::clamp<int16_t>(gStyles.premierVisible, 0, gStyles.maxDefilement);
}

// Scrolls as little as is needed. With ten cells of 40 in 400 pixels, preset 12 chosen and 0
// first, 13 * 40 is more than 400, so the first becomes 12 - 10 + 1 = 3. A choice before the first
// visible preset becomes the first.
void RendVisible(DialogPtr d) {
  const Rect bande = RectItem(d, 2);
  const int16_t cote = Cote(bande);
  if (gStyles.choisi < gStyles.premierVisible) gStyles.premierVisible = gStyles.choisi;
  if ((gStyles.choisi - gStyles.premierVisible + 1) * cote > Longueur(bande))
    gStyles.premierVisible = static_cast<int16_t>(std::max(0, gStyles.choisi - Longueur(bande) / cote + 1));
}

// Each threshold is half the one before, so a length between two takes the glyph of the lower:
// 120960 is drawn like 80640. Everything under 5040 shares the last glyph. GlypheSilence has the
// same steps for rests and must keep in line with it.
uint8_t GlypheNote(int32_t v) {
  if (v >= 322560) return 87;
  if (v >= 161280) return 119;
  if (v >= 80640) return 104;
  if (v >= 40320) return 113;
  if (v >= 20160) return 101;
  if (v >= 10080) return 120;
  if (v >= 5040) return 114;
  return 198;
}
uint8_t GlypheSilence(int32_t v) {
  if (v >= 322560) return 208;
  if (v >= 161280) return 183;
  if (v >= 80640) return 238;
  if (v >= 40320) return 206;
  if (v >= 20160) return 228;
  if (v >= 10080) return 197;
  if (v >= 5040) return 168;
  return 244;
}
// 0 means that no sign is drawn, which covers code 2, no accidental.
uint8_t GlypheAlteration(int8_t code) {
  switch (code) {
    case 1: return 35;
    case 3: return 98;
    case 4: return 220;
    case 5: return 186;
    default: return 0;
  }
}

// Draws one preset over a background that DessineBande has painted. An index outside the list
// draws nothing.
void DessineStyleCarre(int16_t index, const Rect& carre) {
  if (index < 0 || index >= Nb()) return;
  const StyleRecord& s = gStyles.liste[static_cast<size_t>(index)];
  const int16_t cote = static_cast<int16_t>(carre.right - carre.left);
  ForeColor(kBlackColor);
  FrameRect(&carre);
  const float taille = static_cast<float>(cote) * 0.8f;
  SetTextFontSize(kNumeroPoliceMusicale, taille);
  // Colour 0 in a preset is drawn with palette entry 1.
  PaletteForeColor(s.Couleur > 0 ? s.Couleur : 1);
  const int16_t base = static_cast<int16_t>(carre.top + cote * 2 / 3);
  int16_t x = static_cast<int16_t>(carre.left + cote / 3);
  bool dessine = false;
  // The rest is tested first, so a preset with both a rest and a note length shows the rest. The
  // accidental belongs to the note branch alone.
  if (s.dureeSilenceActif != 0 && s.DureeNote > 0) {
    MoveTo(x, base);
    IxelDrawChar(static_cast<int16_t>(GlypheSilence(s.DureeNote)));
    dessine = true;
  } else if (s.dureeNoteActif != 0 && s.DureeNote > 0) {
    if (const uint8_t a = GlypheAlteration(s.alteration)) {
      MoveTo(static_cast<int16_t>(carre.left + 3), base);
      IxelDrawChar(static_cast<int16_t>(a));
    }
    MoveTo(x, base);
    IxelDrawChar(static_cast<int16_t>(GlypheNote(s.DureeNote)));
    dessine = true;
  }
  if (dessine && s.typePointe > 0) {
    // The dots start from where the pen stands after the glyph, hence the test that one was drawn.
    // Each takes its own width plus 2: for a width of 3 they lie 2 and 7 pixels on.
    Point p{};
    GetPen(&p);
    for (int k = 0; k < s.typePointe; ++k) {
      MoveTo(static_cast<int16_t>(p.h + 2 + k * (2 + CharWidth('.'))), p.v);
      IxelDrawChar('.');
    }
  }
  PaletteForeColor(1);
  // The active marks: one alone in the middle of the top, several at the corners.
  int16_t types[4] = {0, 0, 0, 0};
  int nb = 0;
  // Active marks are packed to the front, so an empty slot leaves no gap: with slots 1 and 3
  // active, they are drawn as first and second.
  for (const MarqueStyle& m : s.marques)
    if (m.actif != 0 && m.marque.Type > 0) types[nb++] = m.marque.Type;
  // Marks take a third of the square: for a side of 40 that is 13, and a single mark starts 13
  // from the left. With several, the order is top left, top right, bottom left, bottom right.
  const int16_t c = static_cast<int16_t>(cote / 3);
  for (int k = 0; k < nb; ++k) {
    int16_t left = static_cast<int16_t>(carre.left + (cote - c) / 2), top = static_cast<int16_t>(carre.top + 1);
    if (nb > 1) {
      left = static_cast<int16_t>(k % 2 == 0 ? carre.left + 1 : carre.right - 1 - c);
      top = static_cast<int16_t>(k < 2 ? carre.top + 1 : carre.bottom - 1 - c);
    }
    const Rect r{top, left, static_cast<int16_t>(top + c), static_cast<int16_t>(left + c)};
    DessineMarque(types[k], &r, 1, 0, 0, 100);
    dessine = true;
  }
  PaletteForeColor(1);
  if (s.echelleNote != 100) {
    char texte[16];
    std::snprintf(texte, sizeof texte, "%d%%", s.echelleNote);
    SetTextFontSize(0, 9);
    MoveToDrawCString(static_cast<int16_t>(carre.left + (cote - CStringWidth(texte)) / 2),
                      static_cast<int16_t>(carre.bottom - 2), texte);
  }
}

void DessineBande(DialogPtr d, int16_t) {
  const Rect bande = RectItem(d, 2);
  const int16_t cote = Cote(bande);
  const bool vertical = Vertical(bande);
  Rect carre{};
  int16_t i = gStyles.premierVisible;
  // The condition amounts to a position short of the strip's end, so a last cell that fits only in
  // part is drawn too: 100 pixels with cells of 40 give cells at 0, 40 and 80. The background of
  // such a cell is cut to the strip by SectRect.
  for (int16_t pos = 0; pos + cote <= Longueur(bande) + cote - 1 && i < Nb(); pos = static_cast<int16_t>(pos + cote), ++i) {
    carre = vertical ? Rect{static_cast<int16_t>(bande.top + pos), bande.left, static_cast<int16_t>(bande.top + pos + cote), bande.right}
                     : Rect{bande.top, static_cast<int16_t>(bande.left + pos), bande.bottom, static_cast<int16_t>(bande.left + pos + cote)};
    Rect vu{};
    SectRect(&carre, &bande, &vu);
    const RGBColor fond = i == gStyles.choisi ? RGBColor{40000, 48000, 65535}
                                              : (i % 2 == 0 ? RGBColor{55000, 55000, 65335} : RGBColor{60000, 60000, 65335});
    RGBForeColor(&fond);
    PaintRect(&vu);
    DessineStyleCarre(i, carre);
  }
  // The part after the last preset is painted grey; with an empty list this is the whole strip.
  const int16_t fin = static_cast<int16_t>((i - gStyles.premierVisible) * cote);
  if (fin < Longueur(bande)) {
    Rect reste = bande;
    if (vertical) reste.top = static_cast<int16_t>(bande.top + fin);
    else reste.left = static_cast<int16_t>(bande.left + fin);
    const RGBColor gris{55000, 55000, 55000};
    RGBForeColor(&gris);
    PaintRect(&reste);
  }
  ForeColor(kBlackColor);
}

void DessineBarre(DialogPtr d, int16_t) {
  const Rect barre = RectItem(d, 3);
  const RGBColor clair{60000, 60000, 60000}, sombre{20480, 20480, 20480};
  RGBForeColor(&clair);
  PaintRect(&barre);
  ForeColor(kBlackColor);
  FrameRect(&barre);
  if (gStyles.maxDefilement <= 0) return;
  const bool vertical = barre.bottom - barre.top > barre.right - barre.left;
  const int16_t longueur = static_cast<int16_t>(vertical ? barre.bottom - barre.top : barre.right - barre.left);
  // The thumb is at least 8 pixels long and is held inside the bar. For 400 pixels and a range of
  // 11 it measures 36; at position 11 it would start at 396, so it is moved back to 364.
  const int16_t pouce = static_cast<int16_t>(std::max(8, longueur / gStyles.maxDefilement));
  const int16_t debut = static_cast<int16_t>(std::min<int32_t>(gStyles.premierVisible * pouce, longueur - pouce));
  Rect r = barre;
  if (vertical) r.top = static_cast<int16_t>(barre.top + debut), r.bottom = static_cast<int16_t>(r.top + pouce);
  else r.left = static_cast<int16_t>(barre.left + debut), r.right = static_cast<int16_t>(r.left + pouce);
  RGBForeColor(&sombre);
  PaintRect(&r);
  ForeColor(kBlackColor);
  FrameRect(&r);
}

// Items 4 to 6 take pictures 252 to 254. SurvolStyles draws the same pictures in their pressed
// state and must use the same sum.
void DessineBoutonStyle(DialogPtr d, int16_t item) {
  const Rect r = RectItem(d, item);
  DessineBouton(&r, static_cast<int16_t>(252 + item - 4), false, GetModePalettes() != 0);
}

// To be called after a change of the list or the choice. The scroll range comes first because it
// also clamps the first visible preset, which RendVisible then adjusts to show the choice.
void Rafraichit() {
  PaletteRecord* p = TrouvePalette(kPalStyles);
  if (p == nullptr || p->Fenetre == nullptr) return;
  CalculeDefilement(p->Fenetre);
  RendVisible(p->Fenetre);
  RedessineItemPalette(kPalStyles, 2);
  RedessineItemPalette(kPalStyles, 3);
}

// Asks for more than Rafraichit does: the window must be marked open, not merely exist. The
// commands that add, delete and apply depend on it.
DialogPtr FenetreOuverte() {
  PaletteRecord* p = TrouvePalette(kPalStyles);
  return p != nullptr && p->Ouverte != 0 ? p->Fenetre : nullptr;
}

// Gives -1 outside the strip or for an empty list. A point in the grey part after the last preset
// counts as the last preset.
int16_t StyleAuPoint(DialogPtr d, Point pt) {
  const Rect bande = RectItem(d, 2);
  if (Nb() == 0 || !PtInRect(pt, &bande)) return -1;
  const int16_t along = static_cast<int16_t>(Vertical(bande) ? pt.v - bande.top : pt.h - bande.left);
  return static_cast<int16_t>(std::min(Nb() - 1, along / Cote(bande) + gStyles.premierVisible));
}

// The first preset shown for a point on the scroll bar: the bar cut into one cell per scroll
// step; 0 without a scroll range.
int16_t PremierVisibleBarre(DialogPtr d, Point pt) {
  if (gStyles.maxDefilement <= 0) return 0;
  const Rect barre = RectItem(d, 3);
  const bool vertical = barre.bottom - barre.top > barre.right - barre.left;
  const int16_t longueur = static_cast<int16_t>(vertical ? barre.bottom - barre.top : barre.right - barre.left);
  const int16_t cellule = static_cast<int16_t>(std::max(1, longueur / std::max<int16_t>(1, gStyles.maxDefilement)));
  const int16_t pos = static_cast<int16_t>(vertical ? pt.v - barre.top : pt.h - barre.left);
  // For 400 pixels and a range of 11 a cell is 36 long, so a point at 100 gives 2. The result
  // stops at 10, one short of the range.
  return std::clamp<int16_t>(static_cast<int16_t>(pos / cellule), 0, static_cast<int16_t>(std::max(0, gStyles.maxDefilement - 1)));
}

// The presets are loaded before the scroll range is computed, since the range depends on their
// number.
void Ouvre(DialogPtr d) {
  ChargeStyles();
  InstalleDessinItemsPalette(d, 2, 2, DessineBande);
  InstalleDessinItemsPalette(d, 3, 3, DessineBarre);
  InstalleDessinItemsPalette(d, 4, 6, DessineBoutonStyle);
  CalculeDefilement(d);
  RendVisible(d);
}

// Changes made in the palette stay in memory until this writes them to the file.
void Ferme(DialogPtr) { SauveStyles(); }

void GlisseStyle(DialogPtr d);

void Clic(DialogPtr d, int16_t item) {
  switch (item) {
    case kPalStylesPresetStrip: {
      Point pt{};
      GetMouse(&pt);
      const int16_t i = StyleAuPoint(d, pt);
      if (i < 0) return;
      const bool double_ = AskChoiceOrDefault(1) == 1;
      gStyles.choisi = i;
      Rafraichit();
      // The Command key is tested before the double click and Shift, so a drag never applies the
      // preset. The choice is already made at this point, and it is the chosen preset that
      // GlisseStyle moves.
      if (IsCommandDown()) {
        GlisseStyle(d);
        Rafraichit();
        break;
      }
      if (double_ || IsShiftDown()) AppliqueStyle(gStyles.choisi, GetDocumentDevant());
      break;
    }
    case kPalStylesScrollBar: {
      Point pt{};
      GetMouse(&pt);
      // The two items are redrawn directly rather than through Rafraichit, whose RendVisible would
      // scroll straight back to the chosen preset.
      gStyles.premierVisible = PremierVisibleBarre(d, pt);
      RedessineItemPalette(kPalStyles, 2);
      RedessineItemPalette(kPalStyles, 3);
      break;
    }
    case kPalStylesAdd: AjouteStyle(); break;
    case kPalStylesDelete: SupprimeStyle(); break;
    case kPalStylesApply: AppliqueStyleChoisi(); break;
    default: break;
  }
}

// While the launcher's pop-up follows the mouse over the palette: the preset under it is
// chosen, the scroll bar follows it, the buttons show pressed.
int16_t SurvolStyles(DialogPtr d, int16_t precedent, Point pt) {
  if (d == nullptr) return precedent;
  // FindDialogItem counts from 0 and dialog items from 1. A result of 1 or less is no control of
  // this palette, so the former item stays in force.
  const int16_t item = static_cast<int16_t>(FindDialogItem(d, pt) + 1);
  if (item <= 1) return precedent;
  // Redraws the item the mouse was on before, which takes off the pressed look of a button that
  // has been left.
  if (precedent >= 0) RedessineItemPalette(kPalStyles, precedent);
  if (item == kPalStylesPresetStrip) {
    const int16_t i = StyleAuPoint(d, pt);
    if (i >= 0) {
      gStyles.choisi = i;
      // The strip is redrawn without RendVisible, so it does not scroll under the mouse while
      // presets are being chosen.
      RedessineItemPalette(kPalStyles, 2);
    }
  } else if (item == kPalStylesScrollBar) {
    const int16_t avant = gStyles.premierVisible;
    gStyles.premierVisible = PremierVisibleBarre(d, pt);
    if (gStyles.premierVisible != avant) {
      RedessineItemPalette(kPalStyles, 2);
      RedessineItemPalette(kPalStyles, 3);
    }
  } else if (item != precedent && item >= 4 && item <= 6) {
    // The pressed button is drawn at once, outside the palette's normal drawing, so the port is
    // set to its window and afterwards put back.
    PortRecord* saved = CurrentPort();
    SetPort(&d->window.port);
    const Rect r = RectItem(d, item);
    DessineBouton(&r, static_cast<int16_t>(252 + item - 4), true, GetModePalettes() != 0);
    SetPort(saved);
  }
  // The caller passes this back as the former item of its next call.
  return item;
}

// The chosen preset dragged along the strip as a grey outline; dropped on a preset, it moves
// there and stays chosen.
void GlisseStyle(DialogPtr d) {
  const Rect bande = RectItem(d, 2);
  const int16_t cote = Cote(bande);
  const bool vertical = Vertical(bande);
  SetCurseurNum(7);
  Point pt{};
  GetMouse(&pt);
  Rect cadre{};
  bool dessine = false;
  // In this mode drawing the same frame twice restores what was under it. Each move therefore
  // draws the old frame again before the new one, and the last frame is drawn once more after the
  // loop.
  PenMode(kModePatXor);
  const RGBColor gris{0x8000, 0x8000, 0x8000};
  RGBForeColor(&gris);
  while (Button()) {
    Point ici{};
    GetMouse(&ici);
    // While the mouse stands still the loop sleeps briefly and leaves the outline alone, which
    // avoids flicker and a busy loop.
    if (dessine && ici.h == pt.h && ici.v == pt.v) {
      MicroSleep(5);
      continue;
    }
    if (dessine) FrameRect(&cadre);
    pt = ici;
    const int16_t centre = static_cast<int16_t>((vertical ? pt.v : pt.h) - cote / 2);
    cadre = vertical ? Rect{centre, bande.left, static_cast<int16_t>(centre + cote), bande.right}
                     : Rect{bande.top, centre, bande.bottom, static_cast<int16_t>(centre + cote)};
    FrameRect(&cadre);
    dessine = true;
  }
  if (dessine) FrameRect(&cadre);
  PenNormal();
  ForeColor(kBlackColor);
  SetCurseurNum(2);
  // The drop is judged at the last point followed in the loop. Outside the strip it gives -1 and
  // the order stays as it was.
  const int16_t vers = StyleAuPoint(d, pt);
  if (vers >= 0) DeplaceStyle(gStyles.choisi, vers);
}

void Aide(DialogPtr, int16_t item) {
  if (item == kPalStylesPresetStrip) AfficheAideItem(262);
  else if (item == kPalStylesAdd) AfficheAideItem(263);
  else if (item == kPalStylesDelete) AfficheAideItem(264);
  else if (item == kPalStylesApply) AfficheAideItem(265);
}

// The slot numbers must match those StyleDepuisPalettes fills: what is captured in slot 0 goes
// back to the same palette from slot 0.
void Marque(int n, const MarqueRecord& m) {
  if (n == 0) SetMarqueDoigte(m);
  else if (n == 1) SetMarqueMark2(m);
  else if (n == 2) SetMarqueMark3(m);
  else SetMarqueMicrotonal(m);
}

}  // namespace

// Sets the fields whose neutral value is not zero. A formeCorps of -1 means that the preset
// chooses no notehead.
StyleRecord StyleParDefaut() {
  StyleRecord s{};
  s.echelleNote = 100;
  s.alteration = 2;
  s.formeCorps = -1;
  return s;
}

void InstallePaletteStyles() {
  CreePalette(kPalStyles, "Styles", 0, 1, 1, 0, 0, Ouvre, nullptr, Ferme, nullptr, Clic, Aide, nullptr, nullptr,
              nullptr, nullptr);
  if (PaletteRecord* p = TrouvePalette(kPalStyles)) {
    p->PeutPivoter = 0;
    p->ProcSurvol = SurvolStyles;
  }
}

bool DeplaceStyle(int16_t de, int16_t vers) {
  if (de < 0 || de >= Nb() || vers < 0 || vers >= Nb() || de == vers) return false;
  const StyleRecord s = gStyles.liste[static_cast<size_t>(de)];
  // The target counts in the final list, so it needs no correction after the removal: moving A
  // from 0 to 2 in A B C D leaves B C D, and inserting at 2 gives B C A D. A move to the last
  // place inserts at the end.
  gStyles.liste.erase(gStyles.liste.begin() + de);
  gStyles.liste.insert(gStyles.liste.begin() + vers, s);
  gStyles.choisi = vers;
  Rafraichit();
  return true;
}

int16_t SurvolePaletteStyles(DialogPtr d, int16_t precedent, Point local) { return SurvolStyles(d, precedent, local); }

int32_t LitStylesOctets(const void* data, size_t size) {
  // Input is cut at 64 MB, and the copy takes the handle's size rather than the caller's, so it
  // cannot run past the block.
  Handle h = NewHandle(static_cast<int32_t>(std::min<size_t>(size, 64u << 20)));
  if (h == nullptr) return 0;
  if (size > 0) std::memcpy(*h, data, static_cast<size_t>(GetHandleSize(h)));
  Handle avant = CfgOuvreHandle(h);
  const int32_t n = LitPresets();
  // The reader works on one shared current source, so the former one is put back, and this is done
  // before the handle is released so that the reader does not keep a disposed one.
  CfgOuvreHandle(avant);
  DisposeHandle(h);
  return n;
}

bool LitStylesFichier(const char* path) {
  FILE* f = path != nullptr ? OpenFileByPath(path, "rb") : nullptr;
  if (f == nullptr) {
    // Without a file the list is one default preset and the result false. A file that opens but
    // holds no preset gives the same list with true, so ChargeStyles does not go on to the data
    // folder for it.
    gStyles.liste.assign(1, StyleParDefaut());
    gStyles.choisi = 0;
    return false;
  }
  FILE* avant = CfgOuvreFichier(f);
  LitPresets();
  CfgOuvreFichier(avant);
  std::fclose(f);
  return true;
}

bool EcritStylesFichier(const char* path) {
  SafeReplace r{};
  if (path == nullptr || !BeginSafeReplace(&r, path)) return false;
  // The presets go to the file BeginSafeReplace opened. The reader's former file is put back
  // before FinishSafeReplace, which gets the outcome of the writing.
  FILE* avant = CfgOuvreFichier(r.file);
  const bool ok = EcritPresets();
  CfgOuvreFichier(avant);
  return FinishSafeReplace(&r, ok);
}

void ChargeStyles() {
  PushPath("ChargeStyles");
  // The user's own file comes first and the one in the data folder serves when it could not be
  // opened. If neither folder can be reached, the list stays as it was.
  bool lu = VaDossierUtilisateur() == noErr && LitStylesFichier(kFichier);
  if (!lu && VaDossierData() == noErr) LitStylesFichier(kFichier);
  PopPath("ChargeStyles");
}

bool SauveStyles() {
  PushPath("SauveStyles");
  const bool ok = VaDossierUtilisateur() == noErr && EcritStylesFichier(kFichier);
  PopPath("SauveStyles");
  // The flag keeps a folder that cannot be written from raising the alert at each closing; the
  // result still tells every caller of the failure. The path is restored before the alert is
  // shown.
  if (!ok && !gStyles.echecSignale) {
    gStyles.echecSignale = true;
    AvertissementStrSimple(kMessageEcriture);
  }
  return ok;
}

int16_t GetNbStyles() { return Nb(); }
// The pointer leads into the vector, so an insertion, a deletion or a new reading can make it
// invalid. Copy the record to keep it across such a call, as AppliqueStyle does.
const StyleRecord* GetStyle(int16_t index) {
  return index >= 0 && index < Nb() ? &gStyles.liste[static_cast<size_t>(index)] : nullptr;
}
int16_t GetStyleChoisi() { return gStyles.choisi; }
void SetStyleChoisi(int16_t index) {
  if (index >= 0 && index < Nb()) gStyles.choisi = index;
}
// Leaves a list with no preset at all, unlike a reading, so code that uses the choice has to test
// the count.
void VideStyles() {
  gStyles.liste.clear();
  gStyles.choisi = 0;
  gStyles.premierVisible = 0;
}

int16_t InsereStyle(const StyleRecord& record, int16_t index) {
  // A full list is left unchanged and the index of its last preset is returned, so the result
  // always names an existing preset. The choice is not moved here; AjouteStyle does that.
  if (Nb() >= 32000) return static_cast<int16_t>(Nb() - 1);
  const int16_t i = std::clamp<int16_t>(index, 0, Nb());
  gStyles.liste.insert(gStyles.liste.begin() + i, record);
  return i;
}

StyleRecord StyleDepuisPalettes() {
  StyleRecord s{};
  s.alteration = static_cast<int8_t>(GetAlterationPalette());
  s.DureeNote = GetDureeBrute();
  if (IsSelectionSilenceActive()) {
    s.dureeSilenceActif = 1;
    // A rest carries no accidental, so whatever the accidental palette gave is replaced by 2.
    s.alteration = 2;
    s.tupletSilenceActif = GetRatioSilence(&s.tuplet) ? 1 : 0;
    s.typePointe = static_cast<int16_t>(GetTypePointeSilence());
  } else {
    if (s.DureeNote > 0) {
      s.dureeNoteActif = 1;
      s.tupletNoteActif = GetRatioDuree(&s.tuplet) ? 1 : 0;
    }
    s.typePointe = static_cast<int16_t>(GetTypePointeDuree());
  }
  // Without an active tuplet the ratio is cleared, so that no leftover numbers are stored with the
  // preset.
  if (s.tupletNoteActif == 0 && s.tupletSilenceActif == 0) s.tuplet = TupletRecord{};
  s.formeCorps = GetFormeCorpsPalette();
  s.sensTige = GetSensTigePalette();
  s.sensTete = GetSensTetePalette();
  s.Couleur = GetCouleurPalette();
  s.echelleNote = GetEchelleNotePalette();
  s.marques[0].actif = GetMarqueDoigte(&s.marques[0].marque) ? 1 : 0;
  s.marques[1].actif = GetMarqueMark2(&s.marques[1].marque) ? 1 : 0;
  s.marques[2].actif = GetMarqueMark3(&s.marques[2].marque) ? 1 : 0;
  s.marques[3].actif = GetMarqueMicrotonal(&s.marques[3].marque) ? 1 : 0;
  // Empties the slots that are off, the same rule BorneStyle applies to presets that are read.
  for (MarqueStyle& m : s.marques)
    if (m.actif == 0) m.marque = MarqueRecord{};
  return s;
}

void AppliqueStyle(int16_t index, DocumentPartition* doc) {
  const StyleRecord* p = GetStyle(index);
  if (p == nullptr || doc == nullptr) return;
  // Works on a copy, because the pointer would not survive a change of the list during the calls
  // below.
  const StyleRecord s = *p;
  const bool couple = ReglagesGeneraux().CouplePointePalette != 0;
  // All palettes are cleared before any value is set, so nothing of the former choice mixes with
  // the preset; a reset after a setter would undo it.
  ResetSelectionSilence();
  ResetChoixDuree();
  SetTupletDureeActif(false);
  SetTupletSilenceActif(false);
  SetModeNoteGrace(0);
  ResetPaletteAspect();
  if (s.tupletSilenceActif != 0) SetRatioSilence(s.tuplet);
  if (s.dureeSilenceActif != 0) {
    SelectSilenceParTicks(s.DureeNote);
    SetTypePointeSilence(s.typePointe);
    // When the dot palettes are coupled, the dots go to the note side as well as the rest side;
    // the note branch below does the reverse.
    if (couple) SetTypePointeDuree(s.typePointe);
  }
  if (s.tupletNoteActif != 0) SetRatioDuree(s.tuplet);
  if (s.dureeNoteActif != 0) {
    SelectDureeParTicks(s.DureeNote);
    SetTypePointeDuree(s.typePointe);
    if (couple) SetTypePointeSilence(s.typePointe);
  }
  SetSensTigePalette(s.sensTige);
  SetSensTetePalette(s.sensTete);
  // With -1 the notehead stays as ResetPaletteAspect left it.
  if (s.formeCorps >= 0) SetFormeCorpsPalette(s.formeCorps);
  SetAlterationPalette(static_cast<uint8_t>(s.alteration));
  SetCouleurPalette(s.Couleur);
  SetEchelleNotePalette(s.echelleNote);
  ResetMarqueDoigte();
  ResetMarqueMark2();
  ResetMarqueMark3();
  ResetMarqueMicrotonal();
  for (int n = 0; n < 4; ++n)
    if (s.marques[n].actif != 0) {
      // AppliqueDecalageMarque is given a copy to change, so the stored preset keeps its mark as
      // captured and applying it again starts from the same values.
      MarqueRecord m = s.marques[n].marque;
      AppliqueDecalageMarque(&m);
      Marque(n, m);
    }
  RafraichitPaletteDuree();
  MetAJourPalettes();
  // This comes last because the selection is changed from what the palettes now hold, not from the
  // preset.
  AppliquePaletteSelection(doc);
}

int32_t AppliquePaletteNoteSymbole(PorteeHandle staff, int32_t n, void*, uint8_t* flag) {
  if (flag != nullptr) *flag = 1;
  if (staff == nullptr || (*staff)->events == nullptr || n < 0 || n >= (*staff)->eventCount) return 0;
  EvenementRecord ev = acces_evenements::Evts(staff)[n];
  MarqueRecord marques[4];
  AppliqueReglagesPaletteNote(staff, &ev, n, marques);
  // The event is changed as a copy and written back before the marks are handled, since the mark
  // functions below work on the symbol in the staff.
  acces_evenements::Evts(staff)[n] = ev;
  // A mark the note already has stays (the toggle would take it off).
  bool place = false;
  for (const MarqueRecord& m : marques) {
    // The marks are packed from the front, so the first empty one ends the list.
    if (m.Type == 0) break;
    if (NbMarquesTypeSymbole(staff, n, m.Type) > 0) continue;
    place = BasculeMarqueSymbole(staff, n, &m, false) >= 0 || place;
  }
  // The marks are placed once for the event, and only if at least one was added.
  if (place) PlaceMarquesEvenement(staff, n);
  return 1;
}

int32_t AppliqueAlterationSymbole(PorteeHandle staff, int32_t n, void* value, uint8_t* flag) {
  if (flag != nullptr) *flag = 0;
  if (staff == nullptr || value == nullptr || (*staff)->events == nullptr || n < 0 || n >= (*staff)->eventCount)
    return 0;
  const PorteeOps& ops = (*staff)->ops;
  // The staff's own functions do the conversion. One must give the height of a note and at least
  // one of the other two must turn a height into a pitch; otherwise nothing is changed.
  if (ops.positionPoints == nullptr || (ops.hauteurDepuisY == nullptr && ops.hauteurAPosition == nullptr)) return 0;
  EvenementRecord copie = acces_evenements::Evts(staff)[n];
  if (copie.pitch < 0) return 0;
  const uint8_t code = *static_cast<const uint8_t*>(value);
  const int32_t temps = GetDebutEvenement(staff, n);
  // The note's present height is found first and turned back into a pitch with the new accidental,
  // so the note keeps its place on the staff while its pitch changes.
  const int32_t y = ops.positionPoints(staff, temps, n, &copie, nullptr);
  const int32_t r = ops.hauteurDepuisY != nullptr ? ops.hauteurDepuisY(staff, y, temps, code, &copie, false)
                                                  : ops.hauteurAPosition(staff, GetXEvenement(staff, n), y, code, &copie, false);
  if (r < 0 || copie.pitch < 0) return 0;
  // The event is fetched afresh after the calls, and just the pitch and its notation are taken
  // from the copy, so a failure before this point leaves the note untouched.
  EvenementRecord& ev = acces_evenements::Evts(staff)[n];
  ev.pitch = copie.pitch;
  ev.notation = copie.notation;
  ev.changed = 1;
  if (flag != nullptr) *flag = 1;
  return 1;
}

namespace {

// A ratio byte on a length: x high nibble / low nibble; its inverse takes it off.
int32_t AvecRatioPalette(int32_t d, uint8_t r) {
  // A ratio with a number below 1 leaves the length as it is, which also avoids a division by
  // zero. With 0x23, 40320 becomes 40320 * 2 / 3 = 26880, and SansRatioPalette turns 26880 back
  // into 40320. The product is taken in 64 bits so that a long note does not overflow.
  if (NoletMult(r) < 1 || NoletDiv(r) < 1) return d;
  return static_cast<int32_t>(static_cast<int64_t>(d) * NoletDiv(r) / NoletMult(r));
}
int32_t SansRatioPalette(int32_t d, uint8_t r) {
  if (NoletMult(r) < 1 || NoletDiv(r) < 1) return d;
  return static_cast<int32_t>(static_cast<int64_t>(d) * NoletMult(r) / NoletDiv(r));
}

}  // namespace

void AppliqueDureeSymbole(PorteeHandle staff, EvenementRecord* ev) {
  if (staff == nullptr || ev == nullptr) return;
  // The length and the dots are noted before any change, as the later steps are reckoned from the
  // event as it was.
  const int32_t avant = ev->duration;
  const int16_t points = NbPointsSymbole(staff, ev);
  const int32_t choisie = GetDureeBrute() > 0 ? GetDureeCourante() : 0;
  TupletRecord t{};
  const bool ratio = GetRatioNoteCourant(&t);
  // A length chosen in the palette replaces the event's own and ends the work here. Without one,
  // the steps below alter the present length by the tuplet and dots in force.
  if (choisie > 0) {
    ev->duration = choisie;
    if (ratio) {
      ev->ratio = t.ratio;
      ev->ratio2 = t.affichage;
    } else {
      ev->ratio = kRatioSansNolet;
    }
    return;
  }
  if (ratio) {
    int32_t base = SansRatioPalette(avant, ev->ratio);
    // The event's own ratio says nothing of a tuplet here, so the length itself is analysed, and a
    // ratio found in it is taken off to get the plain length.
    if (NoletMult(ev->ratio) < 2 && ev->ratio < 32) {
      ValeurNoteRecord v{};
      DureeVersValeurNote(avant, avant, nullptr, nullptr, &v, ev->pitch);
      base = v.nolet.ratio != kRatioSansNolet ? SansRatioPalette(avant, v.nolet.ratio) : avant;
    }
    // The same tuplet applied again is removed: a note of 26880 with 0x23 goes back to 40320. A
    // different one is put on the plain length, not on top of the old one.
    if (t.ratio == ev->ratio && t.affichage == ev->ratio2) {
      ev->duration = base;
      ev->ratio = kRatioSansNolet;
    } else {
      ev->duration = AvecRatioPalette(base, t.ratio);
      ev->ratio = t.ratio;
      ev->ratio2 = t.affichage;
    }
  } else {
    ev->ratio = kRatioSansNolet;
  }
  const int32_t code = GetCodePointeCourant();
  if (code == 0) return;
  // The length without its dots: one dot is taken off by 2/3, two by 4/7. A note of 60480 with one
  // dot gives 40320; applying one dot again leaves that, while two dots give 40320 * 7 / 4 =
  // 70560.
  int32_t u = avant;
  if (points == 1) u = static_cast<int32_t>(static_cast<int64_t>(avant) * 2 / 3);
  else if (points == 2) u = static_cast<int32_t>(static_cast<int64_t>(avant) * 4 / 7);
  if (points != 0 && points == code) ev->duration = u;
  else if (code == 1) ev->duration = static_cast<int32_t>(static_cast<int64_t>(u) * 3 / 2);
  else if (code == 2) ev->duration = static_cast<int32_t>(static_cast<int64_t>(u) * 7 / 4);
}

void AppliquePaletteSelection(DocumentPartition* doc) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr || (*score)->staves == nullptr || (*score)->staffCount <= 0) return;
  const int32_t debut = (*score)->selectionStart, fin = (*score)->selectionEnd;
  // A range of one unit or less counts as no selection. The difference is taken in 64 bits because
  // two extreme 32-bit bounds could overflow.
  if (static_cast<int64_t>(fin) - debut <= 1 || (*score)->firstSelectedStaff < 0) return;
  // Both staves are held inside the score and in order: with 4 staves, a first of 6 becomes 3 and
  // the last is at least that. The loop therefore visits at least one staff.
  const int16_t premiere = static_cast<int16_t>(std::min<int32_t>((*score)->firstSelectedStaff, (*score)->staffCount - 1));
  const int16_t derniere = static_cast<int16_t>(
      std::clamp<int32_t>((*score)->lastSelectedStaff, premiere, (*score)->staffCount - 1));
  // Updates are held back until FinBlocageMaj below. The two calls must stay paired, so no return
  // may be put between them.
  DebutBlocageMaj(score);
  uint8_t alteration = GetAlterationPalette();
  bool change = false;
  for (int16_t k = premiere; k <= derniere; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (staff == nullptr || (*staff)->events == nullptr) continue;
    bool etape = false;
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      const int32_t t = GetDebutEvenement(staff, i);
      // Events are chosen by their start time; the end of the range is excluded.
      if (t < debut || t >= fin) continue;
      if (!etape) {
        // The undo step is recorded before the staff's first change, once per staff, and not at
        // all for a staff without an event in the range.
        RememberUndoStepForPart(staff, kEtapeAppliqueStyle);
        etape = true;
      }
      uint8_t reLigature = 0;
      AppliquePaletteNoteSymbole(staff, i, nullptr, &reLigature);
      if (alteration != kAlterationPaletteAucune && alteration != kAlterationPaletteSilence &&
          AppliqueAlterationSymbole(staff, i, &alteration, nullptr) != 0)
        EngineMarkPartSungDirty(staff);
    }
    if (etape) {
      change = true;
      RedessineApresEditionPortee(doc, staff, 1);
    }
  }
  // The lengths come after the loop, so AppliqueDureeSymbole changes none while events are still
  // being picked by their start time.
  if (change) AppliqueSelectionEvenements(doc, AppliqueDureeSymbole);
  FinBlocageMaj(score);
  if (change) InvalideCalculsPartition(score, 5);
}

void AjouteStyle() {
  DialogPtr d = FenetreOuverte();
  if (d == nullptr) return;
  // The new preset goes right after the chosen one, or at 0 in an empty list, and becomes the
  // choice.
  const int16_t apres = Nb() == 0 ? int16_t{0} : static_cast<int16_t>(gStyles.choisi + 1);
  gStyles.choisi = InsereStyle(StyleDepuisPalettes(), apres);
  Rafraichit();
}

void SupprimeStyle() {
  DialogPtr d = FenetreOuverte();
  if (d == nullptr || gStyles.choisi < 0 || gStyles.choisi >= Nb()) return;
  gStyles.liste.erase(gStyles.liste.begin() + gStyles.choisi);
  // The index is kept, so the preset after the deleted one becomes the choice. Deleting index 4 of
  // 5 moves the choice to 3, and an emptied list leaves it at 0.
  gStyles.choisi = static_cast<int16_t>(std::max(0, std::min<int>(gStyles.choisi, Nb() - 1)));
  Rafraichit();
}

void AppliqueStyleChoisi() {
  if (FenetreOuverte() == nullptr) return;
  AppliqueStyle(gStyles.choisi, GetDocumentDevant());
}
