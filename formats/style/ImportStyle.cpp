// Style and song files of the band-arrangement format: the zero-run unpacking, the slot tables
// and pattern blocks of a style, the chords, sections and lead line of a song, and the choice of
// one pattern a measure for the drums and for each pitched part.
#include "formats/style/FichiersStyle.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/files/ScoreFiles.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/Plages.h"
#include "engine/dialogs/patterns/BibliothequeMotifs.h"
#include "engine/tools/accompaniment/MotifsAccompagnement.h"
#include "engine/tools/fit/AjustementContenu.h"
#include "engine/chords/NomsAccords.h"
#include "engine/chords/NotesAccords.h"
#include "engine/devices/CartesMidi.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/files/Chargement.h"
#include "engine/files/ReglagesQuantificationCfg.h"
#include "engine/language/Messages.h"
#include "engine/prefs/Interruption.h"
#include "engine/dialogs/patterns/DialogueAccompagnement.h"
#include "engine/score/Armure.h"
#include "engine/score/Clef.h"
#include "engine/score/Evenements.h"
#include "engine/score/FinPortee.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/tools/fit/Quantification.h"
#include "engine/score/Document.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/strings/StringUtilities.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/sound/IxelMidiBytes.h"

namespace stylefichier {
namespace {

// Reads a style file, or a song file with the style it names, and turns them into rhythm patterns,
// accompaniments and a chord grid in the document's score. One Import record travels through the
// steps and holds the unpacked style bytes, the slot descriptors, the measure flags and the
// instrument slots. LitStyle must run after PrepareStyle and before the two Assigne functions,
// which need both its pattern numbers and the measure flags set by the song or by the
// demonstration. The patterns are built in scratch scores and then added to the real one. A
// failure stops the import without taking back what was already added.
constexpr size_t kSortieMax = 16u << 20;
constexpr int32_t kMemoireMin = 20480;
constexpr const char* kMemoireFaible = "La memoire devient trop faible pour continuer.";
// The unpacking of a song stops expanding zeros once this many bytes are out. What follows is
// copied as it stands, and LitChanson looks for the lead line there, from offset 9500.
constexpr int32_t kLimiteChanson = 9499;
// Groups 0 to 3 are the drums' and groups 4 to 39 are nine for each of the four pitched parts. A
// slot's place in the tables is group * 30 + slot, so the 1200 descriptors run from 0 to 1199.
constexpr int32_t kGroupes = 40, kSlots = 30, kDescripteurs = kGroupes * kSlots;
constexpr int32_t kUnites = 480;  // file time units a whole note
// Counts note-on events, not notes written: a chord code that writes three notes counts once.
constexpr int32_t kNotesMotifMax = 4096;
constexpr int16_t kMessageStyleAbsent = 354;
constexpr int16_t kListeStylesDefaut = 1330;
constexpr OSType kTypeStyle = FourCC("STY ");

int32_t (*gSondeMemoire)() = nullptr;
void Reset() { gSondeMemoire = nullptr; }
// The constant exists for its initialiser, which registers Reset when the program starts, so that
// a state reset also drops a probe set through SetSondeMemoireStyle.
[[maybe_unused]] const bool kReset = RegisterStateReset(StateLayer::kUpper, Reset);

int32_t MemoireLibre() { return gSondeMemoire != nullptr ? gSondeMemoire() : FreeMem(); }

// Asked before each slot is read, because each may add a pattern to the score. A false answer
// makes the callers give up the import after the message has been shown.
bool MemoireSuffit() {
  if (MemoireLibre() >= kMemoireMin) return true;
  IxelCollapse("%s", kMemoireFaible);
  return false;
}

// ---- Chord naming

struct Racine {
  int16_t lettre;
  const char* alteration;
  int16_t demiTon;
};
// The first twelve entries stand in semitone order, so an entry's index equals its demiTon and
// NomRacine can be given a bare semitone, as NomAccordStyle does for the bass. The last five are
// the sharp spellings, which only a root code can reach. Reordering the table would break both
// uses.
constexpr Racine kRacines[17] = {{0, "", 0},   {1, "b", 1},  {1, "", 2},   {2, "b", 3},  {2, "", 4},  {3, "", 5},
                                 {4, "b", 6},  {4, "", 7},   {5, "b", 8},  {5, "", 9},   {6, "b", 10}, {6, "", 11},
                                 {0, "#", 1},  {1, "#", 3},  {3, "#", 6},  {4, "#", 8},  {5, "#", 10}};

// A type that is not listed gives an empty suffix, so the chord is then named by its root alone,
// as a plain major triad is.
const char* SuffixeType(int32_t t) {
  struct S {
    int16_t type;
    const char* texte;
  };
  static const S kSuffixes[] = {
      {2, "MAJ"}, {3, "b5"}, {4, "aug"}, {5, "6"}, {6, "MAJ7"}, {7, "MAJ9"}, {8, "MAJ9#11"}, {9, "MAJ13#11"},
      {10, "MAJ13"}, {11, "MAJ9(no 3)"}, {12, "+"}, {13, "MAJ7#5"}, {14, "69"}, {15, "2"}, {16, "m"}, {17, "maug"},
      {18, "mMAJ7"}, {19, "m7"}, {20, "m9"}, {21, "m11"}, {22, "m13"}, {23, "m6"}, {24, "m#5"}, {25, "m7#5"},
      {32, "m7b5"}, {33, "dim"}, {40, "5"}, {56, "7+"}, {57, "9+"}, {58, "13+"}, {64, "7"}, {65, "13"}, {66, "7b13"},
      {67, "7#11"}, {68, "13#11"}, {69, "7#11b13"}, {70, "9"}, {72, "9b13"}, {73, "9#11"}, {74, "13#11"},
      {75, "9#11b13"}, {76, "7b9"}, {77, "13b9"}, {78, "7b913"}, {79, "7b9#11"}, {80, "13b9#11"}, {81, "7b9#11b13"},
      {82, "7#9"}, {83, "13#9"}, {84, "7#9b13"}, {85, "9#11"}, {86, "13#9#11"}, {87, "7#9#11b13"}, {88, "7b5"},
      {89, "13b5"}, {90, "7b5b13"}, {91, "9b5"}, {92, "9b5b13"}, {93, "7b5b9"}, {94, "13b5b9"}, {95, "7b5b9b13"},
      {96, "7b5#9"}, {97, "13b5#9"}, {98, "7b5#9b13"}, {99, "7#5"}, {100, "13#5"}, {101, "7#5#11"}, {102, "13#5#11"},
      {103, "9#5"}, {104, "9#5#11"}, {105, "7#5b9"}, {106, "13#5b9"}, {107, "7#5b9#11"}, {108, "13#5b9#11"},
      {109, "7#5#9"}, {110, "13#5#9#11"}, {111, "7#5#9#11"}, {112, "13#5#9#11"}, {113, "7alt"}, {128, "7sus"},
      {129, "13sus"}, {130, "7susb13"}, {131, "7sus#11"}, {132, "13sus#11"}, {133, "7sus#11b13"}, {134, "9sus"},
      {136, "9susb13"}, {137, "9sus#11"}, {138, "13sus#11"}, {139, "9sus#11b13"}, {140, "7susb9"}, {141, "13susb9"},
      {142, "7susb913"}, {143, "7susb9#11"}, {144, "13susb9#11"}, {145, "7susb9#11b13"}, {146, "7sus#9"},
      {147, "13sus#9"}, {148, "7sus#9b13"}, {149, "9sus#11"}, {150, "13sus#9#11"}, {151, "7sus#9#11b13"},
      {152, "7susb5"}, {153, "13susb5"}, {154, "7susb5b13"}, {155, "9susb5"}, {156, "9susb5b13"}, {157, "7susb5b9"},
      {158, "13susb5b9"}, {159, "7susb5b9b13"}, {160, "7susb5#9"}, {161, "13susb5#9"}, {162, "7susb5#9b13"},
      {163, "7sus#5"}, {164, "13sus#5"}, {165, "7sus#5#11"}, {166, "13sus#5#11"}, {167, "9sus#5"}, {168, "9sus#5#11"},
      {169, "7sus#5b9"}, {170, "13sus#5b9"}, {171, "7sus#5b9#11"}, {172, "13sus#5b9#11"}, {173, "7sus#5#9"},
      {174, "13sus#5#9#11"}, {175, "7sus#5#9#11"}, {176, "13sus#5#9#11"}, {177, "4"}, {184, "sus"}};
  for (const S& s : kSuffixes)
    if (s.type == t) return s.texte;
  return "";
}

// The index is not checked: callers must keep it from 0 to 16.
std::string NomRacine(int32_t index) {
  char lettre[8] = {};
  GetNomNoteDiatonique(lettre, kRacines[index].lettre);
  return std::string(lettre) + kRacines[index].alteration;
}

// ---- Working records

struct Descripteur {
  uint8_t poids = 0;
  uint8_t condition = 0;
  uint8_t variante = 0;
  uint8_t valeurs[4] = {};
  // 1 when the pattern's stream uses certain pitches as codes for whole chords or bass notes;
  // AjouteNotesCode translates them.
  uint8_t codesAccords = 0;
  uint8_t tire = 1;  // 0: taken without a draw
  // A rhythm pattern's number for groups 0 to 3, an accompaniment's number for the others. It
  // stays -1 until the pattern has really been added to the score, and Choisit needs it to be 0 or
  // more.
  int32_t motif = -1;
};

struct MesureStyle {
  // Drives the periodic conditions of ConditionTenue, so it must restart at 0 on each section
  // marker.
  int16_t position = 0;  // measures since the last section marker
  uint8_t section = 0;   // 0 none, 1 A, 2 B
  uint8_t changement = 0;
  // Set on the measure just before a section marker in a song, so that the fill leads into the new
  // section.
  uint8_t remplissage = 0;
  uint8_t fin = 0;
};

// The fixed description of a part. A noteBatterie other than 0 is what makes CreeInstrumentPartie
// treat the part as a drum.
struct Partie {
  int16_t identifiant;
  const char* nom;
  int16_t noteBatterie;
  int16_t canal;  // 1-based
};
// Identifiers 21 and 20 are not in numerical order here, so a part must be looked up by its
// identifier and not by its place in the table.
constexpr Partie kParties[] = {
    {0, "Bass Drum", 36, 10},     {1, "Snare Drum", 38, 10},    {2, "Closed HiHat", 42, 10}, {3, "Open HiHat", 46, 10},
    {4, "Side Stick", 37, 10},    {5, "Cow Bell", 56, 10},      {6, "Ride Cymbal", 51, 10},  {7, "Crash Cymbal", 49, 10},
    {8, "Low Tom", 43, 10},       {9, "Med Tom", 47, 10},       {10, "High Tom", 50, 10},    {11, "Low Conga", 64, 10},
    {12, "High Conga", 63, 10},   {13, "Timbale", 66, 10},      {14, "Tambourine", 54, 10},  {15, "Hands Clap", 39, 10},
    {16, "Closed Shaker", 69, 10}, {17, "Closed Shaker", 70, 10}, {18, "Bass", 0, 2},       {19, "Piano", 0, 3},
    {21, "Strings", 0, 4},        {20, "Guitar", 0, 5},         {22, "Horns", 0, 6},         {23, "Melody", 0, 1}};
constexpr int16_t kPartieMelodie = 23;

const char* const kNomsGroupesBatterie[4] = {"A", "B", "Fill-In", "Ending"};
const char* const kSuffixesGroupes[9] = {"A8 ", "A4 ", "A2 ", "A1 ", "B8 ", "B4 ", "B2 ", "B1 ", "Ending"};

// The first group of each pitched part (18 bass, 19 piano, 20 guitar, 21 strings).
int32_t PremierGroupe(int16_t partie) {
  // Nine groups a part: bass 4 to 12, piano 13 to 21, guitar 22 to 30, strings 31 to 39. NomGroupe
  // relies on the same order of parts.
  switch (partie) {
    case 18: return 4;
    case 19: return 13;
    case 20: return 22;
    default: return 31;
  }
}

// For the pitched groups the quotient by 9 gives the part and the remainder the kind of pattern.
// Group 25 gives 21 / 9 = 2 and 21 % 9 = 3, so "Guitar A1 ". The trailing blank separates the slot
// number that the pattern names add.
std::string NomGroupe(int32_t g) {
  if (g < 4) return kNomsGroupesBatterie[g];
  static const char* const kParts[4] = {"Bass ", "Piano ", "Guitar ", "Strings "};
  const int32_t j = (g - 4) / 9, c = (g - 4) % 9;
  std::string nom = kParts[j];
  nom += kSuffixesGroupes[c];
  if (j == 1 && c == 7) nom += ' ';  // "Piano B1  "
  return nom;
}

struct Import {
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  std::vector<uint8_t> style;
  std::vector<Descripteur> descripteurs;
  std::vector<MesureStyle> mesures;
  // The score's instrument slot for each part identifier, 0 to 23, or -1 while none has been made.
  // LitStyle fills it before any pattern is built, since the patterns refer to these slots.
  std::array<int16_t, 24> instruments{};
  std::string nomStyle;
};

// A read past the end gives 0 instead of failing. The song and style readers lean on this: a file
// cut short looks like one filled with zeros, that is without chords, markers or tempo there.
uint8_t Octet(const std::vector<uint8_t>& d, size_t at) { return at < d.size() ? d[at] : 0; }
uint16_t Mot(const std::vector<uint8_t>& d, size_t at) {
  // Low byte first: the bytes 2C 01 give 300.
  return static_cast<uint16_t>(Octet(d, at) | Octet(d, at + 1) << 8);
}
uint32_t Long(const std::vector<uint8_t>& d, size_t at) {
  return static_cast<uint32_t>(Mot(d, at)) | static_cast<uint32_t>(Mot(d, at + 2)) << 16;
}

std::string NomSansDossier(const char* name) {
  if (name == nullptr) return {};
  const char* barre = std::strrchr(name, '/');
  return barre != nullptr ? barre + 1 : name;
}

std::string SansExtension(const std::string& nom) {
  const size_t point = nom.rfind('.');
  // A dot in first place does not count as an extension, so ".sty" keeps its whole name. Only the
  // last extension goes: "Jazz.v2.sty" becomes "Jazz.v2".
  return point != std::string::npos && point > 0 ? nom.substr(0, point) : nom;
}

// The two characters after the first dot of the name (its folder left out).
bool ExtensionChanson(const char* name) {
  // Looks at the first dot, where ExtensionStyle looks at the last. "TUNE.SG1" and "tune.mgu" are
  // songs, but "my.tune.SG1" is not, as "TU" follows its first dot.
  const std::string nom = NomSansDossier(name);
  const size_t point = nom.find('.');
  if (point == std::string::npos || nom.size() < point + 3) return false;
  const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(nom[point + 1])));
  const char b = static_cast<char>(std::toupper(static_cast<unsigned char>(nom[point + 2])));
  return (a == 'S' || a == 'M') && b == 'G';
}

bool ExtensionStyle(const char* name) {
  const std::string nom = NomSansDossier(name);
  const size_t point = nom.rfind('.');
  return point != std::string::npos && strcasecmp(nom.c_str() + point + 1, "STY") == 0;
}

// ---- Instruments

bool CreeInstrumentPartie(Import& im, int32_t programme, int16_t identifiant) {
  const Partie* p = nullptr;
  for (const Partie& e : kParties)
    if (e.identifiant == identifiant) {
      p = &e;
      break;
    }
  if (p == nullptr) return false;
  PartitionHandle score = im.score;
  const int16_t slot = AllocInstrumentSlot(score);
  if (slot < 0) return false;
  im.instruments[static_cast<size_t>(identifiant)] = slot;
  InstrumentRecord& r = (*score)->instruments[slot];
  r.canal = static_cast<int16_t>(p->canal - 1);
  r.source = FourCC("obsn");
  r.programme = static_cast<int16_t>(programme != 0 ? programme - 1 : 0);
  r.IsMidiBankChange = 0;
  r.MidiBankChange = 0;
  r.batterie = 0;
  r.noteBatterie = 0;
  if (p->noteBatterie != 0) {
    r.batterie = 1;
    r.noteBatterie = p->noteBatterie;
    r.programme = 0;
    // The preference counts channels from 1 while the record counts from 0: 10 becomes 9. Without
    // a preference (0 or less) the drums take 9 as well, the usual MIDI percussion channel.
    const int16_t canal = ReglagesGeneraux().CanalMIDIBatterie;
    r.canal = static_cast<int16_t>(canal <= 0 ? 9 : canal - 1);
  }
  CalculeNumeroInstrumentMidi(nullptr, &(*score)->instruments[slot]);
  SetNomInstrument(score, slot, p->nom);
  return true;
}

// ---- Slots and patterns

int32_t LitDescripteurMotif(Import& im, int32_t g, int32_t k) {
  // Fills the slot's descriptor from five parallel tables and answers its block's offset, or 0 for
  // a slot without a usable pattern. The tables follow one another: 1200 two-byte pointers at 118,
  // 1200 weights at 2518, 1200 rules at 3718, then two tables of 1200 words at 4918 and 7318. Slot
  // 2 of group 4 is s = 122, with its weight at 2640 and its pointer at 362.
  const int32_t s = g * kSlots + k;
  Descripteur& d = im.descripteurs[static_cast<size_t>(s)];
  const std::vector<uint8_t>& st = im.style;
  const size_t posPoids = 2518u + static_cast<size_t>(s), posPointeur = 118u + 2u * static_cast<size_t>(s);
  if (posPoids >= st.size() || posPointeur + 2 > st.size()) return 0;
  const uint8_t poids = st[posPoids];
  const uint16_t pointeur = Mot(st, posPointeur);
  if (poids == 0 || pointeur == 0) return 0;
  // Blocks are counted in steps of 1024 bytes: a pointer of 1 leads to 13524. A real block can
  // therefore not start at 0, which leaves 0 free as the answer for no pattern.
  const int64_t bloc = static_cast<int64_t>(pointeur) * 1024 + 12500;
  // The block's header at least (its fixed bytes up to the event stream) lies in the data.
  if (bloc + 21 > static_cast<int64_t>(st.size())) return 0;
  d.poids = poids;
  // The rule byte packs three things. 0x5A gives condition 5, variant 2, and bit 3 set, so tire is
  // 0 and the slot is taken without a draw as soon as its condition holds.
  const uint8_t regle = Octet(st, 3718u + static_cast<size_t>(s));
  d.condition = static_cast<uint8_t>(regle >> 4);
  d.variante = static_cast<uint8_t>(regle & 7);
  d.tire = (regle & 8) != 0 ? 0 : 1;
  d.codesAccords = static_cast<uint8_t>(st[static_cast<size_t>(bloc) + 12] & 1);
  const uint16_t a = Mot(st, 4918u + 2u * static_cast<size_t>(s)), b = Mot(st, 7318u + 2u * static_cast<size_t>(s));
  d.valeurs[0] = static_cast<uint8_t>(a);
  d.valeurs[1] = static_cast<uint8_t>(a >> 8);
  d.valeurs[2] = static_cast<uint8_t>(b);
  d.valeurs[3] = static_cast<uint8_t>(b >> 8);
  return static_cast<int32_t>(bloc);
}

// A score of no document with a few measures of 4/4, for one pattern.
PartitionHandle PartitionCachee() {
  // The notes of one pattern are laid out here rather than in the document's score. The caller
  // owns the result and must free it with LiberePartition on each way out. Four measures leave
  // room for the longest pattern, which lasts two.
  PartitionHandle cache = NouvellePartition(nullptr);
  if (cache == nullptr) return nullptr;
  if (AjouteEntreesTableMesures(cache, 4) == 0) {
    LiberePartition(cache);
    return nullptr;
  }
  (*cache)->measureTableCount = 4;
  (*cache)->measureCount = 4;
  return cache;
}

bool MotifBatterie(Import& im, int32_t g, int32_t k, int32_t bloc) {
  // True, not false: a cut block costs the style this one pattern. The slot's motif stays -1, so
  // it is not chosen, and the import goes on.
  if (bloc + 14 + 16 * 18 > static_cast<int32_t>(im.style.size())) return true;  // no room for the steps
  PartitionHandle cache = PartitionCachee();
  if (cache == nullptr) return false;
  PorteeHandle portees[18] = {};
  int16_t instruments[18] = {};
  bool ok = true;
  for (int16_t j = 0; j < 18 && ok; ++j) {
    portees[j] = CreePorteeAvecClef(cache, TypePorteeBatterie, ClefSol, false);
    ok = portees[j] != nullptr;
    if (!ok) break;
    (*portees[j])->gridSubdivision = 48;
    // Drum parts have the identifiers 0 to 17, so the staff's number is also the part's. LitStyle
    // must have made the instruments before this.
    instruments[j] = im.instruments[static_cast<size_t>(j)];
    char nom[256];
    std::snprintf(nom, sizeof nom, "%s", GetNomInstrumentBrut(im.score, instruments[j]));
    SetNomPortee(portees[j], nom);
  }
  // Each drum's sixteen steps: a sixteenth note of the step's velocity, or a sixteenth rest.
  for (int16_t j = 0; j < 18 && ok; ++j) {
    for (int32_t t = 0; t < 16 && ok; ++t) {
      // The grid is stored step by step, eighteen drums a step. Drum 1 at step 2 lies at bloc + 14
      // + 36 + 1, that is bloc + 51.
      const uint8_t v = im.style[static_cast<size_t>(bloc + 14 + 18 * t + j)];
      const int32_t n = (*portees[j])->eventCount;
      ok = InsereEvenement(portees[j], n);
      if (!ok) break;
      // The events are reached through the staff's handle again after the insertion; a pointer
      // kept from the step before might no longer be good.
      EvenementRecord& e = reinterpret_cast<EvenementRecord*>(*(*portees[j])->events)[n];
      InitSymbole(&e, v != 0 ? 0 : HauteurSilence, 10080);
      if (v != 0) e.velocity = std::min<uint8_t>(v, 127);
    }
    // The events were written straight into the staff, so start times computed before no longer
    // apply.
    InvalideDebutsEvenements(portees[j], 0);
  }
  if (ok) {
    char nom[96];
    std::snprintf(nom, sizeof nom, "%s:%s%d", im.nomStyle.c_str(), NomGroupe(g).c_str(), static_cast<int>(k));
    const int16_t n = AjouteMotifRythme(im.score, nom);
    ok = n >= 0 && RemplitMotifRythmeLignes(im.score, n, portees, instruments, 18, 1, 4, 4);
    if (ok) im.descripteurs[static_cast<size_t>(g * kSlots + k)].motif = n;
  }
  LiberePartition(cache);
  return ok;
}

// One event of a pattern's stream, its time in file units from the pattern's start.
struct EvenementFlux {
  int32_t temps;
  uint8_t statut, a, b;
};

// The events up to the end byte (0xFC), the stream's end or the pattern length.
std::vector<EvenementFlux> DecodeFlux(const std::vector<uint8_t>& d, size_t pos, int32_t longueur, int32_t* fin) {
  // Turns the byte stream into events with absolute times. The length is tested before a delta is
  // added, so the last event may lie at or beyond longueur; LitMotifPartie drops such notes. *fin
  // gets the time reached, which ends the notes that have no note off.
  std::vector<EvenementFlux> r;
  int32_t t = 0;
  uint8_t statut = 0;
  while (pos < d.size() && t < longueur) {
    // Delta time: 0xF8 bytes worth 240 each, then a byte below 0xF8.
    uint8_t c = d[pos++];
    // The bytes F8 F8 10 make 240 + 240 + 16 = 496 units.
    while (c == 0xF8 && pos < d.size()) {
      t += 240;
      c = d[pos++];
    }
    if (c >= 0xF8) break;  // the end byte, or a delta cut by the end of the data
    t += c;
    if (pos >= d.size()) break;
    c = d[pos];
    // The end byte may also follow a delta. That delta is already in t, so it lengthens the notes
    // still sounding at the end.
    if (c == 0xFC) break;
    // A byte of 0x80 or more opens a new status. A lower one is the first data byte of an event
    // that repeats the last status, so pos stays on it.
    if (c >= 0x80) {
      statut = c;
      ++pos;
    } else if (statut == 0) {
      ++pos;  // data without a status: skipped
      continue;
    }
    EvenementFlux e{t, statut, 0, 0};
    const int n = MidiDataBytes(statut);
    // Octet gives 0 for data bytes missing at the end of the stream. A note on cut before its
    // velocity thus counts as a note off.
    if (n >= 1) e.a = Octet(d, pos);
    if (n >= 2) e.b = Octet(d, pos + 1);
    pos += static_cast<size_t>(n);
    if (statut >= 0xF0) statut = 0;  // system bytes stand alone and end the running status
    r.push_back(e);
  }
  *fin = t;
  return r;
}

void AjouteNote(PorteeHandle staff, int32_t pitch, uint8_t velocite, int32_t debut, int32_t duree) {
  EvenementRecord e;
  // File units become score ticks here: 480 units give a whole note, 120 a quarter. Position and
  // length are rounded separately.
  InitSymbole(&e, std::clamp(pitch, 0, 127), MulDivRound(duree, kTicksRonde, kUnites));
  e.velocity = std::clamp<uint8_t>(velocite, 1, 127);
  AjouteNoteAuTemps(staff, &e, MulDivRound(debut, kTicksRonde, kUnites), true);
}

void AjouteNotesCode(PorteeHandle staff, int16_t partie, bool codes, int32_t octave, int32_t pitch, uint8_t v,
                     int32_t debut, int32_t duree) {
  // Chord codes replace a single key by a fixed triad: 84 writes 55, 60 and 64, all with the key's
  // velocity, start and length. A pitch that is not in the table falls through to the plain note
  // below.
  if (codes && partie != 18) {
    struct A {
      int32_t code, n[3];
    };
    static const A kAccords[] = {{83, {55, 59, 62}}, {84, {55, 60, 64}}, {85, {57, 60, 65}},
                                 {88, {51, 54, 59}}, {89, {52, 55, 60}}, {90, {53, 56, 61}}};
    for (const A& a : kAccords)
      if (a.code == pitch) {
        for (int32_t p : a.n) AjouteNote(staff, p, v, debut, duree);
        return;
      }
  }
  if (codes && partie == 18) {
    // For the bass a code stands for one note: 72 writes 45. It is written as listed, without the
    // octave shift that plain bass notes get.
    static const int32_t kBasses[][2] = {{72, 45}, {76, 47}, {77, 48}, {78, 49}, {79, 55}};
    for (const auto& b : kBasses)
      if (b[0] == pitch) {
        AjouteNote(staff, b[1], v, debut, duree);
        return;
      }
  }
  // The bass has octave -1, so a plain 48 is written as 36; the other parts have 0 and keep their
  // pitch.
  AjouteNote(staff, pitch + octave * 12, v, debut, duree);
}

bool LitMotifPartie(Import& im, int32_t g, int32_t k, size_t debutFlux, int16_t partie, int32_t octave) {
  // The rank in the part's nine groups sets the length in file units. Rank 0 lasts 960, two
  // measures of 4/4; rank 3 lasts 120, one quarter; rank 8, the ending, lasts 960 again.
  const int32_t c = (g - 4) % 9;
  static const int32_t kLongueurs[9] = {960, 480, 240, 120, 960, 480, 240, 120, 960};
  const int32_t L = kLongueurs[c];
  PartitionHandle cache = PartitionCachee();
  if (cache == nullptr) return false;
  PorteeHandle staff = CreePorteeAvecClef(cache, TypePorteeNotation, partie == 18 ? ClefFa : ClefSol, false);
  if (staff == nullptr) {
    LiberePartition(cache);
    return false;
  }
  char nom[96];
  std::snprintf(nom, sizeof nom, "%s/%d", NomGroupe(g).c_str(), static_cast<int>(k));
  SetNomPortee(staff, nom);
  const bool codes = im.descripteurs[static_cast<size_t>(g * kSlots + k)].codesAccords != 0;
  int32_t fin = 0;
  const std::vector<EvenementFlux> evs = DecodeFlux(im.style, debutFlux, L, &fin);
  // Each note on ends at the first later note off of its pitch, else at the stream's end.
  std::vector<int32_t> longueurs(evs.size(), -1);
  // For each pitch, the indexes of the note ons still waiting for their note off. When a pitch is
  // struck twice before being released, the same note off ends both, so their lengths differ.
  std::array<std::vector<size_t>, 128> ouvertes;
  for (size_t i = 0; i < evs.size(); ++i) {
    const EvenementFlux& e = evs[i];
    const uint8_t type = e.statut & 0xF0;
    const int32_t h = e.a & 0x7F;
    // A note on with velocity 0 is a note off, as in MIDI streams, so it is handled by the branch
    // below.
    if (type == 0x90 && e.b != 0) {
      ouvertes[static_cast<size_t>(h)].push_back(i);
    } else if (type == 0x80 || (type == 0x90 && e.b == 0)) {
      for (size_t o : ouvertes[static_cast<size_t>(h)]) longueurs[o] = e.temps - evs[o].temps;
      ouvertes[static_cast<size_t>(h)].clear();
    }
  }
  int32_t notes = 0;
  for (size_t i = 0; i < evs.size() && notes < kNotesMotifMax; ++i) {
    const EvenementFlux& e = evs[i];
    if ((e.statut & 0xF0) != 0x90 || e.b == 0) continue;
    int32_t longueur = longueurs[i] >= 0 ? longueurs[i] : fin - e.temps;
    // A note is cut at the pattern's end: with L at 480, one that starts at 450 and lasts 60 keeps
    // 30. A note that starts at or after L gets 0 and is dropped by the next test.
    longueur = e.temps >= L ? 0 : std::min(longueur, L - e.temps);
    if (MulDivRound(longueur, kTicksRonde, kUnites) < 1) continue;
    AjouteNotesCode(staff, partie, codes, octave, e.a & 0x7F, e.b, e.temps, longueur);
    ++notes;
  }
  QuantifiePortee(cache, staff);
  // The pattern lasts its length, whole measures at least.
  const int32_t voulu = MulDivRound(L, kTicksRonde, kUnites);
  // Measured after the quantisation, which may have moved the last note's end. A rest then fills
  // the staff up to voulu, so that a pattern whose notes stop early still has its full length.
  const int32_t bout = GetTempsFinPortee(staff, 0);
  if (bout < voulu) {
    EvenementRecord silence;
    InitSymbole(&silence, HauteurSilence, voulu - bout);
    InsereSymboleAuTemps(staff, &silence, bout, false, true, 0);
  }
  MotifAccompagnement m{};
  bool ok = CaptureMotifPortee(cache, staff, &m);
  if (ok) {
    std::snprintf(nom, sizeof nom, "%s:%s%d", im.nomStyle.c_str(), NomGroupe(g).c_str(), static_cast<int>(k));
    StrCopyN(m.name, nom, sizeof m.name);
    const int16_t n = AjouteAccordeon(im.score, nom, 3, im.instruments[static_cast<size_t>(partie)], &m);
    ok = n >= 0;
    if (ok) im.descripteurs[static_cast<size_t>(g * kSlots + k)].motif = n;
  }
  // The captured staff is owned by this function and is released whether or not the accompaniment
  // could be added.
  if (m.staff != nullptr) LiberePortee(m.staff);
  LiberePartition(cache);
  return ok;
}

// Makes the instruments first, then the drum patterns, then those of the four pitched parts. An
// empty slot is passed over, but a user's stop, low memory or a pattern that cannot be built ends
// the whole import.
bool LitStyle(Import& im) {
  // Part identifier, then the offset of its program byte in the style. Horns (22) and melody (23)
  // get an instrument though they have no pattern groups; the melody's is the one PremierePortee
  // gives to the lead line.
  static const int16_t kPitchees[6][2] = {{18, 95}, {19, 96}, {21, 97}, {20, 98}, {22, 99}, {23, 100}};
  for (const auto& p : kPitchees)
    if (!CreeInstrumentPartie(im, Octet(im.style, static_cast<size_t>(p[1])), p[0])) return false;
  for (int16_t j = 0; j < 18; ++j)
    if (!CreeInstrumentPartie(im, Octet(im.style, 94), j)) return false;
  if (UserAbortRequested()) return false;
  for (int32_t g = 0; g < 4; ++g)
    for (int32_t k = 0; k < kSlots; ++k) {
      if (!MemoireSuffit()) return false;
      const int32_t bloc = LitDescripteurMotif(im, g, k);
      if (bloc != 0 && !MotifBatterie(im, g, k, bloc)) return false;
    }
  if (UserAbortRequested()) return false;
  struct P {
    int16_t partie;
    uint8_t statut;
    int32_t flux, octave;
  };
  // Part, expected status byte, start of the event stream in the block, octave shift. The stream
  // starts at most 20 bytes in, which is why LitDescripteurMotif asks for 21 bytes of block.
  static const P kParts[4] = {{18, 0xB0, 16, -1}, {19, 0xC0, 20, 0}, {20, 0xC0, 20, 0}, {21, 0xC0, 20, 0}};
  for (const P& p : kParts) {
    const int32_t premier = PremierGroupe(p.partie);
    if (p.partie == 20 && UserAbortRequested()) return false;
    for (int32_t g = premier; g < premier + 9; ++g) {
      if (p.partie == 21 && UserAbortRequested()) return false;
      for (int32_t k = 0; k < kSlots; ++k) {
        if (!MemoireSuffit()) return false;
        const int32_t bloc = LitDescripteurMotif(im, g, k);
        if (bloc == 0) continue;
        // A block whose third byte is not the part's status does not have the layout expected
        // here, so the style is refused instead of being read as notes.
        if (im.style[static_cast<size_t>(bloc) + 2] != p.statut) return false;
        if (!LitMotifPartie(im, g, k, static_cast<size_t>(bloc + p.flux), p.partie, p.octave)) return false;
      }
    }
  }
  return true;
}

// ---- Pattern choice

bool ConditionTenue(const Import& im, int32_t m, int32_t condition) {
  const MesureStyle& r = im.mesures[static_cast<size_t>(m)];
  // Conditions 1 to 8 ask for a place in a cycle of 2, 4 or 8 measures counted from the last
  // section marker. At position 6, conditions 1, 3 and 7 hold: 6 % 2 + 1 = 1, 6 % 4 + 1 = 3 and 6
  // % 8 + 1 = 7.
  const int32_t q = r.position;
  switch (condition) {
    case 1: case 2: return q % 2 + 1 == condition;
    case 3: case 4: return q % 4 + 1 == condition;
    case 5: case 6: case 7: case 8: return q % 8 + 1 == condition;
    case 9:
      return m <= 254 && m + 1 < static_cast<int32_t>(im.mesures.size()) &&
             im.mesures[static_cast<size_t>(m) + 1].remplissage != 0;
    case 10: return r.remplissage != 0;
    case 11: return r.section != 0;
    // Condition 0, and the codes 12 to 15 that the rule byte can also hold, set no limit.
    default: return true;
  }
}

// Gives the pattern number for measure m from group g, or -1 when no slot of the group fits.
// retenus is how many of the heaviest candidates take part in the draw.
int32_t Choisit(const Import& im, int32_t m, int32_t g, size_t retenus) {
  std::vector<int32_t> candidats;
  for (int32_t k = 0; k < kSlots; ++k) {
    const Descripteur& d = im.descripteurs[static_cast<size_t>(g * kSlots + k)];
    if (d.poids == 0 || d.motif < 0 || !ConditionTenue(im, m, d.condition)) continue;
    // The first fitting slot marked this way wins at once, even over drawable slots already
    // gathered before it.
    if (d.tire == 0) return d.motif;
    candidats.push_back(k);
  }
  if (candidats.empty()) return -1;
  auto poids = [&](int32_t k) { return static_cast<int32_t>(im.descripteurs[static_cast<size_t>(g * kSlots + k)].poids); };
  while (candidats.size() > retenus) {
    size_t leger = 0;
    for (size_t i = 1; i < candidats.size(); ++i)
      if (poids(candidats[i]) <= poids(candidats[leger])) leger = i;
    candidats.erase(candidats.begin() + static_cast<std::ptrdiff_t>(leger));
  }
  int32_t somme = 0;
  for (int32_t k : candidats) somme += poids(k);
  const int32_t x = static_cast<int16_t>(Random() & 0xFFFF);
  const int64_t r = static_cast<int64_t>(somme) * (x + 32768) / 65536;
  int32_t cumul = 0;
  for (int32_t k : candidats) {
    cumul += poids(k);
    if (cumul >= r) return im.descripteurs[static_cast<size_t>(g * kSlots + k)].motif;
  }
  return im.descripteurs[static_cast<size_t>(g * kSlots + candidats.back())].motif;
}

int32_t ChoisitMotifBatterie(const Import& im, int32_t m, int32_t g) {
  return Choisit(im, m, g, 4);
}

int32_t ChoisitMotifPartie(const Import& im, bool fin, int16_t partie, int32_t m, int32_t classe, int32_t section) {
  const int32_t base = PremierGroupe(partie);
  int32_t g = base + 8;
  // Offsets 0 and 1 are section A's patterns of two measures and one, 4 and 5 those of section B,
  // 8 the ending. Guitar in section B with class 4 gives 22 + 4 + 1 = 27. The shorter patterns, at
  // offsets 2, 3, 6 and 7, are not asked for.
  if (!fin) g = base + (section == 2 ? 4 : 0) + (classe == 8 ? 0 : 1);
  return Choisit(im, m, g, 2);
}

Handle ListePlagesScore(PartitionHandle score, int32_t kind) {
  // h refers to the score's own field, so a list made here is stored in the score and found again
  // on the next call. Kind 0 is for accompaniments, 1 for rhythms.
  Handle& h = kind == 0 ? (*score)->rangeList0 : (*score)->rangeList1;
  if (h == nullptr) h = kind == 0 ? NouvelleListePlagesAccompagnements() : NouvelleListePlages(1);
  return h;
}

void AssigneMotifsBatterie(Import& im) {
  Handle liste = ListePlagesScore(im.score, 1);
  if (liste == nullptr) return;
  int32_t section = 1;
  int32_t fins = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(im.mesures.size()); ++i) {
    const MesureStyle& r = im.mesures[static_cast<size_t>(i)];
    // The section is carried on from one measure to the next: measures without a marker keep the
    // last one, and section A applies before the first marker.
    if (r.section == 1 || r.section == 2) section = r.section;
    int32_t d = -1;
    if (r.remplissage != 0) {
      d = ChoisitMotifBatterie(im, i, 2);
    } else if (r.fin != 0) {
      // Endings are not drawn: the first ending measure takes slot 0 of group 3 and the later ones
      // slot 1, whatever their conditions.
      const Descripteur& e = im.descripteurs[static_cast<size_t>(3 * kSlots + std::min(fins, 1))];
      if (e.poids != 0 && e.motif >= 0) d = e.motif;
      ++fins;
    } else {
      d = ChoisitMotifBatterie(im, i, section == 2 ? 1 : 0);
    }
    // When a fill, an ending or the section's own group gives nothing, the section's group is
    // tried, then A, then B. A measure for which all fail gets no range.
    if (d < 0) d = ChoisitMotifBatterie(im, i, section == 2 ? 1 : 0);
    if (d < 0) d = ChoisitMotifBatterie(im, i, 0);
    if (d < 0) d = ChoisitMotifBatterie(im, i, 1);
    if (d >= 0) AjoutePlage(liste, -1, 0, static_cast<int16_t>(i), static_cast<int16_t>(i), static_cast<int16_t>(d));
  }
}

void AssigneMotifsParties(Import& im) {
  Handle liste = ListePlagesScore(im.score, 0);
  if (liste == nullptr) return;
  const int32_t total = static_cast<int32_t>(im.mesures.size());
  static const int16_t kOrdre[4] = {18, 19, 20, 21};
  int32_t section = 1;
  // b advances by one or two measures, depending on the ranges placed. A two-measure pattern
  // covers the measure after b, so that one must not be filled again.
  for (int32_t b = 0; b < total;) {
    const MesureStyle& r = im.mesures[static_cast<size_t>(b)];
    if (r.section == 1 || r.section == 2) section = r.section;
    const bool derniere = b == total - 1;
    const bool suivanteChange =
        !derniere && (im.mesures[static_cast<size_t>(b) + 1].section != 0 || im.mesures[static_cast<size_t>(b) + 1].changement != 0);
    // Class 4 asks for a one-measure pattern first, class 8 for a two-measure one. The short one
    // is preferred on the last measure, and before a measure that opens a section or changes
    // chord, since a long pattern would run into it.
    const int32_t classe = r.changement > 1 || derniere || suivanteChange ? 4 : 8;
    int32_t etendue = 0;
    for (int16_t rang = 0; rang < 4; ++rang) {
      const int16_t partie = kOrdre[rang];
      const bool fin = r.fin != 0;
      const int32_t autreClasse = classe == 8 ? 4 : 8, autreSection = section == 2 ? 1 : 2;
      // The section matters more than the length: the other length in the same section is tried
      // before the other section. For an ending the four tries ask the same group, as
      // ChoisitMotifPartie then ignores both values.
      const int32_t essais[4][2] = {{classe, section}, {autreClasse, section}, {classe, autreSection}, {autreClasse, autreSection}};
      int32_t d = -1, trouvee = classe;
      for (const auto& e : essais) {
        d = ChoisitMotifPartie(im, fin, partie, b, e[0], e[1]);
        if (d >= 0) {
          trouvee = e[0];
          break;
        }
      }
      if (d < 0) continue;
      // The range follows the length found, not the one first wanted: two measures for class 8,
      // one for class 4, stopped at the last measure.
      const int32_t dernier = std::min(b + (trouvee == 8 ? 1 : 0), total - 1);
      AjoutePlage(liste, -1, rang, static_cast<int16_t>(b), static_cast<int16_t>(dernier), static_cast<int16_t>(d));
      etendue = std::max(etendue, dernier - b);
    }
    b += etendue + 1;
  }
  // The accompaniments no range plays go.
  for (int16_t n = static_cast<int16_t>(NbAccordeons(im.score) - 1); n >= 0; --n)
    if (!ListePlagesContientCle(liste, n)) SupprimeAccompagnement(im.score, n);
}

// ---- Files

std::vector<uint8_t> LitFluxZerosCompresses(int32_t limit) {
  const std::vector<uint8_t> brut = LitFluxEntier();
  return DepacteZeros(brut.data(), brut.size(), limit);
}

void PrepareStyle(Import& im) {
  // Must come before LitStyle: the slots are indexed without a check, and the fresh descriptors
  // (weight 0, motif -1) count as empty until filled.
  im.descripteurs.assign(static_cast<size_t>(kDescripteurs), Descripteur{});
}

// The lead-line staff: the score's first, made when it has none.
PorteeHandle PremierePortee(Import& im) {
  // Called for the lead line and again at the end of every successful import. The second call
  // changes nothing more, since the staff then has notes or already carries the melody instrument.
  PartitionHandle score = im.score;
  if ((*score)->staffCount == 0 && CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false) == nullptr)
    return nullptr;
  PorteeHandle s = (*score)->staves[0];
  const int16_t melodie = im.instruments[kPartieMelodie];
  // A staff without notes (the new document's) becomes the lead line's.
  bool notes = false;
  for (int32_t k = 0; (*s)->events != nullptr && k < (*s)->eventCount && !notes; ++k)
    notes = reinterpret_cast<const EvenementRecord*>(*(*s)->events)[k].pitch >= 0;
  if (!notes && melodie >= 0 && (*s)->instrumentIndex != melodie) {
    (*s)->instrumentIndex = melodie;
    (*s)->instrument = &(*score)->instruments[melodie];
    SetNomPortee(s, GetNomInstrumentBrut(score, melodie));
  }
  return s;
}

void PoseAccordCase(PartitionHandle score, int32_t m, const std::vector<std::string>& noms) {
  CaseGrille* c = GetCaseGrille(score, m);
  if (c == nullptr || noms.empty()) return;
  ArmureRecord cle{};
  GetArmureConcertMesure(score, static_cast<int16_t>(std::min(m, static_cast<int32_t>(INT16_MAX))), &cle);
  // Chords beyond what a cell holds are left out, and the cell's count is set to the number really
  // stored.
  const size_t n = std::min<size_t>(noms.size(), kMaxAccordsCase);
  for (size_t i = 0; i < n; ++i) {
    PartieAccord a;
    InitAccordGrille(&a);
    StrCopyN(a.name, noms[i].c_str(), sizeof a.name);
    ParseNomAccord(noms[i].c_str(), &cle, (*score)->chordNaming.style, &a);
    // Copied again after the parse, so that the cell keeps the file's spelling whatever the parse
    // left in the name.
    StrCopyN(a.name, noms[i].c_str(), sizeof a.name);
    a.User = 1;
    GetCaseGrille(score, m)->chords[i] = a;
  }
  GetCaseGrille(score, m)->count = static_cast<uint8_t>(n);
}

// The demonstration song of a style file opened alone.
void ChansonDemonstration(Import& im) {
  // Columns: section, change, fill, ending. The fourteen measures are A twice, B once, four
  // measures each with a fill on the last, then two ending measures.
  static const uint8_t kTable[14][4] = {{1, 1, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}, {0, 1, 1, 0}, {1, 1, 0, 0},
                                        {0, 0, 0, 0}, {0, 1, 0, 0}, {0, 1, 1, 0}, {2, 1, 0, 0}, {0, 0, 0, 0},
                                        {0, 1, 0, 0}, {0, 1, 1, 0}, {1, 1, 0, 1}, {0, 1, 0, 1}};
  im.mesures.assign(14, MesureStyle{});
  int32_t marque = 0;
  for (int32_t m = 0; m < 14; ++m) {
    MesureStyle& r = im.mesures[static_cast<size_t>(m)];
    r.section = kTable[m][0];
    r.changement = kTable[m][1];
    r.remplissage = kTable[m][2];
    r.fin = kTable[m][3];
    if (r.section != 0) marque = m;
    r.position = static_cast<int16_t>(m - marque);
  }
  SetNbCasesGrille(im.score, 15);
  const std::vector<std::string> c{NomRacine(0)};
  for (int32_t m = 0; m < 14; ++m) PoseAccordCase(im.score, m, c);
  // A style without a tempo (too short, or 0) leaves the score's: a tempo of 0 would never play.
  const int32_t tempo = im.style.size() < 92 ? 0 : std::min<int32_t>(Mot(im.style, 90), 32767);
  if (tempo > 0) (*im.score)->tempo = static_cast<int16_t>(tempo);
}

// A plain file-name component: no folder, not "." or "..".
bool NomSimple(const std::string& nom) {
  return !nom.empty() && nom != "." && nom != ".." && nom.find('/') == std::string::npos;
}

// The style file at path unpacked into the import, as a stream of its own; false when it does
// not open.
bool LitFichierStyleA(Import& im, const std::string& path) {
  return LitFichierAPart(path.c_str(), [&] {
    // The answer only tells that the file opened. An empty one gets through here and is refused by
    // the caller's test on im.style.
    im.style = LitFluxZerosCompresses(-1);
    return true;
  });
}

// The lead line is the MG kind's: the first character after the name's first dot.
bool AvecLigneMelodique(const std::string& nom) {
  const size_t point = nom.find('.');
  return point != std::string::npos && point + 1 < nom.size() &&
         std::toupper(static_cast<unsigned char>(nom[point + 1])) == 'M';
}

std::string NomStyleDefaut(const std::string& chanson) {
  if (chanson.empty()) return {};
  const unsigned char c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(chanson.back())));
  // The last character of the song's file name picks the default style: 0 to 9 give 0 to 9, A to Z
  // give 10 to 35, and the strings are counted from 1. "TUNE.SG3" takes string 4, "TUNE.SGA"
  // string 11; another character gives no name.
  int32_t k = -1;
  if (c >= '0' && c <= '9') k = c - '0';
  else if (c >= 'A' && c <= 'Z') k = c - 'A' + 10;
  if (k < 0) return {};
  const char* s = GetChaineListeBrute(kListeStylesDefaut, static_cast<int16_t>(k + 1));
  return s != nullptr ? s : "";
}

bool LitChanson(Import& im, const char* name) {
  const std::vector<uint8_t> chanson = LitFluxZerosCompresses(kLimiteChanson);
  if (chanson.empty()) return false;
  PartitionHandle score = im.score;
  // Title and tempo.
  int32_t longueur = Octet(chanson, 1);
  if (longueur > 62) longueur = 64;
  std::string titre;
  for (int32_t i = 0; i < longueur; ++i) {
    const uint8_t c = Octet(chanson, 2u + static_cast<size_t>(i));
    if (c == 0) break;
    titre += c < 0x20 ? ' ' : static_cast<char>(c);
  }
  while (!titre.empty() && titre.back() == ' ') titre.pop_back();
  std::snprintf(im.doc->fichier.titles[0].text, sizeof im.doc->fichier.titles[0].text, "%s", titre.c_str());
  const int32_t tempo = std::min<int32_t>(Mot(chanson, 64), 32767);
  if (tempo > 0) (*score)->tempo = static_cast<int16_t>(tempo);
  // Measures.
  const int32_t R = Octet(chanson, 2363);
  bool finAjoutee = false;
  for (int32_t b = 0; b < 4; ++b)
    if (Octet(chanson, 1341u + 4u * static_cast<size_t>(R) + static_cast<size_t>(b)) != 0) finAjoutee = true;
  // A chord in the measure after the last one asks for an ending, and two measures are added for
  // it. With R = 32, M is 34, the grid gets 35 cells and measures 32 and 33 are marked as ending.
  // M stops at 255.
  const int32_t M = finAjoutee ? std::min(R + 2, 255) : R;
  SetNbCasesGrille(score, finAjoutee ? std::min(M + 1, 256) : R + 1);
  im.mesures.assign(static_cast<size_t>(M), MesureStyle{});
  if (finAjoutee)
    for (int32_t m = std::max(0, M - 2); m < M; ++m) im.mesures[static_cast<size_t>(m)].fin = 1;
  // The chord in force before the first one: the major triad of the key.
  const int32_t codeCle = Octet(chanson, 63);
  // Key codes 1 to 17 name the root as in kRacines; anything else starts from C.
  std::string enVigueur = NomRacine(codeCle >= 1 && codeCle <= 17 ? codeCle - 1 : 0);
  int32_t marque = 0;
  for (int32_t m = 0; m < M; ++m) {
    std::string beats[4];
    bool change = false;
    for (int32_t b = 0; b < 4; ++b) {
      const int32_t type = Octet(chanson, 321u + 4u * static_cast<size_t>(m) + static_cast<size_t>(b));
      const int32_t racine = Octet(chanson, 1341u + 4u * static_cast<size_t>(m) + static_cast<size_t>(b));
      if (racine == 0 && type == 0) continue;
      beats[b] = NomAccordStyle(racine, type);
      if (!beats[b].empty()) change = true;
    }
    // The number of chords the cell needs: four when beat 2 or 4 has one, two when beat 3 does,
    // else one.
    const int32_t nb = !beats[1].empty() || !beats[3].empty() ? 4 : !beats[2].empty() ? 2 : 1;
    std::vector<std::string> noms;
    for (int32_t b = 0; b < 4; ++b) {
      if (nb == 1 && b > 0) break;
      if (nb == 2 && (b == 1 || b == 3)) continue;
      // A beat without a chord repeats the one in force, also across measures. C on beat 1 and G
      // on beat 4 give C, C, C, G; C on beat 1 and F on beat 3 give C, F.
      if (!beats[b].empty()) enVigueur = beats[b];
      noms.push_back(enVigueur);
    }
    PoseAccordCase(score, m, noms);
    MesureStyle& r = im.mesures[static_cast<size_t>(m)];
    r.changement = change ? 1 : 0;
    r.section = Octet(chanson, 66u + static_cast<size_t>(m));
    if (r.section != 0) marque = m;
    r.position = static_cast<int16_t>(r.section != 0 ? 0 : m - marque);
    r.remplissage = Octet(chanson, 67u + static_cast<size_t>(m)) != 0 ? 1 : 0;
  }
  // The style file the song names, in the song's folder only.
  std::string nomStyle;
  const int32_t n = Octet(chanson, 9046);
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t c = Octet(chanson, 9047u + static_cast<size_t>(i));
    if (c == 0) break;
    nomStyle += static_cast<char>(c);
  }
  const std::string chemin = name != nullptr ? name : "";
  const size_t barre = chemin.rfind('/');
  // A song named without a folder looks in the current one; a song in the root folder keeps "/" as
  // its folder instead of an empty string.
  const std::string dossier = barre == std::string::npos ? "." : chemin.substr(0, barre == 0 ? 1 : barre);
  const std::string nomChanson = NomSansDossier(chemin.c_str());
  if (nomStyle.empty()) nomStyle = NomStyleDefaut(nomChanson);
  std::string fichierStyle = nomStyle;
  if (!MemoireSuffit()) return false;
  // A name with a folder in it is not tried at all. The user is then told which style is missing
  // and asked for a file, as when the file does not open.
  if (!NomSimple(nomStyle) || !LitFichierStyleA(im, dossier + "/" + nomStyle)) {
    char texte[512];
    std::snprintf(texte, sizeof texte, "%s", GetChaineMessage(kMessageStyleAbsent));
    std::string message = texte;
    // The name is put in by hand because the message comes from the language texts; it then goes
    // through "%s", so a percent sign in the name is shown as it is.
    const size_t s = message.find("%s");
    if (s != std::string::npos) message.replace(s, 2, nomStyle);
    IxelCollapse("%s", message.c_str());
    char choisi[256] = "";
    char plein[kIxelPathBufferSize] = "";
    PushPath("LitFichierStyle");
    const bool pris = RappelsDialogues().demandeFichierOuvrir(choisi, sizeof choisi, "sty", kTypeStyle);
    if (pris) {
      // The chosen file's folder is read before PopPath, while the dialog's folder is still the
      // current one.
      GetCurrentFolderPath(plein);
      const size_t l = std::strlen(plein);
      std::snprintf(plein + l, sizeof plein - l, "%s%s", l > 0 && plein[l - 1] == '/' ? "" : "/", choisi);
    }
    PopPath("LitFichierStyle");
    // Cancelling ends the import as a failure; the title, tempo and chords set above stay in the
    // score.
    if (!pris || !LitFichierStyleA(im, plein)) return false;
    fichierStyle = NomSansDossier(plein);
  }
  if (im.style.empty()) return false;
  PrepareStyle(im);
  im.nomStyle = SansExtension(fichierStyle);
  if (!LitStyle(im)) return false;
  AssigneMotifsParties(im);
  AssigneMotifsBatterie(im);
  // The lead line.
  if (AvecLigneMelodique(nomChanson)) {
    // The lead line follows the first A0 B0 C0 found from offset 9500 on. Without that mark the
    // song is imported without a lead line.
    size_t p = 9500;
    while (p + 3 <= chanson.size() && !(chanson[p] == 0xA0 && chanson[p + 1] == 0xB0 && chanson[p + 2] == 0xC0)) ++p;
    PorteeHandle staff = p + 3 <= chanson.size() ? PremierePortee(im) : nullptr;
    if (staff != nullptr) {
      // The notes are moved later by the number of lead-in measures stored in the song, each as
      // long as the score's first measure.
      const int64_t entree = static_cast<int64_t>(Octet(chanson, 2362)) * GetDureePremiereMesure(score);
      const int64_t limite = static_cast<int64_t>(M + 300) * std::max(GetDureePremiereMesure(score), 1);
      for (p += 3; p + 12 <= chanson.size(); p += 12) {
        const uint32_t debut = Long(chanson, p);
        const uint8_t statut = chanson[p + 4];
        // Records are 12 bytes: start in 0 to 3, status in 4, pitch in 5, velocity in 6, length in
        // 8 to 11. The list ends at the start value 0xFFFFF or at a record that is not a note on.
        if (debut == 0xFFFFF || (statut & 0xF0) != 0x90) break;
        const int64_t t = static_cast<int64_t>(MulDivRound(static_cast<int32_t>(std::min<uint32_t>(debut, 0x7FFFFF)),
                                                           kTicksRonde, kUnites)) + entree;
        // A length is held to four whole notes, 1920 units. Notes that are silent, without length
        // or too far beyond the song are skipped by the next line, and the reading goes on.
        const uint32_t duree = std::min<uint32_t>(Long(chanson, p + 8), 4 * kUnites);
        if (t > limite || duree == 0 || chanson[p + 6] == 0) continue;
        EvenementRecord e;
        InitSymbole(&e, chanson[p + 5] & 0x7F, MulDivRound(static_cast<int32_t>(duree), kTicksRonde, kUnites));
        e.velocity = static_cast<uint8_t>(std::min<int32_t>(chanson[p + 6], 127));
        AjouteNoteAuTemps(staff, &e, static_cast<int32_t>(t), true);
      }
      QuantifiePortee(score, staff);
    }
  }
  return true;
}

bool LitFichierStyleSeul(Import& im, const char* name) {
  im.style = LitFluxZerosCompresses(-1);
  if (im.style.empty()) return false;
  PrepareStyle(im);
  im.nomStyle = SansExtension(NomSansDossier(name));
  if (!LitStyle(im)) return false;
  ChansonDemonstration(im);
  AssigneMotifsParties(im);
  AssigneMotifsBatterie(im);
  return true;
}

}  // namespace
}  // namespace stylefichier

using namespace stylefichier;

std::vector<uint8_t> DepacteZeros(const uint8_t* data, size_t size, int32_t limit) {
  std::vector<uint8_t> r;
  for (size_t i = 0; i < size && r.size() < kSortieMax; ++i) {
    const uint8_t c = data[i];
    // Past the limit a zero is an ordinary byte. Before it, 05 00 03 07 unpacks to 05 00 00 00 07.
    // A run begun before the limit is written whole, so it may pass it.
    if (c != 0 || (limit >= 0 && r.size() >= static_cast<size_t>(limit))) {
      r.push_back(c);
      continue;
    }
    // A lone zero at the very end has no count and adds nothing.
    if (i + 1 >= size) break;
    const size_t n = std::min<size_t>(data[++i], kSortieMax - r.size());
    r.insert(r.end(), n, 0);
  }
  return r;
}

std::string NomAccordStyle(int32_t root, int32_t type) {
  if (root < 1) return {};
  // Root codes come in blocks of 18, one block for each distance of the bass above the root, in
  // semitones. Code 46 with type 19 gives index 9 and k = 2: A minor seventh over the note at (9 +
  // 2) % 12 = 11, so "Am7/B". The eighteenth place of a block names no root.
  const int32_t index = (root - 1) % 18, k = (root - 1) / 18;
  if (index >= 17) return {};
  std::string nom = NomRacine(index) + SuffixeType(type);
  if (k != 0) {
    nom += '/';
    nom += NomRacine((kRacines[index].demiTon + k) % 12);
  }
  return nom;
}

bool EstFichierStyle(const char* name) { return name != nullptr && (ExtensionStyle(name) || ExtensionChanson(name)); }

bool LitFichierStyle(DocumentPartition* doc, const char* name) {
  if (doc == nullptr || doc->currentScore == nullptr || name == nullptr) return false;
  if (!MemoireSuffit()) return false;
  Import im;
  im.doc = doc;
  im.score = doc->currentScore;
  im.instruments.fill(-1);
  LibereInstrumentsSon(im.score);
  // The fixed note-conversion settings while the patterns are made.
  ReglagesQuantification garde = *GetReglagesMoteurQuantification();
  ReglagesQuantification fixes{};
  ReglagesQuantificationDefaut(&fixes);
  SetReglagesQuantification(&fixes);
  bool ok = false;
  if (ExtensionStyle(name)) ok = LitFichierStyleSeul(im, name);
  else if (ExtensionChanson(name)) ok = LitChanson(im, name);
  // Put back before the result is tested, so that a failed import does not leave the fixed
  // settings in force for the rest of the program.
  SetReglagesQuantification(&garde);
  if (!ok) return false;
  PartitionHandle score = im.score;
  if (PremierePortee(im) == nullptr) return false;
  const int32_t mesures = static_cast<int32_t>(im.mesures.size());
  // Measures are only added: a score already longer than the song keeps its length.
  if ((*score)->measureCount < mesures) PoseNbMesures(score, (*score)->measureCount, mesures);
  doc->fichier.origin = 1;
  doc->fichier.IsChordGridDisplayed = 1;
  doc->fichier.IsAccompaniementsMatrixDisplayed = 1;
  doc->fichier.IsRythmMatrixDisplayed = 1;
  (*score)->playbackOptions[OptionAccompagnementsActifs] = 1;
  (*score)->playbackOptions[OptionRythmesActifs] = 1;
  NettoieListePlages((*score)->rangeList0);
  NettoieListePlages((*score)->rangeList1);
  RecalculeHauteurPlages((*score)->rangeList0);
  RecalculeHauteurPlages((*score)->rangeList1);
  CalculeHauteurGrilleAccords(score);
  InvalideCalculsPartition(score, RecalculHorizontal);
  return true;
}

void SetSondeMemoireStyle(int32_t (*probe)()) { gSondeMemoire = probe; }

namespace stylefichier {
namespace {

bool LecteurStyle(DocumentPartition* doc, const char* path, int16_t, bool) {
  return LitFichierAPart(path, [&] {
    // LitFichierStyle refuses a document without a score, so one is made first.
    if (doc->currentScore == nullptr) NouvellePartition(doc);
    return LitFichierStyle(doc, path);
  });
}

}  // namespace
}  // namespace stylefichier

void InstalleFichiersStyle() { InstalleLecteurFormat(kFichierStyle, EstFichierStyle, stylefichier::LecteurStyle); }
