// A staff's instrument transposition changed from the Staves menu: the written notes of that
// staff move so that they sound the same, kept in the saved file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "acceptance/Seance.h"

namespace acceptance {
namespace {

constexpr int16_t kMenuPorteesTransposition = 1003, kItemTranspositionPortee = 13;

// The steps of the first staff's heads on the screen, left to right, past its clef and time.
std::vector<int> PasDesTetes(const Image& ecran) {
  const std::vector<PixelStaff> portees = Portees(ecran);
  std::vector<PixelHead> tetes;
  for (const PixelHead& h : testsupport::FindPixelHeads(ecran, portees)) {
    const PixelStaff& p = portees[static_cast<size_t>(h.staff)];
    if (h.staff == 0 && h.cx > p.left + 6 * p.space && h.cx < p.right) tetes.push_back(h);
  }
  std::sort(tetes.begin(), tetes.end(), [](const PixelHead& a, const PixelHead& b) { return a.cx < b.cx; });
  std::vector<int> pas;
  for (const PixelHead& h : tetes) pas.push_back(h.step);
  return pas;
}

std::vector<int> PasPlusOctave(std::vector<int> pas) {
  for (int& p : pas) p += 7;
  return pas;
}

// Staves > Staff transposition... on the first staff: written C sounding an octave lower
// (octave field -1) raises its written notes by 12; the other staff keeps its notes.
TEST_F(Acceptance, StaffTranspositionAnOctaveDownRaisesTheWrittenNotes) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  s.Noires({"c", "d", "e"});
  const Image notes = s.AttendStable();
  ASSERT_TRUE(s.Menu(kMenuPorteesTransposition, kItemTranspositionPortee)) << "Staves > Staff transposition... opened nothing";
  const Image dialogue = s.AttendStable();
  // The note field has the focus; Tab goes on to the octave.
  s.Touche("Tab");
  s.Touche("ctrl+a");
  // Typed as keys: xdotool would read "-1" as an option.
  s.Touche("minus");
  s.Touche("1");
  const Image rempli = s.AttendStable();
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); })) << "Return left the dialog open";
  const Image apres = s.AttendStable();
  // The view shows them at once, each head an octave (seven steps) higher.
  EXPECT_EQ(PasDesTetes(apres), PasPlusOctave(PasDesTetes(notes)));
  const std::string chemin = s.SauveSous("Transposition");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();

  std::vector<int> hauteurs;
  for (const NoteLue& n : testsupport::NotesPortee(chemin, 0)) hauteurs.push_back(n.pitch);
  EXPECT_EQ(hauteurs, (std::vector<int>{84, 86, 88}));
  int16_t transposition = 0;
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    PartitionHandle score = d->currentScore;
    PorteeHandle staff = (*score)->staves[0];
    transposition = (*score)->instruments[(*staff)->instrumentIndex].transposition;
  }));
  EXPECT_EQ(transposition, -12);
  if (HasFailure()) {
    s.Garde(notes, "transposition-before");
    s.Garde(dialogue, "transposition-dialog");
    s.Garde(rempli, "transposition-filled");
    s.Garde(apres, "transposition-after");
  }
}

}  // namespace
}  // namespace acceptance
