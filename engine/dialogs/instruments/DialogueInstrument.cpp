/*
 * Edits the instrument of a staff in a dialog whose page depends on the instrument's output and
 * sound source. The open dialog lives in one shared state reached through E(): a working copy that
 * the page edits, a reference copy for going back, and the page with its two lists. Item hits
 * change the working copy, mark it modified and copy it into the staff's slot at once, so the
 * score follows while the dialog is open. Cancel therefore writes the reference copy back, and OK
 * reinstates it briefly to record the undo step. Page fields must be read into the working copy
 * before a command uses or replaces the page, and the state must exist before a page opens and go
 * last.
 */
#include "engine/dialogs/instruments/DialogueInstrument.h"
#include "engine/dialogs/instruments/DialogueInstrument.h"
#include "engine/dialogs/instruments/DialogueInstrumentInterne.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/Playback.h"
#include "engine/utils/EngineUtils.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/devices/CartesMidi.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/Rotatifs.h"
#include "engine/editing/SonsReels.h"
#include "engine/files/FichierSonInstrument.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/layout/ModesVue.h"
#include "engine/paths/Dossiers.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/playback/EditeurEffets.h"
#include "engine/playback/Lecteur.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/samples/BaseSons.h"
#include "engine/samples/Echantillons.h"
#include "engine/dialogs/samples/EditionSon.h"
#include "engine/score/PorteeList.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/sound/IxelBeep.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/windows/IxelWindows.h"

namespace dialogueinstrument {

// Null while no dialog is open; DialogueInstrument creates the state and refuses to start when one
// exists, so there is one dialog at a time.
Etat* gEtat = nullptr;
// Unwired, the page has the common items only (the dialog tells the defaults apart).
const RappelsPageEchantillons kDefautsPage = {
    [](DialogPtr, InstrumentRecord*) { return true; },
    [](DialogPtr, InstrumentRecord*, int16_t, Point, int16_t) -> int16_t { return 0; },
    [](DialogPtr, InstrumentRecord*) { return true; },
    [](DialogPtr, InstrumentRecord*) {},
    [](DialogPtr, const EventRecord*) { return false; },
};
// Stays across resets: installed at start-up.
RappelsPageEchantillons gPageEchantillons = kDefautsPage;
// Comparing the command function with its default tells whether a sample page was installed. The
// main loop needs this so that items past the common ones are passed to an installed page and not
// to the stub.
bool PageCablee() { return gPageEchantillons.commande != kDefautsPage.commande; }

Etat& E() {
  // Stays across resets: the stand-in read while no dialog is open.
  static Etat vide;
  return gEtat != nullptr ? *gEtat : vide;
}

// Runs at the end of the dialog and as a registered state reset. With no state it does nothing, so
// a second call is harmless.
void Reset() {
  if (gEtat != nullptr) {
    DisposeListe(&gEtat->categories);
    DisposeListe(&gEtat->sons);
    // The two records hold sound data of their own only once both copies succeeded; before that
    // the failure path of DialogueInstrument does the cleaning.
    if (gEtat->copies) {
      ResetInstrumentSon(&gEtat->travail);
      ResetInstrumentSon(&gEtat->reference);
    }
    delete gEtat;
    gEtat = nullptr;
  }
}
// The variable exists for its initializer, which registers Reset before the program's main code
// runs.
[[maybe_unused]] const bool kReset = RegisterStateReset(StateLayer::kEngine, Reset);

// Copies at most size - 1 bytes, cut at a character boundary.
void CopieTexte(char* out, size_t size, const char* text) {
  // One byte is kept for the terminator, so size must be at least 1. With "abcdé" (6 bytes) and
  // size 6, n starts at 5, which points at the second byte of "é"; the loop steps back to 4 and
  // the result is "abcd" and not a broken character.
  size_t n = std::min(std::strlen(text), size - 1);
  while (n > 0 && n < std::strlen(text) && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(out, text, n);
  out[n] = 0;
}

// Ports count from 0 to 11 here and are shown as 1 to 12.
bool EstMidiValide(const InstrumentRecord& r) { return r.source == FourCC("midi") && r.port >= 0 && r.port < 12; }
// Either sign is enough: the drum flag, or a sound number in the range that starts at
// kPremierSonBanque.
bool EstBatterie(const InstrumentRecord& r) { return r.batterie != 0 || r.numero >= kPremierSonBanque; }
bool EstModeFichier(const InstrumentRecord& r) { return r.IsCustomInstrument != 0; }

// Finds the slot through the staff's score and index, and returns null when the staff, score or
// table is null, the index is outside the table or the slot is not in use. The pointer leads into
// the score's instrument table, so fetch it again after slots have been added or removed.
InstrumentRecord* SlotPortee(PorteeHandle staff) {
  if (staff == nullptr) return nullptr;
  PartitionHandle score = (*staff)->score;
  const int16_t n = (*staff)->instrumentIndex;
  if (score == nullptr || (*score)->instruments == nullptr || n < 0 || n >= (*score)->instrumentCount) return nullptr;
  InstrumentRecord* r = &(*score)->instruments[n];
  return r->enService ? r : nullptr;
}

// Copies the instrument into the staff's slot, keeping the slot's index and use count.
bool AppliqueInstrumentPortee(const InstrumentRecord* instrument) {
  InstrumentRecord* slot = SlotPortee(E().portee);
  // A slot given as its own source is refused because the reset below would wipe the data before
  // it could be copied.
  if (slot == nullptr || instrument == nullptr || slot == instrument) return false;
  // The index and use count belong to the slot and not to the sound. They are saved before the
  // reset and written back after the copy, which would otherwise bring in those of the dialog's
  // copy.
  const int16_t index = slot->indexSlot;
  const int32_t utilisations = slot->nbUtilisations;
  ResetInstrumentSon(slot);
  const bool ok = CopieInstrument(instrument, slot, false);
  slot->indexSlot = index;
  slot->nbUtilisations = utilisations;
  // Set even when the copy failed, so the staff's index still finds a slot in use.
  slot->enService = 1;
  return ok;
}

// Builds the title from a message, the staff's name and a trailing mark once the instrument was
// modified. It has to be called again after a change of staff name, page or modified flag, since
// nothing else updates the title.
void Titre() {
  Etat& e = E();
  if (e.page == nullptr) return;
  std::string t = GetChaineMessage(kMessageTitre);
  if (e.portee != nullptr) t += GetNomPortee(e.portee);
  if (e.modifie) t += " \xE2\x9C\x93";
  if (t.size() > 255) t.resize(255);
  SetWTitleUTF8(&e.page->window, t.c_str());
}

// Only the first change rewrites the title; later calls return at once.
void MarqueModifie() {
  if (E().modifie) return;
  E().modifie = true;
  Titre();
}


// The text is kept in the state as well as shown, because RafraichitPageSon writes it again from
// there, also on a page opened later.
void SetAide(const char* text) {
  Etat& e = E();
  std::snprintf(e.aide, sizeof e.aide, "%s", text != nullptr ? text : "");
  if (e.page != nullptr) SetTexteItemUTF(e.page, kAide, e.aide);
}

}  // namespace dialogueinstrument

// Asks for confirmation and then for the name before it takes a slot, so a refusal at either step
// leaves the score as it was and returns -1. A negative result of the allocation is passed on
// unchanged.
int16_t CreeInstrumentNomme(PartitionHandle score, const char* proposed) {
  if (score == nullptr) return -1;
  char nom[81] = "";
  dialogueinstrument::CopieTexte(nom, sizeof nom, proposed != nullptr ? proposed : "");
  if (!ConfirmeMessage(dialogueinstrument::kMessageNouveau) || !DemandeNomInstrument(score, nom)) return -1;
  const int16_t slot = AllocInstrumentSlot(score);
  if (slot < 0) return slot;
  SetNomInstrument(score, slot, nom);
  return slot;
}

// Returns true when the warning was shown. An instrument with a single user, a null score or the
// preference switched off gives false without a message.
bool AvertitInstrumentPartage(PartitionHandle score, int16_t instrument) {
  if (score == nullptr || !ReglagesGeneraux().IsWarningInstrumentUsedTwice ||
      CompteUtilisationsInstrument(score, instrument) < 2)
    return false;
  AvertissementStr(dialogueinstrument::kMessagePartage);
  return true;
}

void EcouteInstrument(DialogPtr page, InstrumentRecord* instrument, int16_t pitch, int32_t duration, bool solo) {
  using namespace dialogueinstrument;
  if (instrument == nullptr) return;
  Etat& e = E();
  // While this score is playing, no test note is started.
  if (e.score != nullptr && GetPartitionJouee() == e.score) return;
  // Solo: every working sample but the current zone's is out of every key while the note sounds.
  std::vector<std::pair<Handle, int8_t>> tus;
  if (solo) {
    // The current zone stays audible and each other zone with a usable sample is silenced through
    // its header, so the user hears one sample alone.
    const int16_t zone = GetEtatEditionSon().zoneCourante;
    for (int16_t i = 0; i < kZonesSonsMax; ++i) {
      Handle h = instrument->sons.travail[i];
      // A handle smaller than the header is skipped, since reading or writing octetB in it would
      // go past its memory.
      if (i == zone || h == nullptr || IxelGetHandleSize(h) < kTailleEnteteEchantillon) continue;
      auto* entete = reinterpret_cast<EnteteEchantillon*>(*h);
      // The former value is remembered with its handle, because the headers are those of the
      // instrument itself and not of a copy.
      tus.emplace_back(h, entete->octetB);
      entete->octetB = static_cast<int8_t>(255);
    }
  }
  // The changed headers must be in place during this call, and the loop after it must restore
  // them; a return in between would leave zones silenced in the instrument.
  EcouteNote(instrument, pitch, duration, true);
  for (const auto& [h, haut] : tus) reinterpret_cast<EnteteEchantillon*>(*h)->octetB = haut;
  if (page != nullptr && page == e.page) dialogueinstrument::RafraichitPageSon();
}

// Adds the categories in table order, so a row number is also a category index;
// ChoisitLigneCategorie relies on this when it calls GetCategorie with the row. Returns null when
// the list could not be made.
ListHandle ListeCategories(DialogPtr dialog, int16_t item, DialogItemProc draw, ListDefProc row) {
  ListHandle list = CreeListeItem(dialog, item, draw, row, nullptr, nullptr, nullptr);
  if (list == nullptr) return nullptr;
  char name[130];
  for (int16_t i = 0; i < GetNbCategories(); ++i) {
    GetNomCategorie(i, name);
    AjouteListeLigne(list, name);
  }
  return list;
}

// Looks for a sound file with the given digest, first in the user's sound folder and then, when
// the mask has kFindAttrFolder, in its subfolders one after the other. The first match sets both
// the folder and the file in the state; without a match both keep their former values.
bool ChercheFichierSon(int32_t mask, const uint32_t digest[4]) {
  using namespace dialogueinstrument;
  const std::string racine = DossierSonsUtilisateur();
  if (racine.empty() || gEtat == nullptr) return false;
  std::string fichier;
  if (ChercheDansDossier(racine, digest, &fichier)) {
    gEtat->dossier = racine;
    gEtat->fichier = fichier;
    return true;
  }
  if ((mask & kFindAttrFolder) == 0) return false;
  for (const std::string& sous : Entrees(racine, true)) {
    const std::string d = Joint(racine, sous);
    if (ChercheDansDossier(d, digest, &fichier)) {
      gEtat->dossier = d;
      gEtat->fichier = fichier;
      return true;
    }
  }
  return false;
}

namespace dialogueinstrument {

// Plays the working copy at pitch 48, whether or not the staff has taken the copy yet.
void Ecoute(int32_t duration) { EcouteInstrument(E().page, &E().travail, 48, duration, false); }

// ---- The page's items -------------------------------------------------------------------

bool AItem(int16_t item) { return E().page != nullptr && item <= CountDialogItems(E().page); }

// The item's rectangle in global coordinates (popups open at screen positions).
Rect RectGlobalItem(int16_t item) {
  Rect r{};
  GetItemRect(E().page, item, &r);
  PortRecord* port = CurrentPort();
  // The conversion works in the current port, so the page's port is set for it and the caller's
  // port put back afterwards.
  SetPort(&E().page->window.port);
  LocalToGlobalRect(&r);
  SetPort(port);
  return r;
}

// The top-left of the page's content in global coordinates.
Point PlacePage(DialogPtr d) {
  Point p{0, 0};
  PortRecord* port = CurrentPort();
  SetPort(&d->window.port);
  LocalToGlobal(&p);
  SetPort(port);
  return p;
}

// Draw procedure for the popup items, which show their value from the working copy. Changing the
// output or port therefore needs a RedessineItem to appear.
void DessineItem(DialogPtr d, int16_t item) {
  const InstrumentRecord& r = E().travail;
  char texte[256] = "";
  switch (item) {
    case kSortie:
      NomSortieInstrument(texte, sizeof texte, &r);
      DessineItemPopup(d, item, texte);
      break;
    case kPort:
    case kPortMidi:
      // The same item number can stand for another item on another page, so the port is drawn only
      // on the page type it belongs to.
      if (item == kPort && E().type != kPageBanqueSons) break;
      if (item == kPortMidi && E().type != kPageMidi) break;
      std::snprintf(texte, sizeof texte, "Midi %d", static_cast<int>(r.port + 1));
      DessineItemPopup(d, item, texte);
      break;
    default: break;
  }
}

// Writes the value before the on state, and skips pages that are too short to have the knob.
void EcritRotatif(int16_t item, uint8_t on, int16_t value) {
  if (!AItem(item)) return;
  SetShortRotatif(E().page, item, value);
  SetActiviteRotatif(E().page, item, on != 0);
}

// Knobs 12 and 13 show for MIDI outputs and software synthesizers, knob 12 titled "Reverb".
void MontreRotatifsEffets() {
  const InstrumentRecord& r = E().travail;
  const bool montre = r.source == FourCC("midi") || r.source == FourCC("quic");
  for (int16_t item : {kReverb, kChorus})
    if (AItem(item)) MontreItem(E().page, item, montre);
}

// Greys items from the working copy: a drum instrument has no transposition, vibrato or tremolo,
// and the channel and effects items depend on the output. It must run again after the drum flag or
// output changes.
void ActiveItemsPage() {
  DialogPtr d = E().page;
  const InstrumentRecord& r = E().travail;
  const bool batterie = r.batterie != 0;
  for (int16_t item : {kTransposition, kVibrato, kTremolo, kEtiquetteTransposition}) ActiveItem(d, item, batterie ? 0 : 1);
  // A "midi" output counts only with a port from 0 to 11; the two other outputs accept a channel
  // whatever the port.
  const bool canal = EstMidiValide(r) || r.source == FourCC("exmo") || r.source == FourCC("quic");
  for (int16_t item : {kCanal, kCanalLibre, kEtiquetteCanal}) ActiveItem(d, item, canal ? 1 : 0);
  const bool effets = r.source == FourCC("obsn") || r.source == FourCC("vors") || r.source == FourCC("exmo");
  ActiveItem(d, kEffets, effets ? 1 : 0);
}

// Writes the working copy into the page, the reverse of LitPageSon. Fields typed but not yet read
// are overwritten, so commands call LitPageSon first. Returns false when there is no page.
bool RafraichitPageSon() {
  Etat& e = E();
  DialogPtr d = e.page;
  if (d == nullptr) return false;
  const InstrumentRecord& r = e.travail;
  SetTexteItemUTF(d, kNom, r.nom);
  SetValItem(d, kBatterie, r.batterie ? 1 : 0);
  SetValItem(d, kSonPropre, r.IsCustomInstrument ? 1 : 0);
  EcritRotatif(kVolume, r.IsVolume, r.Volume);
  EcritRotatif(kPan, r.IsPanning, r.Panning);
  EcritRotatif(kReverb, r.IsReverberation, r.Reverberation);
  EcritRotatif(kChorus, r.IsChorus, r.Chorus);
  // Stored from 0, shown from 1: channel 9 appears as 10. LitPageSon takes the 1 off again.
  SetValTexteItem(d, kCanal, r.canal + 1);
  SetValTexteItem(d, kVelocite, r.VelocityOffset);
  SetValTexteItem(d, kProfondeur, r.VelocityDepth);
  SetValTexteItem(d, kTransposition, r.transposition);
  SetTexteItemUTF(d, kAide, e.aide);
  ActiveItemsPage();
  // The item test is needed besides the type, since the lists and their titles exist only on a
  // page long enough to have them.
  if (e.type == kPageBanqueSons && AItem(kImage)) {
    SetTexteItemUTF(d, kTitreCategories, GetChaineMessage(kMessageFamilles));
    SetTexteItemUTF(d, kTitreSons, GetChaineMessage(kMessageSons));
    MontreItem(d, kPort, r.source == FourCC("midi"));
    MontreItem(d, kJeuSons, EstModeFichier(r) && !e.dossier.empty());
    RafraichitListes();
  } else if (e.type == kPageMidi && AItem(kPortMidi)) {
    SetValTexteItem(d, kProgramme, r.programme + 1);
    // One number holds both bank bytes: 133 shows as 1 and 5, as 133 = 1 * 128 + 5.
    SetValTexteItem(d, kBanqueMsb, r.MidiBankChange / 128);
    SetValTexteItem(d, kBanqueLsb, r.MidiBankChange % 128);
    SetValTexteItem(d, kNoteBatterie, r.noteBatterie);
    SetValItem(d, kChangeBanque, r.IsMidiBankChange ? 1 : 0);
  }
  for (int16_t item : {int16_t{kSortie}, int16_t{kPort}, int16_t{kPortMidi}})
    if (AItem(item)) RedessineItem(d, item);
  return true;
}

// Clamps in 32 bits before narrowing. An entry of 65537 with a limit of 127 gives 127; narrowed
// first it would wrap to 1 and pass for a valid value.
int16_t LitEntier(int16_t item, int16_t minimum, int16_t maximum) {
  return static_cast<int16_t>(std::clamp<int32_t>(GetValTexteItemLong(E().page, item), minimum, maximum));
}

// Reads the page into the working copy; false when the channel is outside 1 to 16 (channel 0
// then). What changed marks the page modified; the staff takes the copy at once.
bool LitPageSon() {
  Etat& e = E();
  DialogPtr d = e.page;
  if (d == nullptr) return false;
  InstrumentRecord& r = e.travail;
  // Taken before any field is read, as the comparison below decides from it whether the user
  // changed something.
  const InstrumentRecord avant = r;
  char nom[256] = "";
  GetTexteItemUTF8(d, kNom, nom);
  // Clearing the whole field first leaves no rest of a longer former name behind the new one.
  std::memset(r.nom, 0, sizeof r.nom);
  CopieTexte(r.nom, sizeof r.nom, nom);
  auto litRotatif = [&](int16_t item, uint8_t* on, int16_t* value) {
    // A page without the knob leaves the value and its on state as they are.
    if (!AItem(item)) return;
    *value = GetShortRotatif(d, item);
    *on = GetActiviteRotatif(d, item) ? 1 : 0;
  };
  litRotatif(kVolume, &r.IsVolume, &r.Volume);
  litRotatif(kPan, &r.IsPanning, &r.Panning);
  litRotatif(kReverb, &r.IsReverberation, &r.Reverberation);
  litRotatif(kChorus, &r.IsChorus, &r.Chorus);
  // A bad channel does not stop the reading. With 17 typed the channel becomes 0, the other fields
  // are still read and copied to the staff, and the caller learns of it from the result.
  const bool ok = CanalDepuisEntree(GetValTexteItemLong(d, kCanal), &r.canal);
  r.transposition = LitEntier(kTransposition, -127, 127);
  r.VelocityOffset = LitEntier(kVelocite, -127, 127);
  r.VelocityDepth = LitEntier(kProfondeur, 0, 127);
  if (e.type == kPageMidi && AItem(kPortMidi)) {
    // Shown from 1, stored from 0: 128 is stored as 127. An entry of 0 would give -1 and is raised
    // to 0.
    r.programme = static_cast<int16_t>(std::max<int16_t>(0, static_cast<int16_t>(LitEntier(kProgramme, 0, 128) - 1)));
    // The highest value is 127 * 128 + 127 = 16383, which fits in 16 bits.
    r.MidiBankChange = static_cast<int16_t>(LitEntier(kBanqueMsb, 0, 127) * 128 + LitEntier(kBanqueLsb, 0, 127));
    r.noteBatterie = LitEntier(kNoteBatterie, 0, 127);
    r.IsMidiBankChange = GetValItem(d, kChangeBanque) > 0 ? 1 : 0;
  } else if (e.type == kPageEchantillons && !gPageEchantillons.lit(d, &r)) {
    return false;
  }
  // Covers the fields read from the page's common and MIDI items. The output, port, sound number,
  // drum flag and own-sound flag are absent, so the commands that change those must call
  // MarqueModifie themselves.
  const bool change = std::strcmp(avant.nom, r.nom) != 0 || avant.IsVolume != r.IsVolume || avant.Volume != r.Volume ||
                      avant.IsPanning != r.IsPanning || avant.Panning != r.Panning ||
                      avant.IsReverberation != r.IsReverberation || avant.Reverberation != r.Reverberation ||
                      avant.IsChorus != r.IsChorus || avant.Chorus != r.Chorus || avant.canal != r.canal ||
                      avant.transposition != r.transposition || avant.VelocityOffset != r.VelocityOffset ||
                      avant.VelocityDepth != r.VelocityDepth || avant.programme != r.programme ||
                      avant.MidiBankChange != r.MidiBankChange || avant.noteBatterie != r.noteBatterie ||
                      avant.IsMidiBankChange != r.IsMidiBankChange;
  if (change) MarqueModifie();
  // Done even without a change, so commands that altered the copy directly can rely on LitPageSon
  // to bring the staff up to date.
  if (e.portee != nullptr) AppliqueInstrumentPortee(&r);
  return ok;
}

// ---- Opening a page ---------------------------------------------------------------------

void FermePage() {
  // Closes the page in a fixed order: the sample page's own close function while the dialog still
  // exists, then the lists, then the dialog. The null page at the end makes a second call harmless
  // and ends the main loop.
  Etat& e = E();
  if (e.page == nullptr) return;
  if (e.type == kPageEchantillons) gPageEchantillons.ferme(e.page, &e.travail);
  DisposeListe(&e.categories);
  DisposeListe(&e.sons);
  FermeDialog(e.page);
  e.page = nullptr;
}

namespace {
constexpr int16_t kLargeurPageMin = 680, kHauteurPageMin = 530;

// A Point used as a size: v is the height and h the width.
Point TaillePage(DialogPtr d) {
  const Rect& r = d->window.port.portRect;
  return Point{static_cast<int16_t>(r.bottom - r.top), static_cast<int16_t>(r.right - r.left)};
}

// Keeps the rectangles as the resource gives them, indexed by item number with entry 0 unused. It
// must run before the window is resized or an item moved, because DisposePage works out each
// layout from these.
void GardeRectsPage(DialogPtr d) {
  Etat& e = E();
  e.rectsPage.assign(static_cast<size_t>(CountDialogItems(d)) + 1, Rect{});
  for (int16_t i = 1; i < static_cast<int16_t>(e.rectsPage.size()); ++i) GetItemRect(d, i, &e.rectsPage[static_cast<size_t>(i)]);
  e.taillePage = TaillePage(d);
}

// The list's view and scroll bar on its item's new rectangle.
void PlaceListePage(ListHandle list, const Rect& item) {
  if (list == nullptr) return;
  Point cellule{};
  GetListCellSize(list, &cellule);
  LMove(static_cast<int16_t>(item.left + 1), static_cast<int16_t>(item.top + 1), list);
  // Leaves 2 pixels for the frame and 16 for the scroll bar: an item 200 pixels wide gives a view
  // of 182.
  const int16_t largeur = static_cast<int16_t>(item.right - item.left - 2 - 16);
  LSize(largeur, static_cast<int16_t>(item.bottom - item.top - 2), list);
  // The cell keeps its height and takes the full new width, so the list stays a single column and
  // its rows reach the right edge.
  cellule.h = largeur;
  LCellSize(cellule, list);
}

// Lays the page out for its present window size. Positions come from the saved rectangles plus the
// growth since opening, not from the last layout, so repeated resizing adds up no rounding errors.
void DisposePage(DialogPtr page) {
  Etat& e = E();
  if (page == nullptr || page != e.page || e.rectsPage.empty()) return;
  Point t = TaillePage(page);
  // A window below the least size is enlarged first, and the size read again, since the offsets
  // below must match the real window.
  if (t.h < kLargeurPageMin || t.v < kHauteurPageMin) {
    SizeWindow(&page->window, std::max(t.h, kLargeurPageMin), std::max(t.v, kHauteurPageMin), true);
    t = TaillePage(page);
  }
  const int16_t dh = static_cast<int16_t>(t.h - e.taillePage.h), dv = static_cast<int16_t>(t.v - e.taillePage.v);
  const int16_t n = static_cast<int16_t>(e.rectsPage.size() - 1);
  // Without a sound list the limit is the largest 16-bit number, so no item counts as lying below
  // the lists.
  const int16_t basListes = AItem(kSons) ? e.rectsPage[kSons].bottom : INT16_MAX;
  for (int16_t i = 1; i <= n; ++i) {
    Rect r = e.rectsPage[static_cast<size_t>(i)];
    if (r.right <= r.left) continue;  // unused
    int16_t x = 0, y = 0;
    if ((i >= 1 && i <= 4) || (i >= 31 && i <= 34) || i == 40) {
      // These items stay centred and follow the bottom edge; items 19 to 21 below are centred too
      // but keep their height.
      x = static_cast<int16_t>(dh / 2);
      y = dv;
    } else if (i >= 19 && i <= 21) {
      x = static_cast<int16_t>(dh / 2);
    } else if (i >= n - 1) {
      // The last two items of the page move with its lower right corner, whatever their numbers
      // are.
      x = dh;
      y = dv;
    } else if (i == kCategories || i == kTitreCategories) {
      // The two lists share the added width. With dh = 100 the left one grows by 50 at its right
      // edge, and the right one starts 50 further on and ends 100 further on, so the gap between
      // them stays the same.
      r.right = static_cast<int16_t>(r.right + dh / 2);
      if (i == kCategories) r.bottom = static_cast<int16_t>(r.bottom + dv);
    } else if (i == kSons || i == kTitreSons) {
      r.left = static_cast<int16_t>(r.left + dh / 2);
      r.right = static_cast<int16_t>(r.right + dh);
      if (i == kSons) r.bottom = static_cast<int16_t>(r.bottom + dv);
    } else if (r.top >= basListes) {
      // Below the lists (the help line, the sound set button): they follow the lists' bottom.
      y = dv;
      if (i == kAide) r.right = static_cast<int16_t>(r.right + dh);
    }
    OffsetRect(&r, x, y);
    SetRectItem(page, i, &r);
  }
  // Moving the item does not move the list drawn in it, so the lists are placed from the items'
  // new rectangles.
  for (auto [item, list] : {std::pair{kCategories, e.categories}, std::pair{kSons, e.sons}}) {
    if (list == nullptr) continue;
    Rect r{};
    GetItemRect(page, item, &r);
    PlaceListePage(list, r);
  }
  PortRecord* port = CurrentPort();
  // InvalRect acts on the current port, which may belong to another window here.
  SetPort(&page->window.port);
  InvalRect(&page->window.port.portRect);
  SetPort(port);
}
}  // namespace

// Opens the page that suits the working copy and closes the former one. It returns false when no
// page could be made: if the new dialog did not open the former page is still there, but after a
// later failure no page is left and the main loop ends.
bool OuvrePageSon(bool full) {
  Etat& e = E();
  // In file mode the instrument's sound is looked for in the user's sound files.
  bool trouve = false;
  if (EstModeFichier(e.travail)) {
    uint32_t empreinte[4] = {};
    EmpreinteSon(&e.travail, empreinte);
    trouve = ChercheFichierSon(kFindAttrFolder, empreinte);
  }
  // A file-mode instrument whose file was not found can't be shown in the lists, so it goes to the
  // page of its output, as when the full page is asked for.
  const int16_t type = ChoisitTypePage(e.travail.source, e.travail.port, full, EstModeFichier(e.travail) && !trouve);
  // The sample page's least form: the common items of page 2003 until its resource exists.
  int16_t ressource = type;
  if (type == kPageEchantillons && GetResource(FourCC("DLOG"), kPageEchantillons) == nullptr) ressource = kPageLogiciel;
  DialogPtr ancienne = e.page;
  const int16_t ancienType = e.type;
  // The lists are set aside so that the state can serve the new page, and are given back if the
  // new dialog does not open.
  ListHandle ancCategories = e.categories, ancSons = e.sons;
  e.categories = e.sons = nullptr;
  DialogPtr d = OuvreDialog(ressource);
  if (d == nullptr) {
    e.categories = ancCategories;
    e.sons = ancSons;
    return false;
  }
  // Must come before the window takes the former page's size, or that size would be saved as the
  // page's original one.
  GardeRectsPage(d);
  // The old page goes once the new one is there, which takes its place and size.
  if (ancienne != nullptr) {
    const Point taille = TaillePage(ancienne);
    if (taille.h != e.taillePage.h || taille.v != e.taillePage.v) SizeWindow(&d->window, taille.h, taille.v, true);
    const Point place = PlacePage(ancienne);
    IxelMoveWindow(&d->window, place.h, place.v, false);
    // FermePage works on the state, so the former page, type and lists are put back for that call.
    // Without this it would close nothing, or use the wrong page type's close step.
    e.page = ancienne;
    e.type = ancienType;
    e.categories = ancCategories;
    e.sons = ancSons;
    FermePage();
  }
  e.page = d;
  e.type = type;
  // These values match no sound and no list mode, so nothing about the former page's lists is
  // taken as still current.
  e.sonListe = -1;
  e.modeListe = -1;
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  for (int16_t item : {int16_t{kSortie}, int16_t{kPort}, int16_t{kPortMidi}})
    if (AItem(item) && (item == kSortie || (item == kPort && type == kPageBanqueSons) || (item == kPortMidi && type == kPageMidi)))
      DefAfficheItem(d, item, DessineItem);
  const InstrumentRecord& r = e.travail;
  if (AItem(kChorus)) {
    CreeRotatifItem(d, kVolume, r.Volume);
    CreeRotatifItem(d, kPan, r.Panning);
    CreeRotatifItem(d, kReverb, r.Reverberation);
    CreeRotatifItem(d, kChorus, r.Chorus);
  }
  if (type == kPageBanqueSons && AItem(kImage)) {
    e.categories = CreeListeItem(d, kCategories, DessineCadreListe, DessineLigneCategorie, nullptr, nullptr, nullptr);
    e.sons = CreeListeItem(d, kSons, DessineCadreListe, DessineLigneSon, nullptr, nullptr, nullptr);
    for (int16_t item : {31, 32, 33, 34, 35, 38, 40})
      if (AItem(item)) MontreItem(d, item, false);
  }
  // Comes after the lists are made and the page is in the state: DisposePage ignores a page that
  // is not the current one and places the lists it finds there.
  DisposePage(d);
  if (type == kPageMidi)
    for (int16_t item : {37, 38})
      if (AItem(item)) MontreItem(d, item, false);
  MontreRotatifsEffets();
  if (AItem(kReverb) && (r.source == FourCC("midi") || r.source == FourCC("quic"))) {
    ControlHandle c = nullptr;
    int16_t kind = 0;
    Rect rect{};
    GetDialogItem(d, kReverb, &kind, reinterpret_cast<Handle*>(&c), &rect);
    if (c != nullptr && IsRotatif(c)) SetTitreRotatif(c, "Reverb");
  }
  // The former page is already gone at this point, so a refusal leaves the state without a page.
  if (type == kPageEchantillons && !gPageEchantillons.ouvre(d, &e.travail)) {
    FermePage();
    return false;
  }
  // The key filter is installed only when the sample page supplies one, so that otherwise the
  // dialog keeps its normal key handling.
  if (type == kPageEchantillons && gPageEchantillons.touche != kDefautsPage.touche)
    DefFiltreTouchesDialogue(d, [](DialogPtr page, EventRecord* event, int16_t*) -> Boolean {
      return gPageEchantillons.touche(page, event);
    });
  // The fields are filled before the window is shown, so the user does not see an empty page.
  if (!RafraichitPageSon()) {
    FermePage();
    return false;
  }
  Titre();
  IxelShowWindow(&d->window);
  return true;
}

// ---- Commands ---------------------------------------------------------------------------

// The sound placed in the bank: its MIDI values computed, the lists refreshed.
void PrendSon(int32_t sound) {
  InstrumentRecord& r = E().travail;
  r.numero = sound;
  if (sound >= kPremierSonBanque) r.noteBatterie = static_cast<int16_t>(sound % kSonsParEntree);
  CalculeProgrammeMidi(&r);
  MarqueModifie();
  RafraichitListes();
  if (E().portee != nullptr) AppliqueInstrumentPortee(&r);
}

// The device table of the popup: the synthesizer, then the twelve MIDI ports.
struct SortieSon {
  OSType device;
  int32_t port;
};
// One synthesizer entry and twelve ports; the popup's loop and its result check both depend on
// this count matching SortieTable.
constexpr int32_t kNbSortiesSon = 13;
SortieSon SortieTable(int32_t code) {
  return code == 0 ? SortieSon{FourCC("obsn"), 0} : SortieSon{FourCC("midi"), code - 1};
}

// The popup of the device table under item 7, the current device checked: the chosen entry
// of the table, or -1.
int32_t ListeSortiesPopup(DialogPtr) {
  const Etat& e = E();
  const Rect ancre = RectGlobalItem(kSortie);
  MenuRef m = NewPopupTemp(&ancre, 400);
  if (m == nullptr) return -1;
  int16_t courant = 0;
  for (int32_t i = 0; i < kNbSortiesSon; ++i) {
    const SortieSon s = SortieTable(i);
    char nom[256] = "";
    NomPortSortie(nom, sizeof nom, s.device, s.port);
    // The port matters for "midi" alone; for the synthesizer a leftover port number must not
    // prevent the check mark.
    const bool coche = s.device == e.travail.source && (s.device != FourCC("midi") || s.port == e.travail.port);
    if (coche) courant = static_cast<int16_t>(i + 1);
    AjouteItemMenu(m, nom, coche);
  }
  const int16_t n = TrackPopupTemp(m, courant);
  DisposePopupTemp(m);
  // Choosing the current entry counts as no choice, so the page is not rebuilt for nothing. Menu
  // entries count from 1 and table codes from 0: entry 6 returns 5.
  if (n <= 0 || n == courant || n > kNbSortiesSon) return -1;
  return n - 1;
}

void ChoisitSortie() {
  Etat& e = E();
  const int32_t code = ListeSortiesPopup(e.page);
  if (code < 0) return;
  // Reads the typed values while the page still exists; OuvrePageSon replaces it below.
  LitPageSon();
  e.travail.source = SortieTable(code).device;
  e.travail.port = SortieTable(code).port;
  // A new output starts with a bank sound, so the own-sound flag goes before the page type is
  // chosen from it.
  e.travail.IsCustomInstrument = 0;
  CalculeProgrammeMidi(&e.travail);
  MarqueModifie();
  if (e.portee != nullptr) AppliqueInstrumentPortee(&e.travail);
  OuvrePageSon(false);
}

// Entries 1 to 12 stand for ports 0 to 11. LitPageSon at the end does not see a port change, hence
// the explicit mark, but it does pass the copy with the new port to the staff.
void ChoisitPort(int16_t item) {
  Etat& e = E();
  MenuRef m = NewPopupTempSouris();
  if (m == nullptr) return;
  for (int32_t p = 0; p < 12; ++p) {
    char nom[32];
    std::snprintf(nom, sizeof nom, "Midi %d", static_cast<int>(p + 1));
    AjouteItemMenu(m, nom, p == e.travail.port);
  }
  const int16_t n = TrackPopupTemp(m, static_cast<int16_t>(e.travail.port + 1));
  DisposePopupTemp(m);
  if (n >= 1 && n <= 12 && n - 1 != e.travail.port) {
    e.travail.port = n - 1;
    MarqueModifie();
  }
  RedessineItem(e.page, item);
  LitPageSon();
}

// Switches the drum flag and keeps the sound number and channel in step with it. A number that
// already fits the new state is kept.
void BasculeBatterie() {
  Etat& e = E();
  LitPageSon();
  InstrumentRecord& r = e.travail;
  r.batterie = r.batterie ? 0 : 1;
  if (r.batterie) {
    // Set before PrendSon, which computes the MIDI values and hands the copy to the staff.
    r.canal = kCanalBatterie;
    // The instrument's drum note is used when it has one above 0, else note 35.
    if (r.numero < kPremierSonBanque) PrendSon(NumeroInstrumentPercussion(0, r.noteBatterie > 0 ? r.noteBatterie : 35));
  } else if (r.numero >= kPremierSonBanque) {
    // Only the drum channel is given up; a channel the user chose stays. The sound returns to
    // number 0.
    if (r.canal == kCanalBatterie) r.canal = 0;
    PrendSon(0);
  }
  MarqueModifie();
  RafraichitPageSon();
  if (e.portee != nullptr) AppliqueInstrumentPortee(&r);
}

// Turning the option off frees the working copy's samples. The page is opened again because its
// type can depend on the option.
void BasculeSonPropre() {
  Etat& e = E();
  LitPageSon();
  const uint8_t avant = e.travail.IsCustomInstrument;
  e.travail.IsCustomInstrument = avant ? 0 : 1;
  if (avant) LibereEchantillonsInstrument(&e.travail);
  MarqueModifie();
  // A failed opening may have closed the former page too, so the option is taken back and a page
  // opened once more, without which the dialog would end.
  if (!OuvrePageSon(false)) {
    e.travail.IsCustomInstrument = 0;
    OuvrePageSon(false);
  }
  if (e.portee != nullptr) AppliqueInstrumentPortee(&e.travail);
}

void CanalLibreSuivant() {
  Etat& e = E();
  int16_t canal = 0;
  // The typed channel is the starting point of the search; an invalid entry starts it from 0.
  CanalDepuisEntree(GetValTexteItemLong(e.page, kCanal), &canal);
  if (e.score != nullptr) {
    // The two calls must stay paired around the search, or the score's updates would remain
    // blocked.
    DebutBlocageMaj(e.score);
    canal = CanalMidiLibre(e.score, e.travail.port, canal, e.travail.batterie != 0);
    FinBlocageMaj(e.score);
  }
  // Written to the page first and then read back, so the change passes through LitPageSon's
  // comparison and marks the instrument modified.
  SetValTexteItem(e.page, kCanal, canal + 1);
  LitPageSon();
}

// The instrument menu under item 6. True when the staff's instrument changed.
bool NouvelInstrumentPage();

// Both copies are taken again from the staff's present slot, after its instrument was changed or
// removed. From then on Cancel goes back to this instrument's state and no longer to the one the
// dialog opened with.
void RechargeCopies() {
  Etat& e = E();
  InstrumentRecord* slot = SlotPortee(e.portee);
  if (slot == nullptr) return;
  ResetInstrumentSon(&e.travail);
  ResetInstrumentSon(&e.reference);
  CopieInstrument(slot, &e.travail, false);
  CopieInstrument(slot, &e.reference, false);
  e.modifie = false;
}

// Asks what to do with changes before the staff leaves its instrument. A refusal writes the
// reference copy back into the slot, so it must run while the staff still points at the old one.
bool GardeModifications() {
  Etat& e = E();
  if (!e.modifie) return true;
  if (ConfirmeMessage(kMessageGarder)) return true;
  AppliqueInstrumentPortee(&e.reference);
  return false;
}

bool MenuInstruments() {
  Etat& e = E();
  if (e.score == nullptr || e.portee == nullptr) return false;
  const Rect ancre = RectGlobalItem(kMenu);
  MenuRef m = NewPopupTemp(&ancre, kMenuInstruments);
  if (m == nullptr) return false;
  // Three commands come first, then a separator as entry 4, then the instruments in use from entry
  // 5 on.
  for (int16_t i = 1; i <= 3; ++i) AjouteItemMenu(m, GetChaineListe(kListeMenu, i), false);
  if (CompteInstrumentsUtilises(e.score) < 2) DesactiveItemMenu(m, 2);
  AjouteItemMenu(m, "-", false);
  // Unused slots are not listed, so the menu position is not the slot number. With slots 0, 2 and
  // 3 in use, entry 6 gives index 1 and so slot 2.
  std::vector<int16_t> slots;
  int16_t courant = 0;
  for (int16_t i = 0; i < (*e.score)->instrumentCount; ++i) {
    const InstrumentRecord& r = (*e.score)->instruments[i];
    if (!r.enService) continue;
    slots.push_back(i);
    if (i == (*e.portee)->instrumentIndex) courant = static_cast<int16_t>(4 + slots.size());
    AjouteItemMenu(m, r.nom[0] != 0 ? r.nom : "???", false);
  }
  const int16_t choix = TrackPopupTemp(m, courant);
  DisposePopupTemp(m);
  if (choix <= 0 || choix == 4 || choix == courant) return false;
  // Typed values are taken over first, and a bad channel stops the command. Deletion (2) skips
  // this, since the instrument goes away.
  if ((choix == 1 || choix >= 3) && !LitPageSon()) return false;
  if (choix == 1) return NouvelInstrumentPage();
  if (choix == 2) {
    const int16_t n = (*e.portee)->instrumentIndex;
    if (!ConfirmeSuppressionInstrument(e.score, n)) return false;
    DeleteInstrument(e.score, n);
    RechargeCopies();
    return true;
  }
  GardeModifications();
  if (choix == 3) {
    RemoveUnusedInstruments(e.score);
    return true;
  }
  const size_t k = static_cast<size_t>(choix - 5);
  if (k >= slots.size()) return false;
  (*e.portee)->instrumentIndex = slots[k];
  RechargeCopies();
  AvertitInstrumentPartage(e.score, slots[k]);
  return true;
}

// Creates an instrument from the working copy and gives it to the staff. The typed name, not the
// working copy's, must survive, so it is kept in nom and set again after the copy.
bool NouvelInstrumentPage() {
  Etat& e = E();
  if (e.score == nullptr || e.portee == nullptr) return false;
  GardeModifications();
  char nom[81] = "";
  // The user is offered a free name derived from the current one, and may change it.
  ProposeNomInstrument(e.score, e.travail.nom, nom);
  const int16_t slot = CreeInstrumentNomme(e.score, nom);
  if (slot < 0) return false;
  // Takes the name as the score stored it, which can differ from the proposal the user was shown.
  std::snprintf(nom, sizeof nom, "%s", GetNomInstrumentBrut(e.score, slot));
  (*e.score)->instruments[slot].source = e.travail.source;
  (*e.score)->instruments[slot].port = e.travail.port;
  (*e.portee)->instrumentIndex = slot;
  // The staff already points at the new slot here, so the copy fills the new instrument and leaves
  // the former one alone.
  AppliqueInstrumentPortee(&e.travail);
  SetNomInstrument(e.score, slot, nom);
  RechargeCopies();
  // RechargeCopies cleared the flag; the new instrument itself counts as a change, so that OK
  // records an undo step.
  e.modifie = true;
  SetTexteItemUTF(e.page, kNom, e.travail.nom);
  Titre();
  return true;
}

// The info area takes up the last kLargeurInfo pixels of the row; the right and bottom edges are
// outside.
bool DansFinLigne(ListHandle list, int16_t row, Point ou) {
  Rect r{};
  GetListeLigneRect(list, row, &r);
  return ou.h >= r.right - kLargeurInfo && ou.h < r.right && ou.v >= r.top && ou.v < r.bottom;
}

// Clicks in the category and sound lists (items 27 and 28) of page 2000.
void ClicListesSon(DialogPtr page, int16_t item) {
  Etat& e = E();
  if (page == nullptr || page != e.page) return;
  Point ou{};
  GetMouse(&ou);
  switch (item) {
    case kCategories: {
      // The selection is compared before and after because ClicListe changes it itself. A click on
      // the selected row then does not load the sound again.
      const int16_t avant = GetListeSelection(e.categories);
      ClicListe(e.categories, item, true, ou);
      const int16_t apres = GetListeSelection(e.categories);
      if (apres >= 0 && apres != avant) ChoisitLigneCategorie(apres);
      // A kit's information from the row's last pixels.
      if (apres >= 0 && e.modeListe == 1 && e.versionBase > 5 && e.travail.source == FourCC("obsn") &&
          DansFinLigne(e.categories, apres, ou))
        OuvreInfoInstrument(e.travail.numero - e.travail.numero % kSonsParEntree);
      break;
    }
    case kSons: {
      const int16_t avant = GetListeSelection(e.sons);
      // A double click plays the sound also when the row was already selected, where no new choice
      // is made.
      const bool double_ = ClicListe(e.sons, item, true, ou);
      const int16_t apres = GetListeSelection(e.sons);
      if (apres >= 0 && apres != avant) ChoisitLigneSon(apres, IsCommandDown());
      if (double_) Ecoute(kDureeEcoute);
      // A click in the row's last pixels: the sound's information page (the bank's sounds carry
      // no information text).
      if (apres >= 0 && e.versionBase >= 6 && !EstModeFichier(e.travail) && DansFinLigne(e.sons, apres, ou)) {
        const SoundBaseEntry* s = GetEntreeIndex(EntreeLigneSon(apres));
        if (s != nullptr) OuvreInfoInstrument(s->number);
      }
      break;
    }
    default: break;
  }
}

// Item hits of page 2000 past the common items.
void CommandeBanque(int16_t item) {
  Etat& e = E();
  switch (item) {
    case kCategories:
    case kSons: ClicListesSon(e.page, item); break;
    case kJeuSons: OuvrePageSon(true); break;
    case kPort:
      // The port item is shown for "midi" alone, and the command keeps to the same condition.
      if (e.travail.source == FourCC("midi")) ChoisitPort(kPort);
      break;
    default: break;
  }
}

// The vibrato or tremolo of the working instrument: the bank's when it has none of its own,
// edited in dialog 1182; confirmed, the instrument keeps its own.
void EditeVibratoTremolo(bool tremolo) {
  // Works on a copy of the four values, so Cancel keeps the instrument's own flag and values as
  // they stood before the dialog. The page is read first, so that the refresh at the end does not
  // undo what was typed.
  Etat& e = E();
  if (!LitPageSon()) {
    IxelCollapse("%s", "Bad input");
    return;
  }
  InstrumentRecord& ins = e.travail;
  // A reference, so that the assignment after OK sets the right flag of the instrument.
  uint8_t& propre = tremolo ? ins.IsCustomTremolo : ins.IsCustomVibrato;
  if (!propre) ChargeVibratoTremoloBase(&ins, tremolo);
  int16_t* champs[4] = {tremolo ? &ins.TremoloDelay : &ins.VibratoDelay,
                        tremolo ? &ins.TremoloRaiseDuration : &ins.VibratoRaiseDuration,
                        tremolo ? &ins.TremoloPeriod : &ins.VibratoPeriod, tremolo ? &ins.TremoloDepth : &ins.VibratoDepth};
  int16_t valeurs[4];
  for (int k = 0; k < 4; ++k) valeurs[k] = *champs[k];
  if (DialogueValeursSon(tremolo, valeurs)) {
    for (int k = 0; k < 4; ++k) *champs[k] = valeurs[k];
    propre = 1;
    e.modifie = true;
    if (e.portee != nullptr) AppliqueInstrumentPortee(&e.travail);
  }
  LitPageSon();
  RafraichitPageSon();
}

// While a score plays, the staff hears each change of the instrument's effects.
void EcouteEffetsInstrument(ParamFx*) {
  // The parameter is not needed: the effects dialog edits the working copy's own effects, which
  // are copied to the staff from there.
  Etat& e = E();
  if (e.portee != nullptr) AppliqueInstrumentPortee(&e.travail);
}

void EditeEffetsInstrument() {
  Etat& e = E();
  if (!LitPageSon()) {
    IxelCollapse("%s", "Bad input");
    return;
  }
  InstrumentRecord& ins = e.travail;
  const ParamFx avant = ins.FXProcessor;
  if (DialogueParamFx(&ins.FXProcessor, EcouteEffetsInstrument, nullptr)) {
    // OK without a change leaves the instrument using the effects it had, without marking them as
    // its own.
    if (std::memcmp(&avant, &ins.FXProcessor, sizeof avant) != 0) {
      ins.IsCustomFXProcessor = 1;
      e.modifie = true;
    }
  }
  // Runs whatever the answer, since the staff may hold settings tried out during the dialog.
  if (e.portee != nullptr) AppliqueInstrumentPortee(&e.travail);
  LitPageSon();
  RafraichitPageSon();
}

// The mouse in the page's own coordinates.
Point SourisDansPage(DialogPtr page) {
  // GetMouse answers in the coordinates of the current port, so the page's port is set for the
  // call and the former one restored.
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(&page->window.port);
  Point ou{};
  GetMouse(&ou);
  SetPort(avant);
  return ou;
}

// The keys held now as the modifier bits of an event.
int16_t ModificateursPage() {
  uint16_t m = 0;
  if (IsCommandDown()) m |= cmdKey;
  if (IsShiftDown()) m |= shiftKey;
  if (IsOptionDown()) m |= optionKey;
  return static_cast<int16_t>(m);
}

// The common items; false ends the dialog.
bool CommandePageSon(int16_t item, bool* accepte) {
  Etat& e = E();
  switch (item) {
    case kOK:
      if (e.modifie && e.doc != nullptr && e.portee != nullptr) {
        // The staff already has the new settings, so the undo step would record those. The
        // reference copy goes back for the moment of recording, and LitPageSon then gives the
        // staff the working copy again.
        AppliqueInstrumentPortee(&e.reference);
        EngineRememberUndoStep(e.doc, static_cast<uint32_t>(-0x40001), kLibelleAnnulation, 1);
      }
      // A bad entry keeps the dialog open. LitPageSon can return before it updates the staff,
      // which still holds the reference copy then, so the working copy is applied here.
      if (!LitPageSon()) {
        if (e.portee != nullptr) AppliqueInstrumentPortee(&e.travail);
        return true;
      }
      *accepte = true;
      return false;
    case kAnnuler:
      if (e.portee != nullptr) AppliqueInstrumentPortee(&e.reference);
      return false;
    case kEcoute:
      if (!LitPageSon()) {
        IxelCollapse("%s", "Bad input data.");
        return true;
      }
      Ecoute(IsCommandDown() ? 1290240 : kDureeEcoute);
      return true;
    case kNouveau:
      LitPageSon();
      if (NouvelInstrumentPage()) RafraichitPageSon();
      return true;
    case kMenu:
      // Another instrument may need another page type, so the page is opened anew and not just
      // refreshed.
      if (MenuInstruments()) OuvrePageSon(false);
      return true;
    case kSortie: ChoisitSortie(); return true;
    case kBatterie: BasculeBatterie(); return true;
    case kSonPropre: BasculeSonPropre(); return true;
    case kVolume:
    case kPan:
    case kReverb:
    case kChorus:
      LitPageSon();
      RafraichitPageSon();
      return true;
    case kCanalLibre: CanalLibreSuivant(); return true;
    case kVibrato: EditeVibratoTremolo(false); return true;
    case kTremolo: EditeVibratoTremolo(true); return true;
    case kEffets: EditeEffetsInstrument(); return true;
    default: return true;
  }
}

// Decides which staff the dialog edits. For a staff generated from another it adds a hidden
// temporary one that shares its instrument slot; the caller must remove it when temporaire comes
// back true. An ordinary staff is edited directly.
bool DemarrePortee(DocumentPartition* doc, PorteeHandle staff, bool* temporaire, PorteeHandle* editee) {
  PartitionHandle score = (*staff)->score;
  const int32_t origine = (*staff)->origin;
  *editee = staff;
  *temporaire = false;
  // Origin 2 counts only with a source index; with -1 the staff is edited as an ordinary one.
  const bool generee = (origine == 2 && (*staff)->sourceIndex >= 0) || origine == 1 || origine == 5;
  if (!generee) return true;
  DebutBlocageMaj(score);
  PorteeHandle p = AjoutePorteeAvecClef(score, 0, 1);
  // The failure path has to lift the update block too, before it returns.
  if (p == nullptr) {
    FinBlocageMaj(score);
    return false;
  }
  (*p)->kind = -99;
  (*p)->shown = 0;
  (*p)->sourceIndex = origine == 2 ? (*staff)->sourceIndex : -1;
  (*p)->instrumentIndex = (*staff)->instrumentIndex;
  SetNomPortee(p, GetNomPortee(staff));
  FinBlocageMaj(score);
  (void)doc;
  *editee = p;
  *temporaire = true;
  return true;
}

}  // namespace dialogueinstrument

using namespace dialogueinstrument;

StyleLigne StyleLigneSon(const SoundBaseEntry& entry, bool dark, int16_t baseKind) {
  StyleLigne s{};
  s.couleur = entry.kind == 1 ? (dark ? 0x606060u : 0x303030u) : entry.kind == 2 ? (dark ? 0x00C0FFu : 0x0000FFu) : (dark ? 0xFFFFFFu : 0u);
  s.grandJeu = entry.large != 0;
  // The info mark needs base kind 7; a sound from kPremierSonBanque up must also have a bank name
  // of its own.
  s.info = baseKind == 7 && (entry.number < kPremierSonBanque || SonANomBanque(entry.number) != 0);
  return s;
}

StyleLigne StyleLigneCategorie(const SoundCategory* category, bool drum, bool dark, int16_t baseKind) {
  StyleLigne s{};
  // A null category is drawn in the ordinary colour, as is a built-in kit.
  const bool banque = drum && category != nullptr && !category->builtIn;
  s.couleur = banque ? (dark ? 0x00C0FFu : 0x0000FFu) : (dark ? 0xFFFFFFu : 0u);
  s.info = drum && baseKind == 7;
  return s;
}

int16_t ChoisitTypePage(OSType device, int32_t port, bool full, bool fileModeWithoutFile) {
  // The bank page serves each output in the normal view. The page by output is used only when
  // asked for in full or when a file-mode sound has no file; a "midi" output with port 12 falls
  // back to the bank page.
  if (!full && !fileModeWithoutFile) return kPageBanqueSons;
  if (device == FourCC("obsn") || device == FourCC("vors")) return kPageEchantillons;
  if (device == FourCC("quic")) return kPageLogiciel;
  if (device == FourCC("midi") && port >= 0 && port < 12) return kPageMidi;
  return kPageBanqueSons;
}

// Proposes a free name: "Piano-2" is cut back to "Piano", then "Piano-2", "Piano-3" and so on are
// tried until the score has none of that name. The bytes are compared as unsigned, so accented
// letters in UTF-8 are not cut off. out must hold 80 bytes.
void ProposeNomInstrument(PartitionHandle score, const char* current, char* out) {
  std::string base = current != nullptr && current[0] != 0 ? current : GetChaineMessage(kMessageSansNom);
  // Digits 0 to 8, spaces, "-" and the other characters before them go.
  while (!base.empty() && static_cast<unsigned char>(base.back()) <= '8') base.pop_back();
  std::string nom;
  for (int32_t k = 2; k < 100000; ++k) {
    nom = base + "-" + std::to_string(k);
    if (nom.size() > 79) nom.resize(79);
    if (score == nullptr || FindInstrumentByName(score, nom.c_str(), -1) < 0) break;
  }
  std::snprintf(out, 80, "%s", nom.c_str());
}

// Converts a shown channel to a stored one: 1 gives 0 and 16 gives 15. The output is always
// written, so after a false result it holds 0 and not the former channel.
bool CanalDepuisEntree(int32_t entry, int16_t* channel) {
  const bool ok = entry >= 1 && entry <= 16;
  *channel = ok ? static_cast<int16_t>(entry - 1) : int16_t{0};
  return ok;
}

// For a kit sound the digits split into set and note: 21035 gives set 1, note 35.
void TexteIdSonInterne(int32_t sound, char* out, size_t size) {
  std::snprintf(out, size, "Internal Sound Base ID :%d (Set : %d, Note %d)", static_cast<int>(sound),
                static_cast<int>((sound - 20000) / 1000), static_cast<int>((sound - 20000) % 1000));
}

// Builds the address of the information page from a host name alone. The scheme and trailing
// slashes are dropped; a port, a path or another scheme is refused, as ":" and "/" are not
// accepted in the rest. On failure out is empty, provided size is above 0.
bool AdresseInfoInstrument(const char* hostSetting, int16_t language, int32_t sound, char* out, size_t size) {
  if (size > 0) out[0] = 0;
  std::string hote = hostSetting != nullptr ? hostSetting : "";
  if (hote.compare(0, 8, "https://") == 0) hote = hote.substr(8);
  while (!hote.empty() && hote.back() == '/') hote.pop_back();
  // 253 characters is the longest host name the DNS allows.
  if (hote.empty() || hote.size() > 253 || hote.front() == '.' || hote.front() == '-') return false;
  for (char c : hote)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
  const int n = std::snprintf(out, size, "https://%s/%s?lang=%s&id=%d", hote.c_str(), kCheminInfo,
                              language == 0 ? "FR" : "EN", static_cast<int>(sound));
  // snprintf returns the length it needed, so a result of size or more means the address was cut.
  // A cut address would lead to another page and is cleared.
  if (n < 0 || static_cast<size_t>(n) >= size) {
    if (size > 0) out[0] = 0;
    return false;
  }
  return true;
}

bool OuvreInfoInstrument(int32_t sound) {
  // An unusable or empty setting falls back to the default host. No page is opened when neither
  // gives an address.
  char reglage[512] = "";
  GetPrefString("Support", "Server", "", reglage, sizeof reglage);
  char adresse[600];
  if (!AdresseInfoInstrument(reglage, LangueProgramme, sound, adresse, sizeof adresse) &&
      !AdresseInfoInstrument(kHoteDefaut, LangueProgramme, sound, adresse, sizeof adresse))
    return false;
  return OpenURL(adresse);
}

void InstalleRappelsPageEchantillons(const RappelsPageEchantillons& rappels) {
  InstalleTableHooks(gPageEchantillons, rappels, kDefautsPage);
}
TableHooks TableRappelsPageEchantillons() {
  return {"RappelsPageEchantillons", &gPageEchantillons, &kDefautsPage, sizeof(RappelsPageEchantillons)};
}

void RafraichitListesDialogue() {
  // Can be called through the hooks with the dialog closed or on a page without lists, where it
  // does nothing.
  if (gEtat == nullptr || gEtat->page == nullptr || gEtat->categories == nullptr || gEtat->sons == nullptr) return;
  gEtat->sonListe = -1;
  gEtat->modeListe = -1;
  RafraichitListes();
}

DialogPtr GetPageSon() { return E().page; }
void DisposePageSon(DialogPtr page) { DisposePage(page); }
int16_t GetTypePageSon() { return E().type; }
ListHandle GetListeCategoriesSon() { return E().categories; }
ListHandle GetListeSonsSon() { return E().sons; }
// Translates a list row to an index in the sound base, as rows and entries are numbered
// differently. -1 stands for a row outside the list, so callers test the entry they then look up.
int32_t EntreeLigneSon(int16_t row) {
  const Etat& e = E();
  return row >= 0 && static_cast<size_t>(row) < e.lignes.size() ? e.lignes[static_cast<size_t>(row)] : -1;
}
InstrumentRecord* GetInstrumentTravail() { return gEtat != nullptr ? &gEtat->travail : nullptr; }
bool IsInstrumentModifie() { return E().modifie; }

void ChoisitLigneCategorie(int16_t row) {
  Etat& e = E();
  if (gEtat == nullptr || e.categories == nullptr || row < 0 || row >= NbLignesListe(e.categories)) return;
  SetListeSelection(e.categories, row);
  InstrumentRecord& r = e.travail;
  // In file mode the rows are folders: the choice changes the folder and its files, and the
  // instrument's sound stays.
  if (EstModeFichier(r)) {
    if (static_cast<size_t>(row) >= e.dossiers.size()) return;
    e.dossier = e.dossiers[static_cast<size_t>(row)];
    RemplitFichiersSons();
    return;
  }
  if (e.page != nullptr && AItem(kJeuSons)) MontreItem(e.page, kJeuSons, false);
  // From here a bank sound replaces the instrument's own one, so its samples, flag and check box
  // are cleared before the new number is set.
  LibereEchantillonsInstrument(&r);
  r.IsCustomInstrument = 0;
  SetAide("");
  if (e.page != nullptr) SetValItem(e.page, kSonPropre, 0);
  int32_t son = 0;
  if (e.modeListe == 1) {
    const SoundCategory* c = GetCategorie(row);
    // A kit change keeps the drum note, so the same percussion sound is looked for in the new kit.
    son = NumeroInstrumentPercussion(c != nullptr ? c->firstKit : 0, static_cast<int16_t>(SonCourant(r) % kSonsParEntree));
  } else {
    // Each family spans 800 numbers and the last two digits are kept. Sound 845 with row 3 gives
    // 2400 + 45 = 2445; coming from a bank sound it is 2400.
    son = row * 800 + (r.numero >= 0 && r.numero < kPremierSonBanque ? r.numero % 100 : 0);
  }
  // The computed number may not exist in the base. A nearer proposal is taken only if it exists
  // and lies in the chosen family; failing that, the first entry of the family of the same sort
  // (drum or not) is used.
  if (FindSoundBaseEntry(son) < 0) {
    const int16_t propose = ChoisitSonBase(static_cast<int16_t>(son), e.modeListe != 1);
    // The family's first sound when the bank has nothing nearer.
    if (FindSoundBaseEntry(propose) >= 0 && SoundIdToBaseIndex(propose) == row) son = propose;
    else
      for (int32_t i = 0; i < GetNbSonsBase(); ++i)
        if (SoundIdToBaseIndex(GetEntreeIndex(i)->number) == row &&
            (GetEntreeIndex(i)->number >= kPremierSonBanque) == (e.modeListe == 1)) {
          son = GetEntreeIndex(i)->number;
          break;
        }
  }
  PrendSon(son);
  Titre();
  Ecoute(kDureeEcoute);
}

void ChoisitLigneSon(int16_t row, bool command) {
  Etat& e = E();
  // In file mode the row stands for a file, which is loaded into the working copy before it is
  // played.
  if (gEtat != nullptr && EstModeFichier(e.travail) && e.sons != nullptr && row >= 0 && row < NbLignesListe(e.sons)) {
    SetListeSelection(e.sons, row);
    ChargeFichierSonChoisi();
    Ecoute(kDureeEcoute);
    return;
  }
  // The row may be past the end, for which EntreeLigneSon gives -1; the null test below covers
  // this together with a closed dialog.
  const SoundBaseEntry* s = GetEntreeIndex(EntreeLigneSon(row));
  if (gEtat == nullptr || s == nullptr) return;
  SetListeSelection(e.sons, row);
  e.sonListe = s->number;
  PrendSon(s->number);
  Titre();
  // With the Command key down the help line shows the sound's number.
  if (command) {
    char texte[256];
    TexteIdSonInterne(s->number, texte, sizeof texte);
    SetAide(texte);
  }
  Ecoute(kDureeEcoute);
}

// Least form: the sound base's own sound sets (rows starting with "*", their description files and
//   information texts) are missing; the picture chooser (39) does nothing; the page opens at its
//   resource's size (no `DisposePageSon` re-layout).
bool DialogueInstrument(DocumentPartition* doc, PorteeHandle staff, int32_t mode, bool warnShared, int16_t* slot) {
  (void)mode;
  if (doc == nullptr || staff == nullptr) {
    EngineBigBadError("SSELINST", 3);
    return false;
  }
  // A second dialog would share the state of the first, so it is refused.
  if (gEtat != nullptr) return false;
  if (!DemandeMotDePasseDocument(doc)) return false;
  // Checked before anything is allocated, so these early returns need no cleaning up.
  InstrumentRecord* instrument = SlotPortee(staff);
  if (instrument == nullptr) return false;
  gEtat = new Etat();
  Etat& e = *gEtat;
  e.doc = doc;
  e.score = (*staff)->score;
  // The base's version is its kind, which its name gives.
  e.versionBase = TypeBaseCourante();
  bool temporaire = false;
  // The checks run from left to right, so the copies are made only when the staff to edit is
  // ready. On failure the temporary staff is removed here, because Reset does not know about it.
  if (!DemarrePortee(doc, staff, &temporaire, &e.portee) || !CopieInstrument(instrument, &e.travail, false) ||
      !CopieInstrument(instrument, &e.reference, false)) {
    ResetInstrumentSon(&e.travail);
    if (temporaire) SupprimePortee(e.score, (*e.portee)->index, 0);
    delete gEtat;
    gEtat = nullptr;
    return false;
  }
  // From here Reset also frees the sound data of both copies.
  e.copies = true;
  SetPorteeDialogueInstrument(e.portee);
  if (warnShared) AvertitInstrumentPartage(e.score, (*e.portee)->instrumentIndex);
  bool accepte = false;
  if (OuvrePageSon(false)) {
    for (;;) {
      // A command may have closed the page without being able to open another; the dialog then
      // ends as if cancelled.
      if (e.page == nullptr) break;
      // 0 ends the dialog, a negative value is an event without an item, and a positive one is the
      // item hit.
      const int16_t item = EtapeDialogue(e.page);
      if (item == 0) break;
      // An installed sample page also receives the events without an item, passed as 0, so it can
      // track the mouse and keys. A result other than 0 means it changed the instrument.
      if (e.type == kPageEchantillons && PageCablee() && (item < 0 || item > kDernierItemCommun)) {
        if (gPageEchantillons.commande(e.page, &e.travail, static_cast<int16_t>(std::max<int16_t>(item, 0)),
                                       SourisDansPage(e.page), ModificateursPage()) != 0) {
          MarqueModifie();
          if (e.portee != nullptr) AppliqueInstrumentPortee(&e.travail);
        }
        continue;
      }
      if (item < 0) continue;
      if (item <= kDernierItemCommun) {
        if (!CommandePageSon(item, &accepte)) break;
        continue;
      }
      if (e.type == kPageBanqueSons) CommandeBanque(item);
      if (e.type == kPageMidi) {
        // The box is switched here before LitPageSon reads it; reading first would store the old
        // state.
        if (item == kChangeBanque) InverseValItem(e.page, item);
        if (item == kPortMidi) ChoisitPort(kPortMidi);
        LitPageSon();
      }
    }
  }
  // The page goes while the working copy and staff it shows still exist.
  FermePage();
  // Read before the temporary staff is removed, as its index is lost with it.
  const int16_t n = e.portee != nullptr ? (*e.portee)->instrumentIndex : -1;
  if (accepte && slot != nullptr) *slot = n;
  if (temporaire) {
    // The generated staff takes what the pseudo-staff chose.
    if (accepte) (*staff)->instrumentIndex = n;
    SupprimePortee(e.score, (*e.portee)->index, 0);
  }
  SetPorteeDialogueInstrument(nullptr);
  // A piano roll shows its instrument in every view; a score shown at sounding pitch keeps its
  // staves' transpositions reduced to what the instruments leave.
  if ((*staff)->kind == TypePorteePianoRoll) RedessineDocument(doc);
  NormaliseTranspositions(e.score, false);
  // Last, since e refers to the state it deletes; only local values are used after it.
  Reset();
  return accepte;
}

// Asks until the name is neither empty nor taken, or the user cancels. name is both the proposal
// and the result, must hold 81 bytes and changes only on success. After a refused entry the dialog
// opens again with the proposal and not with the refused text.
bool DialogueNomInstrument(PartitionHandle score, char* name) {
  if (name == nullptr) return false;
  for (;;) {
    DialogPtr d = OuvreDialog(kDialogueNom);
    if (d == nullptr) return false;
    SetDialogDefaultItem(d, 1);
    SetDialogCancelItem(d, 2);
    SetTexteItemUTF(d, 3, name);
    SelectTexteItem(d, 3);
    int16_t item = 0;
    // Other items are ignored; a result of 0 or less ends the loop too and counts as a cancel.
    do item = DialogueModal(d);
    while (item != 1 && item != 2 && item > 0);
    char texte[256] = "";
    GetTexteItemUTF8(d, 3, texte);
    FermeDialog(d);
    if (item != 1) return false;
    if (texte[0] == 0) {
      AvertissementStr(kMessageNomVide);
      continue;
    }
    // A null score skips this test, so the name is then only required not to be empty.
    if (score != nullptr && FindInstrumentByName(score, texte, -1) >= 0) {
      AvertissementStr(kMessageNomPris);
      continue;
    }
    CopieTexte(name, 81, texte);
    return true;
  }
}

void CableDialogueInstrument() {
  RappelsDialogueInstrument r{};
  r.dialogue = DialogueInstrument;
  r.demandeNom = DialogueNomInstrument;
  r.rafraichit = RafraichitListesDialogue;
  InstalleRappelsDialogueInstrument(r);
  // The table is installed as a whole, so it starts from the members already there; an empty one
  // would drop the hooks others had set.
  RappelsDialoguesPartie p = MembresInstalles<RappelsDialoguesPartie>(TableRappelsDialoguesPartie());
  p.reglagesGuitare = [](DocumentPartition* doc, PorteeHandle staff, bool recordUndo) {
    return DialogueReglagesGuitare(doc, staff, recordUndo) != 0;
  };
  InstalleRappelsDialoguesPartie(p);
}

namespace {
constexpr int16_t kDialogueValeursSon = 1182;
// Values take items 3 to 6 and their labels items 7 to 10, in the same order, so k = 2 means items
// 5 and 9.
enum : int16_t { kValeursOK = 1, kValeursAnnuler = 2, kPremiereValeur = 3, kPremierLibelle = 7 };
}  // namespace

// Edits four numbers and writes them back only when OK finds each entry acceptable, so Cancel
// leaves the caller's array as it was.
bool DialogueValeursSon(bool tremolo, int16_t values[4]) {
  if (values == nullptr) return false;
  DialogPtr d = OuvreDialog(kDialogueValeursSon);
  if (d == nullptr) return false;
  SetDialogDefaultItem(d, kValeursOK);
  SetDialogCancelItem(d, kValeursAnnuler);
  SetWTitleText(&d->window, GetChaineListe(kDialogueValeursSon, tremolo ? 2 : 1));
  for (int16_t k = 0; k < 4; ++k) {
    SetTexteItem(d, static_cast<int16_t>(kPremierLibelle + k), GetChaineListe(kDialogueValeursSon, static_cast<int16_t>(3 + k)));
    SetValTexteItem(d, static_cast<int16_t>(kPremiereValeur + k), values[k]);
  }
  SelectTexteItem(d, kPremiereValeur);
  // Entries are gathered here first, so one bad field cannot leave the caller with half of the new
  // values.
  int16_t lu[4] = {0, 0, 0, 0};
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item <= 0 || item == kValeursAnnuler) break;
    if (item != kValeursOK) continue;
    int16_t mauvais = 0;
    // Stops at the first bad field, which is selected after the beep so the user can retype it.
    for (int16_t k = 0; k < 4 && mauvais == 0; ++k) {
      char texte[256] = "";
      GetTexteItem(d, static_cast<int16_t>(kPremiereValeur + k), texte);
      char* fin = nullptr;
      const long v = std::strtol(texte, &fin, 10);
      while (fin != nullptr && *fin == ' ') ++fin;
      // Trailing spaces are accepted but other text after the number is not: "12 " gives 12, "12a"
      // is refused. So is 40000, which would become negative in 16 bits.
      if (fin == texte || fin == nullptr || *fin != 0 || v < -32768 || v > 32767) mauvais = static_cast<int16_t>(kPremiereValeur + k);
      else lu[k] = static_cast<int16_t>(v);
    }
    if (mauvais == 0) break;
    SysBeep(1);
    SelectTexteItem(d, mauvais);
  }
  const bool ok = item == kValeursOK;
  if (ok)
    for (int k = 0; k < 4; ++k) values[k] = lu[k];
  FermeDialog(d);
  return ok;
}
