// The ABC reader's records, shared by the tune collection and the music parser.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/score/EvenementRecord.h"

struct DocumentPartition;

namespace abc {

// A part: its letter and its music text (internal fields "@XXXvalue@", lines ended by '\').
struct PartieAbc {
  char lettre = '?';
  std::string texte;
};

// A note made ready: its record and what applies once it is in.
struct NoteFinie {
  EvenementRecord ev;
  bool silence, lie, debutCoulee, finCoulee;
  bool decorations[10];
  std::vector<int32_t> graces;  // the grace notes before it, as pitch differences
};

// A voice's staff and where its music stands.
struct VoixAbc {
  std::string id;
  int16_t portee;
  int32_t temps, debutMesure;
  int16_t nbMesures;
  std::string signature;  // the meter the voice gave, empty when none
};

// What the parser keeps from one part to the next.
struct EtatParse {
  int16_t portee = 0;
  int32_t temps = 0;
  int32_t debutLignePrecedente = 0, debutLigne = 0, debutMesure = 0;
  int16_t nbMesures = 0;
  int32_t unite = 20160;
  int32_t tempoPrecedent = 120;
  bool enAttente = false;
  EvenementRecord note{};
  int32_t hauteur = 0;  // the pending pitch before it is bounded to 0..127
  bool silence = false;
  int32_t plusCourt = 0;
  bool dansAccord = false;
  bool accordFerme = false;  // the chord is closed and waits for its lengths
  std::vector<NoteFinie> accord;
  bool modeGrace = false;
  std::vector<int32_t> graces;
  uint8_t memoire[7] = {2, 2, 2, 2, 2, 2, 2};
  int16_t codeAlteration = 0;
  int32_t pointeNum = 0, pointeDen = 0;
  int16_t noletRestant = 0;
  uint8_t octetNolet = 17;
  bool debutCoulee = false, finCoulee = false;
  std::vector<std::pair<int32_t, int32_t>> coulees;  // open slurs: start time and pitch
  bool lie = false;
  int32_t tenues[128];  // start time of the note of that pitch waiting for its tie, -1 none
  int32_t dernierDebut = -1;  // start of the last note or rest inserted
  bool decorations[10] = {};
  int16_t profondeurReprise = 1;
  bool finalePendante = false;
  uint8_t voix = 0;
  std::string signatureVoix;  // the meter the current voice gave, empty when none
  int16_t couplet = 0;
  std::string texteGuillemets;
  std::vector<std::string> colonnesAccords;  // the current measure's chord symbols, one per note
  bool texteAccordsPose = false;
  bool illegalDemande = false;
  bool arret = false;
};

struct MorceauAbc {
  DocumentPartition* doc = nullptr;
  int16_t numero = 0;
  bool plainChant = false;
  // T A S B C D G I Z O N R E M K P(order) L Q
  std::string titre, region, source, livre, compositeur, discographie, groupe, information, transcription,
      origine, notes, rythme, elemskip, signature, cle, ordre, unite, tempo;
  std::vector<PartieAbc> parties;
  std::vector<VoixAbc> voix;
  int16_t partieCourante = -1;
  EtatParse etat;
};

// Parses one part of the tune into the document's current score; false when the part is
// missing or the user stopped at an illegal character.
bool LitPartieAbc(DocumentPartition* doc, MorceauAbc* tune, char letter);
// Resets the parse state for a new build.
void InitEtatParse(EtatParse* e);
// The illegal-duration warning of this import was shown.
bool AvertissementDureeMontre();
void OublieAvertissementDuree();
// The file's text is UTF-8 (else Windows-1252).
bool TexteAbcUtf8();
void SetTexteAbcUtf8(bool on);

}  // namespace abc
