/*
 * Translates between the program's instrument numbers and MIDI program, bank and note, using an
 * optional map per port and plain arithmetic where the map has no answer. Numbers from 20000 up
 * are percussion and lower ones are pitched. A map is one fixed-size record in a handle; it is
 * read from and written to a keyword text kept in ".map" files, and two General MIDI maps are
 * generated when the user's folder has none. The global state owns the maps given to the ports and
 * remembers which ports have had their initialisation bytes sent.
 */
#include "engine/devices/CartesMidi.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/devices/PiloteMidi.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesLecture.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/paths/FichiersCfg.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

// The program of each kit, in set order. It also fixes the kit's instrument numbers, which start
// at 20000 + 125 x program: 21000 for 8 and 23125 for 25.
const int16_t kKitPrograms[kNbKitsCarte] = {0, 8, 16, 24, 32, 40, 48, 56, 25};

namespace {

struct EtatCartes {
  // Owned here: a replaced map is disposed of by SetCartePort, the rest by the reset.
  Handle ports[kNbPortsCarte];
  bool initEnvoyee[kNbPortsCarte];
};
EtatCartes gCartes{};
// Stays across resets: installed once by the shell.
DialogueChoixCarteProc gDialogueChoix = nullptr;

void ResetCartes() {
  for (Handle& h : gCartes.ports)
    if (h != nullptr) h = IxelDisposeHandle(h);
  gCartes = EtatCartes{};
}
[[maybe_unused]] const bool kCartesReset = RegisterStateReset(StateLayer::kEngine, ResetCartes);

const char* const kNomsStock[2] = {"General MIDI 1", "General MIDI 2"};

// The two bank digits of a pitched number as a 14-bit bank: MSB = tens + 10 x units.
int16_t BanqueDesChiffres(int32_t number) {
  // The digits are swapped: number 512 ends in 1 and 2, which gives MSB 1 + 10 x 2 = 21 and bank
  // 2688. NumeroInstrumentProgramme does the reverse, so the two must change together.
  const int32_t d1 = (number / 10) % 10, d0 = number % 10;
  return static_cast<int16_t>((d1 + 10 * d0) * 128);
}

ProgrammeMidi DefautPercussion(int32_t number) {
  // Undoes 20000 + 125 x kit + note: 21038 leaves 1038, which is program 8 and note 38. No bank is
  // given, hence flag 0 and bank -1.
  return {static_cast<int16_t>((number - 20000) / 125), 0, -1, static_cast<int16_t>((number - 20000) % 125)};
}

bool ChercheKit(const MidiMap* m, int32_t number, ProgrammeMidi* out) {
  // Without a map, or without the number in it, out is left untouched and the caller picks its own
  // default. The first match wins; the program and bank come from the set, the note from the key.
  if (m == nullptr) return false;
  for (const MidiMapSet& s : m->sets)
    for (const MidiMapKey& k : s.keys)
      if (k.Id == number) {
        *out = {s.Prg, s.IsBnk, s.Bnk, k.Key};
        return true;
      }
  return false;
}

const MidiMap* CartePort(int32_t port) {
  return port >= 0 && port < kNbPortsCarte ? CarteDe(gCartes.ports[port]) : nullptr;
}

// Reader state of one file: the counters start at 0 once per file.
struct LecteurCarte {
  MidiMap* carte;
  int32_t elements;
  int32_t sets;
};

// The next token read as "%hd"; false at the end.
bool Valeur(int16_t* v) {
  char mot[64];
  // A value too large for 16 bits wraps instead of failing: 70000 becomes 4464.
  if (!CfgLitMot(mot, sizeof mot)) return false;
  // "%hd": the low 16 bits of the number, 0 for a word that is none.
  *v = static_cast<int16_t>(static_cast<uint16_t>(std::strtoll(mot, nullptr, 10) & 0xFFFF));
  return true;
}

void LitTexte(char* dst) {
  char brut[256];
  CfgLitChaine(brut, sizeof brut);
  // The size is fixed, so dst must be one of the map's text fields or another array of at least
  // 256 bytes. Longer text is cut.
  std::snprintf(dst, 256, "%s", DesechappeChaineCfg(brut, true).c_str());
}

// Fields Id, Prg, IsBnk, Bnk up to `fin`; false when the text ended first.
template <typename Bloc, typename Autre>
bool LitChamps(Bloc* b, const char* fin, Autre autre) {
  char mot[64];
  // Words that are not one of the four fields go to `autre`, which may read a nested block or
  // ignore the word by returning true. A false from it gives up the whole block.
  while (CfgLitMot(mot, sizeof mot)) {
    if (std::strcmp(mot, fin) == 0) return true;
    int16_t v = 0;
    if (std::strcmp(mot, "Id") == 0) {
      if (!Valeur(&v)) return false;
      b->Id = v;
    } else if (std::strcmp(mot, "Prg") == 0) {
      if (!Valeur(&v)) return false;
      b->Prg = v;
    } else if (std::strcmp(mot, "IsBnk") == 0) {
      if (!Valeur(&v)) return false;
      b->IsBnk = static_cast<uint8_t>(v);
    } else if (std::strcmp(mot, "Bnk") == 0) {
      if (!Valeur(&v)) return false;
      b->Bnk = v;
    } else if (!autre(mot)) {
      return false;
    }
  }
  return false;
}

bool LitTouche(MidiMapKey* k) {
  char mot[64];
  while (CfgLitMot(mot, sizeof mot)) {
    if (std::strcmp(mot, "KeyEnd") == 0) return true;
    int16_t v = 0;
    // The two keywords differ in their first letter, which picks the field below. Unknown words
    // are skipped.
    if (std::strcmp(mot, "Id") == 0 || std::strcmp(mot, "Key") == 0) {
      if (!Valeur(&v)) return false;
      (mot[0] == 'I' ? k->Id : k->Key) = v;
    }
  }
  return false;
}

// One section from after "MapBegin" to "MapEnd" (or the end of the text).
void LitSection(LecteurCarte* l) {
  char mot[64];
  while (CfgLitMot(mot, sizeof mot)) {
    if (std::strcmp(mot, "MapEnd") == 0) return;
    if (std::strcmp(mot, "StrInitMidi") == 0) {
      LitTexte(l->carte->StrInitMidi);
    } else if (std::strcmp(mot, "StrDrumOpen") == 0) {
      LitTexte(l->carte->StrDrumOpen);
    } else if (std::strcmp(mot, "StrDrumClose") == 0) {
      LitTexte(l->carte->StrDrumClose);
    } else if (std::strcmp(mot, "EltBegin") == 0) {
      MidiMapElt e{};
      // An element without its "EltEnd" is not stored and ends the section; unknown words inside
      // it are ignored.
      if (!LitChamps(&e, "EltEnd", [](const char*) { return true; })) return;
      // Elements beyond the table are still read, which keeps the reader in step with the text,
      // but they are dropped.
      if (l->elements < kNbElementsCarte) l->carte->elts[l->elements++] = e;
    } else if (std::strcmp(mot, "SetBegin") == 0) {
      // Sets beyond the ninth are read into a scratch set and dropped.
      // Stays across resets: scratch, written whole at each call before it is read.
      static MidiMapSet rebut;
      rebut = MidiMapSet{};
      MidiMapSet* s = l->sets < kNbKitsCarte ? &l->carte->sets[l->sets] : &rebut;
      int32_t touches = 0;
      bool coupe = false;
      const bool fini = LitChamps(s, "SetEnd", [&](const char* m) {
        if (std::strcmp(m, "KeyBegin") != 0) return true;
        MidiMapKey k{};
        if (!LitTouche(&k)) {
          coupe = true;
          return false;
        }
        // Same rule as for elements: extra keys are consumed and not stored.
        if (touches < kNbTouchesKit) s->keys[touches++] = k;
        return true;
      });
      // s points straight into the map, so a set cut short has to be wiped, or its half-read
      // fields would take part in later searches.
      if (!fini || coupe) {
        *s = MidiMapSet{};
        return;
      }
      ++l->sets;
    }
  }
}

bool DossierUtilisateur(char* dossier, int32_t size) {
  int32_t id = 0;
  // Each step works from the folder the previous one selected, so the order matters. The current
  // folder is changed, which is why the caller brackets this with PushPath and PopPath.
  return VaDossierReglagesUtilisateur() == noErr && CreeDossier("MidiMap", &id, nullptr) == noErr &&
         SetCurrentFolderByID(kToolkitVolume, id) == noErr && GetCurrentDirPath(dossier, size) != nullptr;
}

bool DossierCartes(bool utilisateur, char* out, size_t size) {
  if (out == nullptr || size == 0) return false;
  out[0] = 0;
  char dossier[kIxelPathBufferSize] = "";
  PushPath("DossierCartes");
  const bool ok = utilisateur ? DossierUtilisateur(dossier, sizeof dossier)
                              : VaDossierMidiMap() == noErr && GetCurrentDirPath(dossier, sizeof dossier) != nullptr;
  PopPath("DossierCartes");
  if (!ok || dossier[0] == 0) return false;
  const size_t n = std::strlen(dossier);
  // The path always ends in one "/", so a file name can be appended directly. snprintf returns the
  // length it needed, and a path that did not fit counts as a failure.
  const int ecrit = std::snprintf(out, size, "%s%s", dossier, dossier[n - 1] == '/' ? "" : "/");
  return ecrit > 0 && static_cast<size_t>(ecrit) < size;
}

bool AUneCarte(const char* dossier) {
  for (const std::string& nom : NomsFichiersDossier(dossier))
    if (HasExtension(nom.c_str(), "map")) return true;
  return false;
}

}  // namespace

MidiMap* CarteDe(Handle map) {
  // A handle too small for the record is refused here, so the other functions can use the fields
  // without checking again. The pointer aims into the handle's block and must not be kept once the
  // handle is disposed of.
  if (map == nullptr || *map == nullptr || IxelGetHandleSize(map) < static_cast<int32_t>(sizeof(MidiMap))) return nullptr;
  return reinterpret_cast<MidiMap*>(*map);
}

Handle NouvelleCarteMidi(OSType tag) { return IxelNewHandleClear(static_cast<int32_t>(sizeof(MidiMap)), tag); }

Handle DupliqueCarteMidi(Handle map, OSType tag) {
  const MidiMap* m = CarteDe(map);
  if (m == nullptr) return nullptr;
  Handle copie = NouvelleCarteMidi(tag);
  // The record is copied as plain bytes, so the copy shares nothing with the source and the caller
  // has to dispose of it.
  if (copie != nullptr) std::memcpy(*copie, m, sizeof(MidiMap));
  return copie;
}

int32_t NumeroInstrumentPercussion(int16_t kit, int16_t note) {
  // Each kit has 125 numbers: kit 8 with note 38 gives 20000 + 1000 + 38 = 21038. A kit outside
  // 0..63 counts as 0, and notes 125 to 127 share the number of 124, so they cannot run into the
  // next kit.
  const int32_t k = kit >= 0 && kit < 64 ? kit : 0;
  return 20000 + k * 125 + std::clamp<int32_t>(note, 0, 124);
}

int32_t NumeroInstrumentProgramme(int16_t program, int16_t bank) {
  // No bank (-1) counts as MSB 0.
  const int32_t msb = std::max(bank >> 7, 0);
  // Program 5 with bank 2688 has MSB 21, which gives 500 + 10 x 1 + 2 = 512. The bank's low 7 bits
  // do not reach the number.
  return program * 100 + 10 * (msb % 10) + (msb / 10) % 10;
}

ProgrammeMidi CalculeProgrammeMidiNumero(int32_t port, int32_t number) {
  const MidiMap* m = CartePort(port);
  ProgrammeMidi r{};
  if (number >= 20000) {
    // Percussion never looks at the elements; a number the sets do not hold is split
    // arithmetically.
    if (!ChercheKit(m, number, &r)) r = DefautPercussion(number);
    return r;
  }
  if (m != nullptr) {
    const MidiMapElt* pris = nullptr;
    for (int16_t i = 0; i < kNbElementsCarte; ++i) {
      const MidiMapElt& e = m->elts[i];
      if (e.Id == number) {
        pris = &e;
        break;
      }
      // The search expects the used elements in ascending Id order. With Ids 100, 200 and 300,
      // number 250 stops at 300 and takes the element of 200. A number below the first Id, or
      // above the last, finds nothing and is computed from its digits.
      if (e.Id > number) {
        pris = i > 0 ? &m->elts[i - 1] : nullptr;
        break;
      }
    }
    if (pris != nullptr) return {pris->Prg, pris->IsBnk, pris->Bnk, 0};
  }
  // Without an element, 512 becomes program 5 with the bank flag set and bank 2688.
  return {static_cast<int16_t>(number / 100), 1, BanqueDesChiffres(number), 0};
}

ProgrammeMidi CalculeProgrammeMidiPort(int32_t port, int32_t number) {
  ProgrammeMidi r{};
  // Unlike CalculeProgrammeMidiNumero, this searches only the kits. A pitched number found in none
  // of them gets program 0 and bank -1.
  if (ChercheKit(CartePort(port), number, &r)) return r;
  if (number >= 20000) return DefautPercussion(number);
  return {0, 1, -1, 0};
}

void CalculeProgrammeMidi(InstrumentRecord* instrument) {
  if (instrument == nullptr) return;
  const ProgrammeMidi r = CalculeProgrammeMidiNumero(MidiPortFromTag(instrument->source, instrument->port), instrument->numero);
  instrument->programme = r.programme;
  instrument->IsMidiBankChange = r.drapeauBanque;
  instrument->MidiBankChange = r.banque;
  instrument->noteBatterie = r.note;
}

void CalculeNumeroInstrumentMidi(Handle map, InstrumentRecord* instrument) {
  if (instrument == nullptr) return;
  const MidiMap* m = CarteDe(map);
  const int16_t p = instrument->programme, b = instrument->MidiBankChange, n = instrument->noteBatterie;
  const uint8_t f = instrument->IsMidiBankChange;
  if (instrument->batterie) {
    // The computed number is stored first and stands unless the map offers a better one, so every
    // early return below leaves a valid value.
    instrument->numero = NumeroInstrumentPercussion(p, n);
    if (m == nullptr) return;
    for (const MidiMapSet& s : m->sets) {
      // The banks are compared only when the instrument uses one.
      if (s.Prg != p || s.IsBnk != f || (f && s.Bnk != b)) continue;
      for (const MidiMapKey& k : s.keys)
        if (k.Key == n) {
          instrument->numero = k.Id;
          return;
        }
      // The first set with the right program and bank decides. If it lacks the note, later sets
      // are not tried and the computed number stays.
      return;
    }
    return;
  }
  instrument->numero = NumeroInstrumentProgramme(p, b);
  if (m == nullptr) return;
  const MidiMapElt* secours = nullptr;
  for (const MidiMapElt& e : m->elts) {
    if (e.Prg != p) continue;
    if (e.IsBnk == f && (!f || e.Bnk == b)) {
      instrument->numero = e.Id;
      return;
    }
    // Second choice: same program but the opposite bank flag, the last such element winning. An
    // element with the same flag and another bank is not accepted.
    if (e.IsBnk != f) secours = &e;
  }
  if (secours != nullptr) instrument->numero = secours->Id;
}

Handle LitTexteCarteMidi(const char* text, size_t size) {
  // The upper limit also keeps the size within the 32 bits a handle takes.
  if (text == nullptr || size == 0 || size > (64u << 20)) return nullptr;
  Handle source = IxelNewHandle(static_cast<int32_t>(size), FourCC("tmap"));
  if (source == nullptr) return nullptr;
  std::memcpy(*source, text, size);
  Handle carte = NouvelleCarteMidi(FourCC("mmap"));
  if (carte == nullptr) {
    IxelDisposeHandle(source);
    return nullptr;
  }
  // The configuration reader has a single global source. The file and the handle in use are
  // remembered and put back below, so a caller in the middle of its own reading is not disturbed.
  FILE* fichier = CfgOuvreFichier(nullptr);
  Handle avant = CfgOuvreHandle(source);
  // The counters carry over from one section to the next: if two "MapBegin" sections hold 10
  // elements each, they fill places 0 to 19. A text with no section gives an empty map, not null.
  LecteurCarte l{CarteDe(carte), 0, 0};
  while (CfgChercheCle("MapBegin", nullptr)) LitSection(&l);
  CfgOuvreHandle(avant);
  CfgOuvreFichier(fichier);
  IxelDisposeHandle(source);
  return carte;
}

bool EcritTexteCarteMidi(Handle map, char** text, size_t* size) {
  const MidiMap* m = CarteDe(map);
  if (m == nullptr || text == nullptr || size == nullptr) return false;
  // Starts empty and receives the text as the writer's current output.
  Handle h = IxelNewHandle(0, FourCC("tmap"));
  if (h == nullptr) return false;
  FILE* fichier = CfgOuvreFichier(nullptr);
  Handle avant = CfgOuvreHandle(h);
  bool ok = CfgDebutSection("MapBegin");
  // The write stands before "&& ok" so that it runs even after an earlier failure, while the
  // failure is still remembered.
  ok = CfgEcritChaine("StrInitMidi", EchappeChaineCfg(m->StrInitMidi).c_str()) && ok;
  ok = CfgEcritChaine("StrDrumOpen", EchappeChaineCfg(m->StrDrumOpen).c_str()) && ok;
  ok = CfgEcritChaine("StrDrumClose", EchappeChaineCfg(m->StrDrumClose).c_str()) && ok;
  auto champs = [&ok](int16_t id, int16_t prg, uint8_t isBnk, int16_t bnk) {
    ok = CfgEcritEntier("Id", id) && CfgEcritEntier("Prg", prg) && CfgEcritEntier("IsBnk", isBnk ? 1 : 0) &&
         CfgEcritEntier("Bnk", bnk) && ok;
  };
  // Every slot is written, used or not, so each element keeps its place when the text is read
  // back.
  for (const MidiMapElt& e : m->elts) {
    ok = CfgDebutSection("EltBegin") && ok;
    champs(e.Id, e.Prg, e.IsBnk, e.Bnk);
    ok = CfgFinSection("EltEnd") && ok;
  }
  for (const MidiMapSet& s : m->sets) {
    ok = CfgDebutSection("SetBegin") && ok;
    champs(s.Id, s.Prg, s.IsBnk, s.Bnk);
    for (const MidiMapKey& k : s.keys) {
      ok = CfgDebutSection("KeyBegin") && CfgEcritEntier("Id", k.Id) && CfgEcritEntier("Key", k.Key) &&
           CfgFinSection("KeyEnd") && ok;
    }
    ok = CfgFinSection("SetEnd") && ok;
  }
  ok = CfgFinSection("MapEnd") && CfgEcritCar('\n') && ok;
  CfgOuvreHandle(avant);
  CfgOuvreFichier(fichier);
  // The text is allocated with malloc, one byte longer for a final zero that size does not count.
  // It may be handed out even when a write failed, so the caller frees it whatever the result.
  const size_t n = static_cast<size_t>(IxelGetHandleSize(h));
  *text = static_cast<char*>(std::malloc(n + 1));
  if (*text == nullptr) ok = false;
  else {
    std::memcpy(*text, *h, n);
    (*text)[n] = 0;
    *size = n;
  }
  IxelDisposeHandle(h);
  return ok;
}

Handle LitCarteMidi(const char* path) {
  if (path == nullptr || path[0] == 0) return nullptr;
  Handle octets = ChargeFichierEnMemoire(path);
  if (octets == nullptr) return nullptr;
  Handle carte = LitTexteCarteMidi(*octets, static_cast<size_t>(IxelGetHandleSize(octets)));
  // LitTexteCarteMidi refuses a size of 0, so an empty file is turned into an empty map here and
  // stays distinct from a missing one.
  if (carte == nullptr && IxelGetHandleSize(octets) == 0) carte = NouvelleCarteMidi(FourCC("mmap"));
  IxelDisposeHandle(octets);
  return carte;
}

Handle ChargeCarteMidi(const char* name, bool inUserFolder) {
  if (name == nullptr || name[0] == 0) return nullptr;
  char dossier[kIxelPathBufferSize], chemin[kIxelPathBufferSize + 80];
  // A name is a file of the folder: no path part.
  const bool nomSimple = std::strchr(name, '/') == nullptr && std::strcmp(name, "..") != 0;
  Handle carte = nullptr;
  // For the user's folder, getting the path can first create the General MIDI maps, so their names
  // load even from a folder that had no map.
  if (nomSimple && CheminDossierMidiMap(inUserFolder, dossier, sizeof dossier) &&
      static_cast<size_t>(std::snprintf(chemin, sizeof chemin, "%s%s.map", dossier, name)) < sizeof chemin)
    carte = LitCarteMidi(chemin);
  if (carte == nullptr) {
    char message[200];
    // The name is cut to 100 characters so that the whole sentence fits in the message.
    std::snprintf(message, sizeof message, "Warning, MIDI Setup, the MIDI map file '%.100s' not found.", name);
    Avertissement(nullptr, 0, message);
  }
  return carte;
}

bool SauveCarteMidi(const char* name, Handle map) {
  if (name == nullptr || name[0] == 0 || std::strchr(name, '/') != nullptr || CarteDe(map) == nullptr) return false;
  char dossier[kIxelPathBufferSize], chemin[kIxelPathBufferSize + 80];
  // Uses DossierCartes and not CheminDossierMidiMap, which would call the map generator, which
  // saves through this very function.
  if (!DossierCartes(true, dossier, sizeof dossier) ||
      static_cast<size_t>(std::snprintf(chemin, sizeof chemin, "%s%s.map", dossier, name)) >= sizeof chemin)
    return false;
  char* texte = nullptr;
  size_t n = 0;
  bool ok = EcritTexteCarteMidi(map, &texte, &n);
  SafeReplace r{};
  // The file is replaced through the safe-write pair, which is told whether every byte was
  // written.
  if (ok && BeginSafeReplace(&r, chemin)) ok = FinishSafeReplace(&r, std::fwrite(texte, 1, n, r.file) == n);
  else ok = false;
  std::free(texte);
  return ok;
}

Handle LibereCarteMidi(Handle map) { return map != nullptr ? IxelDisposeHandle(map) : nullptr; }

bool CheminDossierMidiMap(bool inUserFolder, char* out, size_t size) {
  if (!DossierCartes(inUserFolder, out, size)) return false;
  // The outcome is not checked: the folder is valid even if the maps could not be created.
  if (inUserFolder && !AUneCarte(out)) CreeCartesGeneralMidi();
  return true;
}

int32_t ChargeListeGeneralMidi(SonGeneralMidi* out, int32_t max) {
  if (out == nullptr || max <= 0) return 0;
  const int16_t n = NbChainesListe(kListeNomsGeneralMidi);
  int32_t pris = 0;
  // The list counts from 1. The i > 0 test stops the loop if the 16-bit index wraps after 32767.
  for (int16_t i = 1; i <= n && i > 0 && pris < max; ++i) {
    const char* ligne = GetChaineListe(kListeNomsGeneralMidi, i);
    int16_t numero = 0;
    const char* blanc = std::strchr(ligne, ' ');
    // A usable line is a number, a space and a name: "512 Name" gives 512 and "Name". Lines
    // without a space or with "+" right after it are skipped, and the results stay packed without
    // holes.
    if (std::sscanf(ligne, "%hd", &numero) != 1 || blanc == nullptr || blanc[1] == '+') continue;
    out[pris].numero = numero;
    std::snprintf(out[pris].nom, sizeof out[pris].nom, "%s", blanc + 1);
    ++pris;
  }
  return pris;
}

Handle CarteGeneralMidi(int16_t kind) {
  // Stays across resets: scratch, written whole at each call before it is read.
  static SonGeneralMidi liste[kNbElementsCarte];
  const int32_t n = ChargeListeGeneralMidi(liste, kNbElementsCarte);
  if (n == 0) return nullptr;
  Handle h = NouvelleCarteMidi(FourCC("mmap"));
  MidiMap* m = CarteDe(h);
  if (m == nullptr) return nullptr;
  for (int32_t i = 0; i < n; ++i) {
    const int16_t id = liste[i].numero;
    // Kind 2 puts the tens digit in the bank's low part: number 310 gives 121 x 128 + 1 = 15489.
    // For the other kind the two digits make the MSB, here 1, so bank 128.
    const int32_t d1 = (id / 10) % 10;
    m->elts[i] = {id, static_cast<int16_t>(id / 100), 1,
                  kind == 2 ? static_cast<int16_t>(121 * 128 + d1) : BanqueDesChiffres(id)};
  }
  for (int16_t s = 0; s < kNbKitsCarte; ++s) {
    MidiMapSet& set = m->sets[s];
    set.Id = s;
    set.Prg = kKitPrograms[s];
    set.IsBnk = kind == 2 ? 1 : 0;
    // 15360 is 120 x 128, that is MSB 120 and LSB 0.
    set.Bnk = kind == 2 ? 15360 : 0;
    // Key 38 of the kit with program 8 gets 21038, the number NumeroInstrumentPercussion computes,
    // so a port with this map and one without agree.
    for (int16_t j = 0; j < kNbTouchesKit; ++j)
      set.keys[j] = {static_cast<int16_t>(20000 + 125 * kKitPrograms[s] + j), j};
  }
  return h;
}

bool CreeCartesGeneralMidi() {
  bool ok = true;
  for (int16_t kind = 1; kind <= 2; ++kind) {
    Handle h = CarteGeneralMidi(kind);
    if (h == nullptr) return false;
    // A failed save does not stop the loop, so the second map is still tried.
    ok = SauveCarteMidi(kNomsStock[kind - 1], h) && ok;
    IxelDisposeHandle(h);
  }
  return ok;
}

Handle CopieCartePort(int16_t port) {
  if (port < 0 || port >= kNbPortsCarte) return nullptr;
  // The caller owns the duplicate and may change it without touching the port; a port with no map
  // gives null.
  return DupliqueCarteMidi(gCartes.ports[port], FourCC("dmm1"));
}

void SetCartePort(int16_t port, Handle map) {
  if (port < 0 || port >= kNbPortsCarte) {
    // The map belongs to this function from the call on, so it is freed even when the port does
    // not exist.
    LibereCarteMidi(map);
    return;
  }
  // Setting the same handle again must not dispose of it. The sent flag is left alone: a new map's
  // initialisation goes out only after ReinitEnvoiCartesMidi if the port was already served.
  if (gCartes.ports[port] != nullptr && gCartes.ports[port] != map) IxelDisposeHandle(gCartes.ports[port]);
  gCartes.ports[port] = map;
}

const MidiMap* GetCartePort(int16_t port) { return CartePort(port); }

int32_t DecodeInitCarteMidi(const char* text, uint8_t* out, int32_t max) {
  if (text == nullptr || out == nullptr) return 0;
  int32_t n = 0, chiffres = 0, octet = 0;
  for (const char* c = text; *c != 0 && n < max; ++c) {
    int32_t v = -1;
    if (*c >= '0' && *c <= '9') v = *c - '0';
    else if (*c >= 'A' && *c <= 'F') v = *c - 'A' + 10;
    else if (*c == 'n') v = 0;
    // Anything else, spaces and lowercase a to f included, is skipped without breaking a pair: "F
    // 0" is still F0. A single digit left at the end is dropped.
    if (v < 0) continue;
    octet = octet * 16 + v;
    if (++chiffres == 2) {
      out[n++] = static_cast<uint8_t>(octet);
      chiffres = octet = 0;
    }
  }
  return n;
}

void EnvoieInitCarteMidi(int16_t port) {
  if (port < 0 || port >= kNbPortsCarte || gCartes.initEnvoyee[port]) return;
  const MidiMap* m = CartePort(port);
  // A port without a map is not marked, so it is served once it has one.
  if (m == nullptr) return;
  const EnvoiMidiSortieProc envoie = GetEnvoisMidi()->envoie;
  if (envoie != nullptr) {
    uint8_t octets[128];
    const int32_t n = DecodeInitCarteMidi(m->StrInitMidi, octets, static_cast<int32_t>(sizeof octets));
    if (n > 0) envoie(nullptr, port, n, octets);
  }
  // Marked even when no send function is installed or the text holds no bytes, so the port is not
  // tried again until the flags are cleared.
  gCartes.initEnvoyee[port] = true;
}

void ReinitEnvoiCartesMidi() {
  for (bool& b : gCartes.initEnvoyee) b = false;
}

bool GetInitEnvoyee(int16_t port) { return port >= 0 && port < kNbPortsCarte && gCartes.initEnvoyee[port]; }

Handle ChoisitCarteMidi(ChoixCarteMidi* choice) {
  if (choice == nullptr) return nullptr;
  if (choice->kind == 1) return ChargeCarteMidi(choice->name, choice->inUserFolder != 0);
  // Without an installed dialog, kind 2 gives null like an unknown kind.
  if (choice->kind == 2 && gDialogueChoix != nullptr) return gDialogueChoix(choice);
  return nullptr;
}

void InstalleDialogueChoixCarte(DialogueChoixCarteProc proc) { gDialogueChoix = proc; }
