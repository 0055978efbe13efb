// Multi-staff groups: consecutive staves joined by join-to-next, each with a group role
// (0 ungrouped, 1 inactive member, 2 active member).
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

enum : int32_t {
  RoleGroupeAucun = 0,
  RoleGroupeInactif = 1,
  RoleGroupeActif = 2,
};

// Lookups.
// Last staff of the group that starts at head.
int16_t GetIndexDernierGroupe(PartitionHandle score, int16_t head);
// The group's end: its last staff, or the one before when a group of two or more ends in a
// tempo staff.
int16_t GetIndexFinGroupeDepuis(PartitionHandle score, int16_t head, int16_t last);
// Head, last and end of the group holding the staff; false when the staff is not in a list.
bool GetBornesGroupe(PorteeHandle staff, PartitionHandle* score, int16_t* head, int16_t* last,
                     int16_t* end);
int16_t GetIndexTeteGroupe(PartitionHandle score, int16_t n);
PorteeHandle GetTeteGroupePortee(PorteeHandle staff);
int16_t GetIndexFinGroupe(PartitionHandle score, int16_t n);
PorteeHandle GetFinGroupePortee(PorteeHandle staff);
int16_t NbPorteesGroupe(PorteeHandle staff);
PorteeHandle GetPorteeSuivanteGroupe(PorteeHandle staff);
PorteeHandle GetPorteeSecondaireGroupe(PorteeHandle staff);
int16_t GetPremierePorteeAjoutee(PartitionHandle score, int16_t n);
PorteeHandle GetPorteeReferenceGroupe(PartitionHandle score, PorteeHandle staff);
int16_t GetDernierePorteeAjoutee(PartitionHandle score, int16_t n);
PorteeHandle GetNiemePorteeGroupe(PorteeHandle staff, int16_t k);
int16_t GetIndexNiemeGroupe(PartitionHandle score, int16_t m);

// Changes.
void PropageEtatLectureGroupe(PartitionHandle score, PorteeHandle staff);
int16_t MajJonctionsGroupe(PartitionHandle score, int16_t n);
void ActiveToutesPorteesGroupe(PorteeHandle staff);
void ActivePorteeGroupe(PorteeHandle staff, int16_t k);
void ActiveSeulePorteeGroupe(PorteeHandle staff);
void ActiveSeulePorteeGroupeIndex(PartitionHandle score, int16_t n);
