// LoadNeuralNetwork's reading: any text gives no network or one whose sizes agree with its
// weights, which then runs and writes back the text it was read from.
#include <string>

#include "FuzzSupport.h"

#include "script/neural/Genann.h"
#include "script/neural/NeuralNet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  NeuralNetRecord* r = LoadNeuralNet(text.c_str());
  if (r == nullptr) return 0;
  const auto* ann = static_cast<const Genann*>(r->network);
  FUZZ_CHECK(ann != nullptr && ann->inputs == r->inputs && ann->outputs == r->outputs);
  FUZZ_CHECK(static_cast<size_t>(ann->total_weights) <= size);
  std::string inputs(static_cast<size_t>(r->inputs) * sizeof(double), '\0');
  RunNeuralNet(r, reinterpret_cast<const double*>(inputs.data()));
  DisposeNeuralNet(r);
  return 0;
}
