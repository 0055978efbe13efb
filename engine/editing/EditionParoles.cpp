#include "engine/editing/EditionParoles.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/language/Language.h"
#include "engine/editing/LignesParoles.h"
#include "engine/paths/Paths.h"
#include "engine/files/ScoreFiles.h"
#include "engine/text/Text.h"
#include "engine/playback/Playback.h"
#include "engine/prefs/Prefs.h"
#include "engine/score/Score.h"
#include "engine/utils/EngineUtils.h"
#include "engine/hooks/Hooks.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kAnnulEdition = 81;
constexpr int16_t kAnnulImport = 192;
constexpr int64_t kTailleMaxFichier = 16 << 20;

// The record's text; the record is disposed of.
std::string Texte(TEHandle te) {
  std::string r;
  if (Handle h = te != nullptr ? TEGetText(te) : nullptr)
    r.assign(*h, static_cast<size_t>(std::min((*te)->length, IxelGetHandleSize(h))));
  if (te != nullptr) TEDispose(te);
  return r;
}

std::string NomPortee(PorteeHandle staff) {
  char nom[257];
  std::memcpy(nom, (*staff)->name, 256);
  nom[256] = 0;
  return StyledTextPlainPart(nom);
}

std::string NomDocument(PorteeHandle staff) {
  PartitionHandle score = (*staff)->score;
  DocumentPartition* doc = score ? (*score)->document : nullptr;
  if (doc == nullptr || doc->path[0] == 0) return std::string();
  std::string p(doc->path, strnlen(doc->path, sizeof doc->path));
  size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

// Converts a file's bytes to UTF-8 from the encoding its mark or content shows.
std::string EnUTF8(const uint8_t* data, int32_t size) {
  if (data == nullptr || size <= 0) return std::string();
  int16_t marque = 0;
  TextEncodingCode code = DetectTextEncoding(data, size, &marque);
  int charset = code & 0x1F;
  const uint8_t* debut = data + marque;
  int32_t n = size - marque;
  if (charset == kCharsetUTF8) return std::string(reinterpret_cast<const char*>(debut), static_cast<size_t>(n));
  int32_t compte = IsUtf16Charset(charset) ? n / 2 : n;
  int32_t sortie = 0;
  void* r = ConvertTextEncoding(debut, 0, compte, static_cast<TextEncodingCode>(charset), kCharsetUTF8, &sortie);
  if (r == nullptr) return std::string();
  std::string s(static_cast<const char*>(r), static_cast<size_t>(sortie > 0 ? sortie : 0));
  ReleaseConvertedString(r);
  return s;
}

}  // namespace

void NomFichierParoles(const char* documentName, const char* staffName, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  std::string staff = staffName ? staffName : "";
  std::string r;
  if (documentName && documentName[0]) {
    std::string d = documentName;
    size_t point = d.find_last_of('.');
    if (point != std::string::npos && point > 0) d.erase(point);
    for (char& c : d)
      if (c == '.') c = '_';
    r = d + "-" + staff;
  } else {
    r = staff;
  }
  std::snprintf(out, static_cast<size_t>(size), "%s", r.c_str());
}

// Least form: the editor gets the title and the text only (no file name, style, window settings,
//   initial position, background or callback: `EditeTexteDialogue` takes none).
//   `ImprimeParolesPortee`, `AjouteItemsMenuParoles` and `TraiteMenuParoles` are missing, and so is
//   `CopieParolesVersPortee` that the menu calls.
bool EditeParolesPortee(PorteeHandle staff, int16_t kind, int32_t position) {
  if (staff == nullptr) return false;
  PartitionHandle score = (*staff)->score;
  if (score == nullptr || RecalculeMesures(score) == 0) return false;
  TEHandle h = AnalyseParoles(staff, kind, true, true, nullptr, 0, 0, 0, false);
  if (h == nullptr) return false;
  std::string texte = Texte(h);
  char titre[513];
  std::snprintf(titre, sizeof titre, "%s: %s", GetChaineMessage(kind == 1 ? 101 : 102),
                NomPortee(staff).c_str());
  OptionsTexteDialogue options{};
  (void)position;
  char* edite = EditeTexteDialogue(titre, score, texte.c_str(), &options);
  if (edite == nullptr) return false;
  StoppeLecture(1, 0);
  EngineRememberUndoStepForPart(staff, kAnnulEdition);
  SetScoreTextElement(staff, kind, edite, static_cast<int32_t>(std::strlen(edite)), nullptr, true);
  if (kind == BlocTexteParoles) EngineMarkPartSungDirty(staff);
  IxelDisposePtr(edite);
  return true;
}

bool EcritParolesFichier(PorteeHandle staff, int16_t kind, const char* path) {
  if (staff == nullptr || path == nullptr) return false;
  TEHandle h = AnalyseParoles(staff, kind, true, true, nullptr, 0, 0, 0, false);
  if (h == nullptr) return false;
  std::string texte = Texte(h);
  FILE* f = OpenFileByPath(path, "wb");
  if (f == nullptr) return false;
  bool ok = true;
  uint8_t charset = GetCharsetSauveTexte();
  if (!texte.empty()) {
    if ((charset & 0x1F) == kCharsetUTF8) {
      ok = std::fwrite(texte.data(), 1, texte.size(), f) == texte.size();
    } else {
      int32_t n = 0;
      void* r = ConvertTextEncoding(texte.data(), 0, static_cast<int32_t>(texte.size()), kCharsetUTF8, charset, &n);
      size_t unite = IsUtf16Charset(charset & 0x1F) ? 2 : 1;
      ok = r != nullptr && std::fwrite(r, unite, static_cast<size_t>(n), f) == static_cast<size_t>(n);
      if (r) ReleaseConvertedString(r);
    }
  }
  return std::fclose(f) == 0 && ok;
}

bool ImporteParolesOctets(PorteeHandle staff, int16_t kind, const uint8_t* data, int32_t size) {
  if (staff == nullptr || GetSousRecordPortee(staff, kind) == nullptr) return false;
  std::string t = EnUTF8(data, size);
  SetScoreTextElement(staff, kind, t.data(), static_cast<int32_t>(t.size()), nullptr, true);
  return true;
}

bool LitParolesFichier(PorteeHandle staff, int16_t kind, const char* path) {
  if (staff == nullptr || path == nullptr || GetSousRecordPortee(staff, kind) == nullptr) return false;
  FILE* f = OpenFileByPath(path, "rb");
  if (f == nullptr) return false;
  std::vector<uint8_t> octets;
  uint8_t bloc[4096];
  size_t n;
  bool ok = true;
  while ((n = std::fread(bloc, 1, sizeof bloc, f)) > 0) {
    if (static_cast<int64_t>(octets.size() + n) > kTailleMaxFichier) {
      ok = false;
      break;
    }
    octets.insert(octets.end(), bloc, bloc + n);
  }
  if (std::ferror(f)) ok = false;
  std::fclose(f);
  if (!ok) return false;
  EngineRememberUndoStepForPart(staff, kAnnulImport);
  return ImporteParolesOctets(staff, kind, octets.data(), static_cast<int32_t>(octets.size()));
}

void ExporteParolesTexte(PorteeHandle staff, int16_t kind) {
  if (staff == nullptr) return;
  std::string nom = NomDocument(staff);
  if (nom.empty()) nom = NomPortee(staff);
  size_t point = nom.find_last_of('.');
  if (point != std::string::npos && point > 0) nom.erase(point);
  nom += ".txt";
  StandardFileReply reponse{};
  std::string invite = std::string(GetChaineMessage(338)) + "|" + nom;
  if (!StandardPutFileDialog(Point{-1, -1}, invite.c_str(), &reponse, false, nullptr, nullptr))
    return;
  char chemin[1100];
  if (CheminReponse(reponse, chemin, sizeof chemin)) EcritParolesFichier(staff, kind, chemin);
}

void ImporteParolesTexte(PorteeHandle staff, int16_t kind) {
  if (staff == nullptr) return;
  StandardFileReply reponse{};
  const OSType types[1] = {FourCC("PARO")};
  if (!StandardFileDialog(Point{-1, -1}, GetChaineMessage(339), types, 1, &reponse, false, nullptr, nullptr))
    return;
  char chemin[1100];
  if (CheminReponse(reponse, chemin, sizeof chemin)) LitParolesFichier(staff, kind, chemin);
}

int32_t CompteSeparateurs(const char* text, int32_t n) {
  int32_t c = 0;
  for (int32_t i = 0; text && i < n && text[i]; ++i)
    if (text[i] == ' ' || text[i] == '_') ++c;
  return c;
}

int32_t PositionApresSeparateur(const char* text, int32_t n) {
  if (text == nullptr || n <= 0 || text[0] == 0) return 0;
  int32_t vus = 0, i = 0;
  for (; text[i]; ++i)
    if ((text[i] == ' ' || text[i] == '_') && ++vus == n) return i + 1;
  return i;
}
