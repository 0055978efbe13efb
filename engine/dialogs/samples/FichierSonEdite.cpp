/*
 * Loads and saves an instrument's whole sound as a .mui file, and runs the dialogs that name a
 * saved sound and set the encoding preferences. ChargeFichierSon and SauveFichierSon end the edit
 * in progress, work on the instrument itself and start the edit again whatever the result. The
 * path versions do the file work without a dialog. Description and compression stay in
 * gFichierSon, set by a load or the naming dialog and used by the next save. Each dialog keeps its
 * pop-up's entry in module state, where its drawing callback reads it.
 */
#include "engine/dialogs/samples/FichierSonEdite.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/files/ScoreFiles.h"
#include "engine/instruments/Instruments.h"
#include "engine/dialogs/samples/EditionSon.h"
#include "engine/dialogs/samples/ImportFichiersSon.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/files/FichierSonInstrument.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/ReglagesGeneraux.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/StringUtilities.h"

namespace {

enum : int16_t { kOK = 1, kAnnuler = 2, kNom = 3, kCompresse = 4, kQualite = 5 };
// The highest index, not a count: indexes 0 to 4 are the five entries.
constexpr int16_t kPremieresQualites = 4;  // entries 1 to 5 of list 6200
constexpr int16_t kCompressionDepart = 3;

struct EtatFichierSon {
  char description[kTailleDescriptionSon] = "";
  int16_t compression = kCompressionDepart;
  int16_t qualite = 0;  // the entry the dialog's pop-up shows
};
EtatFichierSon gFichierSon;
void ResetFichierSon() { gFichierSon = EtatFichierSon{}; }
[[maybe_unused]] const bool kFichierSonReset = RegisterStateReset(StateLayer::kUpper, ResetFichierSon);

// UTF-8 text cut to size - 1 bytes without splitting a character.
void CopieUtf8(char* out, int32_t size, const char* text) {
  size_t n = std::strlen(text);
  if (n > static_cast<size_t>(size - 1)) {
    // When the first byte left out is a continuation byte (10xxxxxx), the cut would split a
    // character, so it moves back to that character's lead byte. With size 501 and a two-byte
    // character at bytes 499 and 500, n goes from 500 to 499 and the character is dropped whole.
    n = static_cast<size_t>(size - 1);
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(out, text, n);
  out[n] = 0;
}

Handle HandleItem(DialogPtr d, int16_t item) {
  int16_t kind = 0;
  Handle h = nullptr;
  Rect r{};
  GetDialogItem(d, item, &kind, &h, &r);
  return h;
}

// The whole text of the name item (dialog texts are read 254 bytes at most).
void LitNom(DialogPtr d, char* out) {
  // Emptied first, so that each early return leaves a valid empty string.
  out[0] = 0;
  ControlHandle c = nullptr;
  if (GetDialogItemAsControl(d, kNom, &c) != noErr || c == nullptr) return;
  Handle live = GetEditTextHandle(c);
  if (live == nullptr) return;
  // The length comes from the handle's size, as the text is not taken to end with a zero. The
  // handle is the control's own live text and is not freed here.
  std::string texte(*live, static_cast<size_t>(IxelGetHandleSize(live)));
  CopieUtf8(out, kTailleDescriptionSon, texte.c_str());
}

// The callback receives just the dialog and the item, so the entry has to be in gFichierSon before
// the item is redrawn.
void DessineQualite(DialogPtr d, int16_t item) { DessinePopupListe6200(d, item, gFichierSon.qualite); }

std::string AvecExtensionMui(const char* path) {
  std::string s = path;
  const size_t barre = s.find_last_of('/');
  const size_t point = s.find_last_of('.');
  // The dot counts only inside the last path component and not as its first character after a
  // slash: "/a/son.wav" gives "/a/son.mui", while "/a.b/son" gives "/a.b/son.mui" and "/a/.son"
  // gives "/a/.son.mui".
  if (point != std::string::npos && (barre == std::string::npos || point > barre + 1)) s.erase(point);
  return s + ".mui";
}

}  // namespace

const char* GetDescriptionSon() { return gFichierSon.description; }
int16_t GetCompressionSon() { return gFichierSon.compression; }
void SetDescriptionSon(const char* description, int16_t compression) {
  // A null description is stored as an empty one, and a long one is cut to the buffer.
  CopieUtf8(gFichierSon.description, sizeof gFichierSon.description, description != nullptr ? description : "");
  gFichierSon.compression = compression;
}

bool DialogueSauveSon(char* name, int16_t* option) {
  if (name == nullptr || option == nullptr) return false;
  DialogPtr d = OuvreDialog(kDialogueSauveSon);
  if (d == nullptr) return false;
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  // An option outside 0 to 4 shows the first entry, so the pop-up never starts on an index beyond
  // its list.
  gFichierSon.qualite = *option >= 0 && *option <= kPremieresQualites ? *option : 0;
  SetDialogItemTextUTF8(HandleItem(d, kNom), name);
  SelectTexteItem(d, kNom);
  SetValItem(d, kCompresse, *option != 0 ? 1 : 0);
  ActiveItem(d, kQualite, *option != 0 ? 1 : 0);
  DefAfficheItem(d, kQualite, DessineQualite);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    // An item of 0 or less also ends the loop, and counts as a cancel because only kOK sets ok.
    if (item <= 0 || item == kOK || item == kAnnuler) break;
    if (item == kCompresse) {
      // The low bit of the toggled value is the box's new state, and the quality pop-up is enabled
      // to match it.
      ActiveItem(d, kQualite, (InverseValItem(d, kCompresse) & 1) != 0 ? 1 : 0);
      InvalItem(d, kQualite);
    } else if (item == kQualite) {
      // A click already released leaves its mouse-up behind; the pop-up waits for its own.
      FlushEvents(1u << mouseUp, 0);
      gFichierSon.qualite = ChoisitPopupListe6200(d, kQualite, gFichierSon.qualite, kPremieresQualites);
      // Choosing a quality implies compression, so the box is switched on with it.
      SetValItem(d, kCompresse, 1);
      ActiveItem(d, kQualite, 1);
      InvalItem(d, kQualite);
    }
  }
  const bool ok = item == kOK;
  // name and *option are written on OK alone; after a cancel the caller's values are unchanged.
  if (ok) {
    LitNom(d, name);
    *option = GetValItem(d, kCompresse) == 1 ? gFichierSon.qualite : 0;
  }
  FermeDialog(d);
  return ok;
}

bool ChargeFichierSonChemin(InstrumentRecord* instrument, const char* path) {
  if (instrument == nullptr || path == nullptr) return false;
  // Read into a copy first: a file that fails half-way leaves the instrument's sound alone.
  auto* lu = reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(static_cast<int32_t>(sizeof(InstrumentRecord)), FourCC("muil")));
  if (lu == nullptr) return false;
  *lu = *instrument;
  // The copied record still points at the instrument's own handles. They are cleared here so that
  // the reader starts with an empty set and cannot touch samples the instrument still owns.
  lu->son = nullptr;
  lu->sons = SonsNumeriques{};
  char description[kTailleDescriptionSon] = "";
  const bool ok = LitFichierSon(path, lu, description);
  if (ok) {
    // Order matters on success: son is saved, the old samples are freed while the instrument still
    // points at them, the record is overwritten, and son is put back because the copy holds null
    // there.
    Handle son = instrument->son;
    LibereEchantillonsInstrument(instrument);
    *instrument = *lu;
    instrument->son = son;
    // The file supplies the description; the compression setting stays as it was.
    SetDescriptionSon(description, gFichierSon.compression);
  }
  // Frees the temporary record alone. After a successful read its sample handles belong to the
  // instrument.
  IxelDisposePtr(reinterpret_cast<Ptr>(lu));
  return ok;
}

bool SauveFichierSonChemin(InstrumentRecord* instrument, const char* path) {
  if (instrument == nullptr || path == nullptr || path[0] == 0) return false;
  // The extension is forced here as well, so a path typed without it or with another one still
  // ends in .mui.
  return EcritFichierSon(AvecExtensionMui(path).c_str(), instrument, gFichierSon.description, gFichierSon.compression);
}

bool ChargeFichierSon(DialogPtr dialog) {
  // Fetched before the edit ends, because a completed ending clears gEdition and the pointer with
  // it.
  InstrumentRecord* ins = GetEtatEditionSon().instrument;
  if (ins == nullptr) return false;
  // The load replaces the instrument's samples, so the working copies must be gone first;
  // DebuteEditionSon also refuses to start while an edit is open.
  TermineEditionSon(dialog, ins);
  PushPath("ChargeFichierSon");
  VaDossierTypeFichier(FourCC("Susr"));
  bool ok = false;
  if (char** paths = StandardOpenFiles(Point{}, "", "|Sound (*.mui)|*.mui|", 0, nullptr, nullptr, nullptr, 0)) {
    // One sound is loaded, so the first path alone is used; the list is released below even when
    // it is empty.
    if (paths[0] != nullptr) {
      MemoriseDossierTypeFichier(FourCC("Susr"));
      ok = ChargeFichierSonChemin(ins, paths[0]);
      if (!ok) Avertissement(nullptr, 0, "Can't read this sound file.");
    }
    DisposeStandardPaths(paths);
  }
  PopPath("ChargeFichierSon");
  // Reached after a cancel or a failed read too. The new working copies then come from whatever
  // sound the instrument holds at that point.
  DebuteEditionSon(dialog, ins);
  return ok;
}

bool SauveFichierSon(DialogPtr dialog) {
  InstrumentRecord* ins = GetEtatEditionSon().instrument;
  if (ins == nullptr) return false;
  // Ending the edit writes the working samples into the stored bank, so the file gets the sound
  // with its latest changes.
  TermineEditionSon(dialog, ins);
  bool ok = false;
  char description[kTailleDescriptionSon];
  // The dialog edits a local copy, so a cancel leaves the kept description and compression alone.
  std::memcpy(description, gFichierSon.description, sizeof description);
  int16_t compression = gFichierSon.compression;
  if (DialogueSauveSon(description, &compression)) {
    // Kept as soon as the naming dialog is accepted, even if the file dialog after it is
    // cancelled; SauveFichierSonChemin reads them from gFichierSon.
    SetDescriptionSon(description, compression);
    PushPath("SauveFichierSon");
    VaDossierTypeFichier(FourCC("Susr"));
    char nom[256];
    // Proposes the instrument's name, or "Sound.mui" when it has none.
    std::snprintf(nom, sizeof nom, "%s", AvecExtensionMui(ins->nom[0] != 0 ? ins->nom : "Sound").c_str());
    StandardFileReply reply{};
    StandardSaveFileTyped(Point{}, "", nom, sizeof nom, "|Sound (*.mui)|*.mui|", &reply, 0, nullptr, 0);
    char chemin[kIxelPathBufferSize];
    if (reply.good && CheminReponse(reply, chemin, sizeof chemin)) {
      MemoriseDossierTypeFichier(FourCC("Susr"));
      ok = SauveFichierSonChemin(ins, chemin);
      if (!ok) Avertissement(nullptr, 0, "Can't write this sound file.");
    }
    PopPath("SauveFichierSon");
  }
  DebuteEditionSon(dialog, ins);
  return ok;
}

namespace {

constexpr int16_t kQualiteEncodage = 3, kEncodeInstruments = 4, kEncodeOgg = 5;
constexpr int16_t kDernieresQualitesEncodage = 3;  // entries 1 to 4 of list 6200
// Holds the entry while the dialog is open, since the drawing callback has no other way to get it;
// the preference itself changes on OK.
int16_t gQualiteEncodage = 0;
[[maybe_unused]] const bool kFichierSonEditeQualiteEncodageReset =
    RegisterStateReset(StateLayer::kEngine, [] { gQualiteEncodage = 0; });

void DessineQualiteEncodage(DialogPtr d, int16_t item) { DessinePopupListe6200(d, item, gQualiteEncodage); }

}  // namespace

bool DialogueEncodageNumerique() {
  DialogPtr d = OuvreDialog(kDialogueEncodageNumerique);
  if (d == nullptr) return false;
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  // A stored preference outside 0 to 3 is brought to the nearest valid entry before it is used as
  // an index.
  gQualiteEncodage = static_cast<int16_t>(std::clamp<int32_t>(r.QualiteExportNumerique, 0, kDernieresQualitesEncodage));
  SetValItem(d, kEncodeInstruments, r.encoderInstrumentUtilisateurNumerique != 0 ? 1 : 0);
  SetValItem(d, kEncodeOgg, r.encoderExportOgg != 0 ? 1 : 0);
  DefAfficheItem(d, kQualiteEncodage, DessineQualiteEncodage);
  MontreItem(d, kEncodeOgg, true);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item <= 0 || item == kOK || item == kAnnuler) break;
    if (item == kEncodeInstruments || item == kEncodeOgg) {
      // The boxes keep the pending choice in the controls themselves, so a cancel has nothing to
      // restore.
      InverseValItem(d, item);
    } else if (item == kQualiteEncodage) {
      FlushEvents(1u << mouseUp, 0);
      gQualiteEncodage = ChoisitPopupListe6200(d, kQualiteEncodage, gQualiteEncodage, kDernieresQualitesEncodage);
      InvalItem(d, kQualiteEncodage);
    }
  }
  const bool ok = item == kOK;
  if (ok) {
    r.encoderInstrumentUtilisateurNumerique = GetValItem(d, kEncodeInstruments) == 1 ? 1 : 0;
    r.encoderExportOgg = GetValItem(d, kEncodeOgg) == 1 ? 1 : 0;
    r.QualiteExportNumerique = gQualiteEncodage;
    // Called after all three values are in the record, so that they are saved together.
    WriteSetupTheme();
  }
  FermeDialog(d);
  return ok;
}
