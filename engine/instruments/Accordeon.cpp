/*
 * Finds accordion buttons for notes and notes for buttons, and reads and writes the definitions
 * that say what each button plays. The left hand is searched by scoring: a button's note text is
 * parsed, compared with the pitches sounding, and the best score gives the button's name. The
 * right hand is a grid of 16 columns, 3 rows and 2 bellows directions, walked as one cycle of
 * positions that are stored as a row byte and a button byte. Definition files go through the Cfg
 * functions, whose current file is shared state and is put back after use.
 */
#include "engine/instruments/Accordeon.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/chords/Chords.h"
#include "engine/chords/NotesAccords.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/TimeModel.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/strings/StringUtilities.h"

namespace {

// Expects upper-case text. Everything else, such as a space, a hyphen or a slash, separates two
// names: "C-E-G" gives three.
bool CaractereNote(char c) { return c == '#' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

// Judges by the start of the text alone. L, M, R and S begin no letter name, but F and D do, so
// these need their second letter: "DO#" is Latin, "D#" is not.
bool NommageLatin(const char* t) {
  return t[0] == 'L' || t[0] == 'M' || t[0] == 'R' || t[0] == 'S' || std::strncmp(t, "FA", 2) == 0 ||
         std::strncmp(t, "DO", 2) == 0;
}

const DefinitionAccordeon* DefinitionPortee(PorteeHandle staff) {
  TablatureRecord** part = GetPartStaffRecord(staff);
  const DonneesAccordeon* a = part != nullptr && *part != nullptr ? DonneesAccordeonPartie(*part) : nullptr;
  return a != nullptr ? &a->definition : nullptr;
}

}  // namespace

void InitPartieAccordeon(TablatureRecord* part) {
  if (part == nullptr) return;
  part->partKind = PartieAccordeon;
  DonneesAccordeon* a = DonneesAccordeonPartie(part);
  a->IsDisplayModePushPull = 0;
  a->IsDisplayLines = 1;
  a->PushPullChange = 1;
  a->StackChords = 1;
  a->ComputeRightHandAlongLeftHand = 1;
  a->LeftHandChordDuration = -1;
}

// Fills values with at most six notes and a closing -1, hence the seven places, and returns their
// number. Text past 63 characters is dropped, and so are names that ParseNomDeNote refuses.
int32_t ParseNotesBouton(const char* text, int16_t values[7]) {
  values[0] = -1;
  if (text == nullptr) return 0;
  char t[64];
  std::strncpy(t, text, sizeof t - 1);
  t[sizeof t - 1] = 0;
  StrToUpperNoAccent(t);
  const uint8_t americaine = NommageLatin(t) ? 0 : 1;
  const uint8_t avant = ReglagesGeneraux().NoteAmericaine;
  // ParseNomDeNote reads names according to the general naming setting, so the setting is switched
  // to suit the button's text and the name table refilled. Both are put back before returning; an
  // early return added between the two would leave the user's naming changed.
  const bool bascule = (avant != 0) != (americaine != 0);
  if (bascule) {
    ReglagesGeneraux().NoteAmericaine = americaine;
    RemplitNomsNotes();
  }
  int32_t n = 0;
  for (const char* p = t; *p != 0 && n < 6;) {
    while (*p != 0 && !CaractereNote(*p)) ++p;
    // As large as t, so that one name filling the whole text still fits with its final zero.
    char jeton[64];
    size_t k = 0;
    while (*p != 0 && CaractereNote(*p)) jeton[k++] = *p++;
    jeton[k] = 0;
    if (k == 0) continue;
    const int16_t h = ParseNomDeNote(jeton);
    if (h >= 0) values[n++] = h;
  }
  values[n] = -1;
  if (bascule) {
    ReglagesGeneraux().NoteAmericaine = avant;
    RemplitNomsNotes();
  }
  return n;
}

// Tells whether the time falls on a beat for a single bass note rather than a chord. In groups of
// two or three only the first beat does; otherwise beats 0, 2, 4 and so on.
bool EstTempsBasse(PartitionHandle score, int32_t time) {
  if (score == nullptr) return false;
  const int32_t m = GetMesureAtTemps(score, time);
  if (m < 0) return false;
  const int32_t debut = GetTempsDebutMesure(score, m);
  const int32_t longueur = GetTempsDebutMesure(score, m + 1) - debut;
  const int32_t groupement = GetGroupementTemps(score, m);
  if (longueur <= 0 || groupement <= 0) return false;
  // The beat number from 0, rounded down. With 4 beats in a measure of 3840 ticks, tick 1920 gives
  // 1920 * 4 / 3840 = 2, a bass beat, and tick 960 gives 1, a chord beat. The product is taken in
  // 64 bits so that it cannot overflow.
  const int64_t temps = static_cast<int64_t>(time - debut) * groupement / longueur;
  if (groupement == 2 || groupement == 3) return temps == 0;
  return temps % 2 == 0;
}

int32_t ScoreBoutonBasse(const int16_t* pitches, int32_t count, const char* text, bool bassBeat) {
  int16_t notes[7];
  const int32_t n = ParseNotesBouton(text, notes);
  // One-note buttons compete only on bass beats, and buttons of several notes only on the others.
  if (n == 0 || (n == 1) != bassBeat || pitches == nullptr || count <= 0) return 0;
  int32_t touches[6] = {};
  int32_t score = 0;
  for (int32_t i = 0; i < count; ++i) {
    bool trouve = false;
    for (int32_t j = 0; j < n && !trouve; ++j) {
      // Compares notes without regard to the octave. The second modulo handles negative
      // differences: -7 % 12 is -7, which becomes 5.
      if (((pitches[i] - notes[j]) % 12 + 12) % 12 != 0) continue;
      ++touches[j];
      score = score == 0 ? 110 : score + 100;
      trouve = true;
    }
    if (!trouve) --score;
  }
  // Each button note that was touched weighs far more than a repeated pitch, and the first note
  // five points more than the others. Three pitches matching the three notes of a chord give 110 +
  // 100 + 100 + 1005 + 2000 = 3315.
  if (touches[0] > 0) score += 1005;
  for (int32_t j = 1; j < n; ++j)
    if (touches[j] > 0) score += 1000;
  return score;
}

// Writes the best button's name, or an empty one when none scores above zero. The caller's buffer
// must hold a whole nom field.
void ChoisitBoutonBasseDefinition(const DefinitionAccordeon* definition, bool bassBeat, const int16_t* pitches,
                                  int32_t count, bool pullAllowed, bool pushAllowed, char* name) {
  name[0] = 0;
  if (definition == nullptr) return;
  const int32_t boutons = definition->NbRangeesMainGauche < 0 ? 0 : definition->NbRangeesMainGauche > 3 ? 3 : definition->NbRangeesMainGauche;
  int32_t meilleur = 0;
  auto essaie = [&](const CoteBoutonBasse& c) {
    // A notes field may be full to its last byte without a final zero, so the copy has one more.
    char notes[sizeof c.notes + 1];
    std::memcpy(notes, c.notes, sizeof c.notes);
    notes[sizeof c.notes] = 0;
    const int32_t s = ScoreBoutonBasse(pitches, count, notes, bassBeat);
    // On equal scores the first button tried stays: lower line, then lower row, then push before
    // pull.
    if (s <= meilleur) return;
    meilleur = s;
    std::memcpy(name, c.nom, sizeof c.nom);
    name[sizeof c.nom - 1] = 0;
  };
  for (int32_t ligne = 0; ligne < 8; ++ligne)
    for (int32_t b = 0; b < boutons; ++b) {
      if (pushAllowed) essaie(definition->mainGauche[ligne][b].pousse);
      if (pullAllowed) essaie(definition->mainGauche[ligne][b].tire);
    }
}

void ChoisitBoutonBasse(PartitionHandle score, PorteeHandle staff, int32_t time, const int16_t* pitches,
                        int32_t count, bool pullAllowed, bool pushAllowed, char* name) {
  ChoisitBoutonBasseDefinition(DefinitionPortee(staff), EstTempsBasse(score, time), pitches, count, pullAllowed,
                               pushAllowed, name);
}

// Looks through all three rows whatever NbRangeesMainGauche says, push before pull, and the first
// button of that exact name answers even if its text yields no note.
int32_t NotesBoutonBasseDefinition(const DefinitionAccordeon* definition, const char* name, int16_t values[7]) {
  values[0] = -1;
  if (definition == nullptr || name == nullptr || name[0] == 0) return 0;
  for (int32_t ligne = 0; ligne < 8; ++ligne)
    for (int32_t b = 0; b < 3; ++b)
      for (const CoteBoutonBasse* c : {&definition->mainGauche[ligne][b].pousse, &definition->mainGauche[ligne][b].tire}) {
        // The lengths are compared as well, because strncmp stops at the field's size and would
        // accept a longer name that begins with a full field.
        if (strnlen(c->nom, sizeof c->nom) != std::strlen(name) || std::strncmp(c->nom, name, sizeof c->nom) != 0) continue;
        char notes[sizeof c->notes + 1];
        std::memcpy(notes, c->notes, sizeof c->notes);
        notes[sizeof c->notes] = 0;
        return ParseNotesBouton(notes, values);
      }
  return 0;
}

int32_t NotesBoutonBasse(PorteeHandle staff, const char* name, int16_t values[7]) {
  return NotesBoutonBasseDefinition(DefinitionPortee(staff), name, values);
}

namespace {

// A position k is column * 6 + row * 2 + direction. So 45 is column 7, row 1, pull: its row byte
// is 0x11 and its button byte the base number plus 7.
constexpr int32_t kPositions = 16 * 3 * 2;  // column, row, push then pull

uint8_t OctetRangee(int32_t k) { return static_cast<uint8_t>((k / 2) % 3 | (k % 2 != 0 ? 0x10 : 0)); }
uint8_t OctetBouton(const DefinitionAccordeon* d, int32_t k) { return static_cast<uint8_t>(BaseAccordeon(d) + k / 6); }

// The cycle index of a position; -1 for none, before the first column or past the last.
int32_t IndexPosition(const DefinitionAccordeon* d, uint8_t rowByte, uint8_t button) {
  if (rowByte == 255 || button == 255) return -1;
  const int32_t colonne = button - BaseAccordeon(d), rangee = rowByte & 0x0F;
  if (colonne < 0 || colonne > 15 || rangee > 2) return -1;
  return colonne * 6 + rangee * 2 + ((rowByte & 0x10) != 0 ? 1 : 0);
}

bool Donne(const DefinitionAccordeon* d, int32_t k, int16_t pitch) {
  return NoteDePositionDefinition(d, OctetRangee(k), OctetBouton(d, k)) == pitch;
}

}  // namespace

// With the base held to 239 the last column's button is at most 254, which keeps 255 free to mean
// no position.
int16_t BaseAccordeon(const DefinitionAccordeon* definition) {
  return definition != nullptr ? std::clamp<int16_t>(definition->BaseNum, 0, 239) : 0;
}

// Finds the best right-hand button for the pitch; column and row count from 0 and leave out
// BaseNum. Direction is 1 for push and 2 for pull; allowed 0 accepts both and 3 refuses
// everything, while preferred is a mask of the same values.
bool ChercheBouton(const DefinitionAccordeon* definition, int16_t pitch, int32_t allowed, int32_t preferred,
                   int16_t* column, int16_t* row, int16_t* direction) {
  *column = *row = -1;
  *direction = 0;
  if (definition == nullptr || pitch <= 0 || allowed == 3) return false;
  const int32_t rangees = std::clamp<int32_t>(definition->NbRangeesMainDroite, 0, 3);
  int32_t meilleur = 0;
  for (int16_t c = 0; c < 16; ++c)
    for (int16_t r = 0; r < rangees; ++r)
      for (int16_t sens = 1; sens <= 2; ++sens) {
        if (allowed != 0 && allowed != sens) continue;
        if (definition->mainDroite[c][r][sens - 1] != pitch) continue;
        // Preference outweighs the row: a preferred direction in row 2 scores 1108, an unpreferred
        // one in row 0 only 1100. Equal scores keep the lowest column.
        const int32_t score = (preferred == 0 || (preferred & sens) != 0 ? 1110 : 1100) - r;
        if (score <= meilleur) continue;
        meilleur = score;
        *column = c;
        *row = r;
        *direction = sens;
      }
  return meilleur > 0;
}

// The low four bits of rowByte are the row and 0x10 marks pull. An empty place, stored as 0,
// answers -1 like one outside the grid or beyond the rows in use.
int16_t NoteDePositionDefinition(const DefinitionAccordeon* definition, uint8_t rowByte, uint8_t button) {
  if (definition == nullptr) return -1;
  const int32_t colonne = button - BaseAccordeon(definition), rangee = rowByte & 0x0F;
  if (colonne < 0 || colonne > 15 || rangee >= std::clamp<int32_t>(definition->NbRangeesMainDroite, 0, 3)) return -1;
  const uint8_t note = definition->mainDroite[colonne][rangee][(rowByte & 0x10) != 0 ? 1 : 0];
  return note == 0 ? int16_t{-1} : int16_t{note};
}

int16_t PremierePositionDefinition(const DefinitionAccordeon* definition, int16_t pitch, uint8_t* rowByte,
                                   uint8_t* button) {
  *rowByte = *button = 255;
  if (definition == nullptr) return -1;
  // Starts at position 1 and comes to position 0 last, the order PositionSuivanteSensDefinition
  // follows from position 0.
  for (int32_t pas = 1; pas <= kPositions; ++pas) {
    const int32_t k = pas % kPositions;
    if (!Donne(definition, k, pitch)) continue;
    *rowByte = OctetRangee(k);
    *button = OctetBouton(definition, k);
    return pitch;
  }
  return -1;
}

int32_t PositionSuivanteDefinition(const DefinitionAccordeon* definition, int16_t pitch, uint8_t* rowByte,
                                   uint8_t* button) {
  return PositionSuivanteSensDefinition(definition, pitch, -1, rowByte, button);
}

// Moves to the next position giving the pitch, wrapping past the end. Here direction is 0 for
// push, 1 for pull and negative for either, unlike in ChercheBouton. A missing definition or an
// invalid start returns 1 and leaves both bytes alone.
int32_t PositionSuivanteSensDefinition(const DefinitionAccordeon* definition, int16_t pitch, int32_t direction,
                                       uint8_t* rowByte, uint8_t* button) {
  if (definition == nullptr) return 1;
  const int32_t depart = IndexPosition(definition, *rowByte, *button);
  if (depart < 0) return 1;
  const bool debutColonne = depart % 6 == 0;
  for (int32_t pas = 1; pas <= kPositions; ++pas) {
    const int32_t k = (depart + pas) % kPositions;
    // Only the last step comes back to the start. Zero is returned there if the start is the push
    // side of a column's first row; from any other start the result is 1, with the position
    // unchanged.
    if (k == depart && debutColonne) return 0;
    if ((direction < 0 || direction == k % 2) && Donne(definition, k, pitch)) {
      *rowByte = OctetRangee(k);
      *button = OctetBouton(definition, k);
      return 1;
    }
  }
  return 1;
}

// ---- Definition files

namespace {

// The context is one column of the right-hand grid. After the row number come the push note and
// then the pull note, the order in which EcritFichierAccordeon writes them.
bool LitLigneMainDroite(const char* word, void* context) {
  if (std::strcmp(word, "IdxRangee") != 0) return true;
  auto* ligne = static_cast<uint8_t(*)[2]>(context);
  const int16_t r = CfgLitShort();
  if (r < 0 || r > 2) return true;
  ligne[r][0] = static_cast<uint8_t>(CfgLitShort() & 0xFF);
  ligne[r][1] = static_cast<uint8_t>(CfgLitShort() & 0xFF);
  return true;
}

bool LitLigneMainGauche(const char* word, void* context) {
  if (std::strcmp(word, "IdxRangee") != 0) return true;
  auto* ligne = static_cast<BoutonBasse*>(context);
  const int16_t r = CfgLitShort();
  if (r < 0 || r > 2) return true;
  CfgLitChaine(ligne[r].pousse.nom, sizeof ligne[r].pousse.nom);
  CfgLitChaine(ligne[r].pousse.notes, sizeof ligne[r].pousse.notes);
  CfgLitChaine(ligne[r].tire.nom, sizeof ligne[r].tire.nom);
  CfgLitChaine(ligne[r].tire.notes, sizeof ligne[r].tire.notes);
  return true;
}

bool LitCleAccordeon(const char* word, void* context) {
  auto* d = static_cast<DefinitionAccordeon*>(context);
  struct Texte {
    const char* cle;
    char* champ;
    int32_t taille;
  };
  // Built at each call because it points into the definition being filled.
  const Texte textes[] = {{"NomFr", d->NomFr, 64},         {"NomGb", d->NomGb, 64},
                          {"Comment", d->Comment, 64},     {"LibPousse", d->LibPousse, 32},
                          {"LibTire", d->LibTire, 32},     {"LibMainGauche", d->LibMainGauche, 255}};
  for (const Texte& t : textes)
    if (std::strcmp(word, t.cle) == 0) {
      CfgLitChaine(t.champ, t.taille);
      return true;
    }
  // Only the base is clamped on reading. The row counts are kept as the file gives them, so code
  // that indexes with them has to limit them to 3 itself.
  if (std::strcmp(word, "BaseNum") == 0) d->BaseNum = std::clamp<int16_t>(CfgLitShort(), 0, 239);
  else if (std::strcmp(word, "NbRangeesMainDroite") == 0) d->NbRangeesMainDroite = CfgLitShort();
  else if (std::strcmp(word, "NbRangeesMainGauche") == 0) d->NbRangeesMainGauche = CfgLitShort();
  else if (std::strcmp(word, "NomRangee") == 0) {
    const int16_t r = CfgLitShort();
    char nom[32] = {};
    // Read before the row is checked, so that a name with a wrong row number is still consumed.
    CfgLitChaine(nom, sizeof nom);
    if (r >= 0 && r <= 2) std::memcpy(d->NomRangee[r], nom, sizeof nom);
  } else if (std::strcmp(word, "DebutLigneMainDroite") == 0) {
    const int16_t l = CfgLitShort();
    // A line number outside the grid gets no handler, but the search still runs to the closing
    // key, so the section's contents are not taken for keys of the accordion.
    CfgChercheCleContexte("FinLigneMainDroite", l >= 0 && l <= 15 ? LitLigneMainDroite : nullptr,
                          l >= 0 && l <= 15 ? d->mainDroite[l] : nullptr);
  } else if (std::strcmp(word, "DebutLigneMainGauche") == 0) {
    const int16_t l = CfgLitShort();
    CfgChercheCleContexte("FinLigneMainGauche", l >= 0 && l <= 7 ? LitLigneMainGauche : nullptr,
                          l >= 0 && l <= 7 ? d->mainGauche[l] : nullptr);
  }
  return true;
}

// A field's text as the file can quote it: a double quote would end it, so it becomes a single one.
std::string TexteCite(const char* champ, size_t taille) {
  // The length is bounded by the field, which need not end with a zero.
  std::string t(champ, strnlen(champ, taille));
  std::replace(t.begin(), t.end(), '"', '\'');
  return t;
}

}  // namespace

bool LitFichierAccordeon(const char* path, DefinitionAccordeon* out) {
  if (path == nullptr || out == nullptr) return false;
  FILE* f = OpenFileByPathAlt(path, "r");
  if (f == nullptr) return false;
  // Read into a zeroed local definition, so out stays untouched when the file cannot be opened and
  // keeps nothing from before when it can.
  DefinitionAccordeon travail{};
  FILE* avant = CfgOuvreFichier(f);
  // Several accordion sections fill the same definition, a later key replacing an earlier one. A
  // file without any section still succeeds, with an empty definition.
  while (CfgChercheCleContexte("DebutAccordeon", nullptr, nullptr))
    CfgChercheCleContexte("FinAccordeon", LitCleAccordeon, &travail);
  CfgOuvreFichier(avant);
  std::fclose(f);
  // Every text ends inside its field whatever the file held.
  travail.NomFr[63] = travail.NomGb[63] = travail.Comment[254] = 0;
  travail.LibPousse[31] = travail.LibTire[31] = travail.LibMainGauche[254] = 0;
  for (auto& n : travail.NomRangee) n[31] = 0;
  for (auto& ligne : travail.mainGauche)
    for (auto& b : ligne) {
      b.pousse.nom[11] = b.tire.nom[11] = 0;
      b.pousse.notes[35] = b.tire.notes[35] = 0;
    }
  *out = travail;
  return true;
}

bool EcritFichierAccordeon(const char* path, const DefinitionAccordeon* d) {
  if (path == nullptr || d == nullptr) return false;
  SafeReplace remplace{};
  if (!BeginSafeReplace(&remplace, path)) return false;
  FILE* avant = CfgOuvreFichier(remplace.file);
  // From here on ok stands last in each condition, so the writing goes on after a failure and the
  // failure is remembered.
  bool ok = CfgDebutSection("DebutAccordeon");
  ok = CfgEcritChaineNonVide("NomFr", TexteCite(d->NomFr, 64).c_str()) && ok;
  ok = CfgEcritChaineNonVide("NomGb", TexteCite(d->NomGb, 64).c_str()) && ok;
  ok = CfgEcritChaineNonVide("Comment", TexteCite(d->Comment, 255).c_str()) && ok;
  ok = CfgEcritChaineNonVide("LibPousse", TexteCite(d->LibPousse, 32).c_str()) && ok;
  ok = CfgEcritChaineNonVide("LibTire", TexteCite(d->LibTire, 32).c_str()) && ok;
  ok = CfgEcritChaineNonVide("LibMainGauche", TexteCite(d->LibMainGauche, 255).c_str()) && ok;
  ok = CfgEcritEntier("BaseNum", d->BaseNum) && ok;
  ok = CfgEcritEntier("NbRangeesMainDroite", d->NbRangeesMainDroite) && ok;
  ok = CfgEcritEntier("NbRangeesMainGauche", d->NbRangeesMainGauche) && ok;
  for (int16_t r = 0; r < 3; ++r)
    if (d->NomRangee[r][0] != 0)
      ok = CfgEcritCle("NomRangee") && CfgEcritNombre(r) && CfgEcritGuillemets(TexteCite(d->NomRangee[r], 32).c_str()) && ok;
  const int32_t droite = std::min<int32_t>(d->NbRangeesMainDroite, 3);
  for (int16_t l = 0; l < 16; ++l) {
    bool utilisee = false;
    // Only rows within the count are looked at and written; notes kept in rows beyond it do not
    // reach the file.
    for (int32_t r = 0; r < droite; ++r) utilisee = utilisee || d->mainDroite[l][r][0] != 0 || d->mainDroite[l][r][1] != 0;
    if (!utilisee) continue;
    ok = CfgDebutSectionNumero("DebutLigneMainDroite", l) && ok;
    for (int16_t r = 0; r < droite; ++r) {
      if (d->mainDroite[l][r][0] == 0 && d->mainDroite[l][r][1] == 0) continue;
      ok = CfgEcritCle("IdxRangee") && CfgEcritNombre(r) && CfgEcritNombre(d->mainDroite[l][r][0]) &&
           CfgEcritNombre(d->mainDroite[l][r][1]) && ok;
    }
    ok = CfgFinSection("FinLigneMainDroite") && ok;
  }
  const int32_t gauche = std::min<int32_t>(d->NbRangeesMainGauche, 3);
  auto texte = TexteCite;
  for (int16_t l = 0; l < 8; ++l) {
    bool utilisee = false;
    // A left-hand button exists by its name: notes without a name on either side are not written.
    for (int32_t r = 0; r < gauche; ++r)
      utilisee = utilisee || d->mainGauche[l][r].pousse.nom[0] != 0 || d->mainGauche[l][r].tire.nom[0] != 0;
    if (!utilisee) continue;
    ok = CfgDebutSectionNumero("DebutLigneMainGauche", l) && ok;
    for (int16_t r = 0; r < gauche; ++r) {
      const BoutonBasse& b = d->mainGauche[l][r];
      if (b.pousse.nom[0] == 0 && b.tire.nom[0] == 0) continue;
      ok = CfgEcritCle("IdxRangee") && CfgEcritNombre(r) &&
           CfgEcritGuillemets(texte(b.pousse.nom, sizeof b.pousse.nom).c_str()) &&
           CfgEcritGuillemets(texte(b.pousse.notes, sizeof b.pousse.notes).c_str()) &&
           CfgEcritGuillemets(texte(b.tire.nom, sizeof b.tire.nom).c_str()) &&
           CfgEcritGuillemets(texte(b.tire.notes, sizeof b.tire.notes).c_str()) && ok;
    }
    ok = CfgFinSection("FinLigneMainGauche") && ok;
  }
  ok = CfgFinSection("FinAccordeon") && ok;
  // The previous Cfg file is put back before the replacement is finished, so the shared state no
  // longer points to the file being completed.
  CfgOuvreFichier(avant);
  // FinishSafeReplace comes first in the condition so that it runs after a failed write too, and
  // it is told of the failure through ok.
  return FinishSafeReplace(&remplace, ok) && ok;
}

// The file name is relative, so the accordion folder must be reached first; if it cannot be,
// nothing is read. PopPath runs in both cases to match PushPath.
bool LitAccordeonDef(DefinitionAccordeon* out) {
  PushPath("LitAccordeonDef");
  const bool ok = VaDossierAccordeons() == noErr && LitFichierAccordeon("Accordeon.def", out);
  PopPath("LitAccordeonDef");
  return ok;
}
