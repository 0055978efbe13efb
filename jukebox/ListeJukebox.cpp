/*
 * Holds the jukebox list, reads and writes its versioned file, and loads the score of an entry to
 * fill in its details. Entries sit side by side in one handle, so a pointer to one lasts only
 * until the list is resized or reset, and each entry owns its mixer handle. Changes to the
 * window's own list go through functions that also tell the installed view hooks and set the
 * modified flag. File lookups share a current entry folder, which size, date and load calls put
 * back after use.
 */
#include "jukebox/ListeJukebox.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/TempsLecture.h"
#include "engine/drawing/Ecrans.h"
#include "engine/editing/LignesParoles.h"
#include "engine/files/Chargement.h"
#include "engine/files/OrdreLecture.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "engine/playback/Lecteur.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/playback/Playback.h"
#include "engine/score/Document.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/utils/EngineUtils.h"
#include "player/GluePlayer.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/StringUtilities.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {

constexpr uint8_t kSignatureBox[4] = {'M', 'B', 'o', 'x'};
constexpr char kTropRecente[] = "Jukebox list too recent, please update your program.";
constexpr uint32_t kTempsEditionMax = 3240001u;
// Counted from the layout LitMixages reads: 4 bytes for v1 and v2, 2 for the two text lengths, 4
// for v3 and v4, 1 for v5, 4 for v6 and v7, 1 for v8 and 16 skipped make 32.
constexpr int32_t kOctetsMixageMin = 32;  // a record with two empty texts
constexpr int16_t kMultiAbcJukebox = 1;    // GenreLecteurPlayer's multi-tune ABC

// Each kind from 0 to 21 appears once. Reading a list starts from this table, so a position the
// file does not fill keeps its row from here.
const JukeboxColumn kColonnesDefaut[kNbColonnesJukebox] = {
    {1, 0, 32},   {0, 15, 32},  {1, 1, 200}, {0, 19, 32}, {0, 2, 150},  {0, 3, 150},  {0, 4, 212}, {1, 17, 150},
    {1, 18, 80},  {0, 16, 80},  {1, 5, 16},  {1, 6, 90},  {0, 7, 100},  {0, 8, 100},  {0, 9, 50},  {1, 10, 150},
    {1, 11, 150}, {1, 12, 150}, {0, 13, 60}, {0, 14, 16}, {0, 20, 40},  {0, 21, 100},
};

// Stands in for a hook that is not installed, so the hooks can be called without a null test.
void VueSansLigne(int16_t) {}

struct EtatListeJukebox {
  JukeboxList* list = nullptr;  // the window's list, made on first use
  VueListeJukeboxHooks vue{VueSansLigne, VueSansLigne, VueSansLigne};
};
EtatListeJukebox gJuke;

// A text copied into a field, cut to fit.
void CopieChamp(char* dst, size_t size, const char* src) {
  // Null gives an empty text and the result is always terminated. memmove allows the source to
  // overlap the field.
  if (size == 0) return;
  const size_t n = src != nullptr ? strnlen(src, size - 1) : 0;
  if (n > 0) std::memmove(dst, src, n);
  dst[n] = 0;
}

// An empty folder gives the bare name, and a '/' is added only where the folder lacks one.
std::string CheminEntree(const char* folder, const char* name) {
  std::string p = folder;
  if (!p.empty() && p.back() != '/') p += '/';
  return p + name;
}

// Examples: "a.box" gives ".", "/a.box" gives "/", and "/m/a.box" gives "/m".
std::string DossierDe(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return ".";
  if (slash == path) return "/";
  return std::string(path, static_cast<size_t>(slash - path));
}

bool FichierDansDossier(const std::string& folder, const char* name) {
  // Without the test for an empty folder, the bare name would be looked up in the process's
  // current folder.
  return !folder.empty() && IsRegularFile(CheminEntree(folder.c_str(), name).c_str());
}

void LibereMixage(JukeboxEntry* e) {
  if (e->mixer != nullptr) e->mixer = IxelDisposeHandle(e->mixer);
}

int32_t NbMixages(const JukeboxEntry* e) {
  // The number of states is not stored anywhere; it follows from the size of the handle.
  if (e->mixer == nullptr) return 0;
  return IxelGetHandleSize(e->mixer) / static_cast<int32_t>(sizeof(StaffMixState));
}

// ---- The file's fields.

// A plain length-prefixed string (styled texts are not adapted as the score fields are).
void EcritChaine(const char* text) {
  // Lengths up to 254 take one byte; longer ones take the mark 255 and then a short, which is why
  // the length is capped at 32767. A text of 300 bytes is written as 255, 300 and the bytes.
  const size_t l = std::min<size_t>(std::strlen(text), 32767);
  if (l > 254) {
    WriteCar(255);
    WriteShort(static_cast<int16_t>(l));
  } else {
    WriteCar(static_cast<int16_t>(l));
  }
  EcritBlocFlux(text, static_cast<int32_t>(l));
}

void LitChamp(char* buffer, int32_t size) {
  if (!ReadString(buffer, size)) buffer[0] = 0;
}

// An older text converted to the interface encoding, cut within its field at a character's
// start (the conversion grows the text).
void ConvertitChamp(char* field, size_t size) {
  std::vector<char> tampon(size * 4 + 1, 0);
  std::memcpy(tampon.data(), field, strnlen(field, size - 1));
  ConvertitChaineInterface(tampon.data());
  // If the byte at the cut is a UTF-8 continuation byte (10xxxxxx), the cut moves back. In a field
  // of 5, "abcé" takes 5 bytes, so the cut at 4 falls inside the é and only "abc" is kept.
  size_t n = std::min(std::strlen(tampon.data()), size - 1);
  while (n > 0 && n < std::strlen(tampon.data()) && (static_cast<unsigned char>(tampon[n]) & 0xC0) == 0x80) --n;
  std::memcpy(field, tampon.data(), n);
  field[n] = 0;
}

// The least bytes an entry of the version takes (every string empty).
int32_t OctetsEntreeMin(uint16_t v) {
  int32_t n = 4 + 2 + 4 + 1 + 1 + 4 + 1 + 1 + 4 + 4 + 4 + 8;
  if (v >= 2) n += 2 + 1;
  if (v >= 3) n += 12 + 4 + 3 + 4 + 1 + 2;
  if (v >= 7) n += 2;
  if (v >= 8) n += 2;
  if (v >= 12) n += 1;
  return n;
}

// Must match what each version stored, or every field after the columns is read from the wrong
// place. Versions 1 and 2 stored none and keep the default table.
int32_t NbColonnesVersion(uint16_t v) {
  if (v >= 12) return 22;
  if (v == 11) return 21;
  if (v >= 7) return 20;
  if (v >= 5) return 17;
  if (v >= 3) return 16;
  return 0;
}

void CompleteColonne(JukeboxList* list, int32_t* pos, int32_t kind, int16_t width) {
  // Sets only kind and width; visibility stays as the default row has it. Positions past the table
  // are ignored.
  if (*pos >= kNbColonnesJukebox) return;
  list->columns[*pos].kind = kind;
  list->columns[*pos].width = width;
  ++*pos;
}

// The columns of older versions gain the kinds those versions lacked.
void CompleteColonnesAnciennes(JukeboxList* list, uint16_t v, int32_t lues) {
  // Added columns follow the ones read. Version 5 read 17, gains three and then the version
  // column, which makes 21; the last position keeps its default row.
  int32_t pos = lues;
  if (v == 3) {
    if (pos < kNbColonnesJukebox) list->columns[pos].visible = 0;
    CompleteColonne(list, &pos, kColJukeMarque, 32);
  }
  if (v == 3 || v == 4) CompleteColonne(list, &pos, kColJukeEdition, 64);
  if (v >= 3 && v <= 6) {
    CompleteColonne(list, &pos, kColJukeTexteLibre, 64);
    CompleteColonne(list, &pos, kColJukeOrdreJeu, 64);
    CompleteColonne(list, &pos, kColJukeExtension, 32);
  }
  if (v >= 3 && v <= 7) CompleteColonne(list, &pos, kColJukeVersion, 48);
}

void LitColonnes(JukeboxList* list, uint16_t v) {
  const int32_t n = NbColonnesVersion(v);
  for (int32_t i = 0; i < n; ++i) {
    JukeboxColumn c{};
    // All three values are read before the kind is judged, so an unknown kind does not shift the
    // columns after it.
    c.visible = static_cast<uint8_t>(ReadCar() > 0 ? 1 : 0);
    const int k = ReadCar();
    c.width = ReadShort();
    // A kind outside the table keeps the position's default column.
    if (k < 0 || k >= kNbGenresColonneJukebox) continue;
    c.kind = k;
    c.width = std::clamp<int16_t>(c.width, 0, 4000);
    list->columns[i] = c;
  }
  if (v >= 3) CompleteColonnesAnciennes(list, v, n);
}

// Reads the fields in the exact order EcritEntree writes them, skipping those the version lacks. A
// field added to one function must be added to the other, behind a version test here.
void LitEntree(JukeboxEntry* e, uint16_t v, uint8_t pathStyle) {
  *e = JukeboxEntry{};
  e->date = static_cast<uint32_t>(ReadLong());
  // Versions before 7 count dates from another epoch. The addition is unsigned, so a wrap is well
  // defined.
  if (v < 7) e->date += static_cast<uint32_t>(kMacEpochOffset);
  e->volume = ReadShort();
  e->folderId = ReadLong();
  LitChamp(e->folder, sizeof e->folder);
  LitChamp(e->fileName, sizeof e->fileName);
  e->duration = ReadLong();
  e->lyrics = static_cast<uint8_t>(ReadCar() > 0 ? 1 : 0);
  for (int32_t& s : e->styles) s = v >= 3 ? ReadLong() : -1;
  LitChamp(e->relativeFolder, sizeof e->relativeFolder);
  if (v >= 2) {
    e->member = std::max<int16_t>(0, ReadShort());
    LitChamp(e->memberName, sizeof e->memberName);
  }
  if (v >= 3) {
    e->size = ReadLong();
    LitChamp(e->title, sizeof e->title);
    LitChamp(e->author, sizeof e->author);
    LitChamp(e->remark, sizeof e->remark);
    if (v < 6) {
      ConvertitChamp(e->title, sizeof e->title);
      ConvertitChamp(e->author, sizeof e->author);
      ConvertitChamp(e->remark, sizeof e->remark);
    }
    e->editingTime = static_cast<uint32_t>(ReadLong());
    if (e->editingTime >= kTempsEditionMax) e->editingTime = 0;
    e->protectedFlag = static_cast<uint8_t>(ReadCar() > 0 ? 1 : 0);
    LitChamp(e->webPage, sizeof e->webPage);
    LitChamp(e->email, sizeof e->email);
  }
  // A negative result from ReadCar becomes 0 here; cast straight to a byte, -1 would become 255.
  e->textColour = static_cast<int16_t>(std::max(0, ReadCar()));
  e->markCount = static_cast<uint8_t>(std::max(0, ReadCar()));
  e->markKind = static_cast<uint8_t>(std::max(0, ReadCar()));
  e->edition = static_cast<int16_t>(std::max(0, ReadCar()));
  // This value is dropped; the writer puts 0 in its place.
  ReadLong();
  if (v >= 7) {
    LitChamp(e->freeText, sizeof e->freeText);
    LitChamp(e->playOrder, sizeof e->playOrder);
  }
  if (v >= 8) e->version = static_cast<uint16_t>(ReadShort());
  if (v >= 12) LitChamp(e->album, sizeof e->album);
  SkipBytes(8);
  if (pathStyle == 0) std::replace(e->relativeFolder, e->relativeFolder + std::strlen(e->relativeFolder), '\\', '/');
  // A lone ":" is turned into an empty relative folder, the form used for the list's own folder.
  if (std::strcmp(e->relativeFolder, ":") == 0) e->relativeFolder[0] = 0;
  // Whether the file exists is checked on disk at each reading and never stored. Only the entry's
  // own folder is tried here; TrouveFichierEntree does the wider search.
  e->found = e->folder[0] != 0 && FileExists(CheminEntree(e->folder, e->fileName).c_str()) ? 1 : 0;
}

// The mixer blocks: a count beyond the bytes left or negative drops every state read.
void LitMixages(JukeboxList* list) {
  // The position is kept so that a list without the mixer mark leaves the stream where it was.
  const int32_t debut = GetPos();
  if (static_cast<uint32_t>(ReadLong()) != kMarqueMixagesJukebox) {
    SetPos(debut);
    return;
  }
  auto* e = HandleData<JukeboxEntry>(list->entries);
  for (int16_t i = 0; i < list->count; ++i) {
    const int16_t n = ReadShort();
    if (n == 0) continue;
    // Each state needs at least 32 bytes, so a count of 10 with fewer than 320 bytes left is
    // refused before the handle is allocated.
    if (n < 0 || static_cast<int64_t>(n) * kOctetsMixageMin > OctetsRestantsFlux()) {
      LibereMixagesJukebox(list);
      return;
    }
    Handle h = IxelNewHandleClear(n * static_cast<int32_t>(sizeof(StaffMixState)), FourCC("slid"));
    for (int16_t k = 0; k < n; ++k) {
      StaffMixState s{};
      s.v1 = ReadShort();
      s.v2 = ReadShort();
      LitChamp(s.text1, sizeof s.text1);
      LitChamp(s.text2, sizeof s.text2);
      s.v3 = ReadShort();
      s.v4 = ReadShort();
      s.v5 = static_cast<uint8_t>(std::max(0, ReadCar()));
      s.v6 = ReadShort();
      s.v7 = ReadShort();
      s.v8 = static_cast<uint8_t>(std::max(0, ReadCar()));
      SkipBytes(16);
      // When the allocation failed, the states are still read so the next entry's count is found
      // in its place.
      if (h != nullptr) HandleData<StaffMixState>(h)[k] = s;
    }
    e[i].mixer = h;
  }
}

// std::clamp would let a NaN through, so values that are not finite become 1 first.
float EchelleBornee(float f) { return std::isfinite(f) ? std::clamp(f, 0.5f, 4.0f) : 1.0f; }

// The body after the header; false when the entries cannot be held.
bool LitCorpsListe(JukeboxList* list, uint16_t v) {
  list->pathStyle = static_cast<uint8_t>(std::max(0, ReadCar()));
  list->karaoke = static_cast<uint8_t>(ReadCar() > 0 ? 1 : 0);
  // One bit per option, as EcritCorpsListe packs them: 5 means repeat (1) and intro (4).
  const int flags = std::max(0, ReadCar());
  list->repeat = flags & 1;
  list->shuffle = (flags >> 1) & 1;
  list->intro = (flags >> 2) & 1;
  list->doubleClickOpens = (flags >> 3) & 1;
  list->secondOption = (flags >> 4) & 1;
  const int16_t count = ReadShort();
  if (v >= 3) {
    const int16_t kind = ReadShort();
    // A kind outside the table becomes -1, the value a fresh list has.
    list->sortKind = kind >= 0 && kind < kNbGenresColonneJukebox ? kind : -1;
    list->sortAscending = ReadCar() > 0 ? 1 : 0;
  }
  if (v >= 7) {
    list->scoreViewShown = ReadCar() > 0 ? 1 : 0;
    list->listWidth = std::max<int16_t>(32, ReadShort());
    list->fullWidth = ReadShort();
    ReadRect(&list->windowArea);
    list->selected = ReadShort();
    // The fifth of the eight settings is a short and the others are single bytes; the writer has
    // the same exception.
    for (int i = 0; i < 8; ++i) {
      if (i == 4) list->viewSetting5 = ReadShort();
      else list->viewSettings[i] = static_cast<uint8_t>(std::max(0, ReadCar()));
    }
    list->scoreViewValue = ReadShort();
  }
  if (v >= 9) list->scales[0] = EchelleBornee(ReadFloat());
  if (v >= 10) list->scales[1] = EchelleBornee(ReadFloat());
  LitColonnes(list, v);
  list->pause = static_cast<int16_t>(std::max(0, ReadCar()));
  list->viewOptions[0] = ReadCar() > 0 ? 1 : 0;
  list->viewOptions[1] = ReadCar() > 0 ? 1 : 0;
  SkipBytes(13);
  // A count the bytes left cannot hold is refused whole.
  if (count < 0 || static_cast<int64_t>(count) * OctetsEntreeMin(v) > OctetsRestantsFlux()) return false;
  if (count == 0) return true;
  list->entries = IxelNewHandleClear(count * static_cast<int32_t>(sizeof(JukeboxEntry)), FourCC("T222"));
  if (list->entries == nullptr) return false;
  // Set only once the entries exist, so a failed allocation never leaves a count without its
  // table.
  list->count = count;
  for (int16_t i = 0; i < count; ++i) LitEntree(&HandleData<JukeboxEntry>(list->entries)[i], v, list->pathStyle);
  LitMixages(list);
  return true;
}

// Always writes the layout of the current version, which is why there are no version tests.
void EcritEntree(const JukeboxEntry& e, const JukeboxList* list) {
  WriteLong(static_cast<int32_t>(e.date));
  WriteShort(e.volume);
  WriteLong(e.folderId);
  EcritChaine(e.folder);
  EcritChaine(e.fileName);
  WriteLong(e.duration);
  WriteCar(e.lyrics);
  for (int32_t s : e.styles) WriteLong(s);
  // An entry without a location keeps the relative folder it has.
  JukeboxEntry relative = e;
  if (e.folder[0] != 0) CalculeCheminRelatifEntree(&relative, list);
  EcritChaine(relative.relativeFolder);
  WriteShort(e.member);
  EcritChaine(e.memberName);
  WriteLong(e.size);
  EcritChaine(e.title);
  EcritChaine(e.author);
  EcritChaine(e.remark);
  WriteLong(static_cast<int32_t>(e.editingTime));
  WriteCar(e.protectedFlag);
  EcritChaine(e.webPage);
  EcritChaine(e.email);
  // Only the low byte is stored, here and for the edition, so values from 0 to 255 survive a round
  // trip.
  WriteCar(static_cast<int16_t>(e.textColour & 0xFF));
  WriteCar(e.markCount);
  WriteCar(e.markKind);
  WriteCar(static_cast<int16_t>(e.edition & 0xFF));
  WriteLong(0);
  EcritChaine(e.freeText);
  EcritChaine(e.playOrder);
  WriteShort(static_cast<int16_t>(e.version));
  EcritChaine(e.album);
  WriteZeros(8);
}

// The mark comes first because LitMixages uses it to tell whether the blocks are there. An entry
// without mixer states writes a count of 0.
void EcritMixages(const JukeboxList* list) {
  WriteLong(static_cast<int32_t>(kMarqueMixagesJukebox));
  for (int16_t i = 0; i < list->count; ++i) {
    const JukeboxEntry* e = EntreeJukebox(list, i);
    const int32_t n = NbMixages(e);
    WriteShort(static_cast<int16_t>(n));
    for (int32_t k = 0; k < n; ++k) {
      const StaffMixState& s = HandleData<StaffMixState>(e->mixer)[k];
      WriteShort(s.v1);
      WriteShort(s.v2);
      EcritChaine(s.text1);
      EcritChaine(s.text2);
      WriteShort(s.v3);
      WriteShort(s.v4);
      WriteCar(s.v5);
      WriteShort(s.v6);
      WriteShort(s.v7);
      WriteCar(s.v8);
      WriteZeros(16);
    }
  }
}

void EcritCorpsListe(JukeboxList* list) {
  // Path style 0, which makes LitEntree turn '\' into '/' in relative folders.
  WriteCar(0);
  WriteCar(list->karaoke);
  WriteCar(static_cast<int16_t>((list->repeat ? 1 : 0) | (list->shuffle ? 2 : 0) | (list->intro ? 4 : 0) |
                                (list->doubleClickOpens ? 8 : 0) | (list->secondOption ? 16 : 0)));
  WriteShort(list->count);
  WriteShort(list->sortKind);
  WriteCar(list->sortAscending);
  WriteCar(list->scoreViewShown);
  WriteShort(list->listWidth);
  WriteShort(list->fullWidth);
  WriteRect(&list->windowArea);
  WriteShort(list->selected);
  for (int i = 0; i < 8; ++i) {
    if (i == 4) WriteShort(list->viewSetting5);
    else WriteCar(list->viewSettings[i]);
  }
  WriteShort(list->scoreViewValue);
  WriteFloat(list->scales[0]);
  WriteFloat(list->scales[1]);
  for (const JukeboxColumn& c : list->columns) {
    WriteCar(c.visible);
    WriteCar(static_cast<int16_t>(c.kind));
    WriteShort(c.width);
  }
  // The pause has one byte in the file, so a longer one is saved as 255.
  WriteCar(static_cast<int16_t>(std::clamp<int16_t>(list->pause, 0, 255)));
  WriteCar(list->viewOptions[0]);
  WriteCar(list->viewOptions[1]);
  WriteZeros(13);
  for (int16_t i = 0; i < list->count; ++i) EcritEntree(*EntreeJukebox(list, i), list);
  EcritMixages(list);
}

// The stored window area made fit for showing, then given to the window.
void PlaceFenetre(IxelWindowRecord* window, JukeboxList* list) {
  Rect& r = list->windowArea;
  // An empty or inverted area is replaced by one 300 wide and 200 high.
  if (r.right <= r.left || r.bottom <= r.top) r = Rect{200, 200, 400, 500};
  const int16_t largeur = std::max<int16_t>(32, list->listWidth);
  // An area narrower than the list column is widened to it, and the score view is hidden because
  // no room is left for it.
  if (r.right - r.left < largeur) {
    r.right = static_cast<int16_t>(r.left + largeur);
    list->scoreViewShown = 0;
  }
  if (r.bottom - r.top < 200) r.bottom = static_cast<int16_t>(r.top + 200);
  if (window == nullptr) return;
  const Rect minimum{0, 0, 200, 300};
  GardeRectDansEcran(window, &r, &minimum);
  // Holding Shift while a list opens leaves the window where it is; the stored area has been
  // corrected all the same.
  if (!IsShiftDown()) SetWindowContentBounds(window, &r);
}

void TexteCoupe(char* dst, size_t size, const char* src, size_t keep) {
  std::string t = src != nullptr ? src : "";
  std::vector<char> buf(t.begin(), t.end());
  buf.push_back(0);
  TrimWhitespace(buf.data());
  t = buf.data();
  // The three dots come on top of the kept bytes: a long text with keep 124 becomes 127 bytes, and
  // CopieChamp cuts again if the field is smaller.
  if (t.size() > keep) t = t.substr(0, keep) + "...";
  CopieChamp(dst, size, t.c_str());
}

bool ALesParoles(PartitionHandle score) {
  for (int16_t i = 0; score != nullptr && i < (*score)->staffCount; ++i) {
    // The text returned for each staff belongs to this function and is disposed before the result
    // is used; the first staff with a non-empty text ends the search.
    TEHandle te = AnalyseParoles((*score)->staves[i], 1, false, false, nullptr, 0, 0, 0, false);
    if (te == nullptr) continue;
    const bool plein = (*te)->length > 0;
    TEDispose(te);
    if (plein) return true;
  }
  return false;
}

void ResetEtatListeJukebox() {
  if (gJuke.list != nullptr) {
    ReinitListeJukebox(gJuke.list);
    delete gJuke.list;
  }
  // Also puts the do-nothing hooks back, so the view has to be installed again after a reset.
  gJuke = EtatListeJukebox{};
}
[[maybe_unused]] const bool kListeJukeboxEnregistre = RegisterStateReset(StateLayer::kUpper, ResetEtatListeJukebox);

}  // namespace

// ---- The list.

bool ReinitListeJukebox(JukeboxList* list) {
  if (list == nullptr) return true;
  // The mixer handles are reachable only through the entries, so they must be freed before the
  // entry table.
  LibereMixagesJukebox(list);
  if (list->entries != nullptr) IxelDisposeHandle(list->entries);
  *list = JukeboxList{};
  // Values whose default is not zero are set after the blanking. The file name and folder are lost
  // too, so callers that need the name copy it back.
  list->listWidth = kLargeurListeJukeboxDefaut;
  ColonnesJukeboxParDefaut(list);
  list->scoreViewShown = 1;
  list->sortKind = -1;
  list->scales[0] = list->scales[1] = 1.0f;
  return true;
}

void ColonnesJukeboxParDefaut(JukeboxList* list) { std::copy(kColonnesDefaut, kColonnesDefaut + kNbColonnesJukebox, list->columns); }

void LibereMixagesJukebox(JukeboxList* list) {
  for (int16_t i = 0; list != nullptr && i < list->count; ++i) LibereMixage(EntreeJukebox(list, i));
}

// Returns null for a missing list, an empty table or an index out of range. The pointer goes
// straight into the handle and must be fetched again after an insertion, a removal or anything
// that may load a score.
JukeboxEntry* EntreeJukebox(JukeboxList* list, int32_t index) {
  if (list == nullptr || list->entries == nullptr || index < 0 || index >= list->count) return nullptr;
  return HandleData<JukeboxEntry>(list->entries) + index;
}

const JukeboxEntry* EntreeJukebox(const JukeboxList* list, int32_t index) {
  // The cast only shares the bounds checks above; the result is const again for the caller.
  return EntreeJukebox(const_cast<JukeboxList*>(list), index);
}

// ---- The list file.

bool LitListeJukebox(IxelWindowRecord* window, const char* path, JukeboxList* list) {
  if (list == nullptr || path == nullptr) return false;
  // The reset comes before any check, so a missing or foreign file also leaves an empty list that
  // carries the new file name.
  ReinitListeJukebox(list);
  CopieChamp(list->fileName, sizeof list->fileName, path);
  if (!IsRegularFile(path) || !OuvreFichier(path, "rb")) return false;
  uint8_t sig[4];
  for (uint8_t& b : sig) b = static_cast<uint8_t>(ReadCar());
  if (std::memcmp(sig, kSignatureBox, 4) != 0) {
    CloseFile();
    return false;
  }
  const uint16_t v = static_cast<uint16_t>(ReadShort());
  // Newer layouts are unknown here, so nothing past the version is read and the user is told.
  if (v > kVersionListeJukebox) {
    CloseFile();
    Avertissement(nullptr, 0, kTropRecente);
    ReinitListeJukebox(list);
    CopieChamp(list->fileName, sizeof list->fileName, path);
    return false;
  }
  // The reading version is shared by the stream functions, so the previous value is kept and put
  // back after the list is closed.
  const int32_t lecture = SetReadVersion(0);
  // The signature and version come before LZW is switched on, at the same point as in
  // EcritListeJukebox.
  SetLZW(true);
  const bool ok = LitCorpsListe(list, v);
  CloseFile();
  SetReadVersion(lecture);
  // A partly read body is thrown away whole; only the file name remains.
  if (!ok) {
    ReinitListeJukebox(list);
    CopieChamp(list->fileName, sizeof list->fileName, path);
    return false;
  }
  char absolu[kTailleCheminJukebox];
  // The folder is taken from the fully resolved path when possible, since relative locations of
  // entries are worked out against it. Otherwise the path as given has to do.
  CopieChamp(list->folder, sizeof list->folder,
             ResolvePathFully(path, absolu, sizeof absolu) ? DossierDe(absolu).c_str() : DossierDe(path).c_str());
  PlaceFenetre(window, list);
  return true;
}

bool EcritListeJukebox(IxelWindowRecord* window, const char* path, JukeboxList* list) {
  if (list == nullptr || path == nullptr || (list->entries == nullptr && list->count > 0)) return false;
  if (window != nullptr) GetWindowContentBounds(window, &list->windowArea);
  // Written beside the target and renamed over it at the end, so a save that fails earlier leaves
  // the previous list file untouched.
  const std::string temp = std::string(path) + ".tmp";
  if (!OuvreFichier(temp.c_str(), "wb")) return false;
  for (uint8_t b : kSignatureBox) WriteCar(b);
  WriteShort(static_cast<int16_t>(kVersionListeJukebox));
  SetLZW(true);
  EcritCorpsListe(list);
  const bool ecrit = !GetErreurFlux();
  // CloseFile stands first so it runs even after a write error. The modified flag is not cleared
  // here.
  if (CloseFile() != 0 || !ecrit || RenameFileByPath(temp.c_str(), path) != 0) {
    DeleteFileByPath(temp.c_str());
    return false;
  }
  return true;
}

// ---- Entries.

JukeboxList* GetListeJukebox() {
  if (gJuke.list == nullptr) {
    gJuke.list = new JukeboxList{};
    ReinitListeJukebox(gJuke.list);
  }
  return gJuke.list;
}

void InstalleVueListeJukebox(const VueListeJukeboxHooks& hooks) {
  // A null hook falls back to the do-nothing one.
  gJuke.vue.ajouteLigne = hooks.ajouteLigne != nullptr ? hooks.ajouteLigne : VueSansLigne;
  gJuke.vue.retireLigne = hooks.retireLigne != nullptr ? hooks.retireLigne : VueSansLigne;
  gJuke.vue.selectionne = hooks.selectionne != nullptr ? hooks.selectionne : VueSansLigne;
}

void SelectionneLigneJukebox(int16_t row) {
  JukeboxList* list = GetListeJukebox();
  // An empty list selects row 0, so the selection is never negative but may have no entry behind
  // it.
  list->selected = std::clamp<int16_t>(row, 0, std::max<int16_t>(0, static_cast<int16_t>(list->count - 1)));
  gJuke.vue.selectionne(list->selected);
}

// The entry passed in must not lie in this list's own table, because resizing and shifting would
// move it before it is copied.
bool InsereEntreeDansListe(int16_t position, const JukeboxEntry* entry, JukeboxList* list) {
  if (entry == nullptr || list == nullptr || list->count == INT16_MAX) return false;
  const int32_t taille = (list->count + 1) * static_cast<int32_t>(sizeof(JukeboxEntry));
  if (list->entries == nullptr) list->entries = IxelNewHandleClear(taille, FourCC("T223"));
  else IxelSetHandleSize(list->entries, taille);
  // A growth that failed shows in the handle's size; the list is then still as it was, since the
  // count has not changed.
  if (list->entries == nullptr || IxelGetHandleSize(list->entries) != taille) return false;
  const int16_t pos = std::clamp<int16_t>(position, 0, list->count);
  JukeboxEntry* e = HandleData<JukeboxEntry>(list->entries);
  // Opens a gap at the position: with 5 entries and position 2, the last 3 move up by one.
  std::memmove(e + pos + 1, e + pos, static_cast<size_t>(list->count - pos) * sizeof(JukeboxEntry));
  e[pos] = *entry;
  // The list owns a mixer state of its own.
  e[pos].mixer = entry->mixer != nullptr ? IxelHandToHand(entry->mixer, FourCC("dij1")) : nullptr;
  ++list->count;
  return true;
}

bool InsereEntreeJukebox(int16_t position, const JukeboxEntry* entry) {
  JukeboxList* list = GetListeJukebox();
  if (!InsereEntreeDansListe(position, entry, list)) return false;
  // Clamped against the new count to name the row really used: position 10 in a list of 3 inserts
  // at 3, and the hook gets 3.
  gJuke.vue.ajouteLigne(std::clamp<int16_t>(position, 0, static_cast<int16_t>(list->count - 1)));
  list->modified = 1;
  return true;
}

void RetireEntreeDeListe(int16_t index, JukeboxList* list) {
  JukeboxEntry* e = EntreeJukebox(list, index);
  if (e == nullptr) return;
  // Freed before the shift overwrites the entry that holds the handle.
  LibereMixage(e);
  JukeboxEntry* tab = HandleData<JukeboxEntry>(list->entries);
  // Closes the gap: removing index 1 of 5 moves 5 - 1 - 1 = 3 entries down.
  std::memmove(tab + index, tab + index + 1, static_cast<size_t>(list->count - index - 1) * sizeof(JukeboxEntry));
  --list->count;
  if (list->count == 0) list->entries = IxelDisposeHandle(list->entries);
  else IxelSetHandleSize(list->entries, list->count * static_cast<int32_t>(sizeof(JukeboxEntry)));
}

void SupprimeEntreeListe(int16_t index) {
  JukeboxList* list = GetListeJukebox();
  if (EntreeJukebox(list, index) == nullptr) return;
  RetireEntreeDeListe(index, list);
  // The hook runs after the removal, so the view sees the shortened list. The selection is not
  // adjusted here.
  gJuke.vue.retireLigne(index);
  list->modified = 1;
}

// The copy and its duplicated mixer handle belong to the caller, who gives them back with
// LibereCopieEntreeJukebox. It stays valid when the list changes.
JukeboxEntry* CopieEntreeJukebox(int16_t index, const JukeboxList* list) {
  const JukeboxEntry* e = EntreeJukebox(list, index);
  if (e == nullptr) return nullptr;
  auto* copie = reinterpret_cast<JukeboxEntry*>(IxelNewPtr(static_cast<int32_t>(sizeof(JukeboxEntry)), FourCC("iiik")));
  if (copie == nullptr) return nullptr;
  *copie = *e;
  copie->mixer = e->mixer != nullptr ? IxelHandToHand(e->mixer, FourCC("dij1")) : nullptr;
  return copie;
}

void LibereCopieEntreeJukebox(JukeboxEntry* copy) {
  if (copy == nullptr) return;
  LibereMixage(copy);
  IxelDisposePtr(reinterpret_cast<Ptr>(copy));
}

int16_t IndexFichierJukebox(const char* name, const JukeboxList* list) {
  for (int16_t i = 0; name != nullptr && list != nullptr && i < list->count; ++i) {
    // Compares the file name without regard to case and ignores the folder, so equal names in two
    // folders count as the same file; the first match wins.
    if (strcasecmp(EntreeJukebox(list, i)->fileName, name) == 0) return i;
  }
  return -1;
}

bool ContientFichierJukebox(const char* name, const JukeboxList* list) { return IndexFichierJukebox(name, list) >= 0; }

// ---- An entry's file.

namespace {
// The folder where the last entry was found (the "current folder" of the entry calls).
struct DossierCourantJukebox {
  std::string path;
};
DossierCourantJukebox gDossierEntree;
void ResetDossierEntree() { gDossierEntree = DossierCourantJukebox{}; }
[[maybe_unused]] const bool kDossierEntreeEnregistre = RegisterStateReset(StateLayer::kUpper, ResetDossierEntree);
}  // namespace

void SetDossierCourantJukebox(const char* folder) { gDossierEntree.path = folder != nullptr ? folder : ""; }
// The pointer is good only until the current folder next changes.
const char* DossierCourantJukebox() { return gDossierEntree.path.c_str(); }

void SetDossierEntreeCourant(JukeboxEntry* entry) {
  if (entry == nullptr) return;
  CopieChamp(entry->folder, sizeof entry->folder, gDossierEntree.path.c_str());
  // The numeric location is cleared because it no longer describes the folder just set.
  entry->volume = 0;
  entry->folderId = 0;
}

void CalculeCheminRelatifEntree(JukeboxEntry* entry, const JukeboxList* list) {
  if (entry == nullptr || list == nullptr) return;
  entry->relativeFolder[0] = 0;
  const size_t n = std::strlen(list->folder);
  if (n == 0 || std::strncmp(entry->folder, list->folder, n) != 0) return;
  // With the list in "/m/a", an entry in "/m/a/b" gets "b" and one in "/m/a" gets an empty text.
  // "/m/ab" starts with the same letters but is refused, as what remains does not begin with '/'.
  const char* reste = entry->folder + n;
  // Only a whole folder step of the list's folder counts.
  if (*reste != 0 && *reste != '/' && list->folder[n - 1] != '/') return;
  while (*reste == '/') ++reste;
  CopieChamp(entry->relativeFolder, sizeof entry->relativeFolder, reste);
}

// Tries the entry's own folder, then its relative folder below the list's folder, then the list's
// folder itself. This finds scores that were moved together with their list. On success the
// current entry folder is where the file lies, and a fallback also rewrites the entry's folder.
bool TrouveFichierEntree(JukeboxEntry* entry, const JukeboxList* list) {
  if (entry == nullptr || entry->fileName[0] == 0) return false;
  if (FichierDansDossier(entry->folder, entry->fileName)) {
    gDossierEntree.path = entry->folder;
    return true;
  }
  if (list == nullptr || list->folder[0] == 0) return false;
  // An entry without a relative folder gives an empty first try, which FichierDansDossier refuses.
  std::string essais[2] = {entry->relativeFolder[0] != 0 ? CheminEntree(list->folder, entry->relativeFolder) : "",
                           list->folder};
  for (const std::string& dossier : essais) {
    if (!FichierDansDossier(dossier, entry->fileName)) continue;
    gDossierEntree.path = dossier;
    SetDossierEntreeCourant(entry);
    return true;
  }
  return false;
}

int32_t TailleFichierEntree(JukeboxEntry* entry) {
  // The search changes the current entry folder, so it is saved and put back. The entry itself may
  // still come out with a corrected folder.
  const std::string garde = gDossierEntree.path;
  const int32_t n = TrouveFichierEntree(entry, GetListeJukebox())
                        ? std::max(0, GetFileSizeByPath(CheminEntree(gDossierEntree.path.c_str(), entry->fileName).c_str()))
                        : 0;
  gDossierEntree.path = garde;
  return n;
}

uint32_t DateFichierEntree(JukeboxEntry* entry) {
  const std::string garde = gDossierEntree.path;
  uint32_t d = 0;
  if (TrouveFichierEntree(entry, GetListeJukebox())) {
    const int64_t t = GetFileModDate(CheminEntree(gDossierEntree.path.c_str(), entry->fileName).c_str());
    // A date that does not fit the field gives 0, which ActualiseEntreeJukebox treats like a
    // missing file.
    d = t > 0 && t <= UINT32_MAX ? static_cast<uint32_t>(t) : 0;
  }
  gDossierEntree.path = garde;
  return d;
}

// ---- The entry's score.

DocumentPartition* ChargePartitionEntree(JukeboxEntry* entry, bool quiet) {
  const std::string garde = gDossierEntree.path;
  (void)quiet;  // every load of an entry asks nothing
  if (!TrouveFichierEntree(entry, GetListeJukebox())) return nullptr;
  const std::string chemin = CheminEntree(gDossierEntree.path.c_str(), entry->fileName);
  gDossierEntree.path = garde;
  DocumentPartition* doc = CreeDocumentCache();
  if (doc == nullptr) return nullptr;
  int16_t multi = 0;
  const int32_t kind = GenreLecteurPlayer(entry->fileName, &multi);
  // Members count from 1 and tunes from 0: member 3 loads tune 2, and member 0 loads the first.
  // Other files pass -1.
  const int16_t tune = multi == kMultiAbcJukebox ? static_cast<int16_t>(std::max<int16_t>(1, entry->member) - 1) : -1;
  const bool ok = OnLoad(doc, chemin.c_str(), tune, false, kind, nullptr, true, false) && doc->currentScore != nullptr;
  if (!ok) {
    FermePartitionTemporaire(doc);
    return nullptr;
  }
  if (multi == kMultiAbcJukebox && entry->member != 0) entry->member = static_cast<int16_t>(tune + 1);
  RenumerotePortees(doc->currentScore);
  // A play order kept in the entry is applied to the loaded score before it is handed out.
  if (entry->playOrder[0] != 0) {
    SetOrdreJeuTexte(doc->currentScore, entry->playOrder, static_cast<int32_t>(std::strlen(entry->playOrder)), nullptr);
  }
  return doc;
}

void FermePartitionTemporaire(DocumentPartition* doc) {
  if (doc == nullptr) return;
  // Playback must stop before the score it reads is closed.
  if (doc->currentScore != nullptr && GetPartitionJouee() == doc->currentScore) StoppeLecture(0, 0);
  FermeDocumentCache(doc);
}

void MetAJourTextesEntree(DocumentPartition* doc, JukeboxEntry* entry) {
  if (doc == nullptr || entry == nullptr) return;
  TexteCoupe(entry->title, sizeof entry->title, doc->fichier.titles[0].text, 124);
  TexteCoupe(entry->author, sizeof entry->author, doc->fichier.titles[1].text, 124);
  TexteCoupe(entry->remark, sizeof entry->remark, doc->fichier.titles[2].text, 508);
}

void RemplitEntreeJukebox(DocumentPartition* doc, JukeboxEntry* entry) {
  if (entry == nullptr) return;
  // A failed load only marks the entry as not found; the details from an earlier reading stay.
  if (doc == nullptr || doc->currentScore == nullptr) {
    entry->found = 0;
    return;
  }
  PartitionHandle s = doc->currentScore;
  entry->lyrics = ALesParoles(s) ? 1 : 0;
  for (int i = 0; i < 3; ++i) entry->styles[i] = doc->fichier.values[i];
  const int32_t ms = TicksEnMillisecondes(s, GetTempsFinPartition(s), 1);
  const int32_t secondes = ms / 1000;
  // Whole seconds, fraction dropped: 185400 ms gives 185. A negative length is stored as unknown.
  entry->duration = (secondes & (1 << 22)) != 0 || secondes < 0 ? kDureeInconnueJukebox : secondes;
  entry->date = doc->fichier.ModificationDate;
  entry->version = static_cast<uint16_t>(doc->fichier.versionRead);
  entry->editingTime = static_cast<uint32_t>(std::clamp<int64_t>(doc->fichier.timeSpentMs / 1000, 0, UINT32_MAX));
  entry->protectedFlag = IsOuvertureProtegee(doc, false) ? 1 : 0;
  MetAJourTextesEntree(doc, entry);
  entry->edition = doc->fichier.product;
  CopieChamp(entry->webPage, sizeof entry->webPage, doc->fichier.AuthorWebPage);
  CopieChamp(entry->email, sizeof entry->email, doc->fichier.AuthorEmail);
  CopieChamp(entry->album, sizeof entry->album, doc->fichier.AlbumName);
  entry->size = TailleFichierEntree(entry);
  entry->found = 1;
}

bool LitEntreeJukebox(JukeboxEntry* entry) {
  if (entry == nullptr) return false;
  DocumentPartition* doc = ChargePartitionEntree(entry, true);
  // A null document needs no test here: RemplitEntreeJukebox marks the entry not found and the
  // close ignores null.
  RemplitEntreeJukebox(doc, entry);
  FermePartitionTemporaire(doc);
  return entry->found != 0;
}

bool ActualiseEntreeJukebox(int16_t index) {
  JukeboxEntry* stored = EntreeJukebox(GetListeJukebox(), index);
  if (stored == nullptr) return false;
  // Work goes on in a copy because loading a score may change the list and leave the stored
  // pointer stale. The copy shares the mixer handle, which returns with it.
  JukeboxEntry e = *stored;
  bool result = false;
  const uint32_t date = DateFichierEntree(&e);
  if (date == 0) {
    e.duration = 0;
    e.found = 0;
  } else if (date > e.date) {
    if (LitEntreeJukebox(&e)) {
      // The file's own date replaces the one taken from the score. If the score's date were older,
      // the entry would look outdated and be loaded again at every refresh.
      e.date = date;
      result = true;
    }
  } else {
    // An unchanged file is not loaded, and the result stays false: true means the details were
    // read again.
    e.found = 1;
  }
  // The list may have moved while the score loaded.
  if (JukeboxEntry* back = EntreeJukebox(GetListeJukebox(), index)) *back = e;
  return result;
}

// ---- Shuffle.

bool EffaceMarquesJouees(JukeboxList* list) {
  bool un = false;
  for (int16_t i = 0; list != nullptr && i < list->count; ++i) {
    JukeboxEntry* e = EntreeJukebox(list, i);
    un = un || e->played != 0;
    e->played = 0;
  }
  return un;
}

// Draws among the entries not yet played by counting them, picking a rank and walking to it. With
// 5 entries of which 1 and 3 are played, 3 are free, and rank 1 skips entry 0 and gives entry 2.
int16_t TireEntreeAuHasard(JukeboxList* list) {
  if (list == nullptr || list->count <= 0) return -1;
  int16_t libres = 0;
  for (int16_t i = 0; i < list->count; ++i) libres = static_cast<int16_t>(libres + (EntreeJukebox(list, i)->played ? 0 : 1));
  // When all have played, the marks are cleared and a new pass begins. A caller that wants to stop
  // after one pass must check beforehand, as JukeboxSuivant does.
  if (libres == 0) {
    EffaceMarquesJouees(list);
    libres = list->count;
  }
  int16_t r = RandomEntre(0, libres);
  // Keeps the rank within the free entries even if the draw returns its upper bound.
  r = std::clamp<int16_t>(r, 0, static_cast<int16_t>(libres - 1));
  for (int16_t i = 0; i < list->count; ++i) {
    JukeboxEntry* e = EntreeJukebox(list, i);
    if (e->played) continue;
    if (r-- == 0) {
      // Marked when drawn, before it is known whether its file can be played.
      e->played = 1;
      return i;
    }
  }
  return -1;
}

int32_t ResetListeJukebox() {
  ResetEtatListeJukebox();
  ResetDossierEntree();
  return 0;
}
