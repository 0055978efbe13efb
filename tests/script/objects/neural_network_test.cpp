// Neural networks: the facade's scaling, counter and text form, a hand-written network file
// read and written back line by line, and the NeuralNetwork type through script text with
// both kinds of network.
#include <gtest/gtest.h>

#include <fstream>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "script/neural/Genann.h"
#include "script/neural/NeuralNet.h"
#include "support/FilesAndPrograms.h"
#include "support/ScriptRun.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/ReglagesGeneraux.h"
#include "support/ScriptStateFixture.h"
#include "support/TempFolder.h"

namespace {

using Texts = std::vector<std::string>;

// A line feed ends a line, and text after the last one counts only when it isn't empty. "a\n\nb\n"
// gives "a", "", "b": blank lines inside are kept, while a final line feed adds nothing.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Writes the record to net.txt in the given folder and returns the file's whole text. The file is
// closed before it is read, since buffered output may not have reached the disk until then. A
// second call with the same folder overwrites the first file.
std::string Saved(const NeuralNetRecord* r, const testsupport::TempFolder& dir) {
  const std::string path = dir.File("net.txt");
  FILE* f = std::fopen(path.c_str(), "w");
  EXPECT_TRUE(SaveNeuralNet(r, f));
  std::fclose(f);
  return testsupport::ReadFileText(path);
}

// Follows one network of 2 inputs, one hidden layer of 2 neurons and 1 output through running,
// training and saving. Its inputs range over [0, 10] and its outputs over [-1, 1], so the scaling
// shows on both sides.
TEST(NeuralNetFacade, ScalingCounterAndSavedLines) {
  testsupport::TempFolder dir;
  NeuralNetRecord* r = NewNeuralNet(0, 2, 1, 2, 1, 0, 10, -1, 1);
  ASSERT_NE(r, nullptr);
  const double inputs[2] = {5, 10}, targets[1] = {1};
  RunNeuralNet(r, inputs);
  // Inputs are mapped to [0, 1] before the network sees them: (5 - 0) / (10 - 0) = 0.5, and 10
  // lands on the upper end.
  EXPECT_DOUBLE_EQ(r->inputBuffer[0], 0.5);
  EXPECT_DOUBLE_EQ(r->inputBuffer[1], 1.0);
  // An output of 0.25 from the network reads -0.5 in the range [-1, 1].
  auto* ann = static_cast<Genann*>(r->network);
  // With every weight at zero the hidden neurons add nothing to the output, so the one bias set
  // next decides the result alone.
  for (int i = 0; i < ann->total_weights; ++i) ann->weight[i] = 0.0;
  // The hidden layer takes weights 0 to 5, 2 neurons with 2 inputs and a bias each, so index 6 is
  // the first weight of the output neuron. The bias counts negatively: 1 / (1 + 3) = 0.25, which
  // the output range turns into -1 + 0.25 * 2 = -0.5.
  ann->weight[6] = std::log(3.0);  // the output's bias: sigmoid(-log 3) = 0.25
  EXPECT_NEAR(RunNeuralNet(r, inputs)[0], -0.5, 0.002);
  for (int i = 0; i < 3; ++i) TrainNeuralNet(r, inputs, targets, 1, 1.0);
  // The counter is part of the saved state: the same 6 has to come back as the eleventh line of
  // the file below.
  EXPECT_EQ(r->counter, 6);
  const std::vector<std::string> lines = Lines(Saved(r, dir));
  ASSERT_EQ(lines.size(), 12u);
  // The order of the file's head: version, kind, inputs, hidden layers, neurons per hidden layer,
  // outputs, input minimum and maximum, output minimum and maximum, counter. The weights have been
  // trained by now, so the last line is checked by its shape only.
  EXPECT_EQ((std::vector<std::string>(lines.begin(), lines.begin() + 11)),
            (std::vector<std::string>{"1.0.0", "0", "2", "1", "2", "1", "0.0000e+00", "1.0000e+01", "-1.0000e+00",
                                      "1.0000e+00", "6"}));
  // 2 x (2 + 1) + 1 x (2 + 1) = 9 weights after the four counts.
  int spaces = 0;
  // The comparison adds 1 for a space and 0 otherwise. Three spaces separate the four counts and
  // one stands before each of the 9 weights, so a trailing space would make 13 and fail.
  for (char c : lines[11]) spaces += c == ' ';
  EXPECT_EQ(spaces, 3 + 9);
  // A search from the end that may only match at position 0 is a test for a prefix. The space
  // after the last count keeps 10 from passing as 1.
  EXPECT_EQ(lines[11].rfind("2 1 2 1 ", 0), 0u);
  DisposeNeuralNet(r);
  EXPECT_EQ(genann_weight_count(2, 1, 2, 1), 9);
  // Without hidden layers the outputs connect straight to the inputs: 2 x (3 + 1) = 8.
  EXPECT_EQ(genann_weight_count(3, 0, 0, 2), 8);
  // Two hidden layers of 3: 9 weights into the first, 12 between the two and 4 into the output, 25
  // in all.
  EXPECT_EQ(genann_weight_count(2, 2, 3, 1), 3 * 3 + 1 * 3 * 4 + 1 * 4);
  // Zero inputs make no valid network, which is reported as a count of 0.
  EXPECT_EQ(genann_weight_count(0, 1, 2, 1), 0);
  // The input range 3 to 3 has no width, so scaling an input would divide by zero; creation
  // answers null instead.
  EXPECT_EQ(NewNeuralNet(0, 2, 1, 2, 1, 3, 3, 0, 1), nullptr) << "an empty range";
}

// The text describes the smallest network, one input wired to one output, with a bias of 0 and a
// weight of 2. Its result can therefore be worked out by hand.
TEST(NeuralNetFacade, HandWrittenFileReadAndWrittenBack) {
  testsupport::TempFolder dir;
  const std::string text =
      "1.0.0\n0\n1\n0\n0\n1\n0.0000e+00\n1.0000e+00\n0.0000e+00\n1.0000e+00\n4\n"
      "1 0 0 1 0.00000000000000000000e+00 2.00000000000000000000e+00";
  NeuralNetRecord* r = LoadNeuralNet(text.c_str());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->counter, 4);
  const double half[1] = {0.5};
  // Both ranges are [0, 1], so scaling changes nothing: 0.5 x 2 - 0 = 1, and the sigmoid of 1 is
  // about 0.731.
  EXPECT_NEAR(RunNeuralNet(r, half)[0], 1.0 / (1.0 + std::exp(-1.0)), 0.005);
  // The counter line must still read 4 although the network has just run, so running doesn't
  // advance it. Lines drops a final line feed, so this comparison doesn't depend on whether the
  // writer ends with one.
  EXPECT_EQ(Lines(Saved(r, dir)), Lines(text));
  DisposeNeuralNet(r);
  // Each text must give null as a whole, never a partly filled record. The valid pattern to
  // compare with is the text above: eleven head lines, then the network's four counts and its two
  // weights.
  const char* refused[] = {
      "",
      "1.0.0\n0\n1\n0\n0\n1\n0\n1\n0\n1\n4\n1 0 0 1 0.5",                        // a weight missing
      "1.0.0\n0\n1\n0\n0\n1\n0\n1\n0\n1\n4\n65536 60000 65536 65536 0.5 0.5",    // beyond the maxima
      "1.0.0\n0\n2\n0\n0\n1\n0\n1\n0\n1\n4\n1 0 0 1 0.5 0.5",                    // counts disagree
      "1.0.0\n1\n1\n0\n0\n1\n0\n1\n0\n1\n4\n",                                    // a FANN network
      "1.0.0\n0\n1\n0\n0\n1\n1\n1\n0\n1\n4\n1 0 0 1 0.5 0.5",                    // no input range
      "0123456789abcdefghij\n0\n1\n0\n0\n1\n0\n1\n0\n1\n4\n1 0 0 1 0.5 0.5",     // an endless version
  };
  for (const char* bad : refused) EXPECT_EQ(LoadNeuralNet(bad), nullptr) << bad;
}

// Script globals live as long as the fixture's state, so a network stored in n by one Values call
// is still there in the next one of the same test. Each test gets its own state and folder.
class NeuralNetworks : public testsupport::ScriptStateFixture {
 protected:
  testsupport::TempFolder dir_;
};

TEST_F(NeuralNetworks, CreationMembersAndMessages) {
  // n is left global for the checks below. Parentheses cut a call to its first result; the last
  // call lacks the output count and gives nil.
  EXPECT_EQ(Values("n = NewNeuralNetwork(0, 2, 1, 3, 1) return n.Type, type(n), (NewNeuralNetwork(0, 2, 1, 3))"),
            (Texts{"0", "NeuralNetwork", "nil"}));
  // An unknown kind still yields an object that reports its Type, but Run has nothing to compute
  // with and gives nil.
  EXPECT_EQ(Values("local m = NewNeuralNetwork(7, 1, 0, 0, 1) return m.Type, (m.Run({1}))"), (Texts{"7", "nil"}));
  EXPECT_EQ(Values("return (NewNeuralNetwork(0, 0, 1, 3, 1)), (NewNeuralNetwork(0, 2, 1, 3, 1, 4, 4))"),
            (Texts{"nil", "nil"}));
  // Type can be read but not written, and the refusal is worded as for a field that doesn't exist.
  EXPECT_NE(Error("n.Type = 1").find("SetValue : Field 'Type' unknown in NeuralNetwork"), std::string::npos);
  EXPECT_NE(Error("n.Anything = 1").find("SetValue : Field 'Anything' unknown in NeuralNetwork"), std::string::npos);
  // On the type itself a write is ignored without an error, and a read gives nil.
  EXPECT_EQ(Values("NeuralNetwork.Anything = 1 return NeuralNetwork.Type"), (Texts{"nil"}));
  EXPECT_NE(Error("return n.Nothing").find("Method 'Nothing' is not part of object NeuralNetwork"), std::string::npos);
  // The ranges: a sixth argument -1 gives [-1, 0]; outputs in the output range.
  EXPECT_EQ(Values("local r = NewNeuralNetwork(0, 2, 1, 3, 1, -1, nil, 10, 20).Run({0.2, 0.7}) "
                   "return #r, r[1] >= 10 and r[1] <= 20"),
            (Texts{"1", "true"}));
  // Arguments that aren't tables raise no script error. The two readings stand on either side of a
  // proper Train call with 0.5 as its third argument, and the output must be exactly the same in
  // both.
  EXPECT_EQ(Values("n.Train(1, 2) local a = n.Run({0.2, 0.7})[1] n.Train({0.2, 0.7}, {1}, 0.5) "
                   "local b = n.Run({0.2, 0.7})[1] return a == b"),
            (Texts{"true"}));
  // Close with a dot closes nothing; with a colon it closes once.
  EXPECT_EQ(Values("local c = n.Close n.Close() local t = n.Type n:Close() c(1) return t"), (Texts{"0"}));
  // The global n still holds the object after the close, so its use must raise an error rather
  // than reach the released network.
  EXPECT_NE(Error("return n.Type").find("Deprecated or nil NeuralNetwork object"), std::string::npos);
}

TEST_F(NeuralNetworks, TrainedSavedAndLoadedBack) {
  const std::string path = dir_.File("xor.net");
  // step % 4 + 1 walks through the rows 2, 3, 4, 1, so each is trained 1000 times. Save answers 1
  // on success and 0 both for a folder that doesn't exist and for a missing path.
  EXPECT_EQ(Values("math.randomseed(1) n = NewNeuralNetwork(0, 2, 1, 3, 1) "
                   "local data = {{0, 0, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}} "
                   "for step = 1, 4000 do local d = data[step % 4 + 1] n.Train({d[1], d[2]}, {d[3]}, 3) end "
                   "return n.Save('" + path + "'), n.Save('" + dir_.File("none/x.net") + "'), n.Save()"),
            (Texts{"1", "0", "0"}));
  EXPECT_EQ(testsupport::ReadFileText(path).rfind("1.0.0\n0\n2\n1\n3\n1\n", 0), 0u);
  // Compares the loaded network with the one still in memory, not with the XOR table, so the test
  // holds however well the training went. The fifth point was never trained.
  EXPECT_EQ(Values("m = LoadNeuralNetwork('" + path + "') local bad = 0 "
                   "for _, x in ipairs({{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0.3, 0.8}}) do "
                   "  if math.abs(m.Run(x)[1] - n.Run(x)[1]) > 1e-4 then bad = bad + 1 end end "
                   "return m.Type, bad, (LoadNeuralNetwork('" + dir_.File("missing.net") + "'))"),
            (Texts{"0", "0", "nil"}));
  // The head is complete, but a 2 1 3 1 network needs 3 x 3 + 1 x 4 = 13 weights and only one
  // follows.
  testsupport::WriteFileText(dir_.File("junk.net"), "1.0.0\n0\n2\n1\n3\n1\n0\n1\n0\n1\n8\n2 1 3 1 0.5");
  EXPECT_EQ(Values("return (LoadNeuralNetwork('" + dir_.File("junk.net") + "'))"), (Texts{"nil"}));
}

// A network's file, as every file the script types write, waits for the user's yes outside the
// allowed folders when the permission rule is on.
TEST_F(NeuralNetworks, ASaveOutsideTheAllowedFoldersWaitsForTheUsersYes) {
  // The setting is shared beyond this test, so its value is kept here and put back at the end. The
  // checks between are the kind that carry on after a failure, so the restoring lines are still
  // reached.
  const uint8_t before = ReglagesGeneraux().ScriptaccesControleAuxFichiers;
  ResetServicesDialogues();
  ReglagesGeneraux().ScriptaccesControleAuxFichiers = 1;
  // The questions are counted from here, so the test needs no particular starting value.
  const int32_t asked = GetNbQuestionsConfirmees();
  SetReponseConfirmeTexte(0);
  const std::string path = dir_.File("refused.net");
  EXPECT_EQ(Values("n = NewNeuralNetwork(0, 2, 1, 3, 1) return n.Save('" + path + "')"), (Texts{"0"}));
  EXPECT_EQ(GetNbQuestionsConfirmees(), asked + 1);
  // A refusal must leave no file behind, not even an empty one.
  EXPECT_FALSE(std::ifstream(path).good());
  SetReponseConfirmeTexte(1);
  EXPECT_EQ(Values("return n.Save('" + path + "')"), (Texts{"1"}));
  ReglagesGeneraux().ScriptaccesControleAuxFichiers = before;
  ResetServicesDialogues();
}

TEST_F(NeuralNetworks, FannNetworksRunTrainAndClose) {
  // Training toward 1 must raise the output, which starts somewhere in the default range [0, 1].
  // Only the direction is checked, not a value. Save answers 0 for this kind of network.
  EXPECT_EQ(Values("f = NewNeuralNetwork(1, 2, 1, 3, 1) local before = f.Run({0.2, 0.7})[1] "
                   "for i = 1, 50 do f.Train({0.2, 0.7}, {1}) end local after = f.Run({0.2, 0.7})[1] "
                   "return f.Type, before >= 0 and before <= 1, after > before, f.Save('" + dir_.File("f.net") + "')"),
            (Texts{"1", "true", "true", "0"}));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("f.net")));
  EXPECT_EQ(Values("f:Close() g = NewNeuralNetwork(1, 3, 2, 4, 2) return #g.Run({1, 2, 3})"), (Texts{"2"}));
  // g is released with the state.
}

}  // namespace
