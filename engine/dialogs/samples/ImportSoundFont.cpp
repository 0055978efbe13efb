/*
 * Turns SoundFont instruments into the program's own samples, either a whole bank written as
 * ".mui" files or zones picked in a dialog for the sample editor. Both routes get their rows from
 * ListeZonesSoundFont, which resolves the bank's tables into ZoneSoundFont records, and pass each
 * one to ImporteZoneSoundFont, which reads the frames from the bank still open on disk. The bank
 * file must therefore stay open until the last zone is read. The dialog keeps its list, rows and
 * mode in gDialogueSf, where row numbers in the list are indices into the rows.
 */
#include "engine/dialogs/samples/ImportSoundFont.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/chords/Chords.h"
#include "engine/files/ScoreFiles.h"
#include "engine/instruments/Instruments.h"
#include "engine/dialogs/samples/EditionSon.h"
#include "engine/playback/Playback.h"
#include "engine/chords/NotesAccords.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialoghelpers/Progression.h"
#include "engine/files/FichierSonInstrument.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/playback/SyntheBackEnd.h"
#include "engine/samples/Echantillons.h"
#include "engine/samples/FichiersEchantillons.h"
#include "engine/samples/SoundFont.h"
#include "engine/score/StylesTexte.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Passed to every progress call of the bank import, from the opening to FinProgression, so they
// must all use the same value.
constexpr int32_t kOwnerImportSoundFont = 13;
constexpr int16_t kMessageBanqueImportee = 734;
constexpr int16_t kMessageDossierExiste = 735;
constexpr const char* kErreurLecture = "Import SoundFont read error";

// The negative values mean "not given": without a sample the zone is skipped, without a root key
// the sample's own pitch is used, and without velocities no range is shown or stored. -12000
// timecents is 2^-10 second, about one millisecond.
void ValeursParDefaut(ZoneSoundFont* z) {
  *z = ZoneSoundFont{};
  z->sample = -1;
  z->rootKey = -1;
  z->keyLow = 0;
  z->keyHigh = 127;
  z->velLow = z->velHigh = -1;
  z->decay = -12000;
  z->release = -12000;
}

// Applies one generator. Offsets add up because a fine and a coarse part may both be present: 100
// fine and 1 coarse give 100 + 32768 = 32868. Other settings are replaced, so the last one in the
// bag holds.
void Applique(ZoneSoundFont* z, const EnregistrementGenSF& g) {
  const int16_t a = g.amount;
  // A range packs two bytes in one amount, low limit in the low byte: 0x7F3C gives 60 to 127.
  // Going through uint16_t keeps the sign bit out of the high byte.
  const int16_t lo = static_cast<int16_t>(static_cast<uint16_t>(a) & 0xFF);
  const int16_t hi = static_cast<int16_t>(static_cast<uint16_t>(a) >> 8);
  switch (g.oper) {
    case kGenStartOffset: z->startOffset += a; break;
    case kGenEndOffset: z->endOffset += a; break;
    case kGenLoopStartOffset: z->loopStartOffset += a; break;
    case kGenLoopEndOffset: z->loopEndOffset += a; break;
    case kGenStartCoarse: z->startOffset += 32768 * a; break;
    case kGenEndCoarse: z->endOffset += 32768 * a; break;
    case kGenLoopStartCoarse: z->loopStartOffset += 32768 * a; break;
    case kGenLoopEndCoarse: z->loopEndOffset += 32768 * a; break;
    case kGenDecayVol: z->decay = a; break;
    case kGenSustainVol: z->sustain = a; break;
    case kGenReleaseVol: z->release = a; break;
    case kGenKeyRange: z->keyLow = lo; z->keyHigh = hi; break;
    case kGenVelRange: z->velLow = lo; z->velHigh = hi; break;
    case kGenCoarseTune: z->coarseTune = a; break;
    case kGenFineTune: z->fineTune = a; break;
    case kGenSampleID: z->sample = a; break;
    case kGenSampleModes: z->sampleModes = a; break;
    case kGenRootKey: z->rootKey = a; break;
    default: break;
  }
}

// out holds 16 bytes.
void Note(int16_t pitch, char* out) {
  out[0] = 0;
  NomDeNote(std::clamp<int16_t>(pitch, 0, 127), 2, -2, out);
}

// Converts a duration in timecents to a speed, halved each time the duration doubles: 0 (one
// second) gives 163, 1200 gives 81 and -1200 gives 327. The default of -12000 would give about
// 167772, so the cap of 9000 also protects the conversion to int16_t.
int16_t Vitesse(int32_t timecents) {
  const double v = 163.84 / std::pow(2.0, timecents / 1200.0);
  return static_cast<int16_t>(std::min(9000.0, v));
}

// Avoids a doubled slash, which matters because ImporteBanqueSoundFontDans compares a joined path
// with a resolved one character by character.
std::string Joint(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// "name.mui" in folder, or a numbered name when an entry of that name exists.
std::string FichierLibre(const std::string& folder, const std::string& base) {
  std::string name = base;
  for (int k = 0; k < 10000; ++k) {
    const std::string path = Joint(folder, name + ".mui");
    if (!EntryExists(path.c_str())) return path;
    char next[300];
    NomFichierNumerote(name.c_str(), next, sizeof next);
    // Numbering that no longer changes the name would test the same path again, so the search
    // ends. The empty string returned then tells the caller that there is no file to write.
    if (name == next) break;
    name = next;
  }
  return std::string();
}

std::string CheminDossierSons() {
  char buffer[kIxelPathBufferSize];
  // VaDossierSons changes the current folder, so the path is pushed first and popped on success
  // and failure alike.
  PushPath("sf2i");
  const bool ok = VaDossierSons() == noErr && GetCurrentDirPath(buffer, sizeof buffer) != nullptr;
  PopPath("sf2i");
  return ok ? std::string(buffer) : std::string();
}

void Message(int16_t n, const char* name) {
  char text[1024];
  std::snprintf(text, sizeof text, FormatMessage(n, "s", "%s"), name);
  Avertissement(nullptr, 0, text);
}

}  // namespace

// Makes one row per bag that names a valid sample or, in kZonesParInstrument mode, one row per
// instrument. Rows whose instrument equals select are marked; a select of -1 marks none. The rows
// hold copies of the settings, not pointers into the tables.
std::vector<ZoneSoundFont> ListeZonesSoundFont(const TablesSoundFont& t, int16_t mode, int32_t select) {
  std::vector<ZoneSoundFont> rows;
  for (size_t i = 0; i < t.inst.size(); ++i) {
    size_t b0 = 0, b1 = 0;
    BagsInstrumentSF(t, i, &b0, &b1);
    bool first = true;
    // The bag and generator limits come from the bank's own tables, so each index is also checked
    // against the real table size.
    for (size_t b = b0; b < b1 && b < t.ibag.size(); ++b) {
      ZoneSoundFont z;
      ValeursParDefaut(&z);
      size_t g0 = 0, g1 = 0;
      GensBagInstrumentSF(t, b, &g0, &g1);
      for (size_t g = g0; g < g1 && g < t.igen.size(); ++g) Applique(&z, t.igen[g]);
      // A bag without a usable sample gives no row and leaves first set, so the next valid bag
      // still opens the instrument.
      if (z.sample < 0 || static_cast<size_t>(z.sample) >= t.shdr.size()) continue;
      const EnregistrementSampleSF& s = t.shdr[static_cast<size_t>(z.sample)];
      // The zone's own root key wins, then the sample's pitch, then 60 when that pitch is not a
      // MIDI key either.
      if (z.rootKey < 0 || z.rootKey > 127) z.rootKey = s.originalPitch <= 127 ? s.originalPitch : 60;
      if (mode == kZonesParInstrument && !first) continue;
      z.instrument = static_cast<int16_t>(i);
      z.firstZone = first ? 1 : 0;
      z.selected = static_cast<int32_t>(i) == select;
      if (mode == kZonesParInstrument) {
        std::snprintf(z.text, sizeof z.text, "%s", t.inst[i].name);
      } else {
        char root[16], low[16], high[16];
        Note(z.rootKey, root);
        Note(z.keyLow, low);
        Note(z.keyHigh, high);
        // Only the first row of an instrument shows its name; the others start with blanks, so the
        // zones read as a group. snprintf cuts a long text to the field.
        std::snprintf(z.text, sizeof z.text, "%s %s (%s) [%s,%s]", first ? t.inst[i].name : "      ", s.name, root, low,
                      high);
        if (z.velLow >= 0 || z.velHigh >= 0) {
          // The text is at most one less than the field's size, so the space passed for the
          // velocity suffix is at least 1.
          const size_t n = std::strlen(z.text);
          std::snprintf(z.text + n, sizeof z.text - n, " vel[%d,%d]", z.velLow, z.velHigh);
        }
      }
      first = false;
      rows.push_back(z);
    }
  }
  return rows;
}

// Fills zone of ins with one sound and its settings. On failure it warns, returns false and leaves
// the zone's stored sample as it was; on success the instrument owns the new handle. Offsets in z
// that do not fit the sample are reset to 0 in the caller's record.
bool ImporteZoneSoundFont(ZoneSoundFont* z, FILE* bank, const TablesSoundFont& t, InstrumentRecord* ins,
                          int16_t zone) {
  if (z == nullptr || ins == nullptr || zone < 0 || zone >= kZonesSonsMax || z->sample < 0 ||
      static_cast<size_t>(z->sample) >= t.shdr.size() || bank == nullptr || t.debutEchantillons < 0) {
    Avertissement(nullptr, 0, kErreurLecture);
    return false;
  }
  const EnregistrementSampleSF& s = t.shdr[static_cast<size_t>(z->sample)];
  const int64_t longueur = static_cast<int64_t>(s.end) - s.start;
  // Positions are counted in frames from the start of the bank's sample data. A sample from 1000
  // to 5000 with offsets 200 and -300 gives 1200 to 4700, so 3500 frames or 7000 bytes.
  if (z->startOffset < 0 || z->startOffset >= longueur) z->startOffset = 0;
  int64_t start = static_cast<int64_t>(s.start) + z->startOffset;
  int64_t end = static_cast<int64_t>(s.end) + z->endOffset;
  // An end before the start or past the sample keeps the sample's own end.
  if (end <= start || end > static_cast<int64_t>(s.end)) {
    z->endOffset = 0;
    end = s.end;
  }
  const int64_t frames = end - start;
  // The end is also held against the bank's total, because the sample header may point past the
  // data that is really there.
  if (frames <= 0 || end > t.nbEchantillons || frames > 0x3FFFFFFF) {
    Avertissement(nullptr, 0, kErreurLecture);
    return false;
  }
  const int32_t taille = kTailleEnteteEchantillon + static_cast<int32_t>(2 * frames);
  Handle h = IxelNewHandle(taille, FourCC("sf2s"));
  if (h == nullptr) {
    Avertissement(nullptr, 0, kErreurLecture);
    return false;
  }
  uint8_t* data = reinterpret_cast<uint8_t*>(*h) + kTailleEnteteEchantillon;
  // Two bytes per frame, hence 2 * start. fseeko with off_t lets the position exceed the range of
  // a 32-bit long.
  if (fseeko(bank, static_cast<off_t>(t.debutEchantillons + 2 * start), SEEK_SET) != 0 ||
      std::fread(data, 1, static_cast<size_t>(2 * frames), bank) != static_cast<size_t>(2 * frames)) {
    IxelDisposeHandle(h);
    Avertissement(nullptr, 0, kErreurLecture);
    return false;
  }
  // SoundFont samples are little-endian. Each pair is rebuilt as a host integer in place, which
  // changes nothing on a little-endian host.
  for (int64_t i = 0; i < frames; ++i) {
    const int16_t v = static_cast<int16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    std::memcpy(data + 2 * i, &v, 2);
  }
  EnteteEchantillon e{};
  e.bits = 16;
  // The fine tuning is folded into the rate: 44100 Hz with +50 cents becomes 44100 * 2^(50/1200),
  // about 45392. The clamp keeps extreme values within the range of the cast.
  const double rate = s.rate * std::pow(2.0, z->fineTune / 1200.0);
  e.rate = CodeFrequenceEchantillon(static_cast<int32_t>(std::clamp(rate, 1.0, 1000000.0)));
  // Coarse tuning moves the recorded pitch the opposite way: root key 60 with +12 semitones is
  // stored as 48, so the same key plays an octave higher.
  e.octetA = static_cast<int8_t>(std::clamp(z->rootKey - z->coarseTune, 0, 127));
  e.octetB = static_cast<int8_t>(std::clamp<int16_t>(z->keyHigh, 0, 127));
  // The low two bits select the looping. Modes 1 and 3 both carry loop points, but only mode 1
  // loops without end; mode 3 stops looping at the release.
  const int16_t modes = static_cast<int16_t>(z->sampleModes & 3);
  if (modes == 1 || modes == 3) {
    // Loop points are made relative to the first imported frame: a loop start of 2000 in a sound
    // imported from 1200 becomes 800. The end must also fit in 24 bits.
    const int64_t ls = static_cast<int64_t>(s.loopStart) + z->loopStartOffset - start;
    const int64_t le = static_cast<int64_t>(s.loopEnd) + z->loopEndOffset - start;
    // A loop outside the imported data is dropped.
    if (ls >= 0 && le > ls && le <= frames && le < (1 << 24)) {
      e.valeurs[0] = static_cast<int32_t>(ls);
      e.valeurs[1] = static_cast<int32_t>(le);
    }
  }
  e.valeurs[2] = static_cast<int32_t>(frames);
  std::memcpy(*h, &e, sizeof e);
  SonsNumeriques& sons = ins->sons;
  // The old sample is released only now that the new one is complete.
  IxelDisposeHandle(sons.echantillons[zone]);
  sons.echantillons[zone] = h;
  ZoneTemplate& zt = sons.modele.zones[zone];
  zt = ZoneTemplateVide();
  zt.sampleId = zone;
  zt.AttackSpeed = 9999;
  zt.AttackSize = 0;
  // A dropped loop leaves valeurs[1] at 0, so the zone is not marked as looping over points that
  // were never stored.
  zt.IsInfiniteLoop = modes == 1 && e.valeurs[1] > 0 ? 1 : 0;
  zt.ReleaseSpeed = Vitesse(z->release);
  // Sustain is an attenuation in centibels. From 1000 (100 dB) the sound dies away completely and
  // the decay time is used; below that the decay speed is 0.
  zt.DecaySpeed = z->sustain >= 1000 ? Vitesse(z->decay) : 0;
  // These limits belong to the instrument and not to the zone, so when several zones have a
  // velocity range the last one imported sets them.
  if (z->velLow >= 0 && z->velLow < z->velHigh) {
    sons.Layer1MaxInputValue = static_cast<int8_t>(std::min<int16_t>(z->velHigh, 127));
    sons.Layer1MaxOutputPower = static_cast<int8_t>(std::min<int16_t>(z->velHigh, 127));
    sons.Layer1MinOutputPower = static_cast<int8_t>(std::min<int16_t>(z->velLow, 127));
    zt.Layer = 0;
  }
  return true;
}

// Makes a bank or instrument name usable as one path element. Control characters, slashes,
// backslashes and colons become spaces, then the ends are trimmed: "Piano/Bass:1 " gives "Piano
// Bass 1". Bytes above 127 are kept, so accented names survive.
std::string NomFichierSoundFontSur(const char* name) {
  std::string out;
  for (const char* p = name != nullptr ? name : ""; *p != 0; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    out += (c < 32 || c == 127 || c == '/' || c == '\\' || c == ':') ? ' ' : static_cast<char>(c);
  }
  const size_t a = out.find_first_not_of(' ');
  out = a == std::string::npos ? std::string() : out.substr(a, out.find_last_not_of(' ') - a + 1);
  // Names made only of dots would designate the current or parent folder, so ".." becomes
  // "Instrument..". An empty name becomes "Instrument".
  if (out.empty() || out.find_first_not_of('.') == std::string::npos) out = "Instrument" + out;
  return out;
}

// Writes one file per instrument into a folder named after the bank, under parent. Returns -1 when
// the bank is unreadable, the user declines or the folder is unusable; otherwise the number of
// files written, which is below the instrument count after a stop or a write error.
int32_t ImporteBanqueSoundFontDans(const char* path, const char* parent) {
  if (path == nullptr || parent == nullptr) return -1;
  FILE* f = OpenFileByPath(path, "rb");
  if (f == nullptr) return -1;
  auto tables = std::make_unique<TablesSoundFont>();
  if (LitTablesSoundFontDans(f, tables.get()) != 1) {
    std::fclose(f);
    return -1;
  }
  // The folder: the bank's name without its extension, quotes as spaces.
  char folderName[256], base[256], ext[256];
  // After this call folderName holds the file name, and base is only scratch: SplitFileExtension
  // fills it again with the name without its extension.
  SplitPath(path, base, folderName);
  SplitFileExtension(folderName, base, ext);
  std::replace(base, base + std::strlen(base), '\'', ' ');
  const std::string nom = NomFichierSoundFontSur(base);
  const std::string folder = Joint(parent, nom);
  if (EntryExists(folder.c_str())) {
    char question[1024];
    std::snprintf(question, sizeof question, FormatMessage(kMessageDossierExiste, "s", "%s"), nom.c_str());
    // Only the low byte of the answer counts. On agreement the new files join those already in the
    // folder, since FichierLibre picks unused names.
    if ((ConfirmeTexte(nullptr, 0, question) & 0xFF) == 0) {
      std::fclose(f);
      return -1;
    }
  }
  char resolved[kIxelPathBufferSize], resolvedParent[kIxelPathBufferSize];
  // The result is not read here because the IsFolder test that follows covers both a failed
  // creation and an ordinary file of that name. A link that leads elsewhere resolves to a path
  // other than parent plus name and is refused.
  MakeFolderPath(folder.c_str());
  // The folder must be a folder inside the sounds folder, links resolved.
  if (!IsFolder(folder.c_str()) || !ResolvePathFully(folder.c_str(), resolved, sizeof resolved) ||
      !ResolvePathFully(parent, resolvedParent, sizeof resolvedParent) ||
      Joint(resolvedParent, nom) != std::string(resolved)) {
    Message(kMessageBanqueImportee, nom.c_str());
    std::fclose(f);
    return -1;
  }
  const size_t count = tables->inst.size();
  if (count == 0) {
    Message(kMessageBanqueImportee, nom.c_str());
    std::fclose(f);
    return 0;
  }
  DebutProgression(0, static_cast<int32_t>(count), kOwnerImportSoundFont);
  SetTexteProgression(nom.c_str(), kOwnerImportSoundFont);
  // One record serves all instruments. Its samples must be released at the end of each turn,
  // because the reset at the top of the next one would lose their handles.
  auto ins = std::make_unique<InstrumentRecord>();
  int32_t written = 0;
  bool stopped = false;
  for (size_t i = 0; i < count && !stopped; ++i) {
    *ins = InstrumentRecord{};
    InitInstrument(ins.get());
    std::snprintf(ins->nom, sizeof ins->nom, "%s", tables->inst[i].name);
    // Returns the zones of the whole bank with only instrument i marked, which is why the loop
    // below filters on selected.
    std::vector<ZoneSoundFont> rows = ListeZonesSoundFont(*tables, kZonesParZone, static_cast<int32_t>(i));
    SonsNumeriques& s = ins->sons;
    s.IsCustomDigitalSounds = 1;
    s.present = 1;
    s.modele.reference = -1;
    s.modele.NumberOfDigitalSounds = 0;
    for (ZoneTemplate& z : s.modele.zones) z = ZoneTemplateVide();
    int16_t zone = 0;
    for (ZoneSoundFont& r : rows) {
      if (!r.selected || zone >= kZonesSonsMax) continue;
      // The index moves on only after a success, so the filled zones stay contiguous and zone is
      // also their count. Zones beyond kZonesSonsMax are left out.
      if (ImporteZoneSoundFont(&r, f, *tables, ins.get(), zone)) ++zone;
    }
    s.modele.NumberOfDigitalSounds = zone;
    TrieEchantillonsInstrument(ins.get());
    const std::string file = FichierLibre(resolved, NomFichierSoundFontSur(tables->inst[i].name));
    const bool ok = !file.empty() && EcritFichierSon(file.c_str(), ins.get(), "", 0);
    // Comes before the test of ok so that a failed write releases the samples too.
    LibereEchantillonsInstrument(ins.get());
    if (!ok) break;
    ++written;
    // A stop takes effect after the current file, so no half-written instrument results from it.
    if (AvanceProgression(static_cast<int32_t>(i + 1), kOwnerImportSoundFont)) stopped = true;
  }
  FinProgression(kOwnerImportSoundFont);
  std::fclose(f);
  if (written == static_cast<int32_t>(count)) Message(kMessageBanqueImportee, nom.c_str());
  return written;
}

int32_t ImporteBanqueSoundFont(const char* path) {
  const std::string sons = CheminDossierSons();
  if (sons.empty()) return -1;
  return ImporteBanqueSoundFontDans(path, sons.c_str());
}

void ChoisitBanquesSoundFont() {
  char** paths = StandardOpenFiles(Point{}, "", "|SoundFont|*.sf2;*.SF2", 0, nullptr, nullptr, nullptr, 0);
  if (paths == nullptr) return;
  // Each bank is imported on its own; one that is refused does not keep the next ones from being
  // tried.
  for (char** p = paths; *p != nullptr; ++p) ImporteBanqueSoundFont(*p);
  DisposeStandardPaths(paths);
}

namespace {

constexpr int16_t kItemListeSf = 3, kItemNombreSf = 4, kItemModeSf = 5;
// The most rows that may be selected when the dialog is confirmed.
constexpr int32_t kLignesMaxSf = 256;

// State of the zone dialog, reached by the list's drawing callbacks, which receive no context of
// their own. The mode outlives the dialog, so the next one opens in the same mode; the list and
// rows do not.
struct DialogueSf {
  ListHandle liste = nullptr;
  std::vector<ZoneSoundFont> lignes;
  int16_t mode = kZonesParZone;
};
DialogueSf gDialogueSf;
void ResetDialogueSf() {
  // The list must be released before the assignment, which would otherwise overwrite its handle.
  DisposeListe(&gDialogueSf.liste);
  gDialogueSf = DialogueSf{};
}
// Exists for its initialisation, which registers the reset at program start; the value itself is
// not read.
[[maybe_unused]] const bool kDialogueSfReset = RegisterStateReset(StateLayer::kEngine, ResetDialogueSf);

void DessineListeSf(DialogPtr d, int16_t) { DessineListe(d, gDialogueSf.liste); }

bool LigneChoisieSf(int16_t row) {
  // With false as its first argument LGetSelect tests this cell alone and does not search for the
  // next selected one.
  Cell c{row, 0};
  return gDialogueSf.liste != nullptr && LGetSelect(false, &c, gDialogueSf.liste);
}

int32_t NombreChoisisSf() {
  int32_t n = 0;
  for (size_t i = 0; i < gDialogueSf.lignes.size(); ++i) n += LigneChoisieSf(static_cast<int16_t>(i));
  return n;
}

// A row of the list: its text is the row's own, not the list's cells (a bank has more rows
// than the cells of a list hold).
void DessineLigneSf(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t offset, int16_t longueur,
                    ListHandle list) {
  DessineLigneListeStd(message, selected, rect, cell, offset, longueur, list);
  const Cell c = UnpackCell(cell);
  if ((message != kListDraw && message != kListHilite) || rect == nullptr || list == nullptr || c.v < 0 ||
      static_cast<size_t>(c.v) >= gDialogueSf.lignes.size())
    return;
  // The list may draw in another port than the current one, so the port is saved here and put back
  // at the end, along with the font.
  PortRecord* avant = CurrentPort();
  if ((*list)->port != nullptr) SetPort((*list)->port);
  const int16_t police = GetPortTextFont();
  TextFont(GetInterfaceFontNum());
  TextFace(0);
  TextSize(10);
  ForeColor(kBlackColor);
  char texte[3 * 520 + 1];
  std::snprintf(texte, 521, "%s", gDialogueSf.lignes[static_cast<size_t>(c.v)].text);
  // The text sits in its row as the list's others do.
  Rect r = *rect;
  OffsetRect(&r, 4, 0);
  DessineTexteCoupe(ConvertitChaineInterface(texte), &r);
  TextFont(police);
  BackColor(kWhiteColor);
  SetPort(avant);
}

// The rows of the mode with the rows of the instruments in `choisis` selected.
void RemplitListeSf(DialogPtr d, const TablesSoundFont& t, const std::vector<bool>& choisis) {
  // The rows come before the list because DessineLigneSf reads them by row number as soon as the
  // list draws.
  gDialogueSf.lignes = ListeZonesSoundFont(t, gDialogueSf.mode, -1);
  DisposeListe(&gDialogueSf.liste);
  gDialogueSf.liste = CreeListeItem(d, kItemListeSf, DessineListeSf, DessineLigneSf, nullptr, nullptr, nullptr);
  if (gDialogueSf.liste == nullptr) return;
  (*gDialogueSf.liste)->selectionFlags = gDialogueSf.mode == kZonesParZone ? 68 : 4;
  // Drawing stays off while rows are added and selected, so the list appears once in its final
  // state.
  LSetDrawingMode(false, gDialogueSf.liste);
  const size_t n = std::min<size_t>(gDialogueSf.lignes.size(), INT16_MAX);
  // Row numbers are 16-bit, so a very large bank is cut to 32767 rows. The vector is cut with it
  // to keep rows and list cells in step.
  gDialogueSf.lignes.resize(n);
  if (n > 0) LAddRow(static_cast<int16_t>(n), 0, gDialogueSf.liste);
  for (size_t i = 0; i < n; ++i) {
    const ZoneSoundFont& z = gDialogueSf.lignes[i];
    if (z.instrument >= 0 && static_cast<size_t>(z.instrument) < choisis.size() && choisis[z.instrument])
      LSetSelect(true, static_cast<uint32_t>(i), gDialogueSf.liste);
  }
  LSetDrawingMode(true, gDialogueSf.liste);
  AutoScrollListe(gDialogueSf.liste);
}

void AfficheNombreSf(DialogPtr d) { SetValTexteItem(d, kItemNombreSf, NombreChoisisSf()); }

// The edited set emptied: every sample 0 frames and top 0, count 0, zone 0 current.
void VideEnsembleSf(InstrumentRecord* ins) {
  SonsNumeriques& s = ins->sons;
  for (int32_t i = 0; i < kZonesSonsMax; ++i) {
    // Stored and working samples are emptied alike. A missing one is created empty, and a failed
    // allocation just leaves that slot null.
    for (Handle* h : {&s.echantillons[i], &s.travail[i]}) {
      if (*h == nullptr) *h = NouveauSonVide(FourCC("Ssf2"));
      if (*h == nullptr) continue;
      // The frame count is set to 0 with the resize; left alone, it would announce frames that the
      // handle no longer holds.
      IxelSetHandleSize(*h, kTailleEnteteEchantillon);
      reinterpret_cast<EnteteEchantillon*>(**h)->valeurs[2] = 0;
      reinterpret_cast<EnteteEchantillon*>(**h)->octetB = 0;
    }
    s.modele.zones[i] = ZoneTemplateVide();
  }
  s.IsCustomDigitalSounds = 1;
  s.modele.NumberOfDigitalSounds = 0;
  GetEtatEditionSon().zoneCourante = 0;
}

// Imports the selected rows into the edited instrument, from the current zone on, and returns how
// many succeeded. Several rows, or a whole instrument, replace the entire set; a single zone
// replaces only the current one and leaves the rest alone.
int16_t ImporteChoixSf(DialogPtr editor, FILE* f, const TablesSoundFont& t) {
  EtatEditionSon& e = GetEtatEditionSon();
  InstrumentRecord* ins = e.instrument;
  if (ins == nullptr) return 0;
  const int16_t avant = e.zoneCourante;
  // A local copy, since instrument mode replaces these rows by the zones of one instrument while
  // the dialog's own rows must keep matching its list.
  std::vector<ZoneSoundFont> lignes = gDialogueSf.lignes;
  std::vector<bool> choisies(lignes.size());
  // The selection is read before anything is replaced, as it exists only in the list.
  for (size_t i = 0; i < lignes.size(); ++i) choisies[i] = LigneChoisieSf(static_cast<int16_t>(i));
  const int32_t n = NombreChoisisSf();
  const bool tout = n > 1 || gDialogueSf.mode == kZonesParInstrument;
  if (gDialogueSf.mode == kZonesParInstrument) {
    // Every zone of the first chosen instrument.
    int16_t instrument = -1;
    for (size_t i = 0; i < lignes.size() && instrument < 0; ++i)
      if (choisies[i]) instrument = lignes[i].instrument;
    lignes = ListeZonesSoundFont(t, kZonesParZone, instrument);
    choisies.assign(lignes.size(), false);
    for (size_t i = 0; i < lignes.size(); ++i) choisies[i] = lignes[i].selected;
  }
  // Emptying also makes zone 0 current, so the loop below fills the set from its start.
  if (tout) VideEnsembleSf(ins);
  int16_t installees = 0;
  SonsNumeriques& s = ins->sons;
  for (size_t i = 0; i < lignes.size(); ++i) {
    if (!choisies[i]) continue;
    const int16_t z = e.zoneCourante;
    if (ImporteZoneSoundFont(&lignes[i], f, t, ins, z)) {
      // The zone read into the stored slot becomes the working sample.
      std::swap(s.echantillons[z], s.travail[z]);
      ++installees;
    }
    // Moves on even after a failed zone, and goes back to zone 0 after the last one. Three rows
    // from zone 0 fill 0, 1 and 2.
    e.zoneCourante = static_cast<int16_t>((z + 1) % kZonesSonsMax);
  }
  s.IsCustomDigitalSounds = 1;
  TrieZonesTravail(&s, 0, nullptr);
  // The loop has moved the current zone, so it is set again before the display: the first zone of
  // a new set, or the zone the user was editing.
  e.zoneCourante = tout ? 0 : avant;
  ActualiseEchantillonsTraites(ins, true);
  AfficheZoneCourante(editor);
  return installees;
}

}  // namespace

ListHandle ListeDialogueZonesSoundFont() { return gDialogueSf.liste; }
// Returned by reference, so a caller can set the mode in which the next dialog opens.
int16_t& ModeZonesSoundFont() { return gDialogueSf.mode; }

// Returns -1 when the file cannot be used as a SoundFont, which lets ImporteFichierSonChemin try
// other formats, and otherwise the number of zones installed, 0 after a cancel. The file stays
// open while the dialog runs because the samples are read only on confirmation.
int16_t DialogueZonesSoundFont(DialogPtr editor, const char* path) {
  FILE* f = path != nullptr ? OpenFileByPath(path, "rb") : nullptr;
  if (f == nullptr) return -1;
  auto tables = std::make_unique<TablesSoundFont>();
  if (LitTablesSoundFontDans(f, tables.get()) != 1 || tables->inst.empty() || tables->shdr.empty()) {
    std::fclose(f);
    return -1;
  }
  DialogPtr d = OuvreDialog(1128);
  if (d == nullptr) {
    std::fclose(f);
    return 0;
  }
  SetDialogDefaultItem(d, 1);
  SetDialogCancelItem(d, 2);
  SetValItem(d, kItemModeSf, gDialogueSf.mode == kZonesParZone ? 1 : 0);
  RemplitListeSf(d, *tables, std::vector<bool>(tables->inst.size(), false));
  AfficheNombreSf(d);
  int16_t item = 0, installees = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item <= 0 || item == 2) break;
    if (item == kItemListeSf && gDialogueSf.liste != nullptr) {
      Point ou{};
      GetMouse(&ou);
      // The click may change the selection, so the displayed count is refreshed right after it.
      ClicListe(gDialogueSf.liste, kItemListeSf, false, ou);
      AfficheNombreSf(d);
    } else if (item == kItemModeSf) {
      // The chosen instruments stay chosen in the other mode.
      std::vector<bool> choisis(tables->inst.size(), false);
      for (size_t i = 0; i < gDialogueSf.lignes.size(); ++i)
        if (LigneChoisieSf(static_cast<int16_t>(i)) && gDialogueSf.lignes[i].instrument >= 0)
          choisis[static_cast<size_t>(gDialogueSf.lignes[i].instrument)] = true;
      // The mode changes only after the selection has been gathered by instrument: RemplitListeSf
      // replaces both rows and list, and row numbers differ between the modes.
      gDialogueSf.mode = gDialogueSf.mode == kZonesParZone ? kZonesParInstrument : kZonesParZone;
      SetValItem(d, kItemModeSf, gDialogueSf.mode == kZonesParZone ? 1 : 0);
      RemplitListeSf(d, *tables, choisis);
      AfficheNombreSf(d);
    } else if (item == 1) {
      const int32_t n = NombreChoisisSf();
      // Too many rows bring a warning and the dialog stays open with its selection, so the user
      // can reduce it. Confirming with nothing selected closes it and returns 0.
      if (n > kLignesMaxSf) {
        char texte[96];
        std::snprintf(texte, sizeof texte, "Please don't select more than %d samples", static_cast<int>(kLignesMaxSf));
        Avertissement(nullptr, 0, texte);
        continue;
      }
      if (n >= 1) installees = ImporteChoixSf(editor, f, *tables);
      break;
    }
  }
  // The list goes before the dialog that contains it.
  DisposeListe(&gDialogueSf.liste);
  gDialogueSf.lignes.clear();
  FermeDialog(d);
  std::fclose(f);
  return installees;
}
