/*
 * Runs and trains a fully connected feed-forward network kept in flat arrays, and writes and reads
 * it as text. The weights lie layer by layer and neuron by neuron, each neuron's bias weight
 * first, and running, training and the text form walk them in that same order. Training runs the
 * network first, so the stored outputs behind its deltas belong to the inputs just given. Reading
 * builds the network through genann_init and then overwrites its random weights.
 */
#include "script/neural/Genann.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kSigmoidEntries = 4096;
constexpr double kSigmoidMin = -15.0, kSigmoidMax = 15.0;
double gSigmoidTable[kSigmoidEntries];  // Stays across resets: its values never change.
bool gSigmoidFilled = false;              // Stays across resets: set once the table is filled.

void FillSigmoid() {
  // Entry i holds the sigmoid at -15 + i * 30 / 4096: entry 2048 stands for 0 and holds 0.5, and
  // the last entry lies one step short of 15.
  const double step = (kSigmoidMax - kSigmoidMin) / kSigmoidEntries;
  for (int i = 0; i < kSigmoidEntries; ++i) gSigmoidTable[i] = 1.0 / (1.0 + std::exp(-(kSigmoidMin + step * i)));
  gSigmoidFilled = true;
}

}  // namespace

double genann_act_sigmoid_cached(double a) {
  if (!gSigmoidFilled) FillSigmoid();
  // Written as a negated comparison so that a NaN also ends here; it would otherwise reach the
  // cast to int, which is undefined for it.
  if (!(a >= kSigmoidMin)) return gSigmoidTable[0];
  if (a >= kSigmoidMax) return gSigmoidTable[kSigmoidEntries - 1];
  // Adding 0.5 before the cut picks the nearest entry: 0 gives 2048.5, hence entry 2048. Just
  // below 15 the sum reaches 4096, one past the table, which the next line holds to 4095.
  const auto j = static_cast<int>((a - kSigmoidMin) * (kSigmoidEntries / (kSigmoidMax - kSigmoidMin)) + 0.5);
  return gSigmoidTable[j < kSigmoidEntries ? j : kSigmoidEntries - 1];
}

long genann_weight_count(int inputs, int hidden_layers, int hidden, int outputs) {
  if (inputs < 1 || hidden_layers < 0 || outputs < 1 || (hidden_layers > 0 && hidden < 1)) return 0;
  if (inputs > kGenannMaxNeurons || outputs > kGenannMaxNeurons || hidden > kGenannMaxNeurons ||
      hidden_layers > 1024)
    return 0;
  // The products are taken in 64 bits: 1024 layers of 65536 neurons come to about 4.4e12 weights,
  // which must be compared with the maximum before any narrowing.
  const long long n = hidden, i = inputs, o = outputs, h = hidden_layers;
  // Each neuron has one weight per input and one for the bias. With 2 inputs, one hidden layer of
  // 3 and 1 output this is 3 * 3 + 0 + 1 * 4 = 13.
  const long long count = h > 0 ? n * (i + 1) + (h - 1) * n * (n + 1) + o * (n + 1) : o * (i + 1);
  return count <= kGenannMaxWeights ? static_cast<long>(count) : 0;
}

Genann* genann_init(int inputs, int hidden_layers, int hidden, int outputs) {
  const long weights = genann_weight_count(inputs, hidden_layers, hidden, outputs);
  if (weights == 0) return nullptr;
  // Without hidden layers the hidden count is stored as 0 whatever was passed, and the text form
  // lists it so.
  if (hidden_layers == 0) hidden = 0;
  const long neurons = inputs + static_cast<long>(hidden) * hidden_layers + outputs;
  auto* ann = static_cast<Genann*>(std::calloc(1, sizeof(Genann)));
  if (ann == nullptr) return nullptr;
  ann->weight = static_cast<double*>(std::calloc(static_cast<size_t>(weights), sizeof(double)));
  ann->output = static_cast<double*>(std::calloc(static_cast<size_t>(neurons), sizeof(double)));
  ann->delta = static_cast<double*>(std::calloc(static_cast<size_t>(neurons - inputs), sizeof(double)));
  // calloc leaves a null pointer where it fails and free accepts null, so genann_free can take a
  // partly built network.
  if (ann->weight == nullptr || ann->output == nullptr || ann->delta == nullptr) {
    genann_free(ann);
    return nullptr;
  }
  ann->inputs = inputs;
  ann->hidden_layers = hidden_layers;
  ann->hidden = hidden;
  ann->outputs = outputs;
  ann->total_weights = static_cast<int>(weights);
  ann->total_neurons = static_cast<int>(neurons);
  for (long k = 0; k < weights; ++k) ann->weight[k] = static_cast<double>(std::rand()) / RAND_MAX - 0.5;
  FillSigmoid();
  return ann;
}

void genann_free(Genann* ann) {
  if (ann == nullptr) return;
  std::free(ann->weight);
  std::free(ann->output);
  std::free(ann->delta);
  std::free(ann);
}

const double* genann_run(Genann* ann, const double* inputs) {
  const double* w = ann->weight;
  double* o = ann->output + ann->inputs;
  const double* in = ann->output;
  std::memcpy(ann->output, inputs, sizeof(double) * static_cast<size_t>(ann->inputs));
  // Computes one layer. w and o run on across calls, while in stays on the previous layer's
  // outputs for the whole layer and moves past them only at its end; the layers must therefore be
  // run in order.
  const auto layer = [&](int count, int from) {
    for (int j = 0; j < count; ++j) {
      double sum = *w++ * -1.0;
      for (int k = 0; k < from; ++k) sum += *w++ * in[k];
      *o++ = genann_act_sigmoid_cached(sum);
    }
    in += from;
  };
  int from = ann->inputs;
  for (int h = 0; h < ann->hidden_layers; ++h) {
    layer(ann->hidden, from);
    from = ann->hidden;
  }
  layer(ann->outputs, from);
  return ann->output + ann->inputs + ann->hidden * ann->hidden_layers;
}

void genann_train(Genann* ann, const double* inputs, const double* targets, double rate) {
  genann_run(ann, inputs);
  const int hiddenNeurons = ann->hidden * ann->hidden_layers;
  // Output deltas.
  {
    const double* o = ann->output + ann->inputs + hiddenNeurons;
    double* d = ann->delta + hiddenNeurons;
    // o * (1 - o) is the sigmoid's slope: a target of 1 and an output of 0.5 give 0.5 * 0.25 =
    // 0.125.
    for (int j = 0; j < ann->outputs; ++j) d[j] = (targets[j] - o[j]) * o[j] * (1.0 - o[j]);
  }
  // Hidden deltas, from the last hidden layer back.
  for (int h = ann->hidden_layers - 1; h >= 0; --h) {
    const double* o = ann->output + ann->inputs + h * ann->hidden;
    double* d = ann->delta + h * ann->hidden;
    const double* dd = ann->delta + (h + 1) * ann->hidden;
    const int nextCount = h == ann->hidden_layers - 1 ? ann->outputs : ann->hidden;
    // Start of the weights leading out of hidden layer h: the first layer's block is skipped, then
    // h blocks between hidden layers. With 2 inputs and two layers of 3, h = 1 gives 9 + 12 = 21.
    // These must still be the weights the run used, so all deltas are computed before the update
    // below.
    const double* ww = ann->weight + (ann->inputs + 1) * ann->hidden + (ann->hidden + 1) * ann->hidden * h;
    for (int j = 0; j < ann->hidden; ++j) {
      double sum = 0.0;
      // Each next neuron k owns a row of hidden + 1 weights; the + 1 after j steps over its bias
      // weight.
      for (int k = 0; k < nextCount; ++k) sum += dd[k] * ww[k * (ann->hidden + 1) + (j + 1)];
      d[j] = o[j] * (1.0 - o[j]) * sum;
    }
  }
  // Weights: each layer from its inputs, the bias input -1.
  double* w = ann->weight;
  const double* in = ann->output;
  int from = ann->inputs;
  for (int h = 0; h <= ann->hidden_layers; ++h) {
    const bool last = h == ann->hidden_layers;
    const int count = last ? ann->outputs : ann->hidden;
    const double* d = ann->delta + h * ann->hidden;
    for (int j = 0; j < count; ++j) {
      *w++ += rate * d[j] * -1.0;
      for (int k = 0; k < from; ++k) *w++ += rate * d[j] * in[k];
    }
    in += from;
    from = ann->hidden;
  }
}

bool genann_write(const Genann* ann, FILE* out) {
  bool ok = std::fprintf(out, "%d %d %d %d", ann->inputs, ann->hidden_layers, ann->hidden, ann->outputs) > 0;
  for (int i = 0; i < ann->total_weights && ok; ++i) ok = std::fprintf(out, " %.20e", ann->weight[i]) > 0;
  return ok;
}

Genann* genann_read_text(const char* text, const char** end) {
  int counts[4];
  const char* p = text;
  for (int& c : counts) {
    char* after = nullptr;
    errno = 0;
    const long v = std::strtol(p, &after, 10);
    // A count of -1 passes here. genann_weight_count then refuses it, except as the hidden count
    // of a network without hidden layers, which genann_init turns into 0.
    if (after == p || errno != 0 || v < -1 || v > kGenannMaxNeurons) {
      std::fputs("fscanf: bad network counts\n", stderr);
      return nullptr;
    }
    c = static_cast<int>(v);
    p = after;
  }
  const long weights = genann_weight_count(counts[0], counts[1], counts[2], counts[3]);
  // Each weight takes two characters at least: a count the text cannot hold is refused
  // before anything is allocated.
  if (weights == 0 || static_cast<size_t>(weights) > std::strlen(p) / 2) {
    std::fputs("fscanf: bad network counts\n", stderr);
    return nullptr;
  }
  // genann_init draws one rand() per weight, so reading a network also advances the program's
  // random sequence.
  Genann* ann = genann_init(counts[0], counts[1], counts[2], counts[3]);
  if (ann == nullptr) return nullptr;
  for (int i = 0; i < ann->total_weights; ++i) {
    char* after = nullptr;
    const double v = std::strtod(p, &after);
    if (after == p) {
      std::fputs("fscanf: a weight is missing\n", stderr);
      genann_free(ann);
      return nullptr;
    }
    ann->weight[i] = v;
    p = after;
  }
  if (end != nullptr) *end = p;
  return ann;
}
