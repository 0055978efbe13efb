/*
 * Scales a script's values to the range of the sigmoid, hands them to the record's network and
 * scales the answers back. A record owns its two buffers and its network, and kind decides how the
 * untyped network pointer is cast, run and freed, so the two must stay in step. Training and
 * running share the buffers, so a returned result lasts only until the next such call. Creating
 * and loading leave the clean-up of a half-built record to DisposeNeuralNet.
 */
#include "script/neural/NeuralNet.h"

#include <doublefann.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "script/neural/Genann.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

bool NnBuffers(NeuralNetRecord* r) {
  // Eight bytes per double. The counts are held to 65536, so the product is at most 524288 and
  // fits 32 bits.
  r->inputBuffer = reinterpret_cast<double*>(IxelNewPtrClear(r->inputs * 8, FourCC("nnni")));
  r->outputBuffer = reinterpret_cast<double*>(IxelNewPtrClear(r->outputs * 8, FourCC("nnno")));
  return r->inputBuffer != nullptr && r->outputBuffer != nullptr;
}

void NnScale(const double* values, int32_t count, double low, double high, double* out) {
  // low maps to 0 and high to 1: in a range of 10 to 20, 15 becomes 0.5. Values outside are not
  // clamped, so 25 becomes 1.5.
  const double factor = 1.0 / (high - low);
  for (int32_t i = 0; i < count; ++i) out[i] = (values[i] - low) * factor;
}

// A reversed range is accepted and simply flips the scale. Equal ends, which would divide by zero
// in NnScale, and NaN fail both comparisons.
bool NnRangeOk(double low, double high) { return low < high || low > high; }

struct fann* NnFann(const NeuralNetRecord* r) { return static_cast<struct fann*>(r->network); }
Genann* NnKit(const NeuralNetRecord* r) { return static_cast<Genann*>(r->network); }

}  // namespace

NeuralNetRecord* NewNeuralNet(int32_t kind, int32_t inputs, int32_t hiddenLayers, int32_t hiddenNeurons,
                              int32_t outputs, double inputLow, double inputHigh, double outputLow, double outputHigh) {
  // Sizes are held to the kit's maxima for every kind.
  if (genann_weight_count(inputs, hiddenLayers, hiddenNeurons, outputs) == 0) return nullptr;
  if (!NnRangeOk(inputLow, inputHigh) || !NnRangeOk(outputLow, outputHigh)) return nullptr;
  auto* r = static_cast<NeuralNetRecord*>(std::calloc(1, sizeof(NeuralNetRecord)));
  if (r == nullptr) return nullptr;
  *r = NeuralNetRecord{kind, inputs, hiddenLayers, hiddenNeurons, outputs, inputLow, inputHigh, nullptr,
                       outputLow, outputHigh, nullptr, 0, nullptr};
  if (kind == 0) {
    r->network = genann_init(inputs, hiddenLayers, hiddenNeurons, outputs);
  } else if (kind == 1) {
    // Room for the 1024 hidden layers that genann_weight_count allows at most, plus the input and
    // output layers.
    unsigned int layers[1026];
    layers[0] = static_cast<unsigned int>(inputs);
    for (int32_t h = 0; h < hiddenLayers; ++h) layers[h + 1] = static_cast<unsigned int>(hiddenNeurons);
    layers[hiddenLayers + 1] = static_cast<unsigned int>(outputs);
    struct fann* ann = fann_create_standard_array(static_cast<unsigned int>(hiddenLayers + 2), layers);
    if (ann != nullptr) {
      fann_set_activation_function_hidden(ann, FANN_SIGMOID);
      fann_set_activation_function_output(ann, FANN_SIGMOID);
      fann_set_activation_steepness_hidden(ann, 0.6);
    }
    r->network = ann;
  }
  // A kind other than 0 and 1 yields a record with buffers and no network; for those two a missing
  // network is a failure.
  if (!NnBuffers(r) || ((kind == 0 || kind == 1) && r->network == nullptr)) {
    DisposeNeuralNet(r);
    return nullptr;
  }
  return r;
}

void TrainNeuralNet(NeuralNetRecord* r, const double* inputs, const double* targets, int32_t period, double rate) {
  NnScale(inputs, r->inputs, r->inputLow, r->inputHigh, r->inputBuffer);
  NnScale(targets, r->outputs, r->outputLow, r->outputHigh, r->outputBuffer);
  // The kit learns at every call, at the given rate; the period below governs FANN's step alone.
  if (r->network != nullptr && r->kind == 0) genann_train(NnKit(r), r->inputBuffer, r->outputBuffer, rate);
  r->counter += 1;
  // Testing for 0 first avoids a division by zero and makes every call a FANN step. The counter
  // moves once more after a step, which shortens the next wait: from 0 with a period of 3, the
  // steps fall on calls 3, 5 and 7.
  if (period == 0 || r->counter % period == 0) {
    // FANN's incremental step (run, error, back-propagation, update) at its own rate.
    if (r->network != nullptr && r->kind == 1) fann_train(NnFann(r), r->inputBuffer, r->outputBuffer);
    r->counter += 1;
  }
}

const double* RunNeuralNet(NeuralNetRecord* r, const double* inputs) {
  if (r->network == nullptr || (r->kind != 0 && r->kind != 1)) return nullptr;
  NnScale(inputs, r->inputs, r->inputLow, r->inputHigh, r->inputBuffer);
  // doublefann.h makes FANN's value type double, so the same buffer serves both kinds and both
  // results can be held in y.
  const double* y = r->kind == 0 ? genann_run(NnKit(r), r->inputBuffer) : fann_run(NnFann(r), r->inputBuffer);
  // The reverse of NnScale: 0.5 in an output range of 10 to 20 becomes 15.
  for (int32_t j = 0; j < r->outputs; ++j) r->outputBuffer[j] = y[j] * (r->outputHigh - r->outputLow) + r->outputLow;
  return r->outputBuffer;
}

bool SaveNeuralNet(const NeuralNetRecord* r, FILE* out) {
  // A FANN network has no text form here: nothing is written for it.
  if (r->kind != 0 || r->network == nullptr) return false;
  bool ok = std::fprintf(out, "%s\n%d\n%d\n%d\n%d\n%d\n", "1.0.0", r->kind, r->inputs, r->hiddenLayers,
                         r->hiddenNeurons, r->outputs) > 0;
  // Four decimals are kept, so a range end of 0.123456 is written as 1.2346e-01 and loaded as
  // 0.12346.
  ok = ok && std::fprintf(out, "%.04e\n%.04e\n%.04e\n%.04e\n%d\n", r->inputLow, r->inputHigh, r->outputLow,
                          r->outputHigh, r->counter) > 0;
  return ok && genann_write(NnKit(r), out);
}

NeuralNetRecord* LoadNeuralNet(const char* text) {
  // Line 1: the version, read within its bound and not used.
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  size_t version = 0;
  while (p[version] != 0 && p[version] != '\n' && p[version] != ' ' && version < 16) ++version;
  // The version word must have 1 to 15 characters; "1.0.0" has 5.
  if (version == 0 || version >= 16) return nullptr;
  p += version;
  // In the order SaveNeuralNet writes them: kind, inputs, hidden layers, hidden neurons, outputs.
  // strtol skips white space, so the line breaks between them do not matter.
  long numbers[5];
  for (long& v : numbers) {
    char* after = nullptr;
    errno = 0;
    v = std::strtol(p, &after, 10);
    if (after == p || errno != 0 || v < INT32_MIN || v > INT32_MAX) return nullptr;
    p = after;
  }
  double ranges[4];
  for (double& v : ranges) {
    char* after = nullptr;
    v = std::strtod(p, &after);
    if (after == p) return nullptr;
    p = after;
  }
  char* after = nullptr;
  const long counter = std::strtol(p, &after, 10);
  if (after == p || counter < INT32_MIN || counter > INT32_MAX) return nullptr;
  p = after;
  // The kit's network alone is read; any other kind gives no network, hence no record.
  if (numbers[0] != 0) return nullptr;
  Genann* ann = genann_read_text(p, nullptr);
  if (ann == nullptr) return nullptr;
  // The sizes stand twice in the text, once for the record and once for the kit, and must agree.
  // The hidden count is compared only when there are hidden layers, since genann_init stores 0
  // without them.
  if (ann->inputs != numbers[1] || ann->hidden_layers != numbers[2] || ann->outputs != numbers[4] ||
      (ann->hidden_layers > 0 && ann->hidden != numbers[3]) || !NnRangeOk(ranges[0], ranges[1]) ||
      !NnRangeOk(ranges[2], ranges[3])) {
    genann_free(ann);
    return nullptr;
  }
  auto* r = static_cast<NeuralNetRecord*>(std::calloc(1, sizeof(NeuralNetRecord)));
  // Until the record holds the network, it has to be freed by hand; afterwards DisposeNeuralNet
  // frees both.
  if (r == nullptr) {
    genann_free(ann);
    return nullptr;
  }
  *r = NeuralNetRecord{0, ann->inputs, ann->hidden_layers, static_cast<int32_t>(numbers[3]), ann->outputs,
                       ranges[0], ranges[1], nullptr, ranges[2], ranges[3], nullptr, static_cast<int32_t>(counter), ann};
  if (!NnBuffers(r)) {
    DisposeNeuralNet(r);
    return nullptr;
  }
  return r;
}

void DisposeNeuralNet(NeuralNetRecord* r) {
  if (r == nullptr) return;
  // The kind picks the matching release. Each pointer is tested because a record whose creation
  // failed arrives here with some of them null.
  if (r->network != nullptr && r->kind == 0) genann_free(NnKit(r));
  if (r->network != nullptr && r->kind == 1) fann_destroy(NnFann(r));
  if (r->inputBuffer != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(r->inputBuffer));
  if (r->outputBuffer != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(r->outputBuffer));
  std::free(r);
}
