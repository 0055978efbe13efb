/*
 * Turns sound files into a temporary MP3 by running an external program, and reads headerless
 * sample data straight from a file. A conversion makes a private folder, runs the program on
 * absolute paths and gives the caller the MP3's path, to be handed back later for removal. Raw
 * data goes from the dialog's format through a check against the file size, and its bytes are
 * brought to one signedness per depth before they are installed as a sample.
 */
#include "engine/dialogs/samples/ConvertisseurSon.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/dialogs/samples/ImportFichiersSon.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/ServicesDialogues.h"
#include "toolkit/core/IxelEnvironment.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelPrograms.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Upper bound in bytes on a raw range, 1 GiB: the range is read whole into memory, and the bound
// also keeps the frame count within int32_t even at one byte a frame.
constexpr int64_t kTailleBrutMax = 0x40000000;

std::string gProgramme = "ffmpeg";
void ResetConvertisseur() { gProgramme = "ffmpeg"; }
[[maybe_unused]] const bool kConvertisseurReset = RegisterStateReset(StateLayer::kEngine, ResetConvertisseur);

// A new private folder (mode 0700) under the temporary folder; "" when it cannot be made.
std::string DossierPriveConversion() {
  char dossier[1100];
  return MakePrivateTemporaryFolder("conversion", dossier, sizeof dossier) ? std::string(dossier) : std::string();
}

// The source's name without folder and extension, made safe as a file name.
std::string NomSansExtension(const char* path) {
  std::string n = path;
  const size_t slash = n.find_last_of('/');
  if (slash != std::string::npos) n = n.substr(slash + 1);
  // The point must not come first, so ".wav" keeps its name while "Piano.v2.aiff" becomes
  // "Piano.v2".
  const size_t point = n.find_last_of('.');
  if (point != std::string::npos && point > 0) n = n.substr(0, point);
  for (char& c : n)
    if (static_cast<unsigned char>(c) < 32) c = '_';
  // Names that stand for a folder or for nothing are replaced: ".." loses its last point above,
  // becomes "." and ends as "son".
  if (n.empty() || n == "." || n == "..") n = "son";
  return n;
}

enum : int16_t {
  kItemFrequenceBrut = 3,
  kItem8Bits = 4,
  kItem16BitsGros = 5,
  kItem16BitsPetit = 6,
  kItemSigne = 7,
  kItemNonSigne = 8,
  kItemMono = 9,
  kItemStereo = 10,
  kItemDebutBrut = 11,
  kItemFinBrut = 12,
};

}  // namespace

void SetProgrammeConvertisseur(const char* program) { gProgramme = program != nullptr ? program : "ffmpeg"; }
const char* GetProgrammeConvertisseur() { return gProgramme.c_str(); }

bool ConvertisseurExternePresent() {
  const char* argv[] = {gProgramme.c_str(), "-version", nullptr};
  int status = -1;
  Ptr out = RunCommandOutput(10000, argv, &status);
  if (out != nullptr) IxelDisposePtr(out);
  return status == 0;
}

int32_t LanceCommandeExterne(const std::vector<std::string>& args, const char* errorFile,
                             ProgressionConvertisseur progress, void* user) {
  std::vector<const char*> argv;
  argv.push_back(gProgramme.c_str());
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  const int32_t pid = StartWatchedProgram(argv.data(), errorFile != nullptr ? errorFile : "");
  if (pid < 0) return -1;
  int code = -1;
  for (;;) {
    // 0 means still running, 1 ended with its status in code, and other answers count as a
    // failure. Without a progress function the wait is asked to block, and the loop relies on
    // that, since it calls progress whenever the answer is 0.
    const int r = WaitWatchedProgram(pid, progress == nullptr, &code);
    if (r != 0) return r == 1 ? code : -1;
    if (!progress(user)) {
      StopWatchedProgram(pid);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

int16_t ConvertitEnMp3Externe(const char* source, std::string* out) {
  if (out != nullptr) out->clear();
  char absolu[4096];
  if (source == nullptr || out == nullptr || !ResolvePathFully(source, absolu, sizeof absolu)) return 0;
  const std::string dossier = DossierPriveConversion();
  if (dossier.empty()) return 0;
  const std::string cible = dossier + "/" + NomSansExtension(absolu) + ".mp3";
  const std::string erreurs = dossier + "/errors.txt";
  // Absolute paths: a name starting with "-" is never taken as an option.
  const std::vector<std::string> args = {"-nostdin", "-loglevel", "error", "-i", absolu, "-f", "mp3", cible};
  const int32_t status = LanceCommandeExterne(args, erreurs.c_str(), nullptr, nullptr);
  DeleteFileByPath(erreurs.c_str());
  // The error file is already gone here, so once the partial MP3 is deleted too the folder can be
  // removed, and *out stays empty.
  if (status != 0) {
    DeleteFileByPath(cible.c_str());
    RemoveFolder(dossier.c_str());
    return 0;
  }
  *out = cible;
  return 1;
}

int16_t ConvertitFichierEnMp3(const char* source, std::string* out) {
  if (!ConvertisseurExternePresent()) return 0;
  return ConvertitEnMp3Externe(source, out);
}

// Also removes the folder that holds the path, so it must be given only what ConvertitEnMp3Externe
// returned; an empty path does nothing.
void SupprimeConversion(const std::string& path) {
  if (path.empty()) return;
  DeleteFileByPath(path.c_str());
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos) RemoveFolder(path.substr(0, slash).c_str());
}

// Writes the clamped end back into f. With a 1000-byte file, debut 200 and fin 5000 pass as [200,
// 1000), while debut 1200 fails because fin becomes 1000. An empty range, debut equal to fin,
// passes here and is refused by ImporteBrutFormat.
bool ValideFormatBrut(int64_t fileSize, FormatBrut* f) {
  if (f == nullptr) return false;
  f->fin = std::min(f->fin, fileSize);
  if (f->debut < 0 || f->fin < f->debut) return false;
  return f->frequence > 0 && (f->bits == 8 || f->bits == 16);
}

int16_t DialogueFormatBrut(int64_t fileSize, FormatBrut* f, const FormatBrut* start) {
  if (f == nullptr) return 0;
  *f = start != nullptr ? *start : FormatBrut{};
  f->debut = 0;
  f->fin = fileSize;
  DialogPtr d = OuvreDialog(1070);
  if (d == nullptr) return 0;
  SetDialogDefaultItem(d, 1);
  SetDialogCancelItem(d, 2);
  SetValTexteItemLong(d, kItemFrequenceBrut, f->frequence);
  SetRadioGroupe(d, kItem8Bits, kItem16BitsPetit,
                 f->bits == 8 ? kItem8Bits : f->petitBoutiste ? kItem16BitsPetit : kItem16BitsGros);
  SetRadioGroupe(d, kItemSigne, kItemNonSigne, f->signe ? kItemSigne : kItemNonSigne);
  SetRadioGroupe(d, kItemMono, kItemStereo, f->mono ? kItemMono : kItemStereo);
  SetValTexteItemLong(d, kItemDebutBrut, 0);
  // The field holds a 32-bit number, so for a bigger file the end shown, and the end read back on
  // OK, stops at INT32_MAX.
  SetValTexteItemLong(d, kItemFinBrut, static_cast<int32_t>(std::min<int64_t>(fileSize, INT32_MAX)));
  int16_t resultat = 0;
  for (;;) {
    const int16_t item = DialogueModal(d);
    if (item <= 0 || item == 2) break;
    if (item >= kItem8Bits && item <= kItem16BitsPetit) {
      SetRadioGroupe(d, kItem8Bits, kItem16BitsPetit, item);
      // Changing the depth also presets the sign, unsigned for 8 bits and signed for 16 as in WAV
      // files; the user can still change it afterwards.
      SetRadioGroupe(d, kItemSigne, kItemNonSigne, item == kItem8Bits ? kItemNonSigne : kItemSigne);
    } else if (item == kItemSigne || item == kItemNonSigne) {
      SetRadioGroupe(d, kItemSigne, kItemNonSigne, item);
    } else if (item == kItemMono || item == kItemStereo) {
      SetRadioGroupe(d, kItemMono, kItemStereo, item);
    } else if (item == 1) {
      const int16_t bits = GetRadioGroupe(d, kItem8Bits, kItem16BitsPetit);
      f->frequence = GetValTexteItemLong(d, kItemFrequenceBrut);
      f->bits = bits == kItem8Bits ? 8 : 16;
      f->petitBoutiste = bits != kItem16BitsGros;
      f->signe = GetRadioGroupe(d, kItemSigne, kItemNonSigne) == kItemSigne;
      f->mono = GetRadioGroupe(d, kItemMono, kItemStereo) == kItemMono;
      f->debut = GetValTexteItemLong(d, kItemDebutBrut);
      f->fin = GetValTexteItemLong(d, kItemFinBrut);
      resultat = ValideFormatBrut(fileSize, f) ? 1 : 0;
      break;
    }
  }
  FermeDialog(d);
  return resultat;
}

int16_t ImporteBrutFormat(DialogPtr dialog, const char* path, const FormatBrut& f) {
  FILE* fichier = path != nullptr ? OpenFileByPath(path, "rb") : nullptr;
  if (fichier == nullptr) return 0;
  std::fseek(fichier, 0, SEEK_END);
  const int64_t taille = std::ftell(fichier);
  FormatBrut v = f;
  if (taille < 0 || !ValideFormatBrut(taille, &v) || v.fin - v.debut > kTailleBrutMax) {
    std::fclose(fichier);
    return 0;
  }
  std::vector<uint8_t> data(static_cast<size_t>(v.fin - v.debut));
  std::fseek(fichier, static_cast<long>(v.debut), SEEK_SET);
  const size_t lu = data.empty() ? 0 : std::fread(data.data(), 1, data.size(), fichier);
  std::fclose(fichier);
  data.resize(lu);
  const int16_t canaux = v.mono ? 1 : 2;
  const size_t octets = static_cast<size_t>(v.bits / 8) * canaux;
  // Cuts an incomplete last frame: 10 bytes of 16-bit stereo, at 4 bytes a frame, become 8 bytes
  // and 2 frames.
  data.resize(data.size() / octets * octets);
  if (data.empty()) return 0;
  // Signed bytes are shifted to unsigned, where silence is 128: -128 becomes 0 and 0 becomes 128.
  if (v.bits == 8 && v.signe)
    for (uint8_t& b : data) b = static_cast<uint8_t>(b + 128);
  // Flipping the top bit of the high byte turns unsigned into signed: 0x8000, the unsigned middle,
  // becomes 0. The high byte is the second of each pair in little-endian data and the first in
  // big-endian data.
  if (v.bits == 16 && !v.signe)
    for (size_t i = 0; i + 1 < data.size(); i += 2) data[v.petitBoutiste ? i + 1 : i] ^= 0x80;
  FormatInstallation fmt;
  fmt.canaux = canaux;
  fmt.petitBoutiste = v.bits == 8 || v.petitBoutiste;
  fmt.frequence = v.frequence;
  fmt.bits = v.bits;
  fmt.trames = static_cast<int32_t>(data.size() / octets);
  return InstalleEchantillon(dialog, data, fmt) ? 1 : 0;
}

int16_t ImporteBrut(DialogPtr dialog, const char* path) {
  FILE* fichier = path != nullptr ? OpenFileByPath(path, "rb") : nullptr;
  if (fichier == nullptr) return 0;
  std::fseek(fichier, 0, SEEK_END);
  const int64_t taille = std::ftell(fichier);
  std::fclose(fichier);
  FormatBrut f;
  // The size is taken here only for the dialog; ImporteBrutFormat measures the file again, so a
  // change made meanwhile is checked against the new size.
  if (taille <= 0 || DialogueFormatBrut(taille, &f) != 1) return 0;
  return ImporteBrutFormat(dialog, path, f);
}
