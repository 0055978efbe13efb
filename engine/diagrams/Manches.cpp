/*
 * Keeps one table of necks in memory and moves neck definitions between that table, .nck text
 * files, score streams and old resource files. Loading fills the table folder by folder and sorts
 * it once; later additions sort it again, so lookups by ID can take the first match. A stream
 * carries a user neck's definition once, tracked by a flag in the table that has to be cleared
 * before each new file. The resource conversion works on its own list and leaves the table as it
 * is.
 */
#include "engine/diagrams/Manches.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/drawing/MenusTemporaires.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"

namespace {

// The table in its sort order; a vector of plain records stands for the tagged block.
struct EtatManches {
  // Sorted by CompareNecks between public calls, except after ChargeNecksDossier, which leaves the
  // sort to its caller. Adding or sorting invalidates the pointers handed out by Trouve and
  // GetNeck.
  std::vector<NeckRecord> necks;
};
EtatManches gManches;
void ResetEtatManches() { gManches = EtatManches{}; }
// The variable exists for its initialiser, which registers the reset before the program starts
// using the table.
[[maybe_unused]] const bool kEtatManchesReset = RegisterStateReset(StateLayer::kEngine, ResetEtatManches);

void Trie() {
  std::sort(gManches.necks.begin(), gManches.necks.end(),
            [](const NeckRecord& a, const NeckRecord& b) { return CompareNecks(&a, &b) < 0; });
}

// First match in table order: with a user neck and a built-in one both numbered 1005, the user
// neck is found, because it sorts first.
NeckRecord* Trouve(int32_t id) {
  for (NeckRecord& n : gManches.necks)
    if (n.ID == id) return &n;
  return nullptr;
}

// snprintf cuts the text to the field and ends it with a zero; a null source gives an empty text.
void Copie(char* out, int32_t size, const char* in) {
  std::snprintf(out, static_cast<size_t>(size), "%s", in != nullptr ? in : "");
}

// The value is held to the range before it is narrowed, so a large 32-bit value cannot wrap into
// it.
int16_t Borne(int32_t v, int32_t lo, int32_t hi) { return static_cast<int16_t>(std::clamp(v, lo, hi)); }

// ---- .nck reading

struct LectureCorde {
  CordeNeck corde;
};

// Callback for the keys of one string block; an unknown word changes nothing, and a key absent
// from the block keeps its zero.
bool LitCleCorde(const char* word, void* context) {
  CordeNeck* c = &static_cast<LectureCorde*>(context)->corde;
  if (std::strcmp(word, "Pch") == 0) c->Pch = CfgLitShort();
  else if (std::strcmp(word, "Nb") == 0) c->Nb = CfgLitShort();
  else if (std::strcmp(word, "Fst") == 0) c->Fst = CfgLitShort();
  return true;
}

// Callback for the keys of a neck block. A nested "{" is one string, and strings take their index
// from their order in the file.
bool LitCleNeck(const char* word, void* context) {
  NeckRecord* n = static_cast<NeckRecord*>(context);
  if (std::strcmp(word, "ID") == 0) n->ID = CfgLitEntier();
  else if (std::strcmp(word, "Name") == 0) CfgLitChaine(n->Name, 64);
  else if (std::strcmp(word, "Comment") == 0) CfgLitChaine(n->Comment, 255);
  else if (std::strcmp(word, "NameFR") == 0) CfgLitChaine(n->NameFR, 64);
  else if (std::strcmp(word, "CommentFR") == 0) CfgLitChaine(n->CommentFR, 255);
  else if (std::strcmp(word, "Transpose") == 0) n->Transpose = static_cast<int8_t>(CfgLitShort());
  else if (std::strcmp(word, "Mode") == 0) n->Mode = static_cast<int8_t>(CfgLitShort());
  else if (std::strcmp(word, "{") == 0) {
    LectureCorde l{};
    // The block is read even when the neck already has 16 strings; otherwise its closing brace
    // would be taken for the neck's own.
    CfgChercheCleContexte("}", LitCleCorde, &l);
    if (n->stringCount < kCordesNeckMax) {
      // Counts and frets held to what a string can be.
      CordeNeck& c = n->strings[n->stringCount++];
      c.Pch = Borne(l.corde.Pch, 0, 127);
      c.Nb = Borne(l.corde.Nb, 0, 100);
      // Fst is bounded by the Nb already clamped, so the order matters: Nb 150 and Fst 120 become
      // 100 and 100.
      c.Fst = Borne(l.corde.Fst, 0, c.Nb);
    }
  }
  return true;
}

// A file name's base, without its folder and extension.
std::string BaseNom(const char* fileName) {
  // "Necks/Bass.5.nck" gives "Bass.5": only the last extension goes, and a leading dot is kept, so
  // ".nck" stays as it is.
  std::string s = fileName != nullptr ? fileName : "";
  const size_t slash = s.find_last_of('/');
  if (slash != std::string::npos) s = s.substr(slash + 1);
  const size_t point = s.find_last_of('.');
  if (point != std::string::npos && point > 0) s = s.substr(0, point);
  return s;
}

void EcritChaineFlux(const char* s) { WriteString(s); }

// Each neck as "<Name cut to 27>.nck" in the current folder; the count written.
int32_t EcritNecksConvertis(const std::vector<NeckRecord>& necks) {
  int32_t ecrits = 0;
  for (const NeckRecord& neck : necks) {
    char fichier[96];
    NomFichierNeck(&neck, 27, "nck", fichier, sizeof fichier);
    // A neck that cannot be written is left out of the count, and the loop goes on with the next
    // one.
    ecrits += EcritFichierNeck(fichier, &neck) ? 1 : 0;
  }
  return ecrits;
}

void LitChaineFlux(char* buffer, int32_t size) {
  // A failed read gives an empty text, and the last byte is forced to zero so that the field can
  // be used as a C string.
  if (!ReadString(buffer, size)) buffer[0] = 0;
  buffer[size - 1] = 0;
}

}  // namespace

int CompareNecks(const NeckRecord* a, const NeckRecord* b) {
  // The user flag outranks the ID, which is what lets Trouve prefer a user neck.
  if (a->userNeck != b->userNeck) return a->userNeck ? -1 : 1;
  if (a->ID != b->ID) return a->ID < b->ID ? -1 : 1;
  return 0;
}

bool LitFichierNeck(const char* path, const char* fileName, NeckRecord* neck) {
  *neck = NeckRecord{};
  FILE* f = OpenFileByPath(path, "rb");
  if (f == nullptr) return false;
  // The settings reader has one current file. The one in use before is kept and put back ahead of
  // fclose, so the reader is not left on a closed file. Each top-level block feeds the same
  // record: a repeated key keeps its last value and strings add up.
  FILE* avant = CfgOuvreFichier(f);
  while (CfgChercheCle("{", nullptr)) CfgChercheCleContexte("}", LitCleNeck, neck);
  CfgOuvreFichier(avant);
  std::fclose(f);
  neck->Name[63] = neck->NameFR[63] = neck->Comment[254] = neck->CommentFR[254] = 0;
  // Name is settled first because NameFR may borrow it: a file "Oud.nck" with neither name gets
  // "Oud" for both.
  if (neck->Name[0] == 0) Copie(neck->Name, 64, BaseNom(fileName != nullptr ? fileName : path).c_str());
  if (neck->NameFR[0] == 0) Copie(neck->NameFR, 64, neck->Name);
  return true;
}

void ChargeNecksDossier(bool user) {
  FindFileRec rec{};
  rec.recordSize = kFindFileRecSize;
  std::vector<std::string> noms;
  if (IxelFindFirstFile("*.nck", &rec)) {
    do {
      // Entries with any attribute set are passed over. The names are collected first, so the
      // search is closed before a neck file is opened.
      if (rec.attribute == 0) noms.emplace_back(rec.name);
    } while (IxelFindNextFile(&rec));
    IxelFindClose(&rec);
  }
  for (const std::string& nom : noms) {
    NeckRecord n{};
    // A file that cannot be opened is skipped; one that opens without any block still gives a
    // neck, with ID 0 and the file's name.
    if (!LitFichierNeck(nom.c_str(), nom.c_str(), &n)) continue;
    n.userNeck = user ? 1 : 0;
    gManches.necks.push_back(n);
  }
}

// The search pattern is relative to the current folder, so each folder is entered just before its
// load. If one cannot be entered, the other still loads. Rebuilding also clears the diagramsLoaded
// flags, which live in the records.
void ChargeNecks() {
  PushPath("ChargeNecks");
  gManches.necks.clear();
  if (VaDossierManches() == noErr) ChargeNecksDossier(false);
  if (VaDossierManchesUtilisateur() == noErr) ChargeNecksDossier(true);
  Trie();
  PopPath("ChargeNecks");
}

bool EcritFichierNeck(const char* path, const NeckRecord* neck) {
  if (path == nullptr || neck == nullptr) return false;
  FILE* f = OpenFileExact(path, "wb");
  if (f == nullptr) return false;
  FILE* avant = CfgOuvreFichier(f);
  // Each later call stands before "&& ok", so writing continues after a failure and the braces
  // still pair up, while the result stays false.
  bool ok = CfgDebutSection("{");
  ok = CfgEcritLong("ID", neck->ID) && ok;
  ok = CfgEcritChaineNonVide("Name", neck->Name) && ok;
  ok = CfgEcritChaineNonVide("Comment", neck->Comment) && ok;
  ok = CfgEcritChaineNonVide("NameFR", neck->NameFR) && ok;
  ok = CfgEcritChaineNonVide("CommentFR", neck->CommentFR) && ok;
  ok = CfgEcritEntierNonNul("Transpose", neck->Transpose) && ok;
  ok = CfgEcritEntierNonNul("Mode", neck->Mode) && ok;
  // Held to the array's size, whatever count the caller's record carries.
  const int n = std::clamp<int>(neck->stringCount, 0, kCordesNeckMax);
  for (int i = 0; i < n; ++i) {
    ok = CfgDebutSection("{") && ok;
    ok = CfgEcritEntierNonNul("Pch", neck->strings[i].Pch) && ok;
    ok = CfgEcritEntierNonNul("Nb", neck->strings[i].Nb) && ok;
    ok = CfgEcritEntierNonNul("Fst", neck->strings[i].Fst) && ok;
    ok = CfgFinSection("}") && ok;
  }
  ok = CfgFinSection("}") && ok;
  ok = CfgEcritCar('\n') && ok;
  CfgOuvreFichier(avant);
  // fclose flushes the buffered text, so a full disk may show up only here; its result counts too.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

bool AjouteNeck(const NeckRecord* neck) {
  if (neck == nullptr) return false;
  // No check for an ID already present: LitNeck makes that check before it calls this.
  gManches.necks.push_back(*neck);
  Trie();
  return true;
}

void LibereNecks() { gManches.necks.clear(); }

int32_t GetNbNecks() { return static_cast<int32_t>(gManches.necks.size()); }

const NeckRecord* GetNeck(int32_t index) {
  if (index < 0 || index >= GetNbNecks()) return nullptr;
  return &gManches.necks[static_cast<size_t>(index)];
}

// An index is a position, not an identity: it can shift when a neck is added, whereas the ID
// stays.
int32_t GetIndexNeck(int32_t id) {
  for (size_t i = 0; i < gManches.necks.size(); ++i)
    if (gManches.necks[i].ID == id) return static_cast<int32_t>(i);
  return -1;
}

int32_t GetNbCordesNeck(int32_t id) {
  const NeckRecord* n = Trouve(id);
  return n != nullptr ? n->stringCount : -1;
}

void GetNomNeck(int32_t index, char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return;
  // Emptied first, so an index outside the table leaves an empty text rather than old contents.
  buffer[0] = 0;
  const NeckRecord* n = GetNeck(index);
  if (n == nullptr) return;
  std::snprintf(buffer, static_cast<size_t>(size), "%s%s", n->userNeck ? "* " : "",
                LangueProgramme == 0 ? n->NameFR : n->Name);
}

bool NeckDiagrammesCharges(int32_t id) {
  const NeckRecord* n = id >= 0 ? Trouve(id) : nullptr;
  return n != nullptr && n->diagramsLoaded != 0;
}

void SetNeckDiagrammesCharges(int32_t id, bool value) {
  // An unknown ID is ignored; a known one sets the flag on the same first match that
  // NeckDiagrammesCharges reads.
  if (NeckRecord* n = Trouve(id)) n->diagramsLoaded = value ? 1 : 0;
}

// Has to run before each file is written: a flag left from the previous file would make EcritNeck
// write 0 and omit the definition.
void RazNecksEcrits() {
  for (NeckRecord& n : gManches.necks) n.writtenInFile = 0;
}

void EcritNeck(int32_t id) {
  WriteLong(id);
  NeckRecord* n = Trouve(id);
  // A built-in, unknown or already written neck is stored as its ID and a 0; the reader then
  // relies on its own table.
  if (n == nullptr || !n->userNeck || n->writtenInFile) {
    WriteCar(0);
    return;
  }
  n->writtenInFile = 1;
  WriteCar(1);
  // The order and widths of these fields are the stream format; LitNeck reads them in the same
  // sequence, so both must change together.
  EcritChaineFlux(n->Name);
  EcritChaineFlux(n->Comment);
  EcritChaineFlux(n->NameFR);
  EcritChaineFlux(n->CommentFR);
  WriteShort(n->Transpose);
  WriteShort(n->Mode);
  // The clamped count is both written and looped over, so the reader finds exactly as many triples
  // as announced.
  const int16_t s = static_cast<int16_t>(std::clamp<int>(n->stringCount, 0, kCordesNeckMax));
  WriteShort(s);
  for (int i = 0; i < s; ++i) {
    WriteShort(n->strings[i].Pch);
    WriteShort(n->strings[i].Nb);
    WriteShort(n->strings[i].Fst);
  }
}

int32_t LitNeck() {
  const int32_t id = ReadLong();
  // Any byte but 1 means that no definition follows, and nothing more is read.
  if (ReadCar() != 1) return id;
  NeckRecord n{};
  n.userNeck = 1;
  n.ID = id;
  LitChaineFlux(n.Name, 64);
  LitChaineFlux(n.Comment, 255);
  LitChaineFlux(n.NameFR, 64);
  LitChaineFlux(n.CommentFR, 255);
  n.Transpose = static_cast<int8_t>(ReadShort());
  n.Mode = static_cast<int8_t>(ReadShort());
  const int16_t s = ReadShort();
  if (s < 0 || s > 255) {
    // A count no definition can have: the data that follows is not this reference's.
    SetLectureEndommagee(true);
    return id;
  }
  // Every announced triple is consumed to keep the stream aligned: with a count of 20, 20 are read
  // and the first 16 kept.
  for (int i = 0; i < s; ++i) {
    // A braced list evaluates from left to right, so the three reads fall in stream order as Pch,
    // Nb, Fst.
    CordeNeck c{ReadShort(), ReadShort(), ReadShort()};
    if (i >= kCordesNeckMax) continue;
    c.Pch = Borne(c.Pch, 0, 127);
    c.Nb = Borne(c.Nb, 0, 100);
    c.Fst = Borne(c.Fst, 0, c.Nb);
    n.strings[n.stringCount++] = c;
  }
  // Checked after the definition has been read through, since the bytes must be consumed anyway. A
  // neck already in the table under this ID wins over the embedded one.
  if (Trouve(id) == nullptr) AjouteNeck(&n);
  return id;
}

int32_t TrouveNeckAccordage(int32_t stringCount, const int16_t* pitches) {
  auto accorde = [&](const NeckRecord& n) {
    if (n.stringCount != stringCount) return false;
    // The remainder is zero for octaves in both directions: 52 against 40 gives 12, and 40 against
    // 52 gives -12. Null pitches match no neck that has strings.
    for (int i = 0; i < stringCount; ++i)
      if (pitches == nullptr || (n.strings[i].Pch - pitches[i]) % 12 != 0) return false;
    return true;
  };
  for (const NeckRecord& n : gManches.necks) {
    if (n.userNeck || !accorde(n)) continue;
    // When the first built-in match is the default neck, the search turns to the user necks, which
    // may fit more specifically; the default returns if none does.
    if (n.ID != kNeckDefaut) return n.ID;
    break;
  }
  for (const NeckRecord& n : gManches.necks)
    if (n.userNeck && accorde(n)) return n.ID;
  return kNeckDefaut;
}

int32_t ChoisitNeckMenu(void* dialog, int16_t item, int32_t current, bool piano) {
  Rect r{};
  DialogPtr d = static_cast<DialogPtr>(dialog);
  if (d != nullptr) {
    GetDialogItemRect(d, item, &r);
    // The item's rectangle is local to the dialog, so the dialog's port is made current for the
    // conversion and the previous port put back.
    PortRecord* port = CurrentPort();
    SetPort(&d->window.port);
    LocalToGlobalRect(&r);
    SetPort(port);
  }
  MenuRef m = d != nullptr ? NewPopupTemp(&r, 0) : NewPopupTempSouris();
  if (m == nullptr) return -1;
  // Runs parallel to the menu: item k stands for ids[k - 1]. Necks of more than 6 strings are
  // skipped, so a table index cannot serve.
  std::vector<int32_t> ids;
  int16_t initial = 0;
  if (piano) {
    AjouteItemMenu(m, "Piano", current == kNeckPiano);
    ids.push_back(kNeckPiano);
  }
  char nom[80];
  for (int32_t i = 0; i < GetNbNecks(); ++i) {
    const NeckRecord& n = gManches.necks[static_cast<size_t>(i)];
    if (n.stringCount > 6) continue;
    GetNomNeck(i, nom, sizeof nom);
    // Characters a menu reads as commands become spaces.
    for (char* c = nom; *c != 0; ++c)
      if (*c == ';' || *c == '^' || *c == '!' || *c == '<' || *c == '/' || *c == '(' || (*c == '-' && c == nom)) *c = ' ';
    AppendMenuItemTextUTF8(m, nom);
    ids.push_back(n.ID);
    const int16_t k = static_cast<int16_t>(ids.size());
    if (n.diagramsLoaded) SetItemStyle(m, k, 1);
    // The test on initial keeps the first of several necks that share the current ID.
    if (n.ID == current && current != kNeckPiano && initial == 0) initial = k;
  }
  // The popup checks its initial item: the piano's when it is the current choice.
  if (piano && current == kNeckPiano) initial = 1;
  // With no current choice in the menu, the first neck is proposed: item 2 behind the piano, or
  // item 1 when there is no piano or nothing after it.
  if (initial == 0) initial = piano ? (ids.size() > 1 ? 2 : 1) : 1;
  const int16_t choix = TrackPopupTemp(m, initial);
  DisposePopupTemp(m);
  if (choix < 1 || choix > static_cast<int16_t>(ids.size())) return -1;
  return ids[static_cast<size_t>(choix - 1)];
}

void NomFichierNeck(const NeckRecord* neck, int32_t cut, const char* extension, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  std::string base;
  const char* nom = neck != nullptr ? neck->Name : "";
  // The cut counts bytes of Name before any are dropped, and a cut of 0 or less means none.
  for (int32_t i = 0; nom[i] != 0 && (cut <= 0 || i < cut) && i < 63; ++i) {
    const unsigned char c = static_cast<unsigned char>(nom[i]);
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') continue;
    base += static_cast<char>(c);
  }
  // Doubled dots are reduced after separators are dropped, since dropping can bring dots together,
  // and the ends are trimmed last: "../My: Bass." becomes "..My Bass.", then ".My Bass.", then "My
  // Bass".
  size_t p;
  while ((p = base.find("..")) != std::string::npos) base.erase(p, 1);
  while (!base.empty() && (base[0] == '.' || base[0] == ' ')) base.erase(0, 1);
  while (!base.empty() && (base.back() == '.' || base.back() == ' ')) base.pop_back();
  if (base.empty()) base = "neck" + std::to_string(neck != nullptr ? neck->ID : 0);
  std::snprintf(out, static_cast<size_t>(size), "%s.%s", base.c_str(), extension != nullptr ? extension : "");
}

bool LitRessourceNeck(int32_t id, const uint8_t* data, int32_t size, NeckRecord* neck) {
  *neck = NeckRecord{};
  neck->ID = id;
  // Read position shared by the two lambdas below; each checks it against size before reading and
  // returns false at the end of the data.
  int32_t p = 0;
  // A MacRoman text up to its zero, in UTF-8, cut to the field on a character's start.
  auto texte = [&](char* out, int32_t room) {
    std::string brut;
    while (p < size && data[p] != 0) brut.push_back(static_cast<char>(data[p++]));
    if (p >= size) return false;
    ++p;
    // A MacRoman character takes at most 3 bytes in UTF-8, so the in-place conversion has room,
    // with one byte for the zero.
    std::vector<char> utf8(brut.size() * 3 + 1, 0);
    std::memcpy(utf8.data(), brut.data(), brut.size());
    MacRomanToUTF8InPlace(utf8.data());
    int32_t n = static_cast<int32_t>(std::strlen(utf8.data()));
    if (n > room - 1) {
      // For a 64-byte field the cut starts at 63 and steps back while the byte there is a
      // continuation byte, so no character is split.
      n = room - 1;
      while (n > 0 && (static_cast<uint8_t>(utf8[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(out, utf8.data(), n);
    out[n] = 0;
    return true;
  };
  auto court = [&](int16_t* v) {
    if (p + 2 > size) return false;
    *v = static_cast<int16_t>((data[p] << 8) | data[p + 1]);
    p += 2;
    return true;
  };
  // The || chain evaluates from left to right, so the texts are consumed in their stored order and
  // the first failure stops the reading.
  if (data == nullptr || !texte(neck->NameFR, 64) || !texte(neck->CommentFR, 255) || !texte(neck->Name, 64) ||
      !texte(neck->Comment, 255) || p + 2 > size)
    return false;
  neck->Transpose = static_cast<int8_t>(data[p]);
  neck->Mode = static_cast<int8_t>(data[p + 1]);
  p += 2;
  int16_t cordes = 0;
  if (!court(&cordes) || cordes < 0) return false;
  for (int32_t i = 0; i < cordes; ++i) {
    CordeNeck c{};
    if (!court(&c.Pch) || !court(&c.Nb) || !court(&c.Fst)) return false;
    // Strings past 16 are still read, so data that ends inside them makes the whole neck fail.
    if (i >= kCordesNeckMax) continue;
    c.Pch = Borne(c.Pch, 0, 127);
    c.Nb = Borne(c.Nb, 0, 100);
    c.Fst = Borne(c.Fst, 0, c.Nb);
    neck->strings[neck->stringCount++] = c;
  }
  return true;
}

int32_t ConvertitFichierNecks(const char* path) {
  int16_t ref = -1;
  // Only that file: opening by name would search the standard folders too.
  if (FILE* f = path != nullptr ? OpenFileByPath(path, "rb") : nullptr) {
    std::fclose(f);
    ref = OpenResFile(path);
  }
  if (ref < 0) return -1;
  const int16_t avant = CurResFile();
  UseResFile(ref);
  std::vector<NeckRecord> necks;
  // Count1Resources and Get1IndResource look in the current resource file alone, hence UseResFile
  // just before; the index starts at 1.
  const int16_t n = Count1Resources(FourCC("Neck"));
  for (int16_t i = 1; i <= n; ++i) {
    Handle h = Get1IndResource(FourCC("Neck"), i);
    if (h == nullptr) continue;
    int16_t id = 0;
    ResType type = 0;
    char nom[256] = {};
    GetResInfo(h, &id, &type, nom);
    NeckRecord neck{};
    if (LitRessourceNeck(id, reinterpret_cast<const uint8_t*>(*h), IxelGetHandleSize(h), &neck)) {
      // Before the first of an ID greater than or equal to its own.
      auto place = std::find_if(necks.begin(), necks.end(), [&](const NeckRecord& e) { return e.ID >= neck.ID; });
      necks.insert(place, neck);
    }
    // Released once the neck has been copied into its own record, whether or not it could be read.
    ReleaseResource(h);
  }
  CloseResFile(ref);
  // The file used before comes back, unless opening had already made the new file current: that
  // one is now closed.
  if (avant != ref) UseResFile(avant);
  return EcritNecksConvertis(necks);
}

int32_t ConvertitNecksRessources() {
  constexpr const char* kFichier = "TessNeck.rsr";
  PushPath("ConvertitNecksRessources");
  char chemin[kIxelPathBufferSize] = {};
  // The path is taken while the folder is still current, before PopPath leaves it.
  const bool dossier = VaDossierRsrc() == noErr && GetCurrentDirPath(chemin, sizeof chemin);
  PopPath("ConvertitNecksRessources");
  const std::string fichier = std::string(chemin) + "/" + kFichier;
  const int32_t n = dossier ? ConvertitFichierNecks(fichier.c_str()) : -1;
  // A file that opens but yields no neck returns 0 and shows no warning.
  if (n < 0) {
    char texte[128];
    std::snprintf(texte, sizeof texte, "Can't find '%s' (neck file)", kFichier);
    Rappels().avertissement(texte);
  }
  return n;
}
