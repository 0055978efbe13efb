// The project's small feed-forward network kit: sigmoid neurons, layer to layer, trained by
// back-propagation of the squared error, and its text form.
#pragma once

#include <cstddef>
#include <cstdio>

struct Genann {
  int inputs, hidden_layers, hidden, outputs;
  int total_weights, total_neurons;
  double* weight;  // total_weights, in the order the text form lists them
  double* output;  // total_neurons: the inputs, then each layer's outputs
  double* delta;   // the hidden and output neurons' errors
};

// The largest network the kit makes or reads.
constexpr int kGenannMaxNeurons = 65536;
constexpr long kGenannMaxWeights = 1L << 24;

// A network of random weights (uniform in [-0.5, 0.5] from rand()); null when inputs < 1,
// hidden_layers < 0, outputs < 1, hidden_layers > 0 with hidden < 1, or beyond the maxima.
Genann* genann_init(int inputs, int hidden_layers, int hidden, int outputs);
// The weight count of such a network (0 when it cannot be made).
long genann_weight_count(int inputs, int hidden_layers, int hidden, int outputs);
void genann_free(Genann* ann);
// The outputs for the inputs (valid until the next call).
const double* genann_run(Genann* ann, const double* inputs);
// One back-propagation step towards the targets.
void genann_train(Genann* ann, const double* inputs, const double* targets, double rate);
// "%d %d %d %d" then " %.20e" per weight.
bool genann_write(const Genann* ann, FILE* out);
// The same form from text (zero-terminated): the network, or null when a count or a weight is
// missing, unreadable or beyond the maxima; *end gets the position after the last weight.
Genann* genann_read_text(const char* text, const char** end);
// The kit's sigmoid through its shared table of 4096 values over [-15, 15).
double genann_act_sigmoid_cached(double a);
