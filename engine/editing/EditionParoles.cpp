/*
 * Moves a staff's lyrics or chord names between the score, the text editor and text files, each
 * time as one text with the measures parted by "/". AnalyseParoles gives that text as a text-edit
 * record, and SetScoreTextElement writes a text back into the staff; the changes that offer an
 * undo take their step before that write. Files pass through UTF-8 on the way in and out. The last
 * part serves the chord line's menu inside the open editor: it turns the selected characters into
 * syllable numbers counted over all measures, lets the voicings change the text, then turns the
 * numbers back into characters.
 */
#include "engine/editing/EditionParoles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/chordlines/LigneAccordsPortee.h"
#include "engine/editing/LignesParoles.h"
#include "engine/editing/SaisieLigne.h"
#include "engine/files/ScoreFiles.h"
#include "engine/playback/Playback.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/files/OrdreLecture.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/language/Messages.h"
#include "engine/layout/ItemsMesure.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/text/OSTTEXT.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Partition.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

constexpr int16_t kAnnulEdition = 81;
constexpr int16_t kAnnulImport = 192;
// 16 MiB, or 16,777,216 bytes, which also keeps the size passed on as an int32_t far from
// overflow.
constexpr int64_t kTailleMaxFichier = 16 << 20;

// The record's text; the record is disposed of.
std::string Texte(TEHandle te) {
  std::string r;
  // The length is capped by the handle's real size, and the bytes are copied here because the
  // record's text goes away with TEDispose.
  if (Handle h = te != nullptr ? TEGetText(te) : nullptr)
    r.assign(*h, static_cast<size_t>(std::min((*te)->length, IxelGetHandleSize(h))));
  if (te != nullptr) TEDispose(te);
  return r;
}

// The name may fill its 256 bytes without a closing zero, hence the copy with one byte more before
// it is read as a C string.
std::string NomPortee(PorteeHandle staff) {
  char nom[257];
  std::memcpy(nom, (*staff)->name, 256);
  nom[256] = 0;
  return StyledTextPlainPart(nom);
}

// The last part of the document's path: "/scores/Song.mus" gives "Song.mus". Empty without a
// document or a path, which makes the export fall back on the staff's name.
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
  // The low five bits alone hold the charset; the comparisons and the conversion below work on
  // that value, without the code's other bits.
  int charset = code & 0x1F;
  // The byte-order mark is skipped, so that it never becomes part of the first syllable.
  const uint8_t* debut = data + marque;
  int32_t n = size - marque;
  if (charset == kCharsetUTF8) return std::string(reinterpret_cast<const char*>(debut), static_cast<size_t>(n));
  // The conversion counts UTF-16 input in two-byte units: 10 bytes are 5 units, and an odd last
  // byte is dropped.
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
    // A dot in first place is not taken for an extension. "My.Song.v2.mus" with the staff "Alto"
    // gives "My_Song_v2-Alto"; the staff's own dots stay.
    if (point != std::string::npos && point > 0) d.erase(point);
    for (char& c : d)
      if (c == '.') c = '_';
    r = d + "-" + staff;
  } else {
    r = staff;
  }
  // A name too long for the buffer is cut to size - 1 bytes and still ends with a zero.
  std::snprintf(out, static_cast<size_t>(size), "%s", r.c_str());
}

constexpr int16_t kMessageSyntaxeParoles = 985;

// Least form: the editor gets the title, the text, its segment line and initial position and the
//   chord line's item callback only (no file name, style, window settings or background:
//   `EditeTexteDialogue` takes none); the lyrics get no item of their own.
bool EditeParolesPortee(PorteeHandle staff, int16_t kind, int32_t position) {
  if (staff == nullptr) return false;
  PartitionHandle score = (*staff)->score;
  // The measures must be up to date before AnalyseParoles shares the text out among them; a
  // failure ends the edit before the editor opens.
  if (score == nullptr || RecalculeMesures(score) == 0) return false;
  TEHandle h = AnalyseParoles(staff, kind, true, true, nullptr, 0, 0, 0, false);
  if (h == nullptr) return false;
  std::string texte = Texte(h);
  char titre[513];
  std::snprintf(titre, sizeof titre, "%s: %s", GetChaineMessage(kind == 1 ? 101 : 102),
                NomPortee(staff).c_str());
  OptionsTexteDialogue options{};
  // The line under the text tells the measure of the caret's entry; the editor opens on the
  // entry of the position given.
  options.segments = kind == BlocTexteParoles ? 1 : 2;
  // The field is 1-based and 16 bits wide: position 0 gives 1 and 32766 gives 32767. Other
  // positions leave the 0 set by the initialisation.
  if (position >= 0 && position < INT16_MAX) options.segmentOuvert = static_cast<int16_t>(position + 1);
  // The chord names get the chord line's own menu on the editor's extra button.
  if (kind == BlocTexteAccords) {
    // The lambda captures nothing, so the staff reaches it through donneesRappel; the two fields
    // must be set together.
    options.rappelItem = [](void* data, int16_t request, TEHandle te) {
      return MenuLigneAccords(static_cast<PorteeHandle>(data), request, te);
    };
    options.donneesRappel = staff;
  }
  // The help line tells how the lyrics are typed while the editor is open.
  if (kind == BlocTexteParoles) EngineLigneAide(GetChaineMessage(kMessageSyntaxeParoles));
  char* edite = EditeTexteDialogue(titre, score, texte.c_str(), &options);
  // Without a returned text nothing is written here. The chord menu's items 1 to 3 have by then
  // already written to the staff, each with an undo step of its own.
  if (edite == nullptr) return false;
  // Playback stops before the text changes, and the undo step comes before SetScoreTextElement so
  // that it holds the old text.
  StoppeLecture(1, 0);
  EngineRememberUndoStepForPart(staff, kAnnulEdition);
  SetScoreTextElement(staff, kind, edite, static_cast<int32_t>(std::strlen(edite)), nullptr, true);
  if (kind == BlocTexteParoles) {
    // Each bar gets a syllable for every note, its surplus joined to its last note.
    NormaliseTextesLigne(staff, kind);
    EngineMarkPartSungDirty(staff);
  }
  // The editor's text belongs to this function, which frees it once the staff has been given its
  // content.
  IxelDisposePtr(edite);
  return true;
}

bool ImprimeParolesPortee(DocumentPartition* doc) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr || (*score)->staves == nullptr) return false;
  const int16_t n = (*score)->firstSelectedStaff;
  // The selected index may be negative or past the last staff, so it is checked before it is used
  // on the staves.
  if (n < 0 || n >= (*score)->staffCount || (*score)->staves[n] == nullptr) return false;
  if (RecalculeMesures(score) == 0) return false;
  TEHandle h = AnalyseParoles((*score)->staves[n], BlocTexteParoles, false, false, nullptr, 0, 0, 0, false);
  if (h == nullptr) return false;
  const bool imprime = GetDialogHooks().imprimeTexte(doc, h);
  // The record stays ours after the print hook and is disposed of whether or not the printing
  // succeeded.
  TEDispose(h);
  return imprime;
}

bool EcritParolesFichier(PorteeHandle staff, int16_t kind, const char* path) {
  if (staff == nullptr || path == nullptr) return false;
  TEHandle h = AnalyseParoles(staff, kind, true, true, nullptr, 0, 0, 0, false);
  if (h == nullptr) return false;
  std::string texte = Texte(h);
  // Opening with "wb" empties an existing file, so the text is obtained first: a failed analysis
  // leaves the file as it was. An empty text gives an empty file and counts as a success.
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
      // The converted length n counts units, not bytes, so fwrite gets two-byte items for UTF-16:
      // 5 units write 10 bytes.
      size_t unite = IsUtf16Charset(charset & 0x1F) ? 2 : 1;
      ok = r != nullptr && std::fwrite(r, unite, static_cast<size_t>(n), f) == static_cast<size_t>(n);
      if (r) ReleaseConvertedString(r);
    }
  }
  // fclose stands first in the test so that the file is closed even after a failed write; it also
  // reports buffered bytes that could not be written.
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
    // Tested before the block is added: a file of exactly 16 MiB is read, one byte more refuses it
    // whole.
    if (static_cast<int64_t>(octets.size() + n) > kTailleMaxFichier) {
      ok = false;
      break;
    }
    octets.insert(octets.end(), bloc, bloc + n);
  }
  // fread gives 0 at the end of the file and on an error alike; only ferror tells them apart, and
  // it must be asked before the file is closed.
  if (std::ferror(f)) ok = false;
  std::fclose(f);
  if (!ok) return false;
  // Taken once the whole file is in memory, so a failed read leaves neither a changed staff nor a
  // useless undo step.
  EngineRememberUndoStepForPart(staff, kAnnulImport);
  return ImporteParolesOctets(staff, kind, octets.data(), static_cast<int32_t>(octets.size()));
}

void ExporteParolesTexte(PorteeHandle staff, int16_t kind) {
  if (staff == nullptr) return;
  std::string nom = NomDocument(staff);
  if (nom.empty()) nom = NomPortee(staff);
  // "Song.mus" is offered as "Song.txt". The cut also applies to a staff's name used as the
  // fallback.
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
  // Each separator counts, even two in a row. In "la_le lu", n = 1 gives 3, n = 2 gives 6, and n =
  // 5 gives 8, the length.
  for (; text[i]; ++i)
    if ((text[i] == ' ' || text[i] == '_') && ++vus == n) return i + 1;
  return i;
}

// ---- The chord-name line's menu in the text editor ----

namespace {

constexpr int16_t kMessageTitreVoicings = 726;
constexpr int16_t kMessageAideVoicings = 728;
constexpr int16_t kDialogueReglagesVoicings = 1192;

// The bar sign "/" is not one of these: the functions below handle it apart, as the passage to the
// next measure.
bool SeparateurLigne(char c) { return c == ' ' || c == '_'; }

// The chord-line places of each measure, as the voicing choice counts them.
int32_t PlacesMesure(PorteeHandle staff, int16_t measure) {
  PositionSyllabe items[kPositionsSyllabesMax];
  // A negative count becomes 0, so that the running totals of the callers never go backwards.
  return std::max<int32_t>(CollectLineItems(items, staff, BlocTexteAccords, measure, false), 0);
}

// Reads the record by its length, as its text need not end with a zero, and leaves it open, unlike
// Texte.
std::string TexteRecord(TEHandle te) {
  if (te == nullptr || (*te)->hText == nullptr) return std::string();
  return std::string(reinterpret_cast<const char*>(*(*te)->hText), static_cast<size_t>(std::max((*te)->length, 0)));
}

// Leaves the insertion point after the new text; callers that want a selection set it afterwards.
void RemplaceTexteRecord(TEHandle te, int32_t debut, int32_t fin, const std::string& texte) {
  TESetSelect(debut, fin, te);
  TEDelete(te);
  TEInsert(texte.data(), static_cast<int32_t>(texte.size()), te);
}

}  // namespace

int32_t SyllabeLigneAccordsAuCaractere(PorteeHandle staff, const char* text, int32_t position) {
  if (staff == nullptr || text == nullptr) return 0;
  int32_t base = 0, local = 0;
  int16_t mesure = 0;
  for (int32_t i = 0; i < position && text[i] != 0; ++i) {
    if (text[i] == '/') {
      // A finished measure counts all its places, even those with nothing written. With 4 places a
      // measure, the F of "C G/F" is syllable 4 and the G is syllable 1.
      base += PlacesMesure(staff, mesure++);
      local = 0;
    } else if (SeparateurLigne(text[i])) {
      ++local;
    }
  }
  const int32_t places = PlacesMesure(staff, mesure);
  // Surplus separators stay on the measure's last place: 6 of them in a measure of 4 places give
  // 3. A measure without places gives base itself.
  return base + std::clamp<int32_t>(local, 0, std::max<int32_t>(places - 1, 0));
}

int32_t CaractereSyllabeLigneAccords(PorteeHandle staff, const char* text, int32_t syllable, bool end) {
  if (staff == nullptr || text == nullptr) return 0;
  const int32_t n = static_cast<int32_t>(std::strlen(text));
  int32_t base = 0;
  int16_t mesure = 0;
  int32_t debutEntree = 0;
  for (;;) {
    int32_t finEntree = debutEntree;
    while (finEntree < n && text[finEntree] != '/') ++finEntree;
    const int32_t places = PlacesMesure(staff, mesure);
    // The last entry also takes any syllable beyond the text, which ends the loop. In "C G/F" with
    // 4 places a measure, syllable 4 skips the first entry and gives character 4.
    if (syllable < base + places || finEntree >= n) {
      // The syllable's start after its separators, or its end before the next one.
      int32_t p = debutEntree;
      // An entry with fewer separators than asked stops at its own end and never runs into the
      // next measure.
      for (int32_t k = std::max<int32_t>(syllable - base, 0); k > 0 && p < finEntree; ++p)
        if (SeparateurLigne(text[p])) --k;
      if (end)
        while (p < finEntree && !SeparateurLigne(text[p])) ++p;
      return p;
    }
    base += places;
    ++mesure;
    debutEntree = finEntree + 1;
  }
}

void EtatMenuLigneAccords(PorteeHandle staff, TEHandle te, int32_t* first, int32_t* last, bool* slashes, bool* tags) {
  const std::string t = TexteRecord(te);
  int32_t a = te != nullptr ? (*te)->selStart : 0, b = te != nullptr ? (*te)->selEnd : 0;
  // An empty selection means the whole text; AppliqueMenuLigneAccords keeps the same rule for the
  // tags.
  if (a >= b) a = 0, b = static_cast<int32_t>(t.size());
  a = std::clamp<int32_t>(a, 0, static_cast<int32_t>(t.size()));
  b = std::clamp<int32_t>(b, a, static_cast<int32_t>(t.size()));
  const std::string plage = t.substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
  if (slashes != nullptr) *slashes = plage.find('\\') != std::string::npos;
  if (tags != nullptr) *tags = plage.find('[') != std::string::npos;
  if (first != nullptr) *first = SyllabeLigneAccordsAuCaractere(staff, t.c_str(), a);
  // selEnd lies just past the selection, so its last character is b - 1; the maximum keeps this
  // from falling before a when the text is empty.
  if (last != nullptr) *last = SyllabeLigneAccordsAuCaractere(staff, t.c_str(), std::max(a, b - 1));
}

bool AppliqueMenuLigneAccords(PorteeHandle staff, int16_t item, TEHandle te) {
  if (staff == nullptr || te == nullptr || item < 1 || item > 4) return false;
  if (item == 4) {
    // The bracketed tags of the selection (of the whole text when nothing is selected).
    const std::string t = TexteRecord(te);
    int32_t a = (*te)->selStart, b = (*te)->selEnd;
    if (a >= b) a = 0, b = static_cast<int32_t>(t.size());
    std::string sans;
    // The depth handles nested tags: "C[a[b]]7" becomes "C7". A "]" with no open tag before it is
    // kept as text.
    int32_t profondeur = 0;
    for (int32_t i = a; i < b; ++i) {
      const char c = t[static_cast<size_t>(i)];
      if (c == '[') ++profondeur;
      else if (c == ']' && profondeur > 0) --profondeur;
      else if (profondeur == 0) sans += c;
    }
    // Only the editor's record changes here; the staff gets this text when the editor returns it.
    RemplaceTexteRecord(te, a, b, sans);
    TESetSelect(a, a + static_cast<int32_t>(sans.size()), te);
    return true;
  }
  // Item 3 asks for the settings first; a refused dialog leaves before the undo step and any
  // change.
  if (item == 3 && !DialogueReglagesVoicings(staff)) return false;
  int32_t premiere = 0, derniere = 0;
  // The selection is noted as syllable numbers while the record still holds the text it belongs
  // to.
  EtatMenuLigneAccords(staff, te, &premiere, &derniere, nullptr, nullptr);
  const std::string t = TexteRecord(te);
  EngineRememberUndoStepForPart(staff, kAnnulEdition);
  // The text as typed goes into the staff first, so that the voicings are chosen from it and not
  // from the names held before the edit.
  SetScoreTextElement(staff, BlocTexteAccords, t.c_str(), static_cast<int32_t>(t.size()), nullptr, true);
  // derniere is the last syllable covered, so the range ends at derniere + 1: syllables 2 to 4
  // pass 2 and 5.
  OptimiseVoicingsPortee(staff, item == 2 ? 1 : 0, premiere, derniere + 1);
  // The line read back, the selection around the same syllables.
  const std::string relu = Texte(AnalyseParoles(staff, BlocTexteAccords, true, true, nullptr, 0, 0, 0, false));
  RemplaceTexteRecord(te, 0, (*te)->length, relu);
  // The new names may be longer or shorter, so the old character offsets no longer fit; the
  // syllable numbers give the new ones.
  TESetSelect(CaractereSyllabeLigneAccords(staff, relu.c_str(), premiere, false),
              CaractereSyllabeLigneAccords(staff, relu.c_str(), derniere, true), te);
  return true;
}

int32_t MenuLigneAccords(PorteeHandle staff, int16_t request, TEHandle te) {
  switch (request) {
    case 0: return kMessageTitreVoicings;
    case 2: EngineLigneAide(GetChaineMessage(kMessageAideVoicings)); return 0;
    case 3: return kDialogueReglagesVoicings;
    case 1: break;
    default: return 0;
  }
  if (staff == nullptr || te == nullptr) return 0;
  bool basses = false, etiquettes = false;
  EtatMenuLigneAccords(staff, te, nullptr, nullptr, &basses, &etiquettes);
  MenuRef menu = NewPopupTempSouris();
  if (menu == nullptr) return 0;
  // The messages 728 to 731 become items 1 to 4 in this order, the numbers that
  // AppliqueMenuLigneAccords and the two greyed items below rely on.
  for (int16_t m = 728; m <= 731; ++m) AppendMenuItemTextUTF8(menu, GetChaineMessage(m));
  if (!basses) DesactiveItemMenu(menu, 2);
  if (!etiquettes) DesactiveItemMenu(menu, 4);
  const int16_t choix = TrackPopupTemp(menu, 0);
  DisposePopupTemp(menu);
  // A result outside 1 to 4 is refused by AppliqueMenuLigneAccords, so it gives 0, text unchanged.
  return AppliqueMenuLigneAccords(staff, choix, te) ? 1 : 0;
}
