/*
 * Fills the shared general preferences record with its defaults and gives access to its fields.
 * InitReglagesGeneraux clears the record, applies the default list, then calls the smaller
 * initialisers, which can also be run alone. The background colours, the save counter and the
 * owner name live in separate statics, so that reset does not reach them. Saving and the output
 * port settings go through a table of hooks whose defaults do nothing.
 */
#include "engine/prefs/PrefsGenerales.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/marks/Marks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/score/ReglagesGeneraux.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/text/IxelTextMeasure.h"

namespace {

void RGBPalette(int16_t entry, RGBColor* out) { GetPaletteColor(entry, out); }

int16_t FontePar(const char* name) { return FontNameToID(name); }

}  // namespace

void InitTablePredefNuances() {
  // The first eight levels rise by 20 from 20 to 160 and the other seven are 100. If
  // kNbNuancesPredefinies grows, entries missing here become 0.
  static constexpr int16_t kNiveaux[kNbNuancesPredefinies] = {20, 40, 60, 80, 100, 120, 140, 160,
                                                               100, 100, 100, 100, 100, 100, 100};
  for (int16_t i = 0; i < kNbNuancesPredefinies; ++i) ReglagesGeneraux().TablePredefNuances[i] = kNiveaux[i];
}

namespace {

// One origin and stem setting shared by the mark kinds listed with it.
struct GroupeMarques {
  uint8_t origine;
  uint8_t hampe;
  std::initializer_list<int16_t> marques;
};

}  // namespace

// Every kind first gets origin 64 with the stem flag at 1, then the groups replace that for the
// kinds they list. Kind 19 thus ends with origin 32 and flag 0, while kind 35, in no group, keeps
// 64 and 1. A kind listed twice would take the later group, and the numbers must stay below
// kNbMarquesPref because they index the table directly.
void InitMarquesDefaut() {
  static const GroupeMarques kGroupes[] = {
      {0, 0, {16, 17, 18, 110}},
      {0, 1, {51, 52, 53, 54}},
      {32, 0, {19, 98}},
      {96, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {128, 0, {29, 30, 31, 32, 33, 34, 36, 37, 38, 39, 95, 96, 103, 104, 107, 108, 109}},
      {128, 1, {44, 45, 49, 56, 61, 63, 65, 67, 69, 71, 73, 75, 101}},
      {192, 1, {14, 15, 46, 50, 55, 62, 64, 66, 68, 70, 72, 74, 76, 94, 102, 105}},
  };
  PlacementMarque* marques = ReglagesGeneraux().Marques;
  for (int16_t i = 0; i < kNbMarquesPref; ++i) marques[i] = PlacementMarque{64, 1, 0, 0};
  for (const GroupeMarques& g : kGroupes)
    for (const int16_t n : g.marques) marques[n] = PlacementMarque{g.origine, g.hampe, 0, 0};
  // This pass comes last because the offsets are computed from the origin and stem flag set above.
  for (int16_t i = 0; i < kNbMarquesPref; ++i) CalculeDecalageMarque(i);
}

void CalculeDecalageMarque(int16_t kind) {
  if (kind < 0 || kind >= kNbMarquesPref) return;
  PlacementMarque* placement = &ReglagesGeneraux().Marques[kind];
  // A temporary mark carries the kind, origin and stem flag to DecalagesDefautMarque; only the two
  // offsets are copied back, so the placement's origin and flag are unchanged.
  MarqueRecord m{};
  m.Type = kind;
  m.Origin = placement->MarkOrigine;
  m.AlongStemDirection = placement->MarkStem;
  DecalagesDefautMarque(&m, false);
  placement->MarkX = m.XOffset;
  placement->MarkY = m.YOffset;
}

// Writes into the same record as the other defaults, so within InitReglagesGeneraux it must run
// after the record is cleared.
void InitCouleursScript() {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  r.ScriptColorDefault = 254;
  r.ScriptColorComment = 229;
  r.ScriptColorString = 251;
  r.ScriptColorLua = 96;
  r.ScriptcolorGlobal = 239;
  r.ScriptColorMember = 235;
  r.ScriptColorMethod = 193;
  r.ScriptColorIllegal = 35;
  r.ScriptColorLocalVariable = 17;
  r.ScriptColorGlobalVariable = 95;
  r.ScriptcouleurFondDocumentScript = RGBColor{65535, 65535, 58000};
  r.ScriptcouleurFondCurLigneScrip = RGBColor{57344, 57344, 57344};
  r.ScriptcouleurFondScriptIC = RGBColor{65535, 62535, 59535};
  r.ScriptfonteStdScript = FontePar("Geneva");
  r.ScripttailleFontStdScript = 12;
  r.ScriptfonteStdScriptIC = FontePar("Courier");
  r.ScripttailleFontStdScriptIC = 12;
  // This font is set directly by number, unlike the three looked up by name around it.
  r.ScriptFonteVXLogWindow = 4;
  r.ScriptTailleFonteVXLogWindow = 10;
  r.ScriptFonteVariableWindow = FontePar("Courier");
  r.ScriptTailleFonteVariableWindow = 10;
  r.ScriptaccesControleAuxFichiers = 1;
  r.AutoCompletion = 1;
  r.AddToMenuStandards2 = 1;
}

void InitReglagesGeneraux(int16_t langueInterface) {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  // The handle must be released before the record is zeroed, which would lose the pointer to it.
  // The field must therefore be null or hold a live handle on entry.
  if (r.fond.donnees != nullptr) DisposeHandle(r.fond.donnees);
  // Fields that neither the default list nor the lines below set keep this zero.
  std::memset(&r, 0, sizeof r);
// Each entry of the list passed to this macro becomes one assignment to the field named by its
// key. Entries passed to the other three macro parameters expand to nothing and rely on the zero
// fill or on the explicit lines below.
#define TESSARO_PREF_DEFAUT(kind, type, key, value) r.key = static_cast<type>(value);
#define TESSARO_PREF_SANS(...)
  TESSARO_PREFS_GENERALES(TESSARO_PREF_DEFAUT, TESSARO_PREF_SANS, TESSARO_PREF_SANS, TESSARO_PREF_SANS)
#undef TESSARO_PREF_DEFAUT
#undef TESSARO_PREF_SANS
  const int16_t l = langueInterface;
  // Interface languages 0, 2, 4 and 6 give 0; every other number, negative ones included, gives 1.
  r.NoteAmericaine = (l == 0 || l == 2 || l == 4 || l == 6) ? 0 : 1;
  r.MidiExportCodePage = 13;
  r.MidiImportCodePage = -1;
  // Palette entries are turned into RGB values here, so the record keeps the colours the palette
  // had at this moment.
  RGBPalette(6, &r.CouleurMaterialiseLimitePortee);
  RGBPalette(35, &r.CouleurNotesFigees);
  r.couleurSilenceFantome = RGBColor{50176, 36608, 36608};
  RGBPalette(5, &r.CouleurFinPageRGB);
  r.CouleurSelectionRGB = RGBColor{13824, 65535, 15616};
  RGBPalette(255, &r.CouleurFondRGB);
  RGBPalette(252, &r.CouleurBureauRGB);
  r.TextStyleMailFont = FontePar("Courier");
  r.TextStyleMailSize = 14;
  r.FontsPreciseDisplay = GetPreciseWidthsDefault() ? 1 : 0;
  r.piedDePageDefaut.kind = 1;
  r.enTeteDePageDefaut.kind = 0;
  // These initialisers write to the record too, so they have to stay after the zero fill and the
  // default list.
  InitCouleursScript();
  InitStylesPref();
  InitMarquesDefaut();
  r.ModeSaveUnitsPreserve = 2;
  r.ModeDeleteUnits = 1;
  InitTablePredefNuances();
  r.FB_premierMot = 0;
}

void ResetWarningPrefs() {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  r.AfficheSonsInconnus = 0;
  r.previentPapierChange = 0;
  r.previentFonteInconnue = 0;
  r.previentFonteSubstitues = 0;
  r.previentModulesExternesInconnus = 0;
  r.AfficheErreursAbc = 0;
}

bool MemoireVirtuelle() { return ReglagesGeneraux().memoireVirtuelle != 0; }

bool SetMemoireVirtuelle(bool on) {
  // The old value is read before the store so that a caller can change the setting for a while and
  // put it back.
  const bool previous = MemoireVirtuelle();
  ReglagesGeneraux().memoireVirtuelle = on ? 1 : 0;
  return previous;
}

uint8_t GetCharsetSauveTexte() { return static_cast<uint8_t>(ReglagesGeneraux().SaveTexteCharSet); }
void SetCharsetSauveTexte(uint8_t charset) { ReglagesGeneraux().SaveTexteCharSet = charset; }

bool UtiliseFondJeuIcone() { return ReglagesGeneraux().UtiliseFondJeuIcone != 0; }
void SetUtiliseFondJeuIcone(bool on) { ReglagesGeneraux().UtiliseFondJeuIcone = on ? 1 : 0; }
// Both path getters return the record's own buffer, so a caller that needs the old path after a
// change must copy it first.
const char* PathJeuIcones() { return ReglagesGeneraux().PathJeuIcones; }
const char* PathJeuIconesFond() { return ReglagesGeneraux().PathJeuIconesFond; }
void SetPathJeuIcones(const char* path) {
  // A null path is stored as an empty one, and a path longer than the field is cut to fit. The
  // limit comes from sizeof, so the field has to remain an array.
  std::snprintf(ReglagesGeneraux().PathJeuIcones, sizeof ReglagesGeneraux().PathJeuIcones, "%s", path ? path : "");
}
void SetPathJeuIconesFond(const char* path) {
  std::snprintf(ReglagesGeneraux().PathJeuIconesFond, sizeof ReglagesGeneraux().PathJeuIconesFond, "%s",
                path ? path : "");
}

int16_t IdPictFondDocument() { return ReglagesGeneraux().idPictFondDocument; }
void SetIdPictFondDocument(int16_t id) { ReglagesGeneraux().idPictFondDocument = id; }

namespace {
// These colours are not in the preferences record: InitReglagesGeneraux leaves them alone and
// ResetCouleursFond restores them.
struct CouleursFond {
  RGBColor page = {65535, 65535, 65535};
  RGBColor surlignage = {65535, 65535, 39321};
};
CouleursFond gCouleurs;
void ResetCouleursFond() { gCouleurs = CouleursFond{}; }
// The constant exists for its initialiser, which registers the reset when the program's statics
// are set up; its value is not used.
[[maybe_unused]] const bool kCouleursFondReset = RegisterStateReset(StateLayer::kEngine, ResetCouleursFond);
}  // namespace

// Least form: fixed colours, white and light yellow; the preferences hold no page or highlight
//   colour of their own.
void GetCouleurPage(RGBColor* out) {
  if (out != nullptr) *out = gCouleurs.page;
}
void SetCouleurPage(const RGBColor* colour) {
  if (colour != nullptr) gCouleurs.page = *colour;
}
// Least form: fixed colours, white and light yellow; the preferences hold no page or highlight
//   colour of their own.
void GetCouleurSurlignage(RGBColor* out) {
  if (out != nullptr) *out = gCouleurs.surlignage;
}
void SetCouleurSurlignage(const RGBColor* colour) {
  if (colour != nullptr) gCouleurs.surlignage = *colour;
}

bool RaccourcisEtendus() { return ReglagesGeneraux().RaccourcisEtendus != 0; }
void SetRaccourcisEtendus(bool on) { ReglagesGeneraux().RaccourcisEtendus = on ? 1 : 0; }
bool PartitionMultiple() { return ReglagesGeneraux().PartitionMultiple != 0; }
void SetPartitionMultiple(bool on) { ReglagesGeneraux().PartitionMultiple = on ? 1 : 0; }
namespace {
// State kept outside the preferences record; ResetPrefsVue puts it back.
struct PrefsVue {
  int32_t sauvegardes = 0;  // saves asked of WriteSetupTheme
  char nomProprietaire[256] = "";  // MacRoman
};
PrefsVue gPrefsVue;

bool Drapeau(uint8_t v) { return v != 0; }
// Switches are written as exactly 1 or 0, while Drapeau accepts any non-zero byte as on, so a
// field holding 2 still reads as true.
uint8_t Octet(bool on) { return on ? 1 : 0; }
}  // namespace

bool ModePageAdapteDocument() { return Drapeau(ReglagesGeneraux().ModePageAdapteDocument); }
void SetModePageAdapteDocument(bool on) { ReglagesGeneraux().ModePageAdapteDocument = Octet(on); }
bool IsIconeZoomPortee() { return Drapeau(ReglagesGeneraux().IsIconeZoomPortee); }
void SetIconeZoomPortee(bool on) { ReglagesGeneraux().IsIconeZoomPortee = Octet(on); }
int16_t IdPictBureau() { return ReglagesGeneraux().idPictBureau; }
void SetIdPictBureau(int16_t id) { ReglagesGeneraux().idPictBureau = id; }
bool PrevientPapierChange() { return Drapeau(ReglagesGeneraux().previentPapierChange); }
void SetPrevientPapierChange(bool on) { ReglagesGeneraux().previentPapierChange = Octet(on); }
void GetCouleurBureau(RGBColor* out) {
  if (out != nullptr) *out = ReglagesGeneraux().CouleurBureauRGB;
}
void SetCouleurBureau(const RGBColor* colour) {
  if (colour != nullptr) ReglagesGeneraux().CouleurBureauRGB = *colour;
}
bool MaterialiserNotesFigees() { return Drapeau(ReglagesGeneraux().MaterialiserNotesFigees); }
bool SetMaterialiserNotesFigees(bool on) {
  const bool avant = MaterialiserNotesFigees();
  ReglagesGeneraux().MaterialiserNotesFigees = Octet(on);
  return avant;
}
// Least form: held in memory, "" at start; not read from or written to "GENERAL.CFG".
const char* GetNomProprietaire() { return gPrefsVue.nomProprietaire; }
void SetNomProprietaire(const char* name) {
  // At most 255 bytes are kept, plus the final zero; null empties the name.
  std::snprintf(gPrefsVue.nomProprietaire, sizeof gPrefsVue.nomProprietaire, "%s", name ? name : "");
}
int16_t CouleurSelectionDiscontinue() { return ReglagesGeneraux().CouleurSelectionDiscontinue; }
void SetCouleurSelectionDiscontinue(int16_t index) { ReglagesGeneraux().CouleurSelectionDiscontinue = index; }
bool EditePositionnementAuto() { return Drapeau(ReglagesGeneraux().EditePositionnementAuto); }
void SetEditePositionnementAuto(bool on) { ReglagesGeneraux().EditePositionnementAuto = Octet(on); }
bool AccrocheAuto() { return Drapeau(ReglagesGeneraux().AccrocheAuto); }
void SetAccrocheAuto(bool on) { ReglagesGeneraux().AccrocheAuto = Octet(on); }
// The field is signed, and the casts both ways keep all 32 bits: 0xFFFFFFFF is stored as -1 and
// read back as 0xFFFFFFFF.
uint32_t GetModeCopierColler() { return static_cast<uint32_t>(ReglagesGeneraux().ModeCopierColler); }
void SetModeCopierColler(uint32_t mode) { ReglagesGeneraux().ModeCopierColler = static_cast<int32_t>(mode); }
uint32_t GetModeCopierCollerBak() { return static_cast<uint32_t>(ReglagesGeneraux().ModeCopierCollerBak); }
// SetModeCopierColler does not fill this field, so a caller that wants the earlier mode kept has
// to store it here itself.
void SetModeCopierCollerBak(uint32_t mode) { ReglagesGeneraux().ModeCopierCollerBak = static_cast<int32_t>(mode); }
bool CollerTientCompteDesLois() { return Drapeau(ReglagesGeneraux().CollerTientCompteDesLois); }
void SetCollerTientCompteDesLois(bool on) { ReglagesGeneraux().CollerTientCompteDesLois = Octet(on); }

// Restores the save counter and the owner name only. Fields of the preferences record and the
// installed hooks stay as they are.
void ResetPrefsVue() { gPrefsVue = PrefsVue{}; }

namespace {
// With these defaults every hook can be called before the shell installs its own. A save then
// returns 0 without writing a file, and the port settings have size 0.
const RappelsPreferences kRappelsPreferencesDefaut = {
    .ecrit = []() -> int32_t { return 0; },
    .copieReglagesPorts = [](void*, int32_t) -> int32_t { return 0; },
    .retablitReglagesPorts = [](const void*, int32_t) {},
    .reinitialiseFiltresPorts = [] {},
};
// Stays across resets: installed once by the shell.
RappelsPreferences gRappelsPreferences = kRappelsPreferencesDefaut;
}  // namespace

void InstalleRappelsPreferences(const RappelsPreferences& rappels) {
  InstalleTableHooks(gRappelsPreferences, rappels, kRappelsPreferencesDefaut);
}
// Describes the live table by name, address, defaults and byte size, so that code handling hook
// tables in general needs no knowledge of its type.
TableHooks TableRappelsPreferences() {
  return {"RappelsPreferences", &gRappelsPreferences, &kRappelsPreferencesDefaut, sizeof(RappelsPreferences)};
}

int32_t WriteSetupTheme() {
  // The count goes up before the write, so a save that fails is counted too.
  ++gPrefsVue.sauvegardes;
  return gRappelsPreferences.ecrit();
}
int32_t NbSauvegardesSetupTheme() { return gPrefsVue.sauvegardes; }

std::vector<uint8_t> CopieReglagesPortsSortie() {
  // The hook is called twice: with a null buffer it returns the size needed, then it fills a
  // buffer of that size. A negative size is taken as 0, since the conversion to size_t would make
  // it huge.
  const int32_t n = std::max<int32_t>(0, gRappelsPreferences.copieReglagesPorts(nullptr, 0));
  std::vector<uint8_t> copie(static_cast<size_t>(n));
  // The second call must return the announced size. If it announces 96 and then returns 40, the
  // partial copy is dropped and the caller gets an empty vector.
  if (n > 0 && gRappelsPreferences.copieReglagesPorts(copie.data(), n) != n) copie.clear();
  return copie;
}
void RetablitReglagesPortsSortie(const std::vector<uint8_t>& copie) {
  // An empty copy, which stands for no settings or a failed copy, restores nothing, so the current
  // port settings are kept.
  if (!copie.empty()) gRappelsPreferences.retablitReglagesPorts(copie.data(), static_cast<int32_t>(copie.size()));
}
void ReinitialiseFiltresPorts() { gRappelsPreferences.reinitialiseFiltresPorts(); }

int16_t LargeurCurseur() { return ReglagesGeneraux().LargeurCurseur; }
// Widths, follow modes and colour indexes are stored as given, without a range check; the switches
// between them go through Octet.
void SetLargeurCurseur(int16_t width) { ReglagesGeneraux().LargeurCurseur = width; }
bool MontrePositionLecture() { return Drapeau(ReglagesGeneraux().MontrePosMusique); }
void SetMontrePositionLecture(bool on) { ReglagesGeneraux().MontrePosMusique = Octet(on); }
int16_t ModeSuiviLecture() { return static_cast<int16_t>(ReglagesGeneraux().CentrePosMusique); }
void SetModeSuiviLecture(int16_t mode) { ReglagesGeneraux().CentrePosMusique = mode; }
bool DefileNote() { return Drapeau(ReglagesGeneraux().DefileNote); }
void SetDefileNote(bool on) { ReglagesGeneraux().DefileNote = Octet(on); }
int16_t CouleurNoteJouee() { return ReglagesGeneraux().CouleurNoteJouee; }
void SetCouleurNoteJouee(int16_t colour) { ReglagesGeneraux().CouleurNoteJouee = colour; }
