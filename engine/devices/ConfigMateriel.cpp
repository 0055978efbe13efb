// The device lists and the hardware configuration: the PCM and sequencer devices found, the
// names of the sixteen entries resolved to addresses, Hardware.cfg read and written, and the
// defaults of a machine without configuration.
#include "engine/devices/Peripheriques.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/devices/PiloteMidi.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/paths/FichiersCfg.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/StringUtilities.h"
#include "toolkit/sound/IxelPcm.h"
#include "toolkit/sound/IxelSequencer.h"

namespace {

// Keeps a table of device entries in step with the machine's devices, indexed by role: 0 digital
// output, 1 digital input, 2 MIDI thru, 3 MIDI input, 4 to 15 the MIDI outputs 1 to 12. The entry
// number doubles as the kind that GetPeripherique lists, so one search serves them all. Loading
// first stores names, from the configuration text or from the defaults, then TrouvePeripherique
// enumerates the devices to fill in the addresses; a name must therefore be stored before its
// entry is resolved. Saving writes names, delays and the open flag but no addresses, which are
// worked out again at the next load.
constexpr char kFichierMateriel[] = "Hardware.cfg";
constexpr int32_t kPortsMax = 256;

// The sequencer ports of the other clients that the kind takes (3 readable, others writable).
int32_t PortsSequenceur(int16_t kind, SeqInfoPort* out, int32_t max) {
  OuvreClientMidi();
  if (!IsClientMidiOuvert()) return 0;
  // Stays across resets: scratch, written whole at each call before it is read.
  static SeqInfoPort tous[kPortsMax];
  const SeqApi* api = GetSeqApi();
  const int32_t n = api->listePorts(GetClientMidi(), tous, kPortsMax);
  // Both bits of the pair are required below: a port that can be read or written but does not
  // accept subscriptions is left out.
  const uint32_t voulu = kind == 3 ? (kSeqCapLecture | kSeqCapAbonnementLecture)
                                   : (kSeqCapEcriture | kSeqCapAbonnementEcriture);
  int32_t k = 0;
  for (int32_t i = 0; i < n && k < max; ++i)
    if ((tous[i].capacites & voulu) == voulu) out[k++] = tous[i];
  return k;
}

}  // namespace

// Positions in the list start at 1, and -1 asks for the default: the PCM device named
// "sysdefault", or the first sequencer port. Another n outside the list, such as 0, leaves both
// strings empty and gives the number of devices. Buffers passed in must hold 256 bytes; either may
// be null.
int32_t GetPeripherique(int32_t n, int16_t kind, char* name, char* second) {
  if (name != nullptr) name[0] = 0;
  if (second != nullptr) second[0] = 0;
  if (kind == 0 || kind == 1) {
    char nom[256], desc[256];
    int32_t compte = 0;
    for (int32_t i = 0; PcmNomPeripherique(i, kind == 1, nom, sizeof(nom), desc, sizeof(desc)); ++i) {
      ++compte;
      const bool choisi = n == -1 ? StrEqualNoCaseASCII(nom, "sysdefault") : compte == n;
      if (choisi) {
        if (name != nullptr) std::snprintf(name, 256, "%s", nom);
        if (second != nullptr) std::snprintf(second, 256, "%s", desc);
        // On a match the position is returned, not the total, so a caller walking the list tests
        // for a result below n rather than comparing with a fixed count.
        return compte;
      }
    }
    return compte;
  }
  // Stays across resets: scratch, written whole at each call before it is read.
  static SeqInfoPort ports[kPortsMax];
  const int32_t compte = PortsSequenceur(kind, ports, kPortsMax);
  const int32_t choisi = n == -1 ? 1 : n;
  if (choisi >= 1 && choisi <= compte) {
    const SeqInfoPort& p = ports[choisi - 1];
    if (name != nullptr) std::snprintf(name, 256, "%s:%s", p.nomClient, p.nomPort);
    // For a sequencer port the second string is its address: client 128, port 0 gives "128:0". For
    // PCM devices it is the description instead.
    if (second != nullptr) std::snprintf(second, 256, "%d:%d", p.adresse.client, p.adresse.port);
  }
  return compte;
}

// Looks the entry's stored name up among the devices and returns its position from 1, or -2 for a
// bad entry, an empty name or a device not found. It also rewrites the entry's address as it goes.
// With two devices of the same name, the first one listed wins.
int32_t TrouvePeripherique(int16_t entry) {
  if (entry < 0 || entry >= kNbSlotsPeripheriques) return -2;
  SlotPeripherique p{};
  PeripheriquesConfiguration(entry, &p);
  if (p.displayName[0] == 0) {
    SetPeripheriqueConfiguration(entry, "", "");
    return -2;
  }
  if (entry <= 1) {
    // A PCM entry's address is its name, found on the machine or not.
    SetPeripheriqueConfiguration(entry, p.displayName, p.displayName);
    char nom[256], desc[256];
    for (int32_t n = 1;; ++n) {
      // The list ends when fewer than n devices are reported. With three devices, n = 4 gets 3
      // back and the search stops.
      if (GetPeripherique(n, entry, nom, desc) < n) return -2;
      if (std::strcmp(nom, p.displayName) == 0) return n;
    }
  }
  char nom[256], adresse[256];
  for (int32_t n = 1;; ++n) {
    if (GetPeripherique(n, entry, nom, adresse) < n) break;
    if (std::strcmp(nom, p.displayName) == 0) {
      SetPeripheriqueConfiguration(entry, p.displayName, adresse);
      return n;
    }
  }
  // The name is kept while the address is emptied, so a MIDI device that is absent now can be
  // found again by a later call.
  SetPeripheriqueConfiguration(entry, p.displayName, "");
  return -2;
}

int32_t GetSortieDigit(int32_t n, char* name, char* second) { return GetPeripherique(n, 0, name, second); }
int32_t GetEntreeDigit(int32_t n, char* name, char* second) { return GetPeripherique(n, 1, name, second); }
int32_t GetPortSortieMidi(int32_t n, char* name, char* second) { return GetPeripherique(n, 4, name, second); }
int32_t GetPortEntreeMidi(int32_t n, char* name, char* second) { return GetPeripherique(n, 3, name, second); }

int32_t TrouveSortieDigit() { return TrouvePeripherique(0); }
int32_t TrouveEntreeDigit() { return TrouvePeripherique(1); }
int32_t TrouveEntreeMidi() { return TrouvePeripherique(3); }

namespace {
// Stores the name before resolving it, since TrouvePeripherique reads it back from the entry. A
// null name clears the entry and gives -2.
int32_t ChoisitEntree(int16_t entry, const char* name) {
  SetPeripheriqueConfiguration(entry, name != nullptr ? name : "", "");
  return TrouvePeripherique(entry);
}
}  // namespace

int32_t SetSortieMidi(int16_t n, const char* name) {
  if (n < 0 || n >= 12) return -2;
  // Outputs count from 0 here: n = 0 is entry 4 and n = 11 is entry 15. The configuration file
  // counts the same outputs from 1.
  return ChoisitEntree(static_cast<int16_t>(n + 4), name);
}
int32_t SetEntreeMidi(const char* name) { return ChoisitEntree(3, name); }
// The result is true even when the device is not found; the entry then keeps the name as its
// address.
bool SetSortieDigit(const char* name) {
  ChoisitEntree(0, name);
  return true;
}
bool SetEntreeDigit(const char* name) {
  ChoisitEntree(1, name);
  return true;
}

namespace {
// Ranks a PCM name by its prefix, higher being preferred: "plughw:0,0" scores 10 and beats
// "hw:0,0" with 9. A name with no listed prefix scores 1, so it is still taken when nothing better
// exists.
int32_t ScoreNom(const char* nom) {
  struct Prefixe {
    const char* texte;
    int32_t score;
  } const prefixes[] = {{"sysdefault", 11}, {"plughw:", 10}, {"hw:", 9}, {"default", 8}, {"pulse", 7}, {"front:", 6}};
  if (std::strncmp(nom, "null:", 5) == 0) return 0;
  for (const Prefixe& p : prefixes)
    if (std::strncmp(nom, p.texte, std::strlen(p.texte)) == 0) return p.score;
  return 1;
}

void ChoisitPcmDefaut(int16_t entry) {
  char nom[256], desc[256], meilleur[256] = {0};
  int32_t score = 0;
  for (int32_t n = 1; GetPeripherique(n, entry, nom, desc) >= n; ++n) {
    const int32_t s = ScoreNom(nom);
    // The strict comparison keeps the first of equal names and rejects a score of 0, so a "null:"
    // device is never chosen. If nothing scores, the entry is cleared.
    if (s > score) {
      score = s;
      std::snprintf(meilleur, sizeof(meilleur), "%s", nom);
    }
  }
  SetPeripheriqueConfiguration(entry, meilleur, meilleur);
}
}  // namespace

void ChoisitPeripheriquesDefaut() {
  ChoisitPcmDefaut(1);
  ChoisitPcmDefaut(0);
  // Stays across resets: scratch, written whole at each call before it is read.
  static SeqInfoPort ports[kPortsMax];
  for (int16_t kind : {int16_t{3}, int16_t{4}}) {
    const int32_t n = PortsSequenceur(kind, ports, kPortsMax);
    for (int32_t i = 0; i < n; ++i) {
      // Ports of clients numbered below 15 are passed over: client 14 is skipped where client 20
      // would be taken. The break further down stops at the first port accepted for each kind.
      if (ports[i].adresse.client < 15) continue;
      char nom[140];
      std::snprintf(nom, sizeof(nom), "%s:%s", ports[i].nomClient, ports[i].nomPort);
      if (kind == 3) {
        SetPeripheriqueConfiguration(3, nom, "");
      } else {
        // The first writable port serves both MIDI output 1 and MIDI thru. The addresses stay
        // empty until TrouvePeripherique runs on these entries, as LitConfigHard does after
        // choosing defaults.
        SetPeripheriqueConfiguration(4, nom, "");
        SetPeripheriqueConfiguration(2, nom, "");
      }
      break;
    }
  }
}

namespace {

// The keys of the file between "DebugCfgHard" and "FinCfgHard".
bool LitCleMateriel(const char* cle) {
  if (std::strcmp(cle, "FinCfgHard") == 0) return false;
  char valeur[256];
  auto chaine = [&valeur]() {
    CfgLitChaine(valeur, sizeof(valeur));
    return DesechappeChaineCfg(valeur, true);
  };
  auto numero = [](const char* reste, int16_t* n) { return std::sscanf(reste, "%hd", n) == 1; };
  int16_t n = 0;
  if (std::strcmp(cle, "DigitOut") == 0) {
    SetPeripheriqueConfiguration(0, chaine().c_str(), "");
  } else if (std::strcmp(cle, "DigitIn") == 0) {
    SetPeripheriqueConfiguration(1, chaine().c_str(), "");
  } else if (std::strcmp(cle, "MidiThru") == 0) {
    SetPeripheriqueConfiguration(2, chaine().c_str(), "");
  } else if (std::strcmp(cle, "MidiIn") == 0) {
    SetPeripheriqueConfiguration(3, chaine().c_str(), "");
  } else if (std::strncmp(cle, "MidiOut", 7) == 0) {
    // The value is read before the number is checked, so a key with a bad number still consumes
    // its value and the next word read is a key again. "MidiOut3" goes to entry 6.
    const std::string nom = chaine();
    // Outputs 1 to 12 only: 0 would land on the MIDI input's entry.
    if (numero(cle + 7, &n) && n >= 1 && n <= 12) SetPeripheriqueConfiguration(static_cast<int16_t>(n + 3), nom.c_str(), "");
  } else if (std::strcmp(cle, "RetardMidiIn") == 0) {
    SetRetardMidiIn(CfgLitShort());
  } else if (std::strncmp(cle, "RetardMidi", 10) == 0) {
    const int16_t v = CfgLitShort();
    if (numero(cle + 10, &n) && n >= 1 && n <= 13) SetRetardMidi(n, v);
  } else if (std::strcmp(cle, "MidiAlwaysOpen") == 0) {
    // Only the low byte counts: 1 gives true, while 256 gives false.
    SetMidiAlwaysOpen((CfgLitShort() & 0xFF) != 0);
  }
  return true;
}

}  // namespace

bool LitTexteConfigHard(const char* text, int32_t size) {
  if (text == nullptr || size < 0) return false;
  Handle h = IxelNewHandle(size, FourCC("hcfg"));
  if (h == nullptr) return false;
  if (size > 0) std::memcpy(*h, text, static_cast<size_t>(size));
  // The previous Cfg source is kept and put back before the handle is disposed, so a read already
  // under way elsewhere can continue and the Cfg functions are not left on freed memory.
  Handle avant = CfgOuvreHandle(h);
  bool lu = false;
  // Several sections may follow one another; a key given again replaces the earlier value. The
  // result says whether at least one section was found.
  while (CfgChercheCle("DebugCfgHard", nullptr)) {
    lu = true;
    char cle[128];
    while (CfgLitMot(cle, sizeof(cle)) && LitCleMateriel(cle)) {
    }
  }
  CfgOuvreHandle(avant);
  IxelDisposeHandle(h);
  return lu;
}

// Defaults are chosen only when read is false or the file cannot be opened. In both cases all
// entries are then resolved, which gives the names just stored their addresses.
void LitConfigHard(bool read) {
  bool lu = false;
  if (read) {
    FILE* f = OuvreFichierApplication(kFichierMateriel, "rb");
    if (f != nullptr) {
      std::string texte;
      char bloc[4096];
      // Reading stops once about 1 MiB is held, which also keeps the size within the int32_t
      // passed on below.
      for (size_t n; (n = std::fread(bloc, 1, sizeof(bloc), f)) > 0 && texte.size() < (1u << 20);) texte.append(bloc, n);
      std::fclose(f);
      // The byte-order mark the writer puts first.
      const size_t debut = texte.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
      LitTexteConfigHard(texte.data() + debut, static_cast<int32_t>(texte.size() - debut));
      lu = true;
    }
  }
  if (!lu) ChoisitPeripheriquesDefaut();
  for (int16_t entry = 0; entry < kNbSlotsPeripheriques; ++entry) TrouvePeripherique(entry);
}

bool SauveConfigHard() {
  PushPath("SauveConfigHard");
  bool ok = false;
  SafeReplace r{};
  if (VaDossierUtilisateur() == noErr && BeginSafeReplace(&r, kFichierMateriel)) {
    FILE* avant = CfgOuvreFichier(r.file);
    // From here each write runs only if the ones before it succeeded, so a single failure carries
    // through to FinishSafeReplace.
    ok = std::fwrite("\xEF\xBB\xBF", 1, 3, r.file) == 3 && CfgDebutSection("DebugCfgHard");
    auto nom = [](int16_t entry) {
      SlotPeripherique p{};
      PeripheriquesConfiguration(entry, &p);
      return EchappeChaineCfg(p.displayName);
    };
    ok = ok && CfgEcritChaine("DigitOut", nom(0).c_str()) && CfgEcritChaine("DigitIn", nom(1).c_str());
    for (int16_t n = 1; ok && n <= 12; ++n) {
      char cle[24];
      std::snprintf(cle, sizeof(cle), "%s%d", "MidiOut", n);
      ok = CfgEcritChaine(cle, nom(static_cast<int16_t>(n + 3)).c_str());
    }
    ok = ok && CfgEcritChaine("MidiThru", nom(2).c_str()) && CfgEcritChaine("MidiIn", nom(3).c_str());
    for (int16_t n = 1; ok && n <= 12; ++n) {
      char cle[24];
      std::snprintf(cle, sizeof(cle), "%s%d", "RetardMidi", n);
      ok = CfgEcritEntier(cle, static_cast<int16_t>(GetRetardMidi(n)));
    }
    ok = ok && CfgEcritEntier("RetardMidiIn", GetRetardMidiIn()) &&
         CfgEcritEntier("MidiAlwaysOpen", GetMidiAlwaysOpen() ? 1 : 0) && CfgFinSection("FinCfgHard") &&
         CfgEcritCar('\n');
    // The Cfg functions go back to their earlier file before FinishSafeReplace ends the work on
    // r.file.
    CfgOuvreFichier(avant);
    // The call stands before "&& ok" so that it runs after a failed write too and can end the
    // replacement begun above.
    ok = FinishSafeReplace(&r, ok) && ok;
  }
  PopPath("SauveConfigHard");
  return ok;
}
