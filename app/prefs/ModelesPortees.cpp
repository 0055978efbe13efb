/*
 * Merges staff model files into a score and gives the staves, groups and instruments that arrive
 * distinct names. A model file is read into a hidden document, its score is prepared (measures,
 * instruments, keys, generated staves, instrument names), and its staves and groups are then
 * copied into the target. Names travel as tagged text in each staff's collection: 'Snam' is the
 * source of a staff name, 'Sgrp' that of a group title, and 'Usnm' marks a staff whose name is not
 * replaced. The hidden document belongs to whoever loaded it and is released through
 * FermeModeleCache. The other functions serve the model dialog and browser with staff rows, shown
 * names and a file filter.
 */
#include "app/prefs/ModelesPortees.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "workspace/Workspace.h"
#include "engine/files/ScoreFiles.h"
#include "engine/editing/Editing.h"
#include "engine/links/ScoreLinks.h"
#include "engine/editing/SonsReels.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/ImportInstruments.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Langue.h"
#include "engine/language/Messages.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/Vues.h"
#include "engine/samples/BaseSons.h"
#include "engine/score/Document.h"
#include "engine/score/Groupes.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/TableMesures.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/collections/IxelCollections.h"
#include "toolkit/strings/StringUtilities.h"
#include "toolkit/themes/IxelLanguage.h"

namespace {

// Length passed to AbregeNomPortee for the short names of staves and groups alike.
constexpr int16_t kLettresAbreviation = 5;

// A null score, or one without a staff array, counts as zero staves, so the loops bounded by this
// count do nothing for it.
int16_t NbPortees(PartitionHandle score) {
  return score == nullptr || *score == nullptr || (*score)->staves == nullptr ? 0 : (*score)->staffCount;
}

// No checks here: the score must be valid and i below NbPortees.
PorteeHandle Portee(PartitionHandle score, int16_t i) { return (*score)->staves[i]; }

bool NommeeParUtilisateur(PorteeHandle staff) {
  Collection c = (*staff)->collection;
  int32_t size = 0;
  // The null buffer asks for the size alone; the item's presence is what counts, even when its
  // text is empty.
  return c != nullptr && GetCollectionItem(c, FourCC("Usnm"), 0, &size, nullptr) == noErr;
}

// Trailing digits and blanks go while the name holds a blank: "Flute 2" gives "Flute".
void RetireNumero(std::string* name) {
  // The blank is looked for again at each turn: "Flute 2" loses "2", then the blank, and stops at
  // "Flute". "Flute2" has no blank and stays whole, and "Horn in F 2" stops at the letter F.
  while (!name->empty() && name->find(' ') != std::string::npos) {
    const unsigned char c = static_cast<unsigned char>(name->back());
    if (c != ' ' && !std::isdigit(c)) break;
    name->pop_back();
  }
}

// The second text must already be in lower case, since just the first one is folded.
bool EgalSansCasse(const std::string& a, const char* lower) {
  if (a.size() != std::strlen(lower)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != lower[i]) return false;
  return true;
}

// The program family of list 1033 for a pitched sound, the kit's category for a drum sound;
// empty without an instrument.
std::string NomFamilleInstrument(PorteeHandle staff) {
  const InstrumentRecord* ins = staff != nullptr ? (*staff)->instrument : nullptr;
  if (ins == nullptr || !ins->enService || ins->numero < 0) return {};
  if (ins->numero < kPremierSonBanque) {
    // Families are 800 numbers wide and the list counts from 1: sound 2450 gives 2450 / 800 + 1 =
    // 4.
    const char* famille = GetChaineListe(1033, static_cast<int16_t>(ins->numero / 800 + 1));
    return famille != nullptr ? famille : "";
  }
  const SoundCategory* c = GetCategorie(SoundIdToBaseIndex(ins->numero));
  return c != nullptr ? c->name : "";
}

void RefaitNomAbrege(PorteeHandle staff) {
  char plain[256];
  char court[256];
  CopieNomPortee(staff, plain);
  AbregeNomPortee(plain, kLettresAbreviation, court);
  SetNomAbregePortee(staff, court);
}

bool PorteArmures(PorteeHandle staff) { return (*staff)->shown != 0 && PorteeAvecArmure(staff); }

// Bits 1, 2 and 4 that at least h of the words have.
int32_t BitsMajoritaires(const std::vector<int32_t>& words, size_t h) {
  int32_t out = 0;
  for (int32_t bit : {1, 2, 4}) {
    size_t n = 0;
    for (int32_t w : words)
      if ((w & bit) != 0) ++n;
    // With h = 2 and the words 1, 3 and 4, bit 1 is found twice and kept, while bits 2 and 4 are
    // found once and dropped, so the result is 1.
    if (n >= h) out |= bit;
  }
  return out;
}

bool UneVoixOuCouches(PorteeHandle staff) {
  const int32_t role = (*staff)->groupRole;
  return role == 0 || role == 2;
}

// The first single-voice or layer staff that numbers its bars, when at least half of those
// staves do; null otherwise.
PorteeHandle SourceNumerotation(PartitionHandle score) {
  PorteeHandle premiere = nullptr;
  int32_t total = 0, numerotees = 0;
  for (int16_t i = 0; i < NbPortees(score); ++i) {
    PorteeHandle s = Portee(score, i);
    if (!UneVoixOuCouches(s)) continue;
    ++total;
    if ((*s)->barNumbering.type == 0) continue;
    ++numerotees;
    if (premiere == nullptr) premiere = s;
  }
  // Doubling the count avoids a rounded half: 2 of 4 staves are enough, 1 of 3 is not. Staves with
  // other roles count on neither side.
  return total > 0 && numerotees * 2 >= total ? premiere : nullptr;
}

// The index in except keeps a record from clashing with itself; -1 compares them all. Records out
// of service do not hold their name, and the comparison is case-sensitive.
bool NomInstrumentPris(PartitionHandle score, int16_t except, const char* name) {
  if (score == nullptr || *score == nullptr || (*score)->instruments == nullptr) return false;
  for (int16_t i = 0; i < (*score)->instrumentCount; ++i) {
    const InstrumentRecord& r = (*score)->instruments[i];
    if (i != except && r.enService && std::strcmp(r.nom, name) == 0) return true;
  }
  return false;
}

}  // namespace

std::vector<ArmureModele> TableArmuresModele(PartitionHandle score) {
  std::vector<ArmureModele> table;
  if (score == nullptr || *score == nullptr) return table;
  const int16_t mesures = (*score)->measureCount;
  std::vector<PorteeHandle> portees;
  for (int16_t i = 0; i < NbPortees(score); ++i)
    if (PorteArmures(Portee(score, i))) portees.push_back(Portee(score, i));
  // The half is rounded up: 4 staves need 2 votes, 5 need 3.
  const size_t h = (portees.size() + 1) / 2;
  std::vector<int32_t> flags, params;
  for (int16_t m = 0; m < mesures; ++m) {
    ArmureModele r{};
    r.measure = m;
    GetArmureConcertMesure(score, m, &r.key);
    // Without key-carrying staves (h would be 0 and every bit set at every measure, drawing
    // clef, key and time signature in each bar) the table is that of a score without staves.
    if (portees.empty()) {
      // 7 sets all three bits at the first measure, and later measures get none.
      r.flags = m == 0 ? 7 : 0;
    } else {
      flags.clear();
      params.clear();
      for (PorteeHandle s : portees) {
        flags.push_back(GetFlagsPortee(s, m));
        params.push_back(GetParamReglageMesure(s, m));
      }
      r.flags = BitsMajoritaires(flags, h);
      r.parameter = BitsMajoritaires(params, h);
    }
    table.push_back(r);
  }
  // The closing record is added even to a score without measures, which then has the default key
  // and a table of one record.
  ArmureModele fin{};
  fin.measure = mesures;
  if (mesures > 0) GetArmureConcertMesure(score, static_cast<int16_t>(mesures - 1), &fin.key);
  else InitArmureDefaut(&fin.key);
  table.push_back(fin);
  return table;
}

void AppliqueArmuresModele(PartitionHandle model, const std::vector<ArmureModele>& table) {
  // A table of one record holds just the closing one, so there is nothing to apply.
  if (model == nullptr || *model == nullptr || table.size() < 2) return;
  for (int16_t i = 0; i < NbPortees(model); ++i) {
    PorteeHandle s = Portee(model, i);
    // Hidden staves get the keys too, although TableArmuresModele does not let them vote.
    if (!PorteeAvecArmure(s)) continue;
    // Each record's key and words hold up to the next record, which the closing one bounds.
    for (size_t r = table.size() - 1; r-- > 0;) {
      const ArmureModele& a = table[r];
      // The table may come from a longer score; records past the model's last measure are skipped,
      // so the model has to be lengthened before this call.
      if (a.measure < 0 || a.measure >= (*model)->measureCount) continue;
      InsertToolAction(model, s, static_cast<int16_t>(a.measure), &a.key, nullptr, TranspositionAucune, a.flags,
                       a.parameter, -1);
    }
    CompacteReglagesPortee(s);
  }
}

void RetirePorteesGenerees(PartitionHandle score) {
  // Going down keeps the indices still to visit valid, since a deletion shifts just the staves
  // after it.
  for (int16_t i = static_cast<int16_t>(NbPortees(score) - 1); i >= 0; --i)
    if ((*Portee(score, i))->origin != 0 || (*Portee(score, i))->kind == 4) SupprimePortee(score, i, 0);
}

void MetAJourInstrumentsModele(PartitionHandle model) { AdapteSonsPartition(model, false, false); }

// The item is read in two steps, its size and then its bytes. Whenever out is given it ends as a
// terminated string, empty on failure, so callers can tell a missing property (false) from an
// empty one (true with "").
bool GetProprieteNomPortee(PorteeHandle staff, OSType tag, char* out) {
  if (out == nullptr) return false;
  out[0] = 0;
  if (staff == nullptr || (*staff)->collection == nullptr) return false;
  int32_t size = 0;
  if (GetCollectionItem((*staff)->collection, tag, 0, &size, nullptr) != noErr) return false;
  if (size <= 0) return true;
  std::vector<char> buffer(static_cast<size_t>(size));
  int32_t read = size;
  if (GetCollectionItem((*staff)->collection, tag, 0, &read, buffer.data()) != noErr) return false;
  // One of the 256 bytes is kept for the terminating zero, which the stored item does not have.
  const size_t n = std::min<size_t>(buffer.size(), 255);
  std::memcpy(out, buffer.data(), n);
  out[n] = 0;
  return true;
}

void SetProprieteNomPortee(PorteeHandle staff, OSType tag, const char* text) {
  if (staff == nullptr) return;
  // The collection is made on first use. NommeCopiePortee and AjouteModelePortees take a missing
  // collection as the sign of a staff without properties, so writing any property changes what
  // they do with it.
  if ((*staff)->collection == nullptr) (*staff)->collection = NewCollection();
  if ((*staff)->collection == nullptr) return;
  const char* t = text == nullptr ? "" : text;
  // The length leaves out the terminating zero. A null text is stored as an empty item, which
  // GetProprieteNomPortee still reports as present.
  AddCollectionItem((*staff)->collection, tag, 0, static_cast<int32_t>(std::strlen(t)), t);
}

void NommePorteeModele(PartitionHandle score, PorteeHandle staff) {
  if (staff == nullptr) return;
  if (!NommeeParUtilisateur(staff)) {
    char buffer[256];
    // 'Snam' goes first because it holds the plain name; the current name may already be
    // translated or numbered.
    if (!GetProprieteNomPortee(staff, FourCC("Snam"), buffer)) CopieNomPortee(staff, buffer);
    std::string name = buffer;
    RetireNumero(&name);
    const InstrumentRecord* instrument = (*staff)->instrument;
    // This test needs the untranslated name, and it runs after the number is removed, so "Bass 2"
    // qualifies as well.
    if (IxelGetLanguage() == 5 && EgalSansCasse(name, "bass") && instrument != nullptr &&
        instrument->enService && instrument->numero >= 3000 && instrument->numero <= 3999 &&
        !IsScoreKindDocument(staff))
      name = "Bass(guitar)";
    // A leading star asks for the name of the instrument's family. When no family is found the
    // name becomes empty and the staff keeps the one it has.
    if (!name.empty() && name[0] == '*') name = NomFamilleInstrument(staff);
    if (!name.empty()) {
      const char* traduit = TraduitTexteDico(name.c_str());
      SetNomPortee(staff, traduit != nullptr ? traduit : name.c_str());
    }
  }
  (void)score;
  // Done for a staff marked 'Usnm' too, so its short name follows the name the user gave.
  RefaitNomAbrege(staff);
}

void NommePorteesModele(PartitionHandle score) {
  const int16_t n = NbPortees(score);
  // All staves are named before any comparison, because removing numbers and translating can make
  // two names equal.
  for (int16_t i = 0; i < n; ++i) NommePorteeModele(score, Portee(score, i));
  std::vector<std::string> names(static_cast<size_t>(n));
  std::vector<bool> libre(static_cast<size_t>(n));
  for (int16_t i = 0; i < n; ++i) {
    char buffer[256];
    CopieNomPortee(Portee(score, i), buffer);
    names[static_cast<size_t>(i)] = buffer;
    // Staves the user named are neither numbered nor counted among the equals.
    libre[static_cast<size_t>(i)] = !NommeeParUtilisateur(Portee(score, i));
  }
  // Comparisons use the names saved above, not the staves, so numbering one staff does not hide
  // its equals. Flute, Oboe, Flute becomes Flute 1, Oboe, Flute 2.
  for (int16_t i = 0; i < n; ++i) {
    if (!libre[static_cast<size_t>(i)] || names[static_cast<size_t>(i)].empty()) continue;
    std::vector<int16_t> memes;
    for (int16_t j = i; j < n; ++j)
      if (libre[static_cast<size_t>(j)] && names[static_cast<size_t>(j)] == names[static_cast<size_t>(i)]) memes.push_back(j);
    if (memes.size() < 2) continue;
    int32_t numero = 1;
    for (int16_t j : memes) {
      std::string name = names[static_cast<size_t>(j)];
      name += ' ';
      name += std::to_string(numero++);
      SetNomPortee(Portee(score, j), name.c_str());
      RefaitNomAbrege(Portee(score, j));
      // Marks the staff as done; otherwise the outer loop would meet its saved name again and
      // restart the numbering on the later ones.
      libre[static_cast<size_t>(j)] = false;
    }
  }
}

void NommeGroupesModele(PartitionHandle score) {
  if (score == nullptr || *score == nullptr) return;
  const int16_t staves = NbPortees(score);
  std::vector<int16_t> groups;
  for (int16_t g = 0; GetGroupePortees(score, g) != nullptr; ++g) {
    GroupePortees* group = GetGroupePortees(score, g);
    // Entered before the checks below, so a group that keeps its title still takes part in the
    // numbering.
    groups.push_back(g);
    if (group->StaffBegin < 0 || group->StaffBegin >= staves) continue;
    PorteeHandle first = Portee(score, group->StaffBegin);
    char buffer[256];
    if (!GetProprieteNomPortee(first, FourCC("Sgrp"), buffer)) continue;
    std::string name = buffer;
    if (!name.empty() && name[0] == '*') name = NomFamilleInstrument(first);
    if (name.empty()) continue;
    const char* traduit = TraduitTexteDico(name.c_str());
    StrCopyN(group->Title, traduit != nullptr ? traduit : name.c_str(), 256);
    // A group without a short title stays without one.
    if (group->ShortTitle[0] != 0) AbregeNomPortee(group->Title, kLettresAbreviation, group->ShortTitle);
  }
  std::vector<bool> fait(groups.size());
  for (size_t i = 0; i < groups.size(); ++i) {
    // A copy, because the titles themselves are overwritten while the equal ones are numbered.
    const std::string name = GetGroupePortees(score, groups[i])->Title;
    if (fait[i] || name.empty()) continue;
    std::vector<size_t> memes;
    for (size_t j = i; j < groups.size(); ++j)
      if (!fait[j] && name == GetGroupePortees(score, groups[j])->Title) memes.push_back(j);
    if (memes.size() < 2) continue;
    int32_t numero = 1;
    for (size_t j : memes) {
      GroupePortees* group = GetGroupePortees(score, groups[j]);
      std::string numbered = name;
      numbered += ' ';
      numbered += std::to_string(numero++);
      StrCopyN(group->Title, numbered.c_str(), 256);
      if (group->ShortTitle[0] != 0) AbregeNomPortee(group->Title, kLettresAbreviation, group->ShortTitle);
      fait[j] = true;
    }
  }
}

// Names change in place during the pass, so later records are compared with the new ones. If two
// model records are both "Piano", the first becomes "Piano-2" and the second may keep "Piano" when
// the target does not use it.
void RenommeInstrumentsModele(PartitionHandle model, PartitionHandle target) {
  if (model == nullptr || *model == nullptr || (*model)->instruments == nullptr) return;
  for (int16_t i = 0; i < (*model)->instrumentCount; ++i) {
    InstrumentRecord& r = (*model)->instruments[i];
    if (!r.enService) continue;
    const std::string base = r.nom;
    if (!NomInstrumentPris(model, i, base.c_str()) && !NomInstrumentPris(target, -1, base.c_str())) continue;
    char name[sizeof r.nom];
    // The suffix always goes on the original name: with "Piano" and "Piano-2" taken, the result is
    // "Piano-3", not "Piano-2-2".
    for (int32_t k = 2;; ++k) {
      std::snprintf(name, sizeof name, "%s-%d", base.c_str(), static_cast<int>(k));
      if (!NomInstrumentPris(model, i, name) && !NomInstrumentPris(target, -1, name)) break;
    }
    StrCopyN(r.nom, name, sizeof r.nom);
  }
}

void UniformiseModesTitres(PartitionHandle score) {
  const int16_t n = NbPortees(score);
  int32_t counts[3] = {0, 0, 0};
  for (int16_t i = 0; i < n; ++i) {
    const int16_t mode = (*Portee(score, i))->fichier.TitlePrintMode;
    if (mode >= 0 && mode <= 2) ++counts[mode];
  }
  // Mode 0 needs a strict lead over both others: counts 2, 0, 2 give mode 2. With no valid mode at
  // all the result is also 2. Values outside 0 to 2 do not vote but are overwritten below.
  const int16_t mode = counts[0] > counts[1] && counts[0] > counts[2] ? 0 : counts[2] >= counts[1] ? 2 : 1;
  for (int16_t i = 0; i < n; ++i) (*Portee(score, i))->fichier.TitlePrintMode = mode;
}

void NommeCopiePortee(PartitionHandle score, PorteeHandle staff) {
  (void)score;
  // Any existing collection stops this, even one that has no 'Snam'.
  if (staff == nullptr || (*staff)->collection != nullptr) return;
  char plain[256];
  CopieNomPortee(staff, plain);
  SetProprieteNomPortee(staff, FourCC("Snam"), plain);
}

int16_t PointInsertionModele(PartitionHandle score, int16_t after) {
  const int16_t n = NbPortees(score);
  if (after < 0 || after >= n) return n;
  // Starts just past the group that holds the staff; the loop below can only move the point
  // further down.
  int16_t point = static_cast<int16_t>(GetIndexFinGroupe(score, after) + 1);
  // A brace over the staff before the point and the one at it: the point goes past its end.
  for (bool deplace = true; deplace && point < n;) {
    deplace = false;
    for (int16_t g = 0; GetGroupePortees(score, g) != nullptr; ++g) {
      const GroupePortees& groupe = *GetGroupePortees(score, g);
      if (groupe.Symbol != SigneAccolade || groupe.StaffEnd < 0 || groupe.StaffEnd >= n) continue;
      const int16_t fin = GetIndexFinGroupe(score, groupe.StaffEnd);
      // With a brace over staves 2 and 3, point 3 would split it and moves to 4, while point 2
      // lies before it and stays. Each move puts the point past fin, so it grows every time and
      // the loop ends; another pass is needed because the new point may fall inside another brace.
      if (groupe.StaffBegin < point && point <= fin) {
        point = static_cast<int16_t>(fin + 1);
        deplace = true;
      }
    }
  }
  return point;
}

int16_t DupliqueGroupeModele(PartitionHandle score, int16_t staff) {
  if (score == nullptr || *score == nullptr || staff < 0 || staff >= NbPortees(score)) return -1;
  // Taken before the duplication, while the indices still describe the old staff list; it is also
  // where the first copy lands.
  const int16_t point = PointInsertionModele(score, staff);
  if (DupliquePorteeModele(score, (*score)->staves[staff], 1, point,
                           [](PorteeHandle p) { NommeCopiePortee(nullptr, p); }) == nullptr)
    return -1;
  return point;
}

int16_t AjouteModelePortees(PartitionHandle target, PartitionHandle model, const char* shownName, int16_t after,
                            int16_t naming, const std::vector<ArmureModele>* keys) {
  if (target == nullptr || *target == nullptr || model == nullptr || *model == nullptr) return -1;
  // Read from the target's first staff before anything is added; an empty target gives -1.
  const int16_t fontChoice = NbPortees(target) > 0 ? (*Portee(target, 0))->fontChoice : int16_t{-1};
  // This has to come before the keys, because AppliqueArmuresModele skips measures the model does
  // not have. A model that is longer than the target is not cut here.
  if ((*model)->measureCount < (*target)->measureCount) {
    const int16_t manque = static_cast<int16_t>((*target)->measureCount - (*model)->measureCount);
    AjouteMesuresFin(model, manque);
    (*model)->measureCount = (*target)->measureCount;
  }
  MetAJourInstrumentsModele(model);
  if (keys != nullptr) AppliqueArmuresModele(model, *keys);
  RetirePorteesGenerees(model);
  const int16_t nbModele = NbPortees(model);
  // Up to here the model alone has been changed, so the target is still as it was.
  if (nbModele == 0) return -1;
  int16_t point = PointInsertionModele(target, after);
  // Kept because point advances with each copy, while the model's group indices are offset from
  // the first one.
  const int16_t debut = point;
  RenommeInstrumentsModele(model, target);
  // Naming now makes names distinct within the model alone; a staff of the same name in the target
  // does not lead to numbering.
  if (naming == 0) {
    NommePorteesModele(model);
    NommeGroupesModele(model);
  }
  TextStyleRecord titre{}, titreCourt{};
  // Title styles come from the target's last staff and must be read before the copies arrive; an
  // empty target uses the preference style for both titles.
  if (NbPortees(target) > 0) {
    const ReglagesFichierPortee& f = (*Portee(target, static_cast<int16_t>(NbPortees(target) - 1)))->fichier;
    titre = f.titleStyle, titreCourt = f.shortTitleStyle;
  } else {
    StyleTexte s{};
    GetStylePref(2, &s);
    titre = TextStyleRecord{s.font, static_cast<uint8_t>(s.face), s.size, s.red, s.green, s.blue, 0};
    titreCourt = titre;
  }
  // The majority is judged on the target's own staves, before the copies can change the count.
  PorteeHandle numerotation = SourceNumerotation(target);
  const ReglagesNumerotationMesures numeros = numerotation != nullptr ? (*numerotation)->barNumbering
                                                                      : ReglagesNumerotationMesures{};
  const TextStyleRecord styleNumeros = numerotation != nullptr ? (*numerotation)->fichier.barNumberStyle
                                                               : TextStyleRecord{};
  const GroupePortees* dernierGroupe = nullptr;
  for (int16_t g = 0; GetGroupePortees(target, g) != nullptr; ++g) dernierGroupe = GetGroupePortees(target, g);
  // Held by value, so the style stays that of the last group present before the model's groups are
  // added.
  const GroupePortees styleGroupe = dernierGroupe != nullptr ? *dernierGroupe : GroupePortees{};
  const bool avecStyleGroupe = dernierGroupe != nullptr;

  int32_t politique = ConflitGardeTout;  // names were made distinct: a second staff shares the copy
  int16_t dernier = -1;
  for (int16_t k = 0; k < nbModele; ++k) {
    PorteeHandle copie = ImportePortee(model, Portee(model, k), target, &politique);
    // A staff that is not imported uses up no position, and the next copy takes its place.
    if (copie == nullptr) continue;
    (*copie)->fontChoice = fontChoice;
    if ((*copie)->collection == nullptr) {
      char plain[256];
      CopieNomPortee(copie, plain);
      char nom[300];
      // The letter follows the staff's index in the model and starts again after z: index 1 gives
      // "(b)", index 27 gives "(b)" too.
      std::snprintf(nom, sizeof nom, "%s (%c)", shownName != nullptr ? shownName : "", static_cast<char>('a' + k % 26));
      SetProprieteNomPortee(copie, FourCC("Name"), nom);
      SetProprieteNomPortee(copie, FourCC("Snam"), plain);
    }
    // Advancing point after each move keeps the model's order: from 3, three copies land at 3, 4
    // and 5, and 5 is returned.
    DeplacePortee(target, copie, point);
    dernier = point++;
    (*copie)->fichier.titleStyle = titre;
    (*copie)->fichier.shortTitleStyle = titreCourt;
    if (numerotation != nullptr && UneVoixOuCouches(copie)) {
      (*copie)->barNumbering = numeros;
      (*copie)->fichier.barNumberStyle = styleNumeros;
    }
  }
  if (dernier < 0) return -1;
  // Naming the whole target numbers old and new staves together: a Flute already there and one
  // from the model become "Flute 1" and "Flute 2". The older staves may therefore be renamed,
  // except those marked 'Usnm'.
  if (naming == 1) NommePorteesModele(target);
  UniformiseModesTitres(target);
  for (int16_t g = 0; GetGroupePortees(model, g) != nullptr; ++g) {
    const GroupePortees m = *GetGroupePortees(model, g);
    // Model staff 0 now stands at debut, so a group over 0 to 1 with debut 3 is added over 3 to 4.
    const int16_t n = AjouteGroupePortees(target, m.Symbol, m.JoinMode, static_cast<int16_t>(m.StaffBegin + debut),
                                          static_cast<int16_t>(m.StaffEnd + debut), m.HorizontalOffset, m.Title,
                                          m.ShortTitle);
    GroupePortees* copie = n < 0 ? nullptr : GetGroupePortees(target, n);
    if (copie == nullptr) continue;
    // Records the title on the group's first staff, where NommeGroupesModele looks for it; that
    // call therefore comes after this loop.
    if (m.StaffBegin + debut < NbPortees(target))
      SetProprieteNomPortee(Portee(target, static_cast<int16_t>(m.StaffBegin + debut)), FourCC("Sgrp"), m.Title);
    if (avecStyleGroupe) {
      copie->TitleStyle = styleGroupe.TitleStyle;
      copie->ShortTitleStyle = styleGroupe.ShortTitleStyle;
    }
  }
  if (naming == 1) NommeGroupesModele(target);
  NormaliseTranspositions(target, false);
  return dernier;
}

// On success the caller owns the document and must pass it to FermeModeleCache.
DocumentPartition* ChargeModeleCache(const char* path) {
  if (path == nullptr) return nullptr;
  DocumentPartition* cache = NouvelEnregistrementDocument();
  if (cache == nullptr) return nullptr;
  NouvellePartition(cache);
  bool lu = false;
  if (OuvreFichier(path, "rb")) {
    std::snprintf(cache->path, sizeof cache->path, "%s", path);
    lu = LitFichierPartition(cache, true, false, false) && cache->currentScore != nullptr;
    CloseFile();
  }
  if (!lu) {
    // Handles a file that did not open as well as a failed read; either way the half-built
    // document is released whole.
    FermeModeleCache(cache);
    return nullptr;
  }
  return cache;
}

void FermeModeleCache(DocumentPartition* doc) {
  // Null is accepted. The scores go first, then the document's own parts, and the record itself
  // last, since each earlier step still reads it.
  if (doc == nullptr) return;
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  LibereChampsFichierDocument(&doc->fichier);
  LibereVuesDocument(doc);  // the views the model's file brought
  ClearUndoHistory(doc);    // the history the model's file held
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

int16_t AjouteModelePorteesFichier(DocumentPartition* target, const char* path, int16_t after, int16_t naming,
                                   const std::vector<ArmureModele>* keys) {
  if (target == nullptr || target->currentScore == nullptr || path == nullptr) return -1;
  DocumentPartition* cache = ChargeModeleCache(path);
  if (cache == nullptr) return -1;
  // Kept in a local string so that the text passed on stays valid during the merge.
  const std::string nom = NomModele(path);
  const int16_t dernier = AjouteModelePortees(target->currentScore, cache->currentScore, nom.c_str(), after, naming, keys);
  // The merge has copied what it needs, so the model is closed whether or not staves were added;
  // the layout is recomputed when some were.
  FermeModeleCache(cache);
  if (dernier >= 0) RecalculeDocument(target);
  return dernier;
}

std::vector<std::string> LignesListePortees(PartitionHandle score, std::vector<int16_t>* rows) {
  std::vector<std::string> lignes;
  if (rows != nullptr) rows->clear();
  for (int16_t i = 0; i < NbPortees(score); ++i) {
    // Other staves of a group get no row, so a row number is not a staff index; rows holds the
    // match between them.
    if (GetIndexTeteGroupe(score, i) != i) continue;
    PorteeHandle staff = Portee(score, i);
    char buffer[256];
    CopieNomPortee(staff, buffer);
    if (buffer[0] == 0 && !GetProprieteNomPortee(staff, FourCC("Name"), buffer)) buffer[0] = 0;
    std::string ligne = buffer[0] != 0 ? buffer : "<...>";
    // The unsigned comparison leaves UTF-8 bytes from 0x80 up alone; as signed characters they
    // could be negative and be blanked.
    for (char& c : ligne)
      if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    lignes.push_back(ligne);
    if (rows != nullptr) rows->push_back(i);
  }
  return lignes;
}

std::string NomModele(const char* path) {
  if (path == nullptr) return {};
  char titre[256];
  std::string nom;
  if (LitTitreFichier(path, titre, sizeof titre) && titre[0] != 0) nom = titre;
  if (!nom.empty() && nom[0] == '*') {
    // Cleared first, so that a model that cannot be loaded or has no staves left falls through to
    // the file name.
    nom.clear();
    if (DocumentPartition* cache = ChargeModeleCache(path)) {
      PartitionHandle score = cache->currentScore;
      // Without this, index 0 could be a generated staff and the model would be named after it.
      RetirePorteesGenerees(score);
      if (NbPortees(score) > 0) {
        NommePorteeModele(score, Portee(score, 0));
        char buffer[256];
        CopieNomPortee(Portee(score, 0), buffer);
        nom = buffer;
      }
      FermeModeleCache(cache);
    }
  }
  if (nom.empty()) {
    nom = path;
    if (const size_t barre = nom.find_last_of('/'); barre != std::string::npos) nom.erase(0, barre + 1);
    // The last dot alone counts, and not a leading one: "Grand.piano.sta" gives "Grand.piano",
    // while ".sta" stays whole.
    if (const size_t point = nom.find_last_of('.'); point != std::string::npos && point > 0) nom.erase(point);
  }
  const char* traduit = TraduitTexteDico(nom.c_str());
  return traduit != nullptr ? traduit : nom;
}

bool FiltreFichierModele(const char* path, EntreeNavigateur* entry, char* name) {
  (void)entry;
  // Emptied before any test, so a refused file leaves an empty name.
  if (name != nullptr) name[0] = 0;
  if (path == nullptr) return false;
  std::string nom = path;
  if (const size_t barre = nom.find_last_of('/'); barre != std::string::npos) nom.erase(0, barre + 1);
  const size_t point = nom.find_last_of('.');
  // A name without a dot, or whose one dot comes first, as in ".mus", has no extension and is
  // refused.
  if (point == std::string::npos || point == 0) return false;
  std::string extension = nom.substr(point + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension != "mus" && extension != "vor" && extension != "mu3" && extension != "sta") return false;
  // The file's title is read after the extension has passed and when a name is wanted, so other
  // files are refused without being opened.
  if (name != nullptr) StrCopyN(name, NomModele(path).c_str(), 256);
  return true;
}
