/*
 * Loads and saves the general preferences as keyed text, driven by one table, kChamps, which gives
 * the kind and place of each plain field and the order in which the file is written. On reading, a
 * key goes first to that table, then to LitCleSpeciale for grouped or older keys, then to the
 * quantification settings. The reading helpers share gLecture, where a number out of range raises
 * the damage flag that stops the search. The Cfg calls act on a current file or handle, so the
 * routines that redirect them put the former target back. The desktop background has its own small
 * binary format.
 */
#include "app/prefs/ReglagesGenerauxCfg.h"
#include "app/prefs/ReglagesMidiAvances.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/prefs/FichiersPreferences.h"
#include "app/prefs/Reglages.h"
#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/chords/NotesAccords.h"
#include "engine/editing/EntetesPages.h"
#include "engine/files/ReglagesGraveurCfg.h"
#include "engine/files/ReglagesQuantificationCfg.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/language/Messages.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/GraphicSetupPartition.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/stream/ChampsFlux.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/text/IxelTextMeasure.h"

namespace {

constexpr const char* kFichierGeneral = "GENERAL.CFG";
constexpr const char* kFichierFond = "desktopbackground.dat";
// Distinct from -1, which is a real value for the import code page, so that a key not met can be
// told from one read as -1.
constexpr int16_t kCodePageNonLu = -3;
constexpr int16_t kVersionSauvegardeMax = static_cast<int16_t>(39264);  // 0x9960
constexpr OSType kTagFond = 0x54303135;  // 'T015'

// How a field is held in memory and spelled in the file; LitChampPlain and EcritChamp must treat
// each kind in matching ways. Flag and FlagD are both one byte read as a boolean, but FlagD is
// written as a number. ShortL is a 32-bit field that travels as 16 bits, and Float3 a 16-bit field
// written as a float. Dock1000 and Dock100 are floats kept in the file as whole thousandths or
// hundredths.
enum class Sorte : uint8_t {
  Flag, FlagD, Byte, Short, ShortL, Long, Code, Float, Float3, Dock1000, Dock100, Texte, RGB, Special
};

// Groups of settings that one table entry writes at its place in the file through EcritBloc. They
// are read back key by key outside the table, since ChampsParCle leaves the Special entries out.
enum class Bloc : uint8_t {
  Aucun, CodesPagesMidi, EntetesPages, StylesFontes, QuantificationGraveur, TextStyleMail, Marques,
  ModulesExternes, ModeSombre, ModesUnites, NuancesPredefinies
};

struct ChampPref {
  const char* key;
  Sorte sorte;
  size_t offset;
  size_t taille;
  Bloc bloc;
};

// The list TESSARO_PREFS_GENERALES is expanded with these four macros, and # turns each field name
// into its file key. Renaming a field therefore changes the key, and a value saved under the
// former name is no longer matched by the table.
#define TESSARO_CHAMP_PLAIN(kind, type, key, value) \
  {#key, Sorte::kind, offsetof(ReglagesGenerauxRecord, key), sizeof(type), Bloc::Aucun},
#define TESSARO_CHAMP_TEXTE(key, size) {#key, Sorte::Texte, offsetof(ReglagesGenerauxRecord, key), size, Bloc::Aucun},
#define TESSARO_CHAMP_RGB(key) {#key, Sorte::RGB, offsetof(ReglagesGenerauxRecord, key), sizeof(RGBColor), Bloc::Aucun},
#define TESSARO_CHAMP_BLOC(name) {#name, Sorte::Special, 0, 0, Bloc::name},
constexpr ChampPref kChamps[] = {
    TESSARO_PREFS_GENERALES(TESSARO_CHAMP_PLAIN, TESSARO_CHAMP_TEXTE, TESSARO_CHAMP_RGB, TESSARO_CHAMP_BLOC)};
#undef TESSARO_CHAMP_PLAIN
#undef TESSARO_CHAMP_TEXTE
#undef TESSARO_CHAMP_RGB
#undef TESSARO_CHAMP_BLOC

constexpr const char* kModesPreserve[3] = {"MODE_SAVE_UNITS_PRESERVE_NO", "MODE_SAVE_UNITS_PRESERVE_EMBEDDED",
                                           "MODE_SAVE_UNITS_PRESERVE_SEPARATE"};
constexpr const char* kModesSuppression[3] = {"MODE_DELETE_UNITS_NO", "MODE_DELETE_UNITS_AFTER",
                                              "MODE_DELETE_UNITS_CLOSE"};

// The plain fields by key, built once.
const std::unordered_map<std::string_view, const ChampPref*>& ChampsParCle() {
  // Stays across resets: a constant table, built once.
  static const auto table = [] {
    std::unordered_map<std::string_view, const ChampPref*> t;
    for (const ChampPref& c : kChamps)
      if (c.sorte != Sorte::Special) t.emplace(c.key, &c);
    return t;
  }();
  return table;
}

// The reading in progress: the damage seen and the code pages not read yet.
struct EtatLectureCfg {
  bool endommage = false;
  int16_t codeExport = kCodePageNonLu;
  int16_t codeImport = kCodePageNonLu;
};
EtatLectureCfg gLecture;
void ResetEtatLectureCfg() { gLecture = EtatLectureCfg{}; }
[[maybe_unused]] const bool kEtatLectureCfgReset = RegisterStateReset(StateLayer::kUpper, ResetEtatLectureCfg);

uint8_t* Champ(const ChampPref& c) { return reinterpret_cast<uint8_t*>(&ReglagesGeneraux()) + c.offset; }

// The next token as a number; a token that is no number reads 0, a number outside
// [min, max] marks the text damaged and reads 0.
int64_t LitNombre(int64_t min, int64_t max) {
  char mot[64];
  if (!CfgLitMot(mot, sizeof mot)) return 0;
  char* fin = nullptr;
  // strtoll reports an overflow through errno but does not clear it on success, so an older error
  // would be taken for damage.
  errno = 0;
  const long long v = std::strtoll(mot, &fin, 10);
  // Only a token with no number at its start ends here: abc reads 0 without damage, while 12abc
  // reads 12.
  if (fin == mot) return 0;
  if (errno == ERANGE || v < min || v > max) {
    gLecture.endommage = true;
    return 0;
  }
  return v;
}

// Takes both the signed and the unsigned spelling of 16 bits: 39264 and -26272 give the same
// value. 70000 is outside both and marks the text damaged.
int16_t LitShort() { return static_cast<int16_t>(LitNombre(-32768, 65535)); }
int32_t LitLong() { return static_cast<int32_t>(LitNombre(INT32_MIN, UINT32_MAX)); }

// Copies sizeof(T) bytes over the field with no check against taille, so the type given for a kind
// must be the one the field has. Valeur has the same precondition.
template <typename T>
void Pose(const ChampPref& c, T v) {
  std::memcpy(Champ(c), &v, sizeof v);
}
template <typename T>
T Valeur(const ChampPref& c) {
  T v;
  std::memcpy(&v, Champ(c), sizeof v);
  return v;
}

void LitChampPlain(const ChampPref& c) {
  switch (c.sorte) {
    case Sorte::Flag:
    case Sorte::FlagD: Pose<uint8_t>(c, CfgLitBooleen() ? 1 : 0); break;
    case Sorte::Byte: Pose<uint8_t>(c, static_cast<uint8_t>(LitShort())); break;
    case Sorte::Short:
    case Sorte::Float3: Pose<int16_t>(c, LitShort()); break;
    case Sorte::ShortL: Pose<int32_t>(c, LitShort()); break;
    case Sorte::Long: Pose<int32_t>(c, LitLong()); break;
    case Sorte::Code: Pose<uint32_t>(c, static_cast<uint32_t>(LitLong())); break;
    case Sorte::Float: Pose<float>(c, CfgLitFloat()); break;
    case Sorte::Dock1000: Pose<float>(c, static_cast<float>(LitShort() * 0.001)); break;
    case Sorte::Dock100: Pose<float>(c, static_cast<float>(LitShort() * 0.01)); break;
    case Sorte::Texte: CfgLitChaine(reinterpret_cast<char*>(Champ(c)), static_cast<int32_t>(c.taille)); break;
    case Sorte::RGB: {
      RGBColor rgb{};
      rgb.red = static_cast<uint16_t>(LitLong());
      rgb.green = static_cast<uint16_t>(LitLong());
      rgb.blue = static_cast<uint16_t>(LitLong());
      Pose<RGBColor>(c, rgb);
      break;
    }
    case Sorte::Special: break;
  }
}

// The bounds a few keys keep after a load.
void BorneApresLecture(std::string_view key) {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  if (key == "tailleBufferNumerique") {
    if (r.tailleBufferNumerique < 16384) r.tailleBufferNumerique = 16384;
  } else if (key == "scale") {
    // A value up to 9 is taken as a factor and turned into a percentage, so 2 becomes 200 while 50
    // stays 50.
    if (r.scale <= 9) r.scale = static_cast<int16_t>(r.scale * 100);
  } else if (key == "VersionOstinelSave") {
    // Compared as unsigned because the limit is -26272 in int16_t; a signed test would replace a
    // version of 100 by the limit.
    if (static_cast<uint16_t>(r.VersionOstinelSave) > static_cast<uint16_t>(kVersionSauvegardeMax))
      r.VersionOstinelSave = kVersionSauvegardeMax;
  } else if (key == "FontsPreciseDisplay") {
    SetPreciseWidthsDefault(r.FontsPreciseDisplay != 0);
  }
}

void LitCodePage(bool exportation) {
  char nom[256];
  CfgLitLigne(nom, sizeof nom);
  SupprimeBlancsExtremes(nom);
  // An index that is refused leaves the code page unread, so the matching character set key can
  // still supply it. -1 is accepted for import only.
  const int code = CodePageIndex(nom);
  if (exportation && code >= 0) gLecture.codeExport = static_cast<int16_t>(code);
  if (!exportation && code >= -1) gLecture.codeImport = static_cast<int16_t>(code);
}

void LitJeuCaracteres(bool exportation) {
  int16_t& code = exportation ? gLecture.codeExport : gLecture.codeImport;
  // The code page name wins over the character set in either order: read first, it makes this
  // return with the number left unread; read later, it overwrites the value set here.
  if (code != kCodePageNonLu) return;
  code = static_cast<int16_t>(CodePageFromEncoding(LitLong()));
}

void LitStyleFonte() {
  const int16_t n = LitShort();
  StyleTexte style{};
  const int16_t stocke = LitShort();
  char nom[256];
  CfgLitChaine(nom, 255);
  int16_t trouve = 0;
  GetFNum(nom, &trouve);
  style.font = stocke;
  // The stored number stands when the name leads to the same font. Otherwise the font found must
  // give the same name back, letter for letter, or the interface font is used.
  if (trouve != stocke) {
    char nomTrouve[256] = "";
    GetFontName(trouve, nomTrouve);
    // The name, not the number, names the font across installations.
    style.font = std::strcmp(nomTrouve, nom) == 0 ? trouve : GetInterfaceFontNum();
  }
  style.face = static_cast<uint8_t>(LitShort());
  style.size = LitShort();
  style.red = static_cast<uint16_t>(LitLong());
  style.green = static_cast<uint16_t>(LitLong());
  style.blue = static_cast<uint16_t>(LitLong());
  // Tested only now, after the entry's values are consumed, so that a refused entry does not leave
  // them behind to be met as keys.
  if (n > 16) return;
  ForceStylePref(n, &style);
}

bool LitCleMarque(const char* key, void* context) {
  PlacementMarque* m = static_cast<PlacementMarque*>(context);
  if (std::strcmp(key, "MarkOrigine") == 0) m->MarkOrigine = static_cast<uint8_t>(LitShort());
  else if (std::strcmp(key, "MarkStem") == 0) m->MarkStem = static_cast<uint8_t>(LitShort());
  else if (std::strcmp(key, "MarkX") == 0) m->MarkX = LitShort();
  else if (std::strcmp(key, "MarkY") == 0) m->MarkY = LitShort();
  return !gLecture.endommage;
}

bool LitBlocMarque(const char* key) {
  if (std::strcmp(key, "MarkBegin") != 0) return !gLecture.endommage;
  const int16_t n = LitShort();
  // Starts at zero, so a key absent between MarkBegin and MarkFin gives 0 rather than the mark's
  // former value. The stored mark is replaced only once MarkFin is found.
  PlacementMarque m{0, 0, 0, 0};
  if (!CfgChercheCleContexte("MarkFin", LitCleMarque, &m)) return false;
  if (n >= 0 && n < kNbMarquesPref) ReglagesGeneraux().Marques[n] = m;
  return !gLecture.endommage;
}

void LitModuleExterne() {
  const int16_t i = LitShort();
  const int16_t actif = LitShort();
  char chemin[781];
  CfgLitChaine(chemin, sizeof chemin);
  // The unsigned comparison also refuses negative indexes: -1 becomes 65535. The path has been
  // read by then, so nothing of a refused entry is left in the text.
  if (static_cast<uint16_t>(i) >= static_cast<uint16_t>(kNbCheminsModulesExternes)) return;
  CheminModuleExterne& e = ReglagesGeneraux().ExternalModuleSearchPath[i];
  e.actif = actif;
  std::memcpy(e.chemin, chemin, sizeof chemin);
}

// The first form of the adaptation devices: below 9 the built-in device, else MIDI port n - 9.
void LitOrganeAncien(uint32_t* organe, int32_t* sousType) {
  const int16_t n = LitShort();
  // 12 gives MIDI port 3, and 5 gives the built-in device with the subtype left as it was.
  if (n < 9) {
    *organe = 0x6F62736E;  // 'obsn'
    return;
  }
  *organe = 0x6D696469;  // 'midi'
  *sousType = n - 9;
}

// Keys of the blocks and the keys read but not written; false when the key is none of them.
bool LitCleSpeciale(std::string_view key) {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  if (key == "MidiExportCodePage") LitCodePage(true);
  else if (key == "MidiImportCodePage") LitCodePage(false);
  else if (key == "MidiExportCharSet") LitJeuCaracteres(true);
  else if (key == "MidiImportCharSet") LitJeuCaracteres(false);
  else if (key == "piedDePageDefaut") LitEnteteOuPied(&r.piedDePageDefaut);
  else if (key == "enTeteDePageDefaut") LitEnteteOuPied(&r.enTeteDePageDefaut);
  else if (key == "StyleFonte") LitStyleFonte();
  else if (key == "TAG_ENGRAVER_DEBUT")
    CfgChercheCleContexte(
        "TAG_ENGRAVER_FIN", [](const char* w, void* g) { return LitCleGraveur(w, static_cast<ReglagesGraveur*>(g)); },
        ReglagesGraveurDefaut());
  else if (key == "TextStyleMailv2") {
    char nom[251];
    CfgLitChaine(nom, sizeof nom);
    r.TextStyleMailFont = FontNameToID(nom);
    r.TextStyleMailSize = LitShort();
  } else if (key == "MarksBegin") {
    if (!CfgChercheCle("MarksFin", LitBlocMarque)) gLecture.endommage = true;
  } else if (key == "ExternalModuleSearchPath") LitModuleExterne();
  else if (key == "DarkMode") SetDarkModeActive(CfgLitBooleen() ? 1 : 0);
  else if (key == "tabPredefNuances") {
    const int16_t i = LitShort();
    const int16_t v = LitShort();
    if (static_cast<uint16_t>(i) < static_cast<uint16_t>(kNbNuancesPredefinies)) r.TablePredefNuances[i] = v;
  } else if (key == "UseSystemDateRepresentation") r.UseSystemDateRepresentation = CfgLitBooleen() ? 1 : 0;
  else if (key == "organeAdaptationAriolet") LitOrganeAncien(&r.organeAdaptationArioletV2, &r.subTypeOrganeAdaptationAriolet);
  else if (key == "organeAdaptationTessaro") LitOrganeAncien(&r.organeAdaptationTessaroV2, &r.subTypeOrganeAdaptationTessaro);
  else if (key == "EpaisseurEffets") CfgLitFloat();
  else if (key == "IsAlterationSurToutOctave")
    GetGraphicSetupDefaut()->AccidentalAppliesToAllOctaves = LitShort() != 0;
  else if (key == "AncienSoupir") GetGraphicSetupDefaut()->OldQuarterRest = LitShort() != 0;
  else if (key == "JoindreParties") GetGraphicSetupDefaut()->JoinParts = LitShort() != 0;
  else if (key == "ExtendParts") GetGraphicSetupDefaut()->ExtendParts = LitShort() != 0;
  else if (key == "EpaisseurLigne" || key == "EpaisseurTige" || key == "EpaisseurBarreMesure" ||
           key == "EpaisseurLiaison")
    LitShort();
  else {
    // These keys carry no value: the name itself is the choice, and its place in the array is what
    // the record stores. MODE_DELETE_UNITS_AFTER sets ModeDeleteUnits to 1.
    for (int32_t i = 0; i < 3; ++i) {
      if (key == kModesPreserve[i]) {
        r.ModeSaveUnitsPreserve = i;
        return true;
      }
      if (key == kModesSuppression[i]) {
        r.ModeDeleteUnits = i;
        return true;
      }
    }
    return false;
  }
  return true;
}

// ---- Writing ----

void EcritCodePage(const char* cleNom, const char* cleJeu, int16_t code) {
  // The name is written first and the character set number second, as a fallback: LitJeuCaracteres
  // uses the number only when no name has been accepted. A code page without a name is written as
  // auto.
  const char* nom = CodePageName(code);
  CfgEcritCle(cleNom);
  CfgEcritMot(nom != nullptr ? nom : "auto");
  CfgEcritLong(cleJeu, EncodingFromCodePage(code));
}

void EcritMarques() {
  CfgEcritCle("MarksBegin");
  for (int16_t i = 0; i < kNbMarquesPref; ++i) {
    const PlacementMarque& m = ReglagesGeneraux().Marques[i];
    CfgEcritEntier("MarkBegin", i);
    CfgEcritEntier("MarkOrigine", m.MarkOrigine);
    CfgEcritEntier("MarkStem", m.MarkStem);
    CfgEcritEntier("MarkX", m.MarkX);
    CfgEcritEntier("MarkY", m.MarkY);
    CfgEcritCle("MarkFin");
  }
  CfgEcritCle("MarksFin");
}

void EcritStylesFontes() {
  for (int16_t i = 0; i < kNbStylesPref; ++i) {
    const StyleTexte& s = ReglagesGeneraux().StylesPref[i];
    char nom[256] = "";
    GetFontName(s.font, nom);
    CfgEcritEntier("StyleFonte", i);
    CfgEcritNombre(s.font);
    CfgEcritGuillemets(nom);
    CfgEcritNombre(static_cast<uint8_t>(s.face));
    CfgEcritNombre(s.size);
    CfgEcritNombreLong(s.red);
    CfgEcritNombreLong(s.green);
    CfgEcritNombreLong(s.blue);
  }
}

void EcritBloc(Bloc bloc) {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  switch (bloc) {
    case Bloc::CodesPagesMidi:
      EcritCodePage("MidiExportCodePage", "MidiExportCharSet", r.MidiExportCodePage);
      EcritCodePage("MidiImportCodePage", "MidiImportCharSet", r.MidiImportCodePage);
      break;
    case Bloc::EntetesPages:
      EcritEnteteOuPied("piedDePageDefaut", &r.piedDePageDefaut);
      EcritEnteteOuPied("enTeteDePageDefaut", &r.enTeteDePageDefaut);
      break;
    case Bloc::StylesFontes: EcritStylesFontes(); break;
    case Bloc::QuantificationGraveur:
      EcritReglagesQuantification();
      EcritBlocGraveur(ReglagesGraveurDefaut());
      break;
    case Bloc::TextStyleMail: {
      const char* nom = FontIDToName(r.TextStyleMailFont);
      CfgEcritCle("TextStyleMailv2");
      CfgEcritGuillemets(nom != nullptr && nom[0] != 0 ? nom : "courier");
      CfgEcritNombre(r.TextStyleMailSize);
      break;
    }
    case Bloc::Marques: EcritMarques(); break;
    case Bloc::ModulesExternes:
      for (int16_t i = 0; i < kNbCheminsModulesExternes; ++i) {
        CfgEcritEntier("ExternalModuleSearchPath", i);
        CfgEcritMot(r.ExternalModuleSearchPath[i].actif != 0 ? "1" : "0");
        CfgEcritGuillemets(r.ExternalModuleSearchPath[i].chemin);
      }
      break;
    case Bloc::ModeSombre: CfgEcritBooleen("DarkMode", IsDarkMode()); break;
    case Bloc::ModesUnites:
      // A mode outside 0 to 2 writes no key, which keeps the index within the three names; the
      // next load then leaves that mode as it finds it.
      if (r.ModeSaveUnitsPreserve >= 0 && r.ModeSaveUnitsPreserve <= 2) CfgEcritCle(kModesPreserve[r.ModeSaveUnitsPreserve]);
      if (r.ModeDeleteUnits >= 0 && r.ModeDeleteUnits <= 2) CfgEcritCle(kModesSuppression[r.ModeDeleteUnits]);
      break;
    case Bloc::NuancesPredefinies:
      for (int16_t i = 0; i < kNbNuancesPredefinies; ++i) {
        CfgEcritEntier("tabPredefNuances", i);
        CfgEcritNombre(r.TablePredefNuances[i]);
      }
      break;
    case Bloc::Aucun: break;
  }
}

void EcritChamp(const ChampPref& c) {
  switch (c.sorte) {
    case Sorte::Flag: CfgEcritBooleen(c.key, Valeur<uint8_t>(c) != 0); break;
    case Sorte::FlagD:
    case Sorte::Byte: CfgEcritEntier(c.key, Valeur<uint8_t>(c)); break;
    case Sorte::Short: CfgEcritEntier(c.key, Valeur<int16_t>(c)); break;
    case Sorte::Float3: CfgEcritFloat(c.key, Valeur<int16_t>(c)); break;
    case Sorte::ShortL: CfgEcritEntier(c.key, static_cast<int16_t>(Valeur<int32_t>(c))); break;
    case Sorte::Long: CfgEcritLong(c.key, Valeur<int32_t>(c)); break;
    case Sorte::Code: CfgEcritLong(c.key, static_cast<int32_t>(Valeur<uint32_t>(c))); break;
    case Sorte::Float: CfgEcritFloat(c.key, Valeur<float>(c)); break;
    // Reverses the scaling of LitChampPlain, 1.25 giving 1250; the cast drops what is left past
    // the third decimal.
    case Sorte::Dock1000: CfgEcritLong(c.key, static_cast<int32_t>(Valeur<float>(c) * 1000)); break;
    case Sorte::Dock100: CfgEcritLong(c.key, static_cast<int32_t>(Valeur<float>(c) * 100)); break;
    // A text holding '"' is written cut before it: no value can add keys to the file.
    case Sorte::Texte: CfgEcritChaine(c.key, reinterpret_cast<const char*>(Champ(c))); break;
    case Sorte::RGB: {
      const RGBColor rgb = Valeur<RGBColor>(c);
      CfgEcritRGB(c.key, &rgb);
      break;
    }
    case Sorte::Special: EcritBloc(c.bloc); break;
  }
}

// ---- Files ----

void PousseReglagesAffichage() {
  const ReglagesGenerauxRecord& r = ReglagesGeneraux();
  SetCouleurNoteJouee(r.CouleurNoteJouee);
  SetDisplayScalePercent(r.scale);
}

void LitFondBureau() {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  // A picture already decoded is kept, since LitDonneesFondBureau clears the whole background
  // record before it reads.
  if (r.fond.decode != nullptr) return;
  std::string octets;
  if (!LitFichierPreferences(kFichierFond, &octets)) return;
  if (!LitDonneesFondBureau(reinterpret_cast<const uint8_t*>(octets.data()), octets.size()))
    SignaleFichierEndommage(kFichierFond, octets);
}

bool EcritGeneral() {
  char chemin[1024];
  if (!CheminFichierPreferences(kFichierGeneral, chemin, sizeof chemin)) return false;
  SafeReplace remplace;
  if (!BeginSafeReplace(&remplace, chemin)) return false;
  // The Cfg writers send their text to one current target. It is pointed at the temporary file for
  // the block and put back before FinishSafeReplace takes that file over.
  FILE* avant = CfgOuvreFichier(remplace.file);
  EcritBlocReglagesGeneraux();
  CfgOuvreFichier(avant);
  return FinishSafeReplace(&remplace, true);
}

bool EcritFond() {
  const FondBureau& f = ReglagesGeneraux().fond;
  // With neither kind nor data there is no picture, and the old file is deleted; left in place, it
  // would bring the picture back at the next load.
  if (f.kind == 0 && f.donnees == nullptr) {
    char chemin[1024];
    if (CheminFichierPreferences(kFichierFond, chemin, sizeof chemin)) DeleteFileByPath(chemin);
    return true;
  }
  const int32_t n = f.donnees != nullptr ? GetHandleSize(f.donnees) : 0;
  // Six header bytes, high byte first: kind 2 with 300 bytes of data gives 00 02 00 00 01 2C, then
  // the data. LitDonneesFondBureau reads the same layout.
  std::string octets(6, '\0');
  octets[0] = static_cast<char>(f.kind >> 8), octets[1] = static_cast<char>(f.kind);
  for (int k = 0; k < 4; ++k) octets[2 + k] = static_cast<char>(static_cast<uint32_t>(n) >> (24 - 8 * k));
  if (n > 0) octets.append(reinterpret_cast<const char*>(*f.donnees), static_cast<size_t>(n));
  return EcritFichierPreferences(kFichierFond, octets.data(), octets.size());
}

}  // namespace

void SupprimeBlancsExtremes(char* text) {
  if (text == nullptr) return;
  size_t n = std::strlen(text);
  while (n > 0 && static_cast<unsigned char>(text[n - 1]) <= ' ') --n;
  size_t debut = 0;
  while (debut < n && static_cast<unsigned char>(text[debut]) <= ' ') ++debut;
  // The two ranges may overlap, hence memmove. For two blanks, ab and one blank, n is 4 and debut
  // 2, so two bytes move to the front and the terminator goes after them.
  std::memmove(text, text + debut, n - debut);
  text[n - debut] = 0;
}

bool LitCleReglageGeneral(const char* key) {
  if (key == nullptr) return true;
  const std::string_view k(key);
  if (k == "previentModulesExternesInconnus") return true;  // written, never read
  const auto& champs = ChampsParCle();
  const auto it = champs.find(k);
  if (it != champs.end()) {
    // A value out of range leaves the field as it was.
    uint8_t avant[1024];
    const ChampPref& c = *it->second;
    // The field's bytes are saved because damage is known only after the value has been stored.
    // The buffer sets a limit: no plain field may exceed 1024 bytes.
    std::memcpy(avant, Champ(c), c.taille);
    LitChampPlain(c);
    if (gLecture.endommage) std::memcpy(Champ(c), avant, c.taille);
    else BorneApresLecture(k);
  } else if (!LitCleSpeciale(k)) {
    LitCleQuantification(key);
  }
  return true;
}

// Gives the search its stop signal: true while no damage is seen, false from the first damaged
// value on, so that the keys before it are kept and those after it are not read.
bool LitClePreference(const char* key) {
  LitCleReglageGeneral(key);
  return !gLecture.endommage;
}

bool LitTexteReglagesGeneraux(const char* text, size_t size) {
  if (text == nullptr) size = 0;
  const size_t lisible = LongueurTexte(text, size);
  gLecture = EtatLectureCfg{};
  Handle h = NewHandle(static_cast<int32_t>(lisible));
  if (h == nullptr) return false;
  if (lisible > 0) std::memcpy(*h, text, lisible);
  // Reading switches to the handle with no file set, and both former targets are put back
  // afterwards, so this can run while another settings text is open.
  FILE* fichierAvant = CfgOuvreFichier(nullptr);
  Handle avant = CfgOuvreHandle(h);
  // Each DebutPref block is read in turn, a later one overriding the keys of an earlier one, until
  // none is found or the text is damaged.
  while (!gLecture.endommage && CfgChercheCle("DebutPref", nullptr)) {
    // A block that runs to the end of the text without its FinPref keeps what it read.
    if (!CfgChercheCle("FinPref", LitClePreference) && !gLecture.endommage) gLecture.endommage = true;
  }
  CfgOuvreHandle(avant);
  CfgOuvreFichier(fichierAvant);
  DisposeHandle(h);
  // Set only after the reading: raised earlier, it would keep the loop from starting, and the keys
  // before the first unreadable byte would be lost.
  if (lisible < size) gLecture.endommage = true;

  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  // The code pages are settled here rather than key by key, because either of two keys may supply
  // them. When neither did, import becomes -1 and export 0.
  r.MidiImportCodePage = gLecture.codeImport == kCodePageNonLu ? -1 : gLecture.codeImport;
  r.MidiExportCodePage = gLecture.codeExport == kCodePageNonLu ? 0 : gLecture.codeExport;
  if (r.ScriptColorComment == -1) InitCouleursScript();
  SetEvtOrginAutorise(true);
  return !gLecture.endommage;
}

bool ChargeReglagesGeneraux() {
  std::string octets;
  // The note names follow the setting read, or the default of the interface language.
  if (!LitFichierPreferences(kFichierGeneral, &octets)) {
    RemplitNomsNotes();
    return false;
  }
  // Damage does not fail the load: what was read stays in use, the original bytes are handed over
  // for the report, and the result is still true.
  if (!LitTexteReglagesGeneraux(octets.data(), octets.size())) SignaleFichierEndommage(kFichierGeneral, octets);
  RemplitNomsNotes();
  LitFondBureau();
  PousseReglagesAffichage();
  return true;
}

void EcritBlocReglagesGeneraux() {
  CfgEcritCle("DebutPref");
  for (const ChampPref& c : kChamps) EcritChamp(c);
  CfgEcritCle("FinPref");
}

Handle TexteBlocReglagesGeneraux() { return TexteDansHandle(NewHandle(0), EcritBlocReglagesGeneraux); }

bool LitDonneesFondBureau(const uint8_t* data, size_t size) {
  FondBureau& f = ReglagesGeneraux().fond;
  // The former picture goes first, so each failure below leaves the record empty rather than with
  // old data.
  if (f.donnees != nullptr) DisposeHandle(f.donnees);
  f = FondBureau{0, nullptr, nullptr};
  // The size test also keeps size - 6 below from wrapping around, as size is unsigned.
  if (data == nullptr || size < 6) return false;
  const int16_t kind = static_cast<int16_t>(data[0] << 8 | data[1]);
  const uint32_t n = static_cast<uint32_t>(data[2]) << 24 | static_cast<uint32_t>(data[3]) << 16 |
                     static_cast<uint32_t>(data[4]) << 8 | data[5];
  // The length is checked against the bytes present before anything is allocated.
  if (n > size - 6 || n > 0x7FFFFFFF) return false;
  Handle h = nullptr;
  if (n > 0) {
    h = IxelNewHandle(static_cast<int32_t>(n), kTagFond);
    if (h == nullptr) return false;
    std::memcpy(*h, data + 6, n);
  }
  f.kind = kind;
  f.donnees = h;
  return true;
}

int32_t EcritFichiersPreferences() {
  bool ok = EcritSetupTheme();
  // GENERAL.CFG not written: desktopbackground.dat keeps its old contents.
  if (!EcritGeneral()) return -1;
  // EcritFond stands before && so that it runs even when the theme file could not be written.
  ok = EcritFond() && ok;
  return ok ? 0 : -1;
}

void InstalleRappelsReglages() {
  InstalleRappelsPreferences(RappelsPreferences{.ecrit = EcritFichiersPreferences,
                                                .copieReglagesPorts = CopieReglagesMidiAvances,
                                                .retablitReglagesPorts = RetablitReglagesMidiAvances,
                                                .reinitialiseFiltresPorts = ResetReglagesMidiAvances});
}

void ChangeLangueStylesPref(int16_t) {
  if (LangueProgramme != 5) return;
  ChargeReglagesGeneraux();
  // Must follow the reading, which puts the saved fonts back into StylesPref; done before it, the
  // change would be overwritten.
  for (StyleTexte& s : ReglagesGeneraux().StylesPref) s.font = GetInterfaceFontNum();
  WriteSetupTheme();
}
