// The neck dialog of a fretted part (1025): up to 16 strings, each with its open pitch and two
// values, the neck number and the extra value, shown on a staff of one note per string; the
// neck files (.gaf) it loads and saves and the instrument neck (.nck) it exports.
#include "engine/dialogs/instruments/DialogueInstrument.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/chords/Chords.h"
#include "engine/score/Tablature.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/chords/NotesAccords.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/diagrams/Manches.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

enum : int16_t {
  kItemOK = 1,
  kItemAnnuler = 2,
  kItemPortee = 3,
  kItemCharge = 4,
  kItemEnregistre = 5,
  kItemNumero = 6,
  kItemExtra = 7,
  kItemExporte = 8,
  // Sixteen strings of three items take up 9 to 56, just below the first value item; the dialog
  // loop depends on this to tell them apart.
  kItemCordes = 9,     // 9 + 3i on, 10 + 3i up, 11 + 3i down
  kItemValeur1 = 57,   // 57 + i
  kItemValeur2 = 73,   // 73 + i
};

constexpr int16_t kDialogueManche = 1025;
constexpr int16_t kListeNumeros = 1060;
constexpr int32_t kLargeurEntete = 41;
constexpr int32_t kPasColonne = 24;
constexpr int16_t kHauteurAbsente = 36;
// Negative as a 16-bit number, so it can't be mistaken for the first number of the older file
// form, which lies in 0..255.
constexpr int16_t kSignatureGaf = static_cast<int16_t>(0x9960);
constexpr int32_t kNumeroMax = 100;
constexpr OSType kTypeGaf = FourCC("GAFO");
constexpr OSType kTypeNeck = FourCC("Neck");

// The staff of item 3: its bottom line and half a line spacing, in pixels from the item's top.
constexpr int32_t kLigneBas = 84;
constexpr int32_t kDemiInterligne = 3;
constexpr int32_t kPasLigneBas = 37;  // diatonic step of E4, the bottom line
// A sharp shares the index of the natural below it: semitones 0 and 1 both give letter 0. The next
// table goes back from the letter to its natural semitone.
constexpr int32_t kLettreDemiTon[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
constexpr int32_t kDemiTonLettre[7] = {0, 2, 4, 5, 7, 9, 11};

struct EtatManche {
  // Only the neck number is edited in here. Its strings and extra value are those last loaded or
  // read; edits to them live in the two arrays below and in the dialog's text items until
  // LitManche gathers them.
  DescriptionManche desc{};
  bool actives[kCordesFretteesMax]{};
  int16_t hauteurs[kCordesFretteesMax]{};  // each column's pitch, 36 beyond the strings
};
EtatManche gM;
void ResetEtatManche() { gM = EtatManche{}; }
[[maybe_unused]] const bool kEtatMancheReset = RegisterStateReset(StateLayer::kEngine, ResetEtatManche);

// Seven steps an octave: pitch 64 gives 5 * 7 + 2 = 37. The pitch must not be negative, as its
// remainder indexes the table.
int32_t PasDiatonique(int32_t pitch) { return (pitch / 12) * 7 + kLettreDemiTon[pitch % 12]; }
// A pitch is sharp when its letter's natural semitone is not its own: 61 has letter 0, natural 0,
// remainder 1.
bool Diese(int32_t pitch) { return kDemiTonLettre[kLettreDemiTon[pitch % 12]] != pitch % 12; }

void DessinePorteeManche(DialogPtr d, int16_t item) {
  Rect r;
  GetItemRect(d, item, &r);
  EraseRect(&r);
  PenNormal();
  FrameRect(&r);
  const int32_t bas = r.top + kLigneBas;
  for (int k = 0; k < 5; ++k) {
    MoveTo(static_cast<int16_t>(r.left + 4), static_cast<int16_t>(bas - 2 * kDemiInterligne * k));
    LineTo(static_cast<int16_t>(r.right - 4), static_cast<int16_t>(bas - 2 * kDemiInterligne * k));
  }
  // A treble clef on its G line, four line spacings high.
  SetTextFontSize(kNumeroPoliceMusicale, static_cast<float>(20 * kDemiInterligne));
  MoveTo(static_cast<int16_t>(r.left + 8), static_cast<int16_t>(bas - 2 * kDemiInterligne));
  DrawCString("&");
  TextFont(GetInterfaceFontNum());
  TextSize(9);
  TextFace(0);
  for (int32_t i = 0; i < kCordesFretteesMax; ++i) {
    if (!gM.actives[i]) continue;
    const int32_t x = r.left + kLargeurEntete + kPasColonne * i;
    // Steps above the bottom line, 3 pixels each; the staff covers 0 to 8. Pitch 60 gives 35 - 37
    // = -2, 6 pixels below the line with one ledger line, and pitch 81 gives 47 - 37 = 10, with
    // one ledger line above.
    const int32_t pas = PasDiatonique(gM.hauteurs[i]) - kPasLigneBas;
    const int32_t y = bas - pas * kDemiInterligne;
    // Ledger lines below and above the staff.
    for (int32_t l = -2; l >= pas; l -= 2) {
      MoveTo(static_cast<int16_t>(x - 6), static_cast<int16_t>(bas - l * kDemiInterligne));
      LineTo(static_cast<int16_t>(x + 6), static_cast<int16_t>(bas - l * kDemiInterligne));
    }
    for (int32_t l = 10; l <= pas; l += 2) {
      MoveTo(static_cast<int16_t>(x - 6), static_cast<int16_t>(bas - l * kDemiInterligne));
      LineTo(static_cast<int16_t>(x + 6), static_cast<int16_t>(bas - l * kDemiInterligne));
    }
    Rect tete{static_cast<int16_t>(y - kDemiInterligne), static_cast<int16_t>(x - 4),
              static_cast<int16_t>(y + kDemiInterligne), static_cast<int16_t>(x + 4)};
    PaintOval(&tete);
    if (Diese(gM.hauteurs[i])) {
      MoveTo(static_cast<int16_t>(x - 11), static_cast<int16_t>(y + 3));
      DrawCString("#");
    }
    char nom[17];
    NomDeNote(gM.hauteurs[i], 1, -1, nom);
    MoveTo(static_cast<int16_t>(x - CStringWidth(nom) / 2), static_cast<int16_t>(r.bottom - 6));
    DrawCString(nom);
  }
}

void DessineNumeroManche(DialogPtr d, int16_t item) {
  // Neck numbers count from 0 and list entries from 1, so neck 0 shows entry 1.
  const char* texte = GetChaineListe(kListeNumeros, static_cast<int16_t>(gM.desc.neckNumber + 1));
  DessineItemPopup(d, item, texte != nullptr ? texte : "");
}

void MontreColonne(DialogPtr d, int32_t i) {
  SetValItem(d, static_cast<int16_t>(kItemCordes + 3 * i), gM.actives[i]);
}

// The dialog and its staff from the description.
void AfficheManche(DialogPtr d) {
  // All sixteen columns are rewritten, those past the string count as off, with pitch 36 and zero
  // values, so nothing of a former neck stays on screen.
  for (int32_t i = 0; i < kCordesFretteesMax; ++i) {
    gM.actives[i] = i < gM.desc.stringCount;
    gM.hauteurs[i] = gM.actives[i] ? gM.desc.strings[i][0] : kHauteurAbsente;
    MontreColonne(d, i);
    SetValTexteItem(d, static_cast<int16_t>(kItemValeur1 + i), gM.actives[i] ? gM.desc.strings[i][1] : 0);
    SetValTexteItem(d, static_cast<int16_t>(kItemValeur2 + i), gM.actives[i] ? gM.desc.strings[i][2] : 0);
  }
  SetValTexteItem(d, kItemExtra, gM.desc.extra);
  DessineItemDialogue(d, kItemNumero);
  InvalItem(d, kItemPortee);
}

// The enabled columns, in order, with their values: the description the dialog shows.
DescriptionManche LitManche(DialogPtr d) {
  // Columns that are off are skipped and the rest close up: with columns 0, 2 and 5 on, the result
  // has strings 0, 1 and 2. The pitches come from gM and the two values from the text items, so
  // the dialog must still be open.
  DescriptionManche out{};
  for (int32_t i = 0; i < kCordesFretteesMax; ++i) {
    if (!gM.actives[i]) continue;
    int16_t* c = out.strings[out.stringCount++];
    c[0] = gM.hauteurs[i];
    c[1] = GetValTexteItem(d, static_cast<int16_t>(kItemValeur1 + i));
    c[2] = GetValTexteItem(d, static_cast<int16_t>(kItemValeur2 + i));
  }
  // The popup writes its choice straight into gM.desc, so the neck number is taken from there and
  // not from an item.
  out.neckNumber = gM.desc.neckNumber;
  out.extra = static_cast<uint8_t>(GetValTexteItem(d, kItemExtra));
  return out;
}

void ClicPortee(DialogPtr d) {
  Rect r;
  GetItemRect(d, kItemPortee, &r);
  Point p{};
  GetMouse(&p);
  // Adding 12, half a column, centres each column on its note: column 0 takes clicks from 12
  // pixels left of its note to 11 right of it.
  const int32_t colonne = (p.h - r.left - kLargeurEntete + 12) / kPasColonne;
  // The sum is tested before the division because integer division drops toward zero: -5 / 24
  // would be 0 and count as column 0.
  if (p.h - r.left - kLargeurEntete + 12 < 0 || colonne >= kCordesFretteesMax) return;
  // The written position under the click, without accidental.
  const int32_t demi = r.top + kLigneBas - p.v;
  // Rounds to the nearest step of 3 pixels: 4 pixels above the bottom line gives 5 / 3 = 1 step, 5
  // pixels gives 2. Below the line the distance is made positive first, so that the rounding is
  // the same on both sides.
  const int32_t pas = kPasLigneBas + (demi >= 0 ? (demi + 1) / kDemiInterligne : -((-demi + 1) / kDemiInterligne));
  // From steps back to a natural pitch: 37 gives 5 * 12 + 4 = 64. A sharp is reached from there
  // with the up and down items.
  const int32_t hauteur = (pas / 7) * 12 + kDemiTonLettre[((pas % 7) + 7) % 7];
  if (hauteur < 0 || hauteur > 127) return;
  // Clicking in a column that is off also switches its string on.
  gM.actives[colonne] = true;
  gM.hauteurs[colonne] = static_cast<int16_t>(hauteur);
  MontreColonne(d, colonne);
  InvalItem(d, kItemPortee);
}

void ForceExtension(char* name, int32_t size, const char* extension) {
  // Only a dot after the last slash starts an extension: "neck.txt" becomes "neck.gaf", while
  // "a.b/neck" keeps its folder and becomes "a.b/neck.gaf". The result is cut to fit the buffer.
  char* point = std::strrchr(name, '.');
  if (point != nullptr && std::strchr(point, '/') == nullptr) *point = 0;
  const size_t n = std::strlen(name);
  std::snprintf(name + n, static_cast<size_t>(size) - n, ".%s", extension);
}

}  // namespace

void DescriptionDePartie(TablatureRecord** part, DescriptionManche* out) {
  *out = DescriptionManche{};
  // The output is already emptied at this point, so a part without fretted data yields a
  // description of no strings.
  const DonneesFrettees* d = part != nullptr ? DonneesFretteesPartie(*part) : nullptr;
  if (d == nullptr) return;
  out->stringCount = static_cast<int16_t>(std::clamp<int32_t>((*part)->stringCount, 0, kCordesFretteesMax));
  for (int32_t i = 0; i < out->stringCount; ++i) {
    // The order of the three numbers, pitch, fret count and first fret, is shared by the dialog's
    // items, both file formats and DescriptionVersPartie.
    out->strings[i][0] = d->strings[i].pitch;
    out->strings[i][1] = d->strings[i].fretCount;
    out->strings[i][2] = d->strings[i].firstFret;
  }
  out->neckNumber = (*part)->notationKind;
  out->extra = d->transposition;
}

void DescriptionVersPartie(const DescriptionManche* desc, TablatureRecord** part) {
  DonneesFrettees* d = part != nullptr ? DonneesFretteesPartie(*part) : nullptr;
  if (d == nullptr || desc == nullptr) return;
  const int32_t n = std::clamp<int32_t>(desc->stringCount, 0, kCordesFretteesMax);
  (*part)->stringCount = static_cast<int16_t>(n);
  // Every slot is written: strings past the count are zeroed, and the others have their three
  // numbers held to 0..127. A neck number outside 0..4 is stored as 0, although the files allow up
  // to 100.
  for (int32_t i = 0; i < kCordesFretteesMax; ++i)
    d->strings[i] = i < n ? CordeFrettee{static_cast<int16_t>(std::clamp<int32_t>(desc->strings[i][0], 0, 127)),
                                         static_cast<int16_t>(std::clamp<int32_t>(desc->strings[i][1], 0, 127)),
                                         static_cast<int16_t>(std::clamp<int32_t>(desc->strings[i][2], 0, 127))}
                          : CordeFrettee{0, 0, 0};
  (*part)->notationKind = static_cast<int16_t>(desc->neckNumber >= 0 && desc->neckNumber <= 4 ? desc->neckNumber : 0);
  d->transposition = desc->extra;
  // Goes back to 0 on every write, even when the description equals what the part already had.
  d->fingeringDone = 0;
}

bool LitFichierGaf(const char* path, DescriptionManche* desc) {
  if (path == nullptr || desc == nullptr) return false;
  // Reading fills a copy that replaces the caller's description only on full success. What the
  // file doesn't hold keeps the caller's value: the extra value in both forms, and the neck number
  // too in the older one.
  DescriptionManche lu = *desc;
  bool ok = false;
  LitFichierAPart(path, [&] {
    const int16_t premier = ReadShort();
    // In the older form the first number, 0..255, is itself the fret count of all the strings;
    // each string then has only its pitch, and its first fret is 0. The current form starts with
    // the signature and has three numbers per string.
    const bool ancien = premier >= 0 && premier < 256;
    if (!ancien && premier != kSignatureGaf) return false;
    const int16_t n = ReadShort();
    // Checked before the loop, as the count comes from the file and indexes a fixed array. Six
    // strings then need 12 more bytes in the older form and 38 in the current one.
    if (n < 0 || n > kCordesFretteesMax) return false;
    // The strings, and the neck number of the current form, must all be there.
    if (OctetsRestantsFlux() < (ancien ? 2 * n : 6 * n + 2)) return false;
    lu.stringCount = n;
    for (int16_t i = 0; i < n; ++i) {
      lu.strings[i][0] = ReadShort();
      lu.strings[i][1] = ancien ? premier : ReadShort();
      lu.strings[i][2] = ancien ? 0 : ReadShort();
    }
    if (!ancien) {
      const int16_t numero = ReadShort();
      // A neck number out of 0..100 becomes 0 and does not make the load fail.
      lu.neckNumber = numero >= 0 && numero <= kNumeroMax ? numero : 0;
    }
    ok = !GetErreurFlux();
    return ok;
  });
  if (ok) *desc = lu;
  return ok;
}

bool EcritFichierGaf(const char* path, const DescriptionManche* desc) {
  if (path == nullptr || desc == nullptr) return false;
  // The stream functions work on one shared state, so a stream already in use is set aside here
  // and put back at the end, including when the file can't be opened.
  EtatFlux garde;
  CopieEtatFlux(&garde);
  EtatFlux vide{};
  RetablitEtatFlux(&vide);
  bool ok = OuvreFichier(path, "wb");
  if (ok) {
    const int16_t n = static_cast<int16_t>(std::clamp<int32_t>(desc->stringCount, 0, kCordesFretteesMax));
    WriteShort(kSignatureGaf);
    WriteShort(n);
    for (int16_t i = 0; i < n; ++i)
      for (int k = 0; k < 3; ++k) WriteShort(desc->strings[i][k]);
    // The extra value is not written: the format ends with the neck number.
    WriteShort(static_cast<int16_t>(std::clamp<int32_t>(desc->neckNumber, 0, kNumeroMax)));
    ok = !GetErreurFlux();
    // CloseFile stands first in the condition so that the file is closed even after a failed
    // write; an error on closing makes the save fail too.
    ok = CloseFile() == 0 && ok;
  }
  RetablitEtatFlux(&garde);
  return ok;
}

bool ExporteNeckManche(const char* path, const DescriptionManche* desc) {
  if (path == nullptr || desc == nullptr) return false;
  NeckRecord n{};
  n.ID = static_cast<int32_t>(std::time(nullptr));
  n.Transpose = static_cast<int8_t>(desc->extra);
  n.Mode = static_cast<int8_t>(desc->neckNumber);
  // The neck format has its own string limit, so strings beyond kCordesNeckMax are left out.
  n.stringCount = static_cast<int16_t>(std::clamp<int32_t>(desc->stringCount, 0, kCordesNeckMax));
  for (int32_t i = 0; i < n.stringCount; ++i)
    n.strings[i] = CordeNeck{desc->strings[i][0], desc->strings[i][1], desc->strings[i][2]};
  return EcritFichierNeck(path, &n);
}

bool DialogueManche(TablatureRecord** part) {
  if (part == nullptr || DonneesFretteesPartie(*part) == nullptr) return false;
  DialogPtr d = OuvreDialog(kDialogueManche);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kItemAnnuler);
  SetDialogDefaultItem(d, kItemOK);
  // The state in place is saved and put back on leaving, and the dialog works on a fresh one. The
  // part itself is not touched before OK.
  const EtatManche avant = gM;
  gM = EtatManche{};
  DescriptionDePartie(part, &gM.desc);
  DefAfficheItem(d, kItemPortee, DessinePorteeManche);
  DefAfficheItem(d, kItemNumero, DessineNumeroManche);
  AfficheManche(d);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item <= 0 || item == kItemOK || item == kItemAnnuler) break;
    // Item 25 is 16 past the first: 16 / 3 = 5 and 16 % 3 = 1, so it raises string 5.
    if (item >= kItemCordes && item < kItemValeur1) {
      const int32_t i = (item - kItemCordes) / 3;
      const int32_t role = (item - kItemCordes) % 3;
      if (role == 0) {
        gM.actives[i] = !gM.actives[i];
      } else {
        gM.actives[i] = true;
        // Up and down move by a semitone and switch the string on. A column that was never used
        // starts from 36, so its first step up gives 37.
        gM.hauteurs[i] = static_cast<int16_t>(std::clamp(gM.hauteurs[i] + (role == 1 ? 1 : -1), 0, 127));
      }
      MontreColonne(d, i);
      InvalItem(d, kItemPortee);
      continue;
    }
    switch (item) {
      case kItemPortee:
        ClicPortee(d);
        break;
      case kItemNumero: {
        const int16_t choix = PopupListeChaines(kListeNumeros, static_cast<int16_t>(gM.desc.neckNumber + 1));
        if (choix > 0) gM.desc.neckNumber = choix - 1;
        DessineItemDialogue(d, kItemNumero);
        break;
      }
      case kItemCharge: {
        char nom[256] = "";
        PushPath("DialogueManche");
        if (RappelsDialogues().demandeFichierOuvrir(nom, sizeof nom, "gaf", kTypeGaf)) {
          // The edits on screen are gathered first because the load keeps the values the file
          // lacks, such as the extra value just typed. If the load fails, the columns are not
          // redrawn and the edits stay.
          gM.desc = LitManche(d);
          if (LitFichierGaf(nom, &gM.desc))
            AfficheManche(d);
          else
            EngineBigBadError("SSELGAFF", 1);
        }
        // Reached after a cancelled choice or an error as well, so that each PushPath has its
        // PopPath.
        PopPath("DialogueManche");
        break;
      }
      case kItemEnregistre: {
        char nom[256] = "neck.gaf";
        PushPath("DialogueManche");
        if (RappelsDialogues().demandeFichierEnregistrer(nom, sizeof nom, kTypeGaf)) {
          ForceExtension(nom, sizeof nom, "gaf");
          const DescriptionManche desc = LitManche(d);
          if (!EcritFichierGaf(nom, &desc)) EngineBigBadError("SSELGAFF", 2);
        }
        PopPath("DialogueManche");
        break;
      }
      case kItemExporte: {
        char nom[256] = "mynewinstrument.nck";
        PushPath("DialogueManche");
        // The name is asked for only once the user's neck folder has been reached; otherwise the
        // export ends without a prompt.
        if (VaDossierManchesUtilisateur() == noErr &&
            RappelsDialogues().demandeFichierEnregistrer(nom, sizeof nom, kTypeNeck)) {
          ForceExtension(nom, sizeof nom, "nck");
          const DescriptionManche desc = LitManche(d);
          // The list of necks is loaded again only after a successful export.
          if (ExporteNeckManche(nom, &desc)) ChargeNecks();
        }
        PopPath("DialogueManche");
        break;
      }
      default:
        break;
    }
  }
  const bool ok = item == kItemOK;
  if (ok) {
    // Must come before gM is restored and the dialog closed, since LitManche reads from both.
    const DescriptionManche desc = LitManche(d);
    DescriptionVersPartie(&desc, part);
  }
  gM = avant;
  FermeDialog(d);
  return ok;
}
