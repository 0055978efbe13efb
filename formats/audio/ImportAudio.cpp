/*
 * Brings sound files into a document as audio tracks, with the lyrics of their ID3 tags, and
 * exports the selected part of a track. ImporteFichierAudio tries the readers in turn; each one
 * copies or decodes the samples into a temporary file and describes them in a FormatImporte. A
 * reader returns the file's slot when positive, 0 when the file is not for it and the next may
 * try, and a negative value when the import failed or was stopped. The holder of a slot must pass
 * it on to InsereAudioImporte or release it with TempDispose. InstalleImportAudio hooks all this
 * into file opening and the track editor.
 */
#include "formats/audio/ImportAudio.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/codecs/Codecs.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/selection/Selection.h"
#include "engine/utils/EngineUtils.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/audio/EcrituresAudio.h"
#include "engine/audio/ExportFlux.h"
#include "engine/audio/Flux.h"
#include "engine/audio/PistesNumeriques.h"
#include "engine/audio/TagsID3.h"
#include "engine/audio/TempsLecture.h"
#include "engine/dialoghelpers/Progression.h"
#include "engine/dialogs/common/FichierOgg.h"
#include "engine/drawing/TempsAudio.h"
#include "engine/editing/LignesParoles.h"
#include "engine/editing/SaisieLigne.h"
#include "engine/files/Chargement.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/files/Sauvegarde.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/dialogs/samples/ConvertisseurSon.h"
#include "engine/dialogs/samples/EditeurPisteAudio.h"
#include "engine/dialogs/samples/ImportFichiersSon.h"
#include "engine/dialogs/samples/InsertionAudio.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/TimeModel.h"
#include "engine/selection/ScrapSon.h"
#include "engine/text/OSTTEXT.h"
#include "toolkit/sound/FichiersWav.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Each import opens and closes its progress display with the same number.
constexpr int16_t kProprietaireWav = 1, kProprietaireBrut = 2, kProprietaireMp3 = 3, kProprietaireAiff = 5, kProprietaireOgg = 6;
// The raw import's last choices while the program runs (the dialog's starting values).
FormatBrut gReglagesBrut;
void ResetReglagesBrut() { gReglagesBrut = FormatBrut{}; }
[[maybe_unused]] const bool kReglagesBrutReset = RegisterStateReset(StateLayer::kUpper, ResetReglagesBrut);

constexpr const char* kMessageSyltTrames =
    "Time stamp using MPEG frames as unit is not supported yet. Please send this file to the support.";
constexpr const char* kMessageAiffCompresse = "This is a compressed AIFF Type C: Can't decompress this file";

// Gives -1 when the end cannot be reached. The reading position is put back, so it can be called
// in the middle of a parse.
int64_t TailleFichierImport(FILE* f) {
  const long garde = std::ftell(f);
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  const int64_t n = std::ftell(f);
  std::fseek(f, garde, SEEK_SET);
  return n;
}

// Built byte by byte, so the result does not depend on the byte order of the machine.
uint32_t Be32Import(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}
uint16_t Be16Import(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// 16-bit host-order samples appended to a temporary file "Import"; each block reports the
// position and may stop.
struct SortieImportMp3 {
  int16_t slot = 0;
  // The decoder's callback returns nothing, so a failed write is kept here for ImporteMP3 to find
  // at the end.
  bool echec = false;
};

void EcritBloc16Import(const int16_t* samples, int32_t values, void* user) {
  auto* s = static_cast<SortieImportMp3*>(user);
  // After a failure the remaining blocks are dropped, since a file with a hole in it would be
  // useless.
  if (s->echec || values <= 0) return;
  if (EcritFichierTemporaire(samples, 2, values, s->slot) != values) s->echec = true;
}

}  // namespace

namespace {

// The copy; unsigned16 makes unsigned 16-bit samples signed once in host order.
int16_t CopieImport(FILE* file, int64_t byteCount, int16_t bits, bool stereo, bool native, bool signed8, bool unsigned16) {
  // The source is read from its present position. native tells that its byte order is already that
  // of the host, and signed8 that its 8-bit samples are signed; these become unsigned in the copy.
  const int16_t slot = CreeFichierTemporaire("Import", 0);
  if (slot <= 0) return slot;
  // bits must be a multiple of 8: a width of 12 would be taken as one byte, which is why
  // ImporteAIFF rounds up first.
  const int32_t octets = std::clamp<int32_t>(bits / 8, 1, 4);
  const int32_t trame = octets * (stereo ? 2 : 1);
  // Half the copy size, cut to whole frames and at least one frame. With 6-byte frames and 32768
  // bytes the block is 32766, so neither a frame nor a sample is split between two reads and the
  // conversions can work block by block.
  const int32_t bloc = std::max<int32_t>(trame, GetTailleBlocCopie() / 2 / trame * trame);
  std::vector<uint8_t> tampon(static_cast<size_t>(bloc));
  const int64_t debut = std::ftell(file);
  // Whole frames only.
  for (int64_t reste = std::max<int64_t>(byteCount, 0) / trame * trame; reste > 0;) {
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(bloc, reste));
    const int32_t lus = static_cast<int32_t>(std::fread(tampon.data(), 1, static_cast<size_t>(n), file)) / trame * trame;
    uint8_t* p = tampon.data();
    // Flipping the top bit moves signed to unsigned: -128 (0x80) becomes 0 and 0 becomes 128.
    if (octets == 1 && signed8) {
      for (int32_t i = 0; i < lus; ++i) p[i] ^= 0x80;
    } else if (octets > 1 && !native) {
      for (int32_t i = 0; i + octets <= lus; i += octets) std::reverse(p + i, p + i + octets);
    }
    // Comes after the swap, because it expects the high byte of the sample in second place.
    // Flipping its top bit turns 0x8000, the middle of the unsigned range, into 0.
    if (octets == 2 && unsigned16)
      for (int32_t i = 0; i + 1 < lus; i += 2) p[i + 1] ^= 0x80;
    // A failed write or a stop by the user removes the temporary file, so the caller has nothing
    // to release after a negative result.
    if (lus > 0 && EcritFichierTemporaire(p, 1, lus, slot) != lus) {
      TempDispose(slot);
      return -1;
    }
    // Progress counts from where the samples start, and is capped because the call takes 32 bits.
    if (AvanceProgression(static_cast<int32_t>(std::min<int64_t>(std::ftell(file) - debut, INT32_MAX)), 0)) {
      TempDispose(slot);
      return -1;
    }
    // A file shorter than announced ends the copy here, and what was read is kept.
    if (lus < n) break;
    reste -= n;
  }
  return slot;
}

}  // namespace

int16_t CopieEchantillonsImport(FILE* file, int64_t byteCount, int16_t bits, bool stereo, bool native, bool signed8) {
  return CopieImport(file, byteCount, bits, stereo, native, signed8, false);
}

int16_t ImporteWAV(const char* path, FormatImporte* out) {
  FILE* f = OpenFileByPathAlt(path, "rb");
  if (f == nullptr) return 0;
  InfosEnteteWav e;
  int16_t slot = 0;
  // A header that cannot be read, or more than two channels, leaves the slot at 0 and lets the
  // next reader try.
  if (LitEnteteWavDetail(f, &e) == ErreurWav::kAucune && e.canaux >= 1 && e.canaux <= 2) {
    DebutProgression(0, std::max(e.tailleDonnees, 1), kProprietaireWav);
    // The size stated in the header is not relied on: if it says 1000 bytes and 600 follow, 600
    // are copied.
    const int64_t reste = std::max<int64_t>(0, TailleFichierImport(f) - e.debutDonnees);
    std::fseek(f, static_cast<long>(e.debutDonnees), SEEK_SET);
    // WAV samples are little-endian, as the host is, and its 8-bit samples are already unsigned,
    // so nothing is converted.
    slot = CopieEchantillonsImport(f, std::min<int64_t>(e.tailleDonnees, reste), e.bits, e.canaux > 1, true, false);
    FinProgression(kProprietaireWav);
    *out = FormatImporte{e.frequence, e.canaux > 1, e.bits, true};
  }
  std::fclose(f);
  return slot;
}

int16_t ImporteAIFF(const char* path, FormatImporte* out) {
  FILE* f = OpenFileByPathAlt(path, "rb");
  if (f == nullptr) return 0;
  uint8_t tete[12];
  const int64_t taille = TailleFichierImport(f);
  // The form starts with FORM, a size and its type. The size is not used: the walk below is
  // bounded by the real length of the file.
  if (std::fread(tete, 1, 12, f) != 12 || std::memcmp(tete, "FORM", 4) != 0 ||
      (std::memcmp(tete + 8, "AIFF", 4) != 0 && std::memcmp(tete + 8, "AIFC", 4) != 0)) {
    std::fclose(f);
    return 0;
  }
  const bool aifc = std::memcmp(tete + 8, "AIFC", 4) == 0;
  DebutProgression(0, static_cast<int32_t>(std::min<int64_t>(taille, INT32_MAX)), kProprietaireAiff);
  int16_t canaux = 0, bits = 0;
  int32_t rate = 0;
  bool comm = false, petitBoutiste = false, compresse = false;
  int64_t ssnd = -1, tailleSsnd = 0;
  int16_t slot = 0;
  // Walks the chunks from just after the form header, each made of a 4-byte name, a 4-byte length
  // and its data. The positions are 64-bit, so adding a large length cannot overflow.
  for (int64_t at = 12; at + 8 <= taille;) {
    uint8_t c[8];
    std::fseek(f, static_cast<long>(at), SEEK_SET);
    if (std::fread(c, 1, 8, f) != 8) break;
    // A length reaching past the end of the file is cut to what remains.
    const int64_t n = std::min<int64_t>(Be32Import(c + 4), taille - at - 8);
    if (std::memcmp(c, "COMM", 4) == 0 && n >= 18) {
      uint8_t b[22] = {};
      // The first 18 bytes exist in both forms; the 4 after them are the compression type of an
      // AIFC.
      if (std::fread(b, 1, static_cast<size_t>(std::min<int64_t>(n, 22)), f) < 18) break;
      canaux = static_cast<int16_t>(Be16Import(b));
      // The width follows two bytes of channels and four of frame count; the frame count is not
      // needed, as the sound chunk has its own length.
      bits = static_cast<int16_t>(Be16Import(b + 6));
      int32_t hz = 0;
      // The rate is an 80-bit extended number. comm becomes true just for a format that can be
      // copied, and without it nothing is imported.
      comm = HertzDepuisExtended(b + 8, &hz) && canaux >= 1 && canaux <= 2 && bits >= 1 && bits <= 32;
      rate = hz;
      if (aifc) {
        // "sowt" marks uncompressed samples in little-endian order and "NONE" the usual big-endian
        // ones. Another type, or an AIFC too short to name one, counts as compressed and ends the
        // walk with a message.
        petitBoutiste = n >= 22 && std::memcmp(b + 18, "sowt", 4) == 0;
        compresse = n < 22 || (std::memcmp(b + 18, "NONE", 4) != 0 && !petitBoutiste);
      }
      if (compresse) {
        Avertissement(nullptr, 0, kMessageAiffCompresse);
        break;
      }
    } else if (std::memcmp(c, "SSND", 4) == 0 && n >= 8) {
      uint8_t b[8];
      if (std::fread(b, 1, 8, f) != 8) break;
      const int64_t decalage = Be32Import(b);
      // 16 is the chunk header plus the offset and block size fields. For a chunk at 54 with an
      // offset of 0 the samples start at 70.
      ssnd = at + 16 + decalage;
      tailleSsnd = std::max<int64_t>(0, n - 8 - decalage);
    }
    // Chunks start at even positions: a length of 37 moves on by 8 + 37 + 1 = 46.
    at += 8 + n + (n & 1);
  }
  if (comm && !compresse && ssnd >= 0) {
    // The width rounded up to whole bytes; a sound data chunk before the common one is
    // copied once the width is known.
    const int16_t largeur = static_cast<int16_t>((bits + 7) / 8 * 8);
    // An offset beyond the end is brought back to it, and the length computed below is then 0.
    std::fseek(f, static_cast<long>(std::min<int64_t>(ssnd, taille)), SEEK_SET);
    slot = CopieEchantillonsImport(f, std::min<int64_t>(tailleSsnd, taille - std::min(ssnd, taille)), largeur,
                                   canaux > 1, petitBoutiste, true);
    *out = FormatImporte{rate, canaux > 1, largeur, true};
  }
  FinProgression(kProprietaireAiff);
  std::fclose(f);
  return slot;
}

int16_t ImporteMP3(const char* path, FormatImporte* out) {
  // The extension decides, not the content. Past this test a failure gives -1, so the remaining
  // readers, and the raw dialog, are not tried on a damaged MP3.
  if (!HasExtension(path, "mp3") && !HasExtension(path, "mpga") && !HasExtension(path, "mpg") &&
      !HasExtension(path, "mp2"))
    return 0;
  FILE* f = OpenFileByPathAlt(path, "rb");
  if (f == nullptr) return 0;
  SortieImportMp3 s;
  s.slot = CreeFichierTemporaire("MP3", 0);
  if (s.slot <= 0) {
    std::fclose(f);
    return -1;
  }
  const int64_t taille = TailleFichierImport(f);
  DebutProgression(0, static_cast<int32_t>(std::clamp<int64_t>(taille, 1, INT32_MAX)), kProprietaireMp3);
  int32_t rate = 0;
  bool stereo = false;
  // Three things must hold: the decoder succeeded, no write failed, and a sample rate was found.
  const bool ok = DecodeMpegFichier(f, EcritBloc16Import, &s, &rate, &stereo) == 0 && !s.echec && rate > 0;
  std::fclose(f);
  FinProgression(kProprietaireMp3);
  if (!ok) {
    TempDispose(s.slot);
    return -1;
  }
  *out = FormatImporte{rate, stereo, 16, true};
  return s.slot;
}

int16_t ImporteOggAudio(const char* path, FormatImporte* out) {
  FILE* f = OpenFileByPathAlt(path, "rb");
  if (f == nullptr) return 0;
  char tete[4] = {};
  const int64_t taille = TailleFichierImport(f);
  // The signature decides here, whatever the extension. The file is rewound because the test has
  // read its first four bytes.
  if (taille < 4 || std::fread(tete, 1, 4, f) != 4 || std::memcmp(tete, "OggS", 4) != 0 || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return 0;
  }
  // Decoded straight into the temporary file, as the file is read.
  int32_t rate = 0;
  bool stereo = false, sign = false;
  int16_t bits = 0;
  const int16_t slot = DecodeOggFichier(f, taille, kProprietaireOgg, "Import", &rate, &stereo, &bits, &sign);
  std::fclose(f);
  // The file is known to be Ogg, so even a 0 becomes a failure and keeps the other readers from
  // trying it.
  if (slot <= 0) return -1;
  *out = FormatImporte{rate, stereo, 16, true};
  return slot;
}

int16_t ImporteBrutFormatAudio(const char* path, const FormatBrut& format, FormatImporte* out) {
  if (path == nullptr || out == nullptr) return 0;
  FILE* f = OpenFileByPathAlt(path, "rb");
  if (f == nullptr) return 0;
  const int64_t taille = TailleFichierImport(f);
  FormatBrut v = format;
  // The range is bounded by the file whoever asks (the dialog or a script).
  if (taille < 0 || !ValideFormatBrut(taille, &v) || std::fseek(f, static_cast<long>(v.debut), SEEK_SET) != 0) {
    std::fclose(f);
    return 0;
  }
  // Remembered as soon as the range is found valid, so the next dialog offers it even if this copy
  // is stopped.
  gReglagesBrut = v;
  DebutProgression(0, static_cast<int32_t>(std::clamp<int64_t>(v.fin - v.debut, 1, INT32_MAX)), kProprietaireBrut);
  // 8-bit samples have no byte order and count as native. Of the two sign conversions at most one
  // applies, depending on the width.
  const int16_t slot = CopieImport(f, v.fin - v.debut, v.bits, !v.mono, v.bits == 8 || v.petitBoutiste,
                                   v.bits == 8 && v.signe, v.bits == 16 && !v.signe);
  FinProgression(kProprietaireBrut);
  std::fclose(f);
  if (slot > 0) *out = FormatImporte{v.frequence, !v.mono, v.bits, v.signe};
  return slot;
}

int16_t ImporteBrutAudio(const char* path, FormatImporte* out) {
  if (path == nullptr || out == nullptr) return 0;
  FILE* f = OpenFileByPathAlt(path, "rb");
  if (f == nullptr) return 0;
  const int64_t taille = TailleFichierImport(f);
  // The file was opened just for its length, which the dialog needs, and is not held open while
  // the user decides.
  std::fclose(f);
  FormatBrut choix = gReglagesBrut;
  if (taille < 0 || DialogueFormatBrut(taille, &choix, &gReglagesBrut) != 1) return 0;
  return ImporteBrutFormatAudio(path, choix, out);
}

int16_t ImporteFichierAudio(const char* path, FormatImporte* out, bool rawAllowed) {
  if (path == nullptr || out == nullptr) return 0;
  *out = FormatImporte{};
  int16_t r = ImporteWAV(path, out);
  // The next reader runs on 0 alone; a negative result from one that knew the file ends the
  // search.
  if (r == 0) r = ImporteAIFF(path, out);
  if (r == 0) r = ImporteMP3(path, out);
  if (r == 0) r = ImporteOggAudio(path, out);
  if (r == 0) {
    // Another kind: the outside converter's MP3, in a private folder of its own, removed after.
    std::string mp3;
    if (ConvertitFichierEnMp3(path, &mp3) == 1) {
      r = ImporteMP3(mp3.c_str(), out);
      // The samples are in the temporary file by now, or the import failed, so the converted file
      // can go either way.
      SupprimeConversion(mp3);
    }
  }
  // Last, because raw data has no signature and nearly any file could be read that way; the user
  // describes it in a dialog.
  if (r == 0 && rawAllowed) r = ImporteBrutAudio(path, out);
  return r;
}

namespace {

// The first selected audio-track staff of the score, null when none.
PorteeHandle PisteSelectionnee(PartitionHandle score) {
  if (score == nullptr) return nullptr;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if ((*s)->kind == TypePorteeAudio && (*s)->selected) return s;
  }
  return nullptr;
}

}  // namespace

// The time becomes ticks, then a measure, then one of 32 places in it. The lyrics of that measure
// are rewritten as one text in which separators divide the places.
void PlaceSyllabeSynchro(PorteeHandle staff, const char* syllable, int32_t ms) {
  if (staff == nullptr || syllable == nullptr || (*staff)->score == nullptr) return;
  PartitionHandle score = (*staff)->score;
  const int32_t t = MillisecondesEnTicks(score, std::max(ms, 0), 0);
  const int32_t m = std::max(GetMesureAtTemps(score, t), 0);
  // At least 1, since it divides below.
  const int64_t duree = std::max(GetDureeMesure(score, m), 1);
  // The syllable goes to the first place at or after its time. In a measure of 1920 ticks an
  // offset of 480 gives place 8, and 481 gives 9; the result is held at 32.
  const int64_t decalage = std::max<int64_t>(0, t - GetTempsDebutMesure(score, m));
  // The 32 even places of the measure that lie before the time.
  const int32_t index = static_cast<int32_t>(std::min<int64_t>((decalage * 32 + duree - 1) / duree, 32));
  TextStyleRecord style{};
  // Also reads the style of the present lyrics, which is given back with the new text below.
  const char* ancien = GetTextBlockData(staff, BlocTexteParoles, static_cast<int16_t>(m), 0, &style);
  // Syllables are counted in the text without its style prefix; a measure with no lyrics starts
  // from an empty text.
  const char* simple = ancien != nullptr ? StyledTextPlainPart(ancien) : nullptr;
  const std::string texte = simple != nullptr ? simple : "";
  int32_t debut = 0, fin = 0, manque = 0;
  // debut and fin bound the syllable at that place in the text; manque is the number of places to
  // add when the text is too short to reach it.
  BornesSyllabe(1, texte.c_str(), index, &debut, &fin, &manque);
  // The syllable replaces the one at its place; blanks stand for the places before it.
  std::string nouveau = texte.substr(0, static_cast<size_t>(debut)) + std::string(static_cast<size_t>(std::max(manque, 0)), ' ');
  nouveau += syllable;
  // A separator must close the syllable, or it would join the next one and shift those after it.
  if (nouveau.empty() || !IsSeparateurParoles(nouveau.back())) nouveau += ' ';
  // The minimum keeps the position within the text, as substr throws beyond its end.
  nouveau += texte.substr(static_cast<size_t>(std::min<int32_t>(fin, static_cast<int32_t>(texte.size()))));
  InsertTextBlock(staff, static_cast<int16_t>(m), 0, BlocTexteParoles, nouveau.c_str(), &style);
}

// Returns how many lyrics were placed, synchronised and plain together. Each synchronised set gets
// a staff of its own, and each plain text becomes a text object on the page.
int16_t PlaceParolesId3(DocumentPartition* doc, const TagsLus& tags) {
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  int16_t places = 0;
  for (const ParolesSynchroId3& s : tags.synchro) {
    // Format 2 is time in milliseconds; a set in another unit is reported and left out while the
    // others continue.
    if (s.format != 2) {
      IxelCollapse("%s", kMessageSyltTrames);
      continue;
    }
    PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeType3, 0, true);
    if (staff == nullptr) continue;
    std::snprintf((*staff)->name, sizeof (*staff)->name, "%s", s.descripteur.c_str());
    if (LigneTextePortee* ligne = GetSousRecordPortee(staff, BlocTexteParoles)) {
      ligne->placement = 1;  // 32 even places a measure
      ligne->nbPlacement = 32;
      ligne->hauteurLigne = 30;
    }
    // Times are capped at INT32_MAX, because a larger one would turn negative in the cast. The
    // order matters: each syllable is inserted into the text left by those before it.
    for (const SyllabeId3& y : s.syllabes)
      PlaceSyllabeSynchro(staff, y.texte.c_str(), static_cast<int32_t>(std::min<uint32_t>(y.ms, INT32_MAX)));
    ++places;
  }
  for (const std::string& lu : tags.paroles) {
    // The text's lines break at returns, as typed texts do.
    std::string texte;
    for (size_t i = 0; i < lu.size(); ++i) {
      // The return of a return and line feed pair is skipped and the line feed becomes the return,
      // so "a\r\nb" gives "a\rb" and not an empty line.
      if (lu[i] == '\r' && i + 1 < lu.size() && lu[i + 1] == '\n') continue;
      texte += lu[i] == '\n' ? '\r' : lu[i];
    }
    const int32_t n = AjouteObjetGraphique(doc, ObjetTexte);
    ObjetGraphiquePage* o = n >= 0 ? GetObjetGraphique(score, n) : nullptr;
    if (o == nullptr) continue;
    Handle h = IxelNewHandle(static_cast<int32_t>(texte.size() + 1), FourCC("dobl"));
    if (h == nullptr) {
      // Without memory for its text the new object is removed, so that no empty one stays on the
      // page.
      SupprimeObjetGraphique(score, n);
      continue;
    }
    std::memcpy(*h, texte.c_str(), texte.size() + 1);
    // Fetched again after the allocation, so that the earlier pointer is not relied on.
    o = GetObjetGraphique(score, n);
    LibereOffscreenObjetGraphique(o);
    // The object's former data is released before the new handle takes its place; from here the
    // object holds the handle.
    IxelDisposeHandle(o->data);
    o->data = h;
    o->frame = Rect{0, 100, 2600, 1600};
    // The lyrics in the style of the document's remarks.
    const uint8_t hauteur = static_cast<uint8_t>(o->textStyle.face & 0x80);
    // This replaces the whole style, so the 0x80 bit of the face was saved above and is added back
    // after it.
    o->textStyle = doc->fichier.titles[2].style;
    if (o->textStyle.size <= 0) o->textStyle.size = 12;
    o->textStyle.face = static_cast<uint8_t>(o->textStyle.face | hauteur);
    // On the first page, reserved in front of the music.
    o->pageMode = 0;
    o->pageNumber = 0;
    // Reserving the page keeps the music from being laid over the text.
    if (ReglagesPageDocument* pages = GetReglagesPageDocument(doc)) pages[0].ReservedPages = 1;
    ++places;
  }
  // The measures widen to hold their syllables, as typed lyrics make them.
  if (places > 0) {
    RecalculePortees(score);
    ElargitMesuresParolesPartition(score);
  }
  return places;
}

// Returns 1 on success, and otherwise passes on the 0 or the negative value of the import.
int16_t ImporteAudioDocument(DocumentPartition* doc, const char* path, bool rawAllowed, int16_t flag) {
  if (doc == nullptr || path == nullptr) return 0;
  FormatImporte f;
  const int16_t slot = ImporteFichierAudio(path, &f, rawAllowed);
  if (slot <= 0) return slot;
  // A selected audio track receives the sound, except while a document is loading, when the
  // selection is not considered.
  PorteeHandle destination = doc->loading ? nullptr : PisteSelectionnee(doc->currentScore);
  if (!InsereAudioImporte(doc, slot, path, destination, 0, f.rate, f.stereo, f.bits, f.sign, flag)) return -1;
  TagsLus tags;
  // The tags are read after the sound is in; a file without tags is still a complete import.
  if (LitTagsId3(doc, path, &tags)) PlaceParolesId3(doc, tags);
  doc->modified = 1;
  doc->saved = 0;
  return 1;
}

int16_t CommandeImporteAudio(DocumentPartition* doc) {
  if (doc == nullptr) return 0;
  StandardFileReply reply{};
  const std::string invite = GetChaineMessage(347);
  if (!StandardFileDialog(Point{-1, -1}, invite.c_str(), nullptr, 0, &reply, 0, nullptr, nullptr)) return 0;
  char chemin[1024];
  if (!CheminReponse(reply, chemin, sizeof chemin)) return 0;
  return ImporteAudioDocument(doc, chemin, true, 0);
}

// Loads a whole sound into a handle that the caller then owns, or gives null. Raw data is refused,
// so no format dialog appears.
Handle ChargeSonEnMemoire(const char* path, FormatImporte* out) {
  FormatImporte f;
  const int16_t slot = ImporteFichierAudio(path, &f, false);
  if (slot <= 0) return nullptr;
  const int32_t n = TailleFichierTemporaire(slot);
  Handle h = n >= 0 ? IxelNewHandle(n, FourCC("rauf")) : nullptr;
  // A partial read counts as a failure. An empty sound is not read at all and gives an empty
  // handle.
  if (h != nullptr && n > 0 && (SetPosFichierTemporaire(slot, 0) != 0 || LitFichierTemporaire(*h, 1, n, slot) != n))
    h = IxelDisposeHandle(h);
  // The temporary file served just as a passage to memory and is released on success and failure
  // alike.
  TempDispose(slot);
  if (h != nullptr && out != nullptr) *out = f;
  return h;
}

namespace {

// An opened audio file: the document's score holds its tracks alone.
bool LecteurAudio(DocumentPartition* doc, const char* path, int16_t, bool) {
  if (doc == nullptr) return false;
  FormatImporte f;
  // The raw dialog is offered for the "brt" extension alone; another unreadable file simply fails
  // to open.
  const int16_t slot = ImporteFichierAudio(path, &f, HasExtension(path, "brt"));
  if (slot <= 0) return false;
  if (doc->currentScore == nullptr && NouvellePartition(doc) == nullptr) {
    TempDispose(slot);
    return false;
  }
  // Done after the import succeeded, so a file that cannot be read leaves the staves in place.
  SupprimeToutesPortees(doc->currentScore);
  if (!InsereAudioImporte(doc, slot, path, nullptr, 0, f.rate, f.stereo, f.bits, f.sign, 0)) return false;
  TagsLus tags;
  if (LitTagsId3(doc, path, &tags)) PlaceParolesId3(doc, tags);
  return true;
}

}  // namespace

void InstalleImportAudio() {
  // One reader serves the five kinds, since ImporteFichierAudio finds the format by itself.
  for (int32_t kind : {kFichierAif, kFichierWav, kFichierBrt, kFichierMp3, kFichierOgg})
    InstalleLecteurFormat(kind, nullptr, LecteurAudio);
  // The audio-track dialog's import reads any sound file (raw data through its dialog).
  SetLectureFichierAudioEditeur([](const char* path, int32_t* rate, bool* stereo, int16_t* bits, bool* isSigned) {
    FormatImporte f;
    const int16_t slot = ImporteFichierAudio(path, &f, true);
    // The caller's variables stay untouched on failure.
    if (slot <= 0) return int16_t{0};
    *rate = f.rate;
    *stereo = f.stereo;
    *bits = f.bits;
    *isSigned = f.sign;
    return slot;
  });
}

namespace {

// The selected range of the staff in samples, [first, last); false without one.
bool PlageSelectionnee(PartitionHandle score, PorteeHandle* staff, int32_t* first, int32_t* last) {
  int32_t debut = 0, fin = 0;
  // The selection may have been made backwards, so its ends are put in order before being turned
  // into samples. The end is cut to the length of the track's stream; a range lying wholly past it
  // becomes empty and gives false.
  if (score == nullptr || !GetSelectedAudioRange(score, staff, &debut, &fin) || *staff == nullptr) return false;
  *first = MulCoef1e5(*staff, std::min(debut, fin), nullptr);
  *last = std::min(MulCoef1e5(*staff, std::max(debut, fin), nullptr), LongueurFluxPiste(*staff));
  return *first < *last;
}

}  // namespace

bool PeutExporterSelectionAudio(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->kind != TypePorteeAudio || (*staff)->curveKey != 0) return false;
  PorteeHandle s = nullptr;
  int32_t first = 0, last = 0;
  return PlageSelectionnee((*staff)->score, &s, &first, &last);
}

bool ExporteSelectionAudio(DocumentPartition* doc, const char* path) {
  if (doc == nullptr || path == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  PorteeHandle piste = nullptr;
  int32_t first = 0, last = 0;
  if (!PlageSelectionnee(score, &piste, &first, &last)) return false;
  // A right stream of 0 means a mono file.
  int16_t gauche = (*piste)->streamNumber, droite = 0;
  // Two selected adjacent tracks of one format make a stereo file, the one panned further
  // left first.
  const PartitionRecord& p = **score;
  const int16_t index = (*piste)->index;
  // The selection must reach past this staff and a next one must exist. Rate and width must match,
  // as the two streams share one file format; otherwise the first track is exported alone.
  if (std::max(p.firstSelectedStaff, p.lastSelectedStaff) > index && index + 1 < p.staffCount) {
    PorteeHandle autre = p.staves[index + 1];
    if ((*autre)->kind == TypePorteeAudio && FrequencePisteNumerique(autre) == FrequencePisteNumerique(piste) &&
        BitsPisteNumerique(autre) == BitsPisteNumerique(piste)) {
      droite = (*autre)->streamNumber;
      // On equal pans the upper staff stays on the left.
      if ((*autre)->pan < (*piste)->pan) std::swap(gauche, droite);
    }
  }
  // The extension chooses the format, and a kind that is not handled here falls back to WAV.
  int32_t kind = TypeSelonExtension(path, kTypeAudioWav);
  if (kind != kTypeAudioAiff && kind != kTypeAudioBrut && kind != kTypeAudioMp3 && kind != kTypeAudioOgg)
    kind = kTypeAudioWav;
  return ExporteFluxAudio(gauche, droite, first, last, path, kind, nullptr);
}
