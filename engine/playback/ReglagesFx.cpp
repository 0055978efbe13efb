/*
 * Converts effect settings between records and two forms: keyed text and a positional byte stream.
 * For text, tables pair key names with member pointers, and the same tables drive reading and
 * writing. Reading nests two callbacks: LitClePresetFx handles a preset's keys and, on a section's
 * start name, runs a second search with LitCleSection up to that section's end name. Multiband
 * levels carry no index in the text, so a shared counter places them by order of arrival and must
 * be zeroed before a read starts. The stream has no keys, so WriteParamFx and ReadParamFx must
 * agree field for field, version tests included.
 */
#include "engine/playback/ReglagesFx.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "engine/language/Messages.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/StringUtilities.h"

namespace {

// "MultiBandLevel" values read so far by the current read.
int16_t gBandesLues = 0;
// Hooked into the engine layer's state resets, so a count left by an earlier read does not outlive
// a reset.
void ResetReglagesFx() { gBandesLues = 0; }
// The constant exists for its initialiser, which registers the reset during static initialisation;
// nothing reads its value.
[[maybe_unused]] const bool kReglagesFxReset = RegisterStateReset(StateLayer::kEngine, ResetReglagesFx);

// One key of a section: a 16-bit field or a flag byte.
struct CleFx {
  const char* nom;
  // Exactly one of court and octet is set in a real entry. LitCleSection and EcritSection test
  // court first and use octet without a check, so an entry with both null would dereference a null
  // member pointer.
  int16_t ParamFx::*court;
  uint8_t ParamFx::*octet;
};

// The names are part of the text format. Reading looks for fin exactly as spelled in kSections and
// writing emits the same string, so changing one there stops sections already saved under the old
// name from being recognised.
struct SectionFx {
  const char* debut;
  const char* fin;
  const CleFx* cles;  // in the order written, ended by a null name
};

// In this table and those below, the key strings are what saved texts contain, and their order is
// the order of writing. Reading looks keys up by name, so order does not matter there. The null
// entry ends both loops and has to stay last.
const CleFx kResonateurFixe[] = {{"Frequence", &ParamFx::FixedResonatorFrequency, nullptr},
                               {"Resonance", &ParamFx::FixedResonatorResonance, nullptr},
                               {"Gain", &ParamFx::FixedResonatorGain, nullptr},
                               {nullptr, nullptr, nullptr}};
const CleFx kResonateurLFO[] = {{"Frequence", &ParamFx::LFOResonatorStartFrequency, nullptr},
                              {"FrequenceMin", &ParamFx::LFOResonatorMinFrequency, nullptr},
                              {"FrequenceMax", &ParamFx::LFOResonatorMaxFrequency, nullptr},
                              {"Resonance", &ParamFx::LFOResonatorResonance, nullptr},
                              {"Gain", &ParamFx::LFOResonatorGain, nullptr},
                              {"Periode", &ParamFx::LFOResonatorPeriod, nullptr},
                              {"Sens", nullptr, &ParamFx::LFOResonatorDirection},
                              {nullptr, nullptr, nullptr}};
const CleFx kWah[] = {{"FrequenceMin", &ParamFx::WahResonatorMinFrequency, nullptr},
                    {"FrequenceMax", &ParamFx::WahResonatorMaxFrequency, nullptr},
                    {"VolumeMin", &ParamFx::WahResonatorMinVolume, nullptr},
                    {"VolumeMax", &ParamFx::WahResonatorMaxVolume, nullptr},
                    {"Resonance", &ParamFx::WahResonatorResonance, nullptr},
                    {"Gain", &ParamFx::WahResonatorGain, nullptr},
                    {nullptr, nullptr, nullptr}};
const CleFx kDistorsion[] = {{"Puissance", &ParamFx::DistortionPower, nullptr},
                           {"Gain", &ParamFx::DistortionGain, nullptr},
                           {"Tone", &ParamFx::DistortionTone, nullptr},
                           {nullptr, nullptr, nullptr}};
const CleFx kOverdrive[] = {{"Puissance", &ParamFx::OverdrivePower, nullptr},
                          {"Gain", &ParamFx::OverdriveGain, nullptr},
                          {"Tone", &ParamFx::OverdriveTone, nullptr},
                          {nullptr, nullptr, nullptr}};
const CleFx kFlanger[] = {{"DelaiMin", &ParamFx::FlangerMinDelay, nullptr},
                        {"DelaiMax", &ParamFx::FlangerMaxDelay, nullptr},
                        {"Periode", &ParamFx::FlangerPeriod, nullptr},
                        {"Puissance", &ParamFx::FlangerPower, nullptr},
                        {nullptr, nullptr, nullptr}};
// Shared by both equalizer sections, and compared by address in LitCleSection to decide whether
// "MultiBandLevel" is accepted. Giving the multiband section a table of its own would need that
// test changed too.
const CleFx kEqualizer[] = {{"Grave", &ParamFx::EqualizerBass, nullptr},
                          {"Aigu", &ParamFx::EqualizerTreble, nullptr},
                          {"GraveAiguSmooth", nullptr, &ParamFx::EqualizerBassTrebleSmooth},
                          {"Gain", &ParamFx::EqualizerGain, nullptr},
                          {"GainSmooth", nullptr, &ParamFx::EqualizerGainSmooth},
                          {"Limiter", &ParamFx::EqualizerLimiter, nullptr},
                          {"MultiBandGain", &ParamFx::MultibandEQGain, nullptr},
                          {nullptr, nullptr, nullptr}};
const CleFx kPanningFixe[] = {{"Stereo", &ParamFx::FixedPanningValue, nullptr},
                            {"Fading", &ParamFx::FixedFadingValue, nullptr},
                            {"StereoSmooth", nullptr, &ParamFx::FixedPanningSmooth},
                            {nullptr, nullptr, nullptr}};
// Key names may repeat between tables: "Stereo" is FixedPanningValue in the fixed section and
// LFOPanningStartValue here. Lookup stays inside the table of the section being read, so the two
// do not clash.
const CleFx kPanningLFO[] = {{"Stereo", &ParamFx::LFOPanningStartValue, nullptr},
                           {"StereoMin", &ParamFx::LFOPanningMinValue, nullptr},
                           {"StereoMax", &ParamFx::LFOPanningMaxValue, nullptr},
                           {"FadingMin", &ParamFx::LFOFaderMinValue, nullptr},
                           {"FadingMax", &ParamFx::LFOFaderMaxValue, nullptr},
                           {"Periode", &ParamFx::LFOPanningPeriod, nullptr},
                           {"Sens", nullptr, &ParamFx::LFOPanningDirection},
                           {nullptr, nullptr, nullptr}};
const CleFx kReverbDelai[] = {{"Temps", &ParamFx::DelayTime, nullptr},
                            {"Puissance", &ParamFx::DelayPower, nullptr},
                            {"PingPong", nullptr, &ParamFx::DelayPingPong},
                            {nullptr, nullptr, nullptr}};
const CleFx kReverbDelaiMult[] = {{"Temps", &ParamFx::MultipleDelayTime, nullptr},
                                {"Puissance", &ParamFx::MultipleDelayPower, nullptr},
                                {"PingPong", nullptr, &ParamFx::MultipleDelayPingPong},
                                {nullptr, nullptr, nullptr}};
const CleFx kReverb[] = {{"Temps", &ParamFx::ReverbTime, nullptr},
                       {"Puissance", &ParamFx::ReverbPower, nullptr},
                       {"PingPong", nullptr, &ParamFx::ReverbPingPong},
                       {nullptr, nullptr, nullptr}};

// The sections the reader knows; the equalizer's keys serve both equalizer sections.
const SectionFx kSections[] = {
    {"DebutResonateurFixe", "FinResonateurFixe", kResonateurFixe},
    {"DebutResonateurLFO", "FinResonateurLFP", kResonateurLFO},
    {"DebutWah", "FinWah", kWah},
    {"DebutDistorsion", "FinDistorsion", kDistorsion},
    {"DebutOverdrive", "FinOverdrive", kOverdrive},
    {"DebutFlanger", "FinFlanger", kFlanger},
    {"DebutEqualizer", "FinEqualizer", kEqualizer},
    {"DebutMultibandEqualizer", "FinMultibandEqualizer", kEqualizer},
    {"DebutPanningFixe", "FinPanningFixe", kPanningFixe},
    {"DebutPanningLFO", "FinPanningLFO", kPanningLFO},
    {"DebutReverbDelai", "FinReverbDelai", kReverbDelai},
    {"DebutReverbDelaiMult", "FinReverbDelaiMult", kReverbDelaiMult},
    {"DebutReverb", "FinReverb", kReverb},
};

// Context for LitCleSection: the record to fill and the key table of the open section. It lives on
// the stack of LitClePresetFx for the length of the nested search.
struct LectureFx {
  ParamFx* p;
  const CleFx* cles;
};

// Key callback inside one section. Stores the value through the matching member pointer; a key
// missing from the table changes nothing and still returns true.
bool LitCleSection(const char* token, void* context) {
  LectureFx* l = static_cast<LectureFx*>(context);
  // Handled before the table because the key repeats, once per band, and its target depends on how
  // many came before it.
  if (std::strcmp(token, "MultiBandLevel") == 0 && l->cles == kEqualizer) {
    // The value is read before the index is tested, so a surplus level is still consumed from the
    // text. A twelfth one arrives with the counter at 11, is read and is then dropped.
    const int16_t v = CfgLitShort();
    if (gBandesLues >= 0 && gBandesLues < 11) l->p->MultibandEQLevels[gBandesLues] = v;
    // Stops at INT16_MAX rather than wrapping to a negative index in a text with a very long run
    // of levels.
    if (gBandesLues < INT16_MAX) ++gBandesLues;
    return true;
  }
  for (const CleFx* c = l->cles; c->nom != nullptr; ++c) {
    if (std::strcmp(token, c->nom) != 0) continue;
    const int16_t v = CfgLitShort();
    // A flag keeps just the low byte of the 16-bit value: 1 stays 1, 256 becomes 0 and -1 becomes
    // 255.
    if (c->court != nullptr) l->p->*c->court = v;
    else l->p->*c->octet = static_cast<uint8_t>(v & 0xFF);
    return true;
  }
  return true;
}

// Activity keys sit outside the sections and fill 32-bit fields, which is why they do not fit in
// CleFx. The text carries them as 16-bit values.
struct ActiviteFx {
  const char* nom;
  int32_t ParamFx::*champ;
};
const ActiviteFx kActivites[] = {{"ActiviteResonateur", &ParamFx::ResonatorType},
                               {"ActiviteDistorsion", &ParamFx::DistortionType},
                               {"ActiviteFlanger", &ParamFx::FlangerType},
                               {"ActiviteEqualizer", &ParamFx::EqualizerType},
                               {"ActivitePanning", &ParamFx::PanningType},
                               {"ActiviteReverb", &ParamFx::ReverbType}};

// Bands from the counter on become 0; the counter then stands past the last band.
void CompleteBandes(ParamFx* p) {
  // With 4 levels read, indices 4 to 10 are zeroed and 0 to 3 keep what the text gave. With none
  // read, all 11 become 0.
  for (int16_t i = gBandesLues < 0 ? int16_t{0} : gBandesLues; i < 11; ++i) p->MultibandEQLevels[i] = 0;
  // Any level met after this point is dropped until a new read sets the counter back to 0.
  gBandesLues = 11;
}

// Writes one section between its start and end names. The write calls stand to the left of "&&
// ok", so a failure is remembered but does not stop the later keys or the end name from being
// written.
bool EcritSection(const ParamFx* p, const SectionFx& s, bool multibande) {
  bool ok = CfgDebutSection(s.debut);
  // The multiband form writes just the two gain keys and the 11 levels. Bass, treble,
  // EqualizerGain and the limiter are left out, although the reader would accept them here because
  // the key table is shared.
  if (multibande) {
    ok = CfgEcritEntier("GainSmooth", p->EqualizerGainSmooth) && ok;
    ok = CfgEcritEntier("MultiBandGain", p->MultibandEQGain) && ok;
    for (int16_t v : p->MultibandEQLevels) ok = CfgEcritEntier("MultiBandLevel", v) && ok;
  } else {
    for (const CleFx* c = s.cles; c->nom != nullptr; ++c) {
      if (c->court == &ParamFx::MultibandEQGain) continue;  // the multiband section's
      // A flag byte widens to 0..255 without change of value, and the reader's low-byte mask gives
      // the same byte back.
      const int16_t v = c->court != nullptr ? p->*c->court : static_cast<int16_t>(p->*c->octet);
      ok = CfgEcritEntier(c->nom, v) && ok;
    }
  }
  return CfgFinSection(s.fin) && ok;
}

// A preset file read as LitPresetFx reads it, the band counter included.
bool LitFichierOuvert(FILE* f, ObjetFX* fx) {
  // Zeroed once per file, not per preset or section: if a file holds several multiband sections,
  // their levels share one run of 11 places.
  gBandesLues = 0;
  // Even a file that did not open changes the record: the counter is 0 here, so all 11 band levels
  // are cleared before false is returned.
  if (f == nullptr) {
    CompleteBandes(&fx->paramFx);
    return false;
  }
  // The codec has one current file and one current handle. Both are swapped here and put back
  // below, so a read started in the middle of another codec operation returns to the earlier
  // source.
  FILE* avant = CfgOuvreFichier(f);
  const Handle handleAvant = CfgOuvreHandle(nullptr);
  while (CfgChercheCle("Debut", nullptr)) CfgChercheCleContexte("Fin", LitClePresetFx, fx);
  // Takes no argument and acts on the codec's current file, so it has to run before the earlier
  // file is put back.
  CfgFermeFichier();
  CfgOuvreFichier(avant);
  CfgOuvreHandle(handleAvant);
  CompleteBandes(&fx->paramFx);
  return true;
}

// The starting folder is depth 0. A folder at depth 8 still has its own entries examined, but its
// subfolders are not entered.
constexpr int kProfondeurMax = 8;

// Walks the folder in the order the find calls return entries, descending as soon as a folder is
// met. dossier must end with "/", because names are appended to it directly. The first match that
// opens ends the search at all levels.
bool ChercheDans(const char* dossier, const char* nom, ObjetFX* fx, int profondeur) {
  char motif[kIxelPathBufferSize];
  // A path too long for the pattern gives up on this folder before any find is started, so there
  // is nothing to close.
  if (std::snprintf(motif, sizeof motif, "%s*.fx", dossier) >= static_cast<int>(sizeof motif)) return false;
  FindFileRec rec{};
  rec.recordSize = kFindFileRecSize;
  bool trouve = false;
  for (Boolean suite = IxelFindFirstFile(motif, &rec); suite && !trouve; suite = IxelFindNextFile(&rec)) {
    char chemin[kIxelPathBufferSize];
    // The extra 1 keeps room for the "/" appended below. With a buffer of N bytes, the longest
    // accepted path has N - 2 characters; the slash makes N - 1 and the terminator fills the last
    // byte.
    if (std::snprintf(chemin, sizeof chemin, "%s%s", dossier, rec.name) >= static_cast<int>(sizeof chemin) - 1)
      continue;
    // The length test leaves out the "." and ".." entries, along with any other folder whose name
    // has one or two characters.
    if (rec.attribute == kFindAttrFolder) {
      // Links are not followed (they may lead back into the tree), and the depth is bounded.
      if (std::strlen(rec.name) <= 2 || rec.linked || profondeur >= kProfondeurMax) continue;
      std::strcat(chemin, "/");
      trouve = ChercheDans(chemin, nom, fx, profondeur + 1);
    } else if (StrEqualNoCaseASCII(rec.name, nom)) {
      // A file with the right name that fails to open does not end the search; a later match may
      // still be read. Each failed attempt has already cleared the record's band levels.
      if (LitFichierOuvert(OpenFileByPathAlt(chemin, "r"), fx)) trouve = true;
    }
  }
  // Reached after a match as well as at the end of the list, so each recursion level releases its
  // own find state.
  IxelFindClose(&rec);
  return trouve;
}

}  // namespace

// Zeroes the whole record first, then sets the defaults that are not 0. Activities, flags and band
// levels stay at 0 from that first step, and a null pointer is ignored.
void InitParamFx(ParamFx* p) {
  if (p == nullptr) return;
  *p = ParamFx{};
  p->FixedResonatorFrequency = 1000;
  p->FixedResonatorResonance = p->FixedResonatorGain = 50;
  p->LFOResonatorStartFrequency = 1000;
  p->LFOResonatorMinFrequency = 500;
  p->LFOResonatorMaxFrequency = 2000;
  p->LFOResonatorResonance = p->LFOResonatorGain = 50;
  p->LFOResonatorPeriod = 3000;
  p->WahResonatorMinFrequency = 500;
  p->WahResonatorMaxFrequency = 2000;
  p->WahResonatorMinVolume = 20;
  p->WahResonatorMaxVolume = 80;
  p->WahResonatorResonance = p->WahResonatorGain = 50;
  p->DistortionPower = p->DistortionGain = p->DistortionTone = 50;
  p->OverdrivePower = p->OverdriveGain = p->OverdriveTone = 50;
  p->FlangerMaxDelay = 6000;
  p->FlangerPeriod = 3000;
  p->FlangerPower = 80;
  p->EqualizerGain = p->EqualizerLimiter = 100;
  // The fixed fading starts at -100, the same value the readers use for fader fields that older
  // data does not hold.
  p->FixedFadingValue = -100;
  p->LFOPanningMinValue = p->LFOFaderMinValue = -50;
  p->LFOPanningMaxValue = p->LFOFaderMaxValue = 50;
  p->LFOPanningPeriod = 3000;
  p->DelayTime = p->MultipleDelayTime = 400;
  p->DelayPower = p->MultipleDelayPower = p->ReverbPower = 40;
  p->ReverbTime = 3000;
}

// Handles the keys found directly in a preset: texts, icon data, activities, then section starts.
// A name it does not know returns true and changes nothing, so the "DebutParamFx" markers that
// EcritPresetFx nests inside a preset have no effect on the record if they reach it.
bool LitClePresetFx(const char* token, void* context) {
  // Stays across resets: scratch, cleared at each call before it is read.
  ObjetFX* fx = static_cast<ObjetFX*>(context);
  ParamFx* p = &fx->paramFx;
  if (std::strcmp(token, "Nom") == 0) {
    CfgLitChaine(fx->Title, kLongueurNomFX);
    return true;
  }
  if (std::strcmp(token, "Commentaire") == 0) {
    CfgLitChaine(fx->Comments, kLongueurNomFX);
    return true;
  }
  if (std::strcmp(token, "Icone") == 0) {
    CfgLitHex(fx->iconePixels, kTailleIconeFX);
    return true;
  }
  if (std::strcmp(token, "Couleur") == 0) {
    CfgLitHex(fx->iconeCouleurs, kTailleIconeFX);
    return true;
  }
  // The 16-bit value is sign-extended into the 32-bit activity field.
  for (const ActiviteFx& a : kActivites) {
    if (std::strcmp(token, a.nom) == 0) {
      p->*a.champ = CfgLitShort();
      return true;
    }
  }
  for (const SectionFx& s : kSections) {
    if (std::strcmp(token, s.debut) != 0) continue;
    // Set before the section is read: a section without "FadingMin" and "FadingMax" ends up with
    // -100 rather than the -50 and 50 of InitParamFx. Keys that are present then overwrite it.
    if (s.cles == kPanningLFO) p->LFOFaderMinValue = p->LFOFaderMaxValue = -100;
    LectureFx l{p, s.cles};
    // Runs inside the outer search and consumes the text up to the section's end name, so the
    // outer search resumes after the section and does not see its keys.
    CfgChercheCleContexte(s.fin, LitCleSection, &l);
    return true;
  }
  return true;
}

// The record is not reset first: keys absent from the file leave their fields as they were, apart
// from the band levels. Call InitParamFx beforehand where defaults are wanted.
bool LitPresetFx(const char* path, ObjetFX* fx) {
  if (fx == nullptr) return false;
  // A null path takes the same route as a file that does not open: the levels are cleared and the
  // result is false.
  return LitFichierOuvert(path != nullptr ? OpenFileByPathAlt(path, "r") : nullptr, fx);
}

bool ChercheEtLitPresetFx(const char* name, ObjetFX* fx) {
  if (name == nullptr || fx == nullptr) return false;
  char dossier[kIxelPathBufferSize];
  if (GetCurrentFolderPath(dossier) == 0) return false;
  const size_t n = std::strlen(dossier);
  // An empty path would make dossier[n - 1] read before the buffer, and n + 1 must stay below the
  // size so that the added "/" and the terminator fit.
  if (n == 0 || n + 1 >= sizeof dossier) return false;
  if (dossier[n - 1] != '/') std::strcat(dossier, "/");
  return ChercheDans(dossier, name, fx, 0);
}

// Works in a scratch record and copies the result out at the end. A null handle therefore gives
// plain defaults, and the old content of out never shows through.
bool LitBlocParamFx(Handle settings, ParamFx* out) {
  if (out == nullptr) return true;
  // Stays across resets: scratch, cleared at each call before it is read.
  static ObjetFX fx;  // main thread only, like the settings codec
  // A whole ObjetFX is needed because LitClePresetFx takes one as its context and can write its
  // title, comments and icon; just the paramFx part is copied out.
  std::memset(static_cast<void*>(&fx), 0, sizeof fx);
  InitParamFx(&fx.paramFx);
  // No CompleteBandes here: InitParamFx has already zeroed the levels, so the ones not read are 0.
  gBandesLues = 0;
  if (settings != nullptr) {
    const Handle avant = CfgOuvreHandle(settings);
    while (CfgChercheCle("DebutParamFx", nullptr)) CfgChercheCleContexte("DebutFinParamFx", LitClePresetFx, &fx);
    CfgOuvreHandle(avant);
  }
  *out = fx.paramFx;
  return true;
}

// Writes all the activities, then the sections of the units that are on. The settings of a unit
// that is off are not in the text, so LitBlocParamFx gives them back as defaults.
bool EcritParamFx(const ParamFx* p) {
  if (p == nullptr) return false;
  bool ok = CfgDebutSection("DebutParamFx");
  for (const ActiviteFx& a : kActivites) ok = CfgEcritEntier(a.nom, static_cast<int16_t>(p->*a.champ)) && ok;
  // The numbers passed below are positions in kSections, so inserting or reordering entries there
  // means updating these calls too.
  auto section = [&](int k, bool multibande = false) { ok = EcritSection(p, kSections[k], multibande) && ok; };
  // One activity covers a group of sections: any value other than 0 writes the fixed, LFO and wah
  // resonators together, whichever is in use.
  if (p->ResonatorType != 0) {
    section(0);
    section(1);
    section(2);
  }
  if (p->DistortionType != 0) {
    section(3);
    section(4);
  }
  if (p->FlangerType != 0) section(5);
  // Type 2 writes the plain section and type 3 the multiband one. With any other type the activity
  // key is written but no equalizer section follows.
  if (p->EqualizerType == 2) section(6);
  if (p->EqualizerType == 3) section(7, true);
  if (p->PanningType != 0) {
    section(8);
    section(9);
  }
  if (p->ReverbType != 0) {
    section(10);
    section(11);
    section(12);
  }
  return CfgFinSection("DebutFinParamFx") && ok;
}

bool EcritPresetFx(const ObjetFX* fx) {
  if (fx == nullptr) return false;
  char nom[kLongueurNomFX], commentaire[kLongueurNomFX];
  // The precision limits how many bytes are read as well as written, so a title that fills its
  // field without a terminator is cut to kLongueurNomFX - 1 characters and terminated in the copy.
  std::snprintf(nom, sizeof nom, "%.*s", kLongueurNomFX - 1, fx->Title);
  std::snprintf(commentaire, sizeof commentaire, "%.*s", kLongueurNomFX - 1, fx->Comments);
  bool ok = CfgDebutSection("Debut");
  ok = CfgEcritChaine("Nom", nom) && ok;
  ok = CfgEcritChaine("Commentaire", commentaire) && ok;
  ok = CfgEcritHex("Icone", fx->iconePixels, kTailleIconeFX) && ok;
  ok = CfgEcritHex("Couleur", fx->iconeCouleurs, kTailleIconeFX) && ok;
  ok = EcritParamFx(&fx->paramFx) && ok;
  return CfgFinSection("Fin") && ok;
}

// Points the codec at the new file for the length of one preset, then restores its earlier file
// and handle. The file is closed on the failure path too, because no write error returns early.
bool EcritFichierPresetFx(const char* path, const ObjetFX* fx) {
  if (path == nullptr || fx == nullptr) return false;
  FILE* f = OpenFileByPathAlt(path, "w");
  if (f == nullptr) return false;
  FILE* avant = CfgOuvreFichier(f);
  const Handle handleAvant = CfgOuvreHandle(nullptr);
  bool ok = EcritPresetFx(fx);
  ok = CfgEcritCar('\n') && ok;
  // Pushes buffered data out while the result can still be recorded; the outcome of the close
  // below does not reach ok.
  ok = std::fflush(f) == 0 && ok;
  CfgFermeFichier();
  CfgOuvreFichier(avant);
  CfgOuvreHandle(handleAvant);
  return ok;
}

bool SauvePresetFx(const ObjetFX* fx) {
  if (fx == nullptr) return false;
  // Paired with RestorePath on both ways out below; a new early return after this line needs it as
  // well.
  PreservePath();
  // Room for the extension beyond the reply's 255 characters.
  char nom[sizeof(StandardFileReply::name) + 8] = "";
  if (fx->Title[0] != 0) {
    // A 40-character title gives its first 25 bytes. strnlen stops at 25 even when no terminator
    // comes earlier, and the copy is terminated by hand.
    const size_t n = strnlen(fx->Title, 25);
    std::memcpy(nom, fx->Title, n);
    nom[n] = 0;
  } else {
    // Holding back 8 bytes leaves room for the extension, since ChangeExtension is not told the
    // buffer's size.
    NomFichierNumerote("effect", nom, static_cast<int32_t>(sizeof nom) - 8);
  }
  ChangeExtension(nom, "fx");
  char texte[sizeof nom + 300];
  std::snprintf(texte, sizeof texte, "%s|%s", GetChaineMessage(48), nom);
  StandardFileReply reponse{};
  char chemin[kIxelPathBufferSize + sizeof nom];
  // Tested in order: the reply is turned into a path once the dialog has succeeded and the reply
  // is marked good.
  if (!StandardPutFileDialog(Point{-1, -1}, texte, &reponse, false, nullptr, nullptr) || !reponse.good ||
      !CheminReponse(reponse, chemin, static_cast<int32_t>(sizeof chemin) - 8)) {
    RestorePath();
    return false;
  }
  // The extension goes on the file's name, never on a dotted folder above it.
  char* fichier = std::strrchr(chemin, '/');
  ChangeExtension(fichier != nullptr ? fichier + 1 : chemin, "fx");
  const bool ok = EcritFichierPresetFx(chemin, fx);
  RestorePath();
  return ok;
}

// Writes fields by position with no names or tags. Any change of order, width or version test here
// has to be made in ReadParamFx as well, or every later field is read out of place.
bool WriteParamFx(const ParamFx* p) {
  if (p == nullptr) return false;
  const int32_t v = GetWriteVersion();
  // EqualizerType is not in this group; it goes out further down, just ahead of the other
  // equalizer fields.
  for (int32_t a : {p->ResonatorType, p->DistortionType, p->FlangerType, p->PanningType, p->ReverbType})
    WriteShort(static_cast<int16_t>(a));
  WriteShort(p->FixedResonatorFrequency);
  WriteCar(p->FixedResonatorFrequencyFlag);
  WriteShort(p->FixedResonatorResonance);
  WriteCar(p->FixedResonatorResonanceFlag);
  WriteShort(p->FixedResonatorGain);
  for (int16_t x : {p->LFOResonatorStartFrequency, p->LFOResonatorMinFrequency, p->LFOResonatorMaxFrequency,
                    p->LFOResonatorResonance})
    WriteShort(x);
  WriteCar(p->LFOResonatorResonanceFlag);
  WriteShort(p->LFOResonatorGain);
  WriteShort(p->LFOResonatorPeriod);
  WriteCar(p->LFOResonatorDirection);
  for (int16_t x : {p->WahResonatorMinFrequency, p->WahResonatorMaxFrequency, p->WahResonatorMinVolume,
                    p->WahResonatorMaxVolume, p->WahResonatorResonance})
    WriteShort(x);
  WriteCar(p->WahResonatorResonanceFlag);
  WriteShort(p->WahResonatorGain);
  for (int16_t x : {p->DistortionPower, p->DistortionGain, p->DistortionTone, p->OverdrivePower, p->OverdriveGain,
                    p->OverdriveTone, p->FlangerMinDelay, p->FlangerMaxDelay, p->FlangerPeriod, p->FlangerPower})
    WriteShort(x);
  WriteShort(p->FixedPanningValue);
  // A byte field written as 16 bits, as are MultipleDelayPingPong and ReverbPingPong below. The
  // other flags take WriteCar, and the reader mirrors the difference with its two lambdas.
  WriteShort(p->FixedPanningSmooth);
  for (int16_t x : {p->LFOPanningStartValue, p->LFOPanningMinValue, p->LFOPanningMaxValue, p->LFOPanningPeriod})
    WriteShort(x);
  WriteCar(p->LFOPanningDirection);
  if (v > 2403) {
    WriteShort(p->FixedFadingValue);
    WriteShort(p->LFOFaderMinValue);
    WriteShort(p->LFOFaderMaxValue);
  }
  WriteShort(p->DelayTime);
  WriteShort(p->DelayPower);
  WriteCar(p->DelayPingPong);
  WriteShort(p->MultipleDelayTime);
  WriteShort(p->MultipleDelayPower);
  WriteShort(p->MultipleDelayPingPong);
  WriteShort(p->ReverbTime);
  WriteShort(p->ReverbPower);
  WriteShort(p->ReverbPingPong);
  WriteShort(static_cast<int16_t>(p->EqualizerType));
  WriteShort(p->EqualizerBass);
  WriteShort(p->EqualizerTreble);
  WriteCar(p->EqualizerBassTrebleSmooth);
  WriteShort(p->EqualizerGain);
  WriteCar(p->EqualizerGainSmooth);
  WriteShort(p->EqualizerLimiter);
  if (v > 2403) {
    WriteShort(p->MultibandEQGain);
    // The number of levels goes ahead of them, so a reader can cope with a count other than its
    // own.
    WriteShort(11);
    for (int16_t x : p->MultibandEQLevels) WriteShort(x);
  }
  // Length of a trailing block, here empty. ReadParamFx skips as many bytes as this number says.
  if (v > 38916) WriteLong(0);
  return true;
}

// Mirrors WriteParamFx field for field, choosing the optional parts by the stream's version.
// Fields a version does not hold are either set to a fixed value or left as the caller had them.
bool ReadParamFx(ParamFx* p) {
  if (p == nullptr) return false;
  const int32_t v = GetReadVersion();
  // Two readers for byte fields: octet takes one character from the stream, basOctet takes a
  // 16-bit value and keeps its low byte. Using the wrong one shifts everything after it by a byte.
  auto octet = [] { return static_cast<uint8_t>(ReadCar() & 0xFF); };
  auto basOctet = [] { return static_cast<uint8_t>(ReadShort() & 0xFF); };
  for (int32_t ParamFx::*a : {&ParamFx::ResonatorType, &ParamFx::DistortionType, &ParamFx::FlangerType,
                              &ParamFx::PanningType, &ParamFx::ReverbType})
    p->*a = ReadShort();
  p->FixedResonatorFrequency = ReadShort();
  p->FixedResonatorFrequencyFlag = octet();
  p->FixedResonatorResonance = ReadShort();
  p->FixedResonatorResonanceFlag = octet();
  p->FixedResonatorGain = ReadShort();
  for (int16_t* x : {&p->LFOResonatorStartFrequency, &p->LFOResonatorMinFrequency, &p->LFOResonatorMaxFrequency,
                     &p->LFOResonatorResonance})
    *x = ReadShort();
  p->LFOResonatorResonanceFlag = octet();
  p->LFOResonatorGain = ReadShort();
  p->LFOResonatorPeriod = ReadShort();
  p->LFOResonatorDirection = octet();
  for (int16_t* x : {&p->WahResonatorMinFrequency, &p->WahResonatorMaxFrequency, &p->WahResonatorMinVolume,
                     &p->WahResonatorMaxVolume, &p->WahResonatorResonance})
    *x = ReadShort();
  p->WahResonatorResonanceFlag = octet();
  p->WahResonatorGain = ReadShort();
  for (int16_t* x : {&p->DistortionPower, &p->DistortionGain, &p->DistortionTone, &p->OverdrivePower,
                     &p->OverdriveGain, &p->OverdriveTone, &p->FlangerMinDelay, &p->FlangerMaxDelay,
                     &p->FlangerPeriod, &p->FlangerPower})
    *x = ReadShort();
  p->FixedPanningValue = ReadShort();
  p->FixedPanningSmooth = basOctet();
  for (int16_t* x : {&p->LFOPanningStartValue, &p->LFOPanningMinValue, &p->LFOPanningMaxValue, &p->LFOPanningPeriod})
    *x = ReadShort();
  p->LFOPanningDirection = octet();
  if (v > 2403) {
    p->FixedFadingValue = ReadShort();
    p->LFOFaderMinValue = ReadShort();
    p->LFOFaderMaxValue = ReadShort();
  } else {
    // Same substitute as for a text section without fading keys: -100 in all three fields.
    p->FixedFadingValue = p->LFOFaderMinValue = p->LFOFaderMaxValue = -100;
  }
  p->DelayTime = ReadShort();
  p->DelayPower = ReadShort();
  p->DelayPingPong = octet();
  p->MultipleDelayTime = ReadShort();
  p->MultipleDelayPower = ReadShort();
  p->MultipleDelayPingPong = basOctet();
  p->ReverbTime = ReadShort();
  p->ReverbPower = ReadShort();
  p->ReverbPingPong = basOctet();
  // Below version 1808 the equalizer fields are not touched and keep what the record held, so its
  // earlier content matters to the caller.
  if (v >= 1808) {
    p->EqualizerType = ReadShort();
    p->EqualizerBass = ReadShort();
    p->EqualizerTreble = ReadShort();
    p->EqualizerBassTrebleSmooth = octet();
    p->EqualizerGain = ReadShort();
    p->EqualizerGainSmooth = octet();
    p->EqualizerLimiter = ReadShort();
  }
  if (v > 2403) {
    p->MultibandEQGain = ReadShort();
    for (int16_t& x : p->MultibandEQLevels) x = 0;
    const int16_t n = ReadShort();
    // The count comes from the stream, so the end-of-stream test bounds the loop when it is larger
    // than the data. A count of 0 or less reads nothing and leaves the levels at 0.
    for (int16_t i = 0; i < n && !EstFinFlux(); ++i) {
      const int16_t x = ReadShort();
      // Levels past the eleventh are read but not stored, which keeps the stream in step: with a
      // count of 14, the last 3 are dropped; with 5, indices 5 to 10 stay 0.
      if (i < 11) p->MultibandEQLevels[i] = x;
    }
  }
  if (v > 38916) {
    // Steps over a trailing block of any positive length without interpreting it, so what follows
    // the settings is still found.
    const int32_t n = ReadLong();
    if (n > 0) SkipBytes(n);
  }
  return true;
}
