// CMF files: the header, texts and FM instrument block around one MIDI track body, read through
// the MIDI track reader and written through the MIDI export.
#include "formats/midi/FichiersCmf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/Playback.h"
#include "engine/tools/fit/AjustementContenu.h"
#include "engine/editing/PorteesGenerees.h"
#include "engine/files/Chargement.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/paths/Dossiers.h"
#include "engine/playback/EffetsFX.h"
#include "engine/score/Partition.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/tools/fit/FinitionMidi.h"
#include "engine/score/Document.h"
#include "engine/score/Portee.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/memory/IxelMemory.h"
#include "formats/midi/FichiersMidi.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/sound/IxelMidiBytes.h"

namespace cmf {
namespace {

// A file shorter than this is refused before any header field is read, which keeps the fixed
// offsets up to 37 inside the data.
constexpr int32_t kTailleEntete = 40;
constexpr int16_t kAvertissementCanaux = 89, kAvertissementInstruments = 90;
constexpr const char* kMauvaiseVersion = "Format CMF : Mauvaise version";

// The instrument block of the file being read, and the import table (128 records of 16 bytes).
std::vector<uint8_t> gInstruments;
// Both tables are globals because the instrument callback, called while the tracks are read, gets
// no argument that could carry them.
std::vector<uint8_t> gTableImport;

void Reset() {
  gInstruments.clear();
  gTableImport.clear();
}
[[maybe_unused]] const bool kReset = RegisterStateReset(StateLayer::kUpper, Reset);

// Low byte first: 0x28, 0x01 gives 0x0128. There is no bounds check, so at + 1 has to lie inside
// the data.
uint16_t Mot(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// A data file of the installation's Data folder, opened by its exact name; empty when missing.
std::vector<uint8_t> LitFichierData(const char* name, size_t maximum) {
  // A missing file is no error for the callers: the import then keeps the program numbers as they
  // are, and the export writes zeros for the instruments.
  std::vector<uint8_t> r;
  PushPath("CMF");
  if (VaDossierData() == noErr) {
    if (FILE* f = OpenFileExact(name, "rb")) {
      uint8_t tampon[4096];
      for (size_t n; r.size() < maximum && (n = std::fread(tampon, 1, sizeof tampon, f)) > 0;)
        r.insert(r.end(), tampon, tampon + std::min(n, maximum - r.size()));
      std::fclose(f);
    }
  }
  // Reached on every way through, so that the pushed path is taken off again even when the folder
  // or the file is missing.
  PopPath("CMF");
  return r;
}

// A zero-terminated text at the offset, at most 63 characters.
std::string Texte(const std::vector<uint8_t>& b, size_t at) {
  std::string r;
  for (size_t k = at; k < b.size() && b[k] != 0 && r.size() < 63; ++k) r += static_cast<char>(b[k]);
  return r;
}

// Cuts the text to the size of the field and closes it with a zero.
void PoseTexte(TitreDocument* t, const std::string& s) { std::snprintf(t->text, sizeof t->text, "%s", s.c_str()); }

// The export record of the key: the one of the greatest key not above it (the first of equal
// keys); its eleven register bytes, the twelfth and four zeros. Zeros when none.
void JeuExport(const std::vector<uint8_t>& table, int32_t key, uint8_t out[16]) {
  std::memset(out, 0, 16);
  int32_t meilleur = -1, ecart = INT32_MAX;
  for (size_t r = 0; r + 24 <= table.size(); r += 24) {
    // The key stands high byte first, unlike the words of the CMF header. With records 0x0500 and
    // 0x0503, the key 0x0502 takes the first of them.
    const int32_t k = table[r] << 8 | table[r + 1];
    const int32_t d = key - k;
    if (d < 0 || d >= ecart) continue;
    ecart = d;
    meilleur = static_cast<int32_t>(r);
    if (d == 0) break;
  }
  if (meilleur < 0) return;
  std::memcpy(out, table.data() + meilleur + 8, 11);
  out[11] = table[static_cast<size_t>(meilleur) + 5];
}

// Reads a MIDI variable-length number, seven bits a byte and at most four bytes, and moves k past
// it. 0x81 0x48 gives 128 + 72 = 200. At the end of the data it returns what it has.
int64_t LitVariable(const uint8_t* d, size_t n, size_t* k) {
  int64_t v = 0;
  for (int i = 0; i < 4 && *k < n; ++i) {
    const uint8_t c = d[(*k)++];
    v = v << 7 | (c & 0x7F);
    if (!(c & 0x80)) break;
  }
  return v;
}

void EcritVariable(std::vector<uint8_t>* out, int64_t v) {
  uint8_t tampon[5];
  // 0x0FFFFFFF is the most that four bytes of seven bits can hold. Added-up waits can exceed it,
  // so they are capped.
  const int32_t n = EncodeNombreVariable(static_cast<int32_t>(std::min<int64_t>(v, 0x0FFFFFFF)), tampon);
  out->insert(out->end(), tampon, tampon + n);
}

// The track body as FM players read it: only channel messages and the end of track, each with
// its status byte; a meta or system event's time goes to the next event; a program change
// names the instrument record of its program (programs[i] is record i's, -1 a drum).
std::vector<uint8_t> CorpsPourFM(const uint8_t* d, size_t n, const std::vector<int16_t>& programs) {
  std::vector<uint8_t> out;
  // Time since the last event written. It grows over the events left out and goes back to zero
  // only when one is written, so the later notes keep their place.
  int64_t attente = 0;
  uint8_t statut = 0;
  size_t k = 0;
  while (k < n) {
    attente += LitVariable(d, n, &k);
    if (k >= n) break;
    uint8_t c = d[k];
    if (c == 0xFF) {
      if (k + 1 >= n) break;
      const uint8_t type = d[k + 1];
      k += 2;
      const int64_t longueur = LitVariable(d, n, &k);
      // A length that runs past the data is cut to its end, which ends the loop.
      k = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(k) + longueur, static_cast<int64_t>(n)));
      // The wait before the end of track is already in attente and is written with the new end
      // mark below.
      if (type == 0x2F) break;
      continue;
    }
    if (c == 0xF0 || c == 0xF7) {
      ++k;
      const int64_t longueur = LitVariable(d, n, &k);
      k = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(k) + longueur, static_cast<int64_t>(n)));
      continue;
    }
    if (c & 0x80) {
      // Remembered for running status: data bytes that follow without a status of their own use
      // this one, and it is written out again for each event.
      statut = c;
      ++k;
    } else if (statut == 0) {
      ++k;  // a data byte without a status: passed over
      continue;
    }
    const int32_t donnees = MidiDataBytes(statut);
    // A message cut short by the end of the data is left out, but the end of track is still
    // written.
    if (k + static_cast<size_t>(donnees) > n) break;
    EcritVariable(&out, attente);
    attente = 0;
    out.push_back(statut);
    for (int32_t i = 0; i < donnees; ++i) {
      uint8_t v = d[k + static_cast<size_t>(i)];
      // With programs {-1, 40, 5}, program 5 becomes record 2. The first match counts, a program
      // not in the list becomes record 0, and -1 can match no data byte.
      if ((statut & 0xF0) == 0xC0) {
        uint8_t record = 0;
        for (size_t r = 0; r < programs.size(); ++r)
          if (programs[r] == v) {
            record = static_cast<uint8_t>(std::min<size_t>(r, 127));
            break;
          }
        v = record;
      }
      out.push_back(v);
    }
    k += static_cast<size_t>(donnees);
  }
  EcritVariable(&out, attente);
  const uint8_t fin[3] = {0xFF, 0x2F, 0x00};
  out.insert(out.end(), fin, fin + 3);
  return out;
}

}  // namespace
}  // namespace cmf

// Leaves the stream at its start whatever the answer, so that the next reader begins at the first
// byte.
bool EstFichierCMF() {
  SetPos(0);
  char s[4] = {};
  const int32_t n = LitBlocFlux(s, 4);
  SetPos(0);
  return n == 4 && std::memcmp(s, "CTMF", 4) == 0;
}

bool EstCheminCMF(const char* path) {
  FILE* f = path != nullptr ? OpenFileExact(path, "rb") : nullptr;
  if (f == nullptr) return false;
  char s[4] = {};
  const bool ok = std::fread(s, 1, 4, f) == 4 && std::memcmp(s, "CTMF", 4) == 0;
  std::fclose(f);
  return ok;
}

// Called by the track reader for a program change, which in a CMF file names a record of its
// instrument block. The record is looked up in the import table, and its row there is the program
// returned. With no block or no matching row, the number comes back unchanged.
int16_t TrouveInstrumentAdlib(PartitionHandle, int16_t, int16_t, int16_t program, int16_t, int16_t) {
  using namespace cmf;
  const int32_t n = static_cast<int32_t>(gInstruments.size() / 16);
  if (n == 0) return program;
  // A number outside the block falls back on its first record.
  const int32_t r = program >= 0 && program < n ? program : 0;
  uint8_t sonde[16] = {};
  std::memcpy(sonde, gInstruments.data() + r * 16, 11);
  // The rows are compared over all 16 bytes, so the probe is laid out like them: bytes 0 to 10 in
  // place, byte 11 moved to 14, the others zero.
  sonde[14] = gInstruments[static_cast<size_t>(r) * 16 + 11];
  for (int32_t k = 0; k < 128 && static_cast<size_t>(k + 1) * 16 <= gTableImport.size(); ++k)
    if (std::memcmp(sonde, gTableImport.data() + k * 16, 16) == 0) return static_cast<int16_t>(k);
  return program;
}

// Checks the whole header before it changes the score, then lends the track body to the MIDI
// reader and finishes the score as a MIDI import.
bool LitFichierCMF(DocumentPartition* doc) {
  using namespace cmf;
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  const std::vector<uint8_t> b = LitFluxEntier();
  if (b.size() < static_cast<size_t>(kTailleEntete) || std::memcmp(b.data(), "CTMF", 4) != 0) return false;
  const uint16_t offInstruments = Mot(b, 6), offMusique = Mot(b, 8), parNoire = Mot(b, 10), parSeconde = Mot(b, 12);
  const uint16_t nbInstruments = Mot(b, 36);
  // A wrong version, or ticks of zero (no tempo can be made of them), is not read.
  if (b[4] != 1 || b[5] != 1 || parNoire == 0 || parSeconde == 0) {
    IxelCollapse("%s", kMauvaiseVersion);
    return false;
  }
  // Worked out in size_t, since offset and block together can go beyond 16 bits.
  const size_t finInstruments = static_cast<size_t>(offInstruments) + 16u * nbInstruments;
  // Without instruments their offset is not looked at. The music may start exactly at the end of
  // the file, which leaves an empty body.
  if ((nbInstruments > 0 && (offInstruments < kTailleEntete || finInstruments > b.size())) || offMusique < kTailleEntete ||
      offMusique > b.size()) {
    IxelCollapse("%s", "Lecture d'octet impossible\n");
    return false;
  }
  TitreDocument* titres = doc->fichier.titles;
  const uint16_t textes[3] = {Mot(b, 14), Mot(b, 16), Mot(b, 18)};
  // An offset of zero, or one past the end, leaves the title as it was.
  for (int i = 0; i < 3; ++i)
    if (textes[i] != 0 && textes[i] < b.size()) PoseTexte(&titres[i], Texte(b, textes[i]));
  LibereInstrumentsSon(score);
  // Both tables have to be filled before LitPistesMidi, which calls TrouveInstrumentAdlib as it
  // reads.
  gInstruments.assign(b.begin() + (nbInstruments > 0 ? offInstruments : 0), b.begin() + (nbInstruments > 0 ? finInstruments : 0));
  gTableImport = LitFichierData("ADLIBGM.DAT", 128 * 16);
  // The reader starts from the current position, so the stream is set to the music first.
  SetPos(offMusique);
  SetDivisionMidi(parNoire);
  DebutLectureMidiExterne(score, TrouveInstrumentAdlib);
  int16_t page = 0;
  const int32_t arret = LitPistesMidi(score, kParolesKaraoke, true, &page);
  FinLectureMidiExterne(score);
  SupprimePorteesVides(score, false, false);
  // No longer needed once the tracks are read.
  gInstruments.clear();
  gTableImport.clear();
  (*score)->tempo = static_cast<int16_t>(std::clamp<int32_t>(parSeconde * 60 / parNoire, 1, 999));
  FinaliseImportMidi(doc, true, true);
  for (int16_t i = 0; i < (*score)->instrumentCount; ++i) (*score)->instruments[i].source = FourCC("obsn");
  if (ReglagesGeneraux().ProcesseursEffetsMidi) AppliqueEffetsImport(score, true);
  return arret == 0;
}

// Builds header, texts and instrument block in memory, because the offsets in the header are known
// only as each part is added. The track body is written last, straight after them.
bool ExporteFichierCMF(DocumentPartition* doc) {
  using namespace cmf;
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  CalculeResolutionMidi(score);
  // The resolution goes into a 16-bit field, and zero would be refused when read back.
  const int32_t division = std::clamp(GetResolutionMidi(), 1, 65535);
  // The instruments in use, in slot order.
  std::set<int16_t> utilises;
  // A set gives each instrument once, in rising slot order. The block and the program list below
  // both follow this order, so record numbers and programs agree.
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    const int16_t k = (*(*score)->staves[i])->instrumentIndex;
    if (k >= 0 && k < (*score)->instrumentCount) utilises.insert(k);
  }
  const int32_t nbPortees = (*score)->staffCount;
  std::vector<uint8_t> b(kTailleEntete, 0);
  std::memcpy(b.data(), "CTMF", 4);
  b[4] = b[5] = 1;
  b[10] = static_cast<uint8_t>(division & 0xFF);
  b[11] = static_cast<uint8_t>(division >> 8);
  // Ticks a second from ticks a quarter note: 96 at tempo 120 gives 96 * 120 / 60 = 192. The
  // reader goes back with 192 * 60 / 96 = 120.
  const int32_t parSeconde = std::clamp(division * (*score)->tempo / 60, 1, 65535);
  b[12] = static_cast<uint8_t>(parSeconde & 0xFF);
  b[13] = static_cast<uint8_t>(parSeconde >> 8);
  // One flag for each staff, in bytes 20 to 35, so at most sixteen.
  for (int32_t c = 0; c < std::min(nbPortees, 16); ++c) b[static_cast<size_t>(20 + c)] = 1;
  b[36] = static_cast<uint8_t>(utilises.size() & 0xFF);
  b[37] = static_cast<uint8_t>(utilises.size() >> 8);
  // The texts: title, composer, then the remarks or a notice.
  const TitreDocument* titres = doc->fichier.titles;
  const std::string remarques = titres[2].text[0] != 0 ? std::string(titres[2].text) : std::string("Written by Tessaro");
  const std::string textes[3] = {titres[0].text, titres[1].text, remarques};
  for (int i = 0; i < 3; ++i) {
    // An empty text has the offset 0 (none), so that readers do not take the next text for it.
    if (textes[i].empty()) continue;
    // The text starts at the present end of the data, so its offset is taken before the text is
    // added.
    const size_t at = b.size();
    b[static_cast<size_t>(14 + 2 * i)] = static_cast<uint8_t>(at & 0xFF);
    b[static_cast<size_t>(15 + 2 * i)] = static_cast<uint8_t>(at >> 8);
    b.insert(b.end(), textes[i].begin(), textes[i].end());
    b.push_back(0);
  }
  // The instrument block starts where the texts end; the music offset is set in the same way after
  // the block.
  b[6] = static_cast<uint8_t>(b.size() & 0xFF);
  b[7] = static_cast<uint8_t>(b.size() >> 8);
  const std::vector<uint8_t> table = LitFichierData("adlibgm.dat", 1 << 20);
  for (int16_t k : utilises) {
    const InstrumentRecord& r = (*score)->instruments[k];
    // Drum keys lie from 0x8000 up, apart from the melodic ones. A drum on note 36 with program 0
    // has the key 0xA400, a melodic program 40 without a bank change 0x2800.
    const int32_t cle = r.batterie ? 0x8000 + ((r.noteBatterie & 0x7F) << 8) + (r.programme & 0xFF)
                                   : ((r.programme & 0x7F) << 8) + (r.IsMidiBankChange ? (r.MidiBankChange & 0xFF) : 0);
    uint8_t jeu[16];
    JeuExport(table, cle, jeu);
    b.insert(b.end(), jeu, jeu + 16);
  }
  b[8] = static_cast<uint8_t>(b.size() & 0xFF);
  b[9] = static_cast<uint8_t>(b.size() >> 8);
  // The offsets are 16-bit, so a longer front part could not be addressed and nothing is written.
  bool ok = b.size() <= 0xFFFF;
  // The first four bytes go alone: if the stream cannot take them, the export ends before the
  // warnings are shown. The warnings themselves stop nothing.
  if (ok && !EcritBlocFlux(b.data(), 4)) {
    IxelCollapse("%s", "Erreur d'ecriture");
    ok = false;
  }
  if (ok) {
    if (nbPortees > 15) AvertissementStr(kAvertissementCanaux);
    if (utilises.size() > 15) AvertissementStr(kAvertissementInstruments);
    ok = EcritBlocFlux(b.data() + 4, static_cast<int32_t>(b.size() - 4));
  }
  if (ok) {
    // The track body is captured, then written as FM players read it.
    Handle h = IxelNewHandle(0, FourCC("cmfm"));
    ok = h != nullptr;
    if (ok) {
      // From here to FermeFluxMemoire the MIDI export writes into the handle. It has to be closed
      // before the finished body is written, as that goes to the chosen file.
      OuvreFluxMemoire(h);
      ok = ExporteCorpsPisteMidi(doc) > 0;
      const int32_t n = FermeFluxMemoire();
      std::vector<int16_t> programmes;
      // Has to follow the same order as the instrument block, since CorpsPourFM writes positions
      // in this list as record numbers.
      for (int16_t k : utilises) programmes.push_back((*score)->instruments[k].batterie ? -1 : (*score)->instruments[k].programme);
      const std::vector<uint8_t> corps =
          CorpsPourFM(reinterpret_cast<const uint8_t*>(*h), static_cast<size_t>(std::max(n, 0)), programmes);
      // The converted body is a copy, so the handle can go before it is written.
      IxelDisposeHandle(h);
      ok = ok && EcritBlocFlux(corps.data(), static_cast<int32_t>(corps.size()));
    }
  }
  return ok;
}

namespace cmf {
namespace {

// Stays across resets: the writer installed before this one, chained once at start-up.
int32_t (*gAutreEcrivain)(DocumentPartition*, int32_t) = nullptr;

// Kind 8 through the save dispatcher: the stream is the chosen file.
int32_t EcritFluxCmf(DocumentPartition* doc, int32_t kind) {
  if (kind != kFichierCmf) return gAutreEcrivain != nullptr ? gAutreEcrivain(doc, kind) : -1;
  return ExporteFichierCMF(doc) ? 1 : 0;
}

bool LecteurCmf(DocumentPartition* doc, const char* path, int16_t, bool) {
  return LitFichierAPart(path, [&] {
    // LitFichierCMF refuses a document without a score, so one is made first.
    if (doc->currentScore == nullptr) NouvellePartition(doc);
    return LitFichierCMF(doc);
  });
}

}  // namespace
}  // namespace cmf

void InstalleFichiersCmf() {
  InstalleLecteurFormat(kFichierCmf, EstCheminCMF, cmf::LecteurCmf);
  const TableHooks table = TableRappelsSauvegarde();
  const RappelsSauvegarde* current = static_cast<const RappelsSauvegarde*>(table.courante);
  // A second call stops here. Otherwise gAutreEcrivain would be set to EcritFluxCmf itself, and
  // any other kind would call it without end.
  if (current->ecritFlux == cmf::EcritFluxCmf) return;
  cmf::gAutreEcrivain = current->ecritFlux;
  // A copy of the callbacks in force, so that all but ecritFlux stay as they were.
  RappelsSauvegarde r = *current;
  r.ecritFlux = cmf::EcritFluxCmf;
  InstalleRappelsSauvegarde(r);
}
