// The RawTable type through script text: creation, values, members, Fill, Bound, Operation,
// the signal methods, Base64, audio files made by sox and the release of a state's tables.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "script/objects/RawTableInternal.h"
#include "script/objects/RawTables.h"
#include "support/FilesAndPrograms.h"
#include "support/ScriptRun.h"
#include "support/ScriptStateFixture.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/render/IxelAlpha.h"

namespace {

using Texts = std::vector<std::string>;

// Drives raw tables from script text and, for drawing and release, straight through the C++
// functions. Values runs a chunk and returns its results as strings, and ExpectError checks the
// message of a failing one. Globals such as t survive from one chunk to the next within a test, so
// many checks rely on the table left by the line before. Expected numbers are small enough to work
// out by hand, while Base64 and audio are also checked against external programs. The picture
// tests read back pixels, and the last test closes two script states in turn.
class RawTables : public testsupport::ScriptStateFixture {
 protected:
  // A table's values with string.format("%.4f") (no negative zero), joined by spaces.
  Texts Rounded(const std::string& setup, const std::string& table) {
    // The setup and the table name are pasted into one chunk, so locals made by the setup stay
    // visible to the loop. The limit 5e-5 is half of the last printed digit: -0.00003 becomes
    // 0.0000, where string.format alone would give -0.0000.
    return Values(setup + " local o = {} for i = 0, " + table + ".Size - 1 do local v = " + table +
                  "[i] if math.abs(v) < 5e-5 then v = 0 end o[#o + 1] = string.format('%.4f', v) end "
                  "return table.concat(o, ' ')");
  }
};

TEST_F(RawTables, CreationValuesAndMembers) {
  // A count of zero or an unknown content type gives nil, whereas a negative, absent or
  // non-numeric count raises an error. The global RawTable has the type name too, but no table
  // behind it, so reading its Size fails further down.
  EXPECT_EQ(Values("return NewRawTable(0), NewRawTable(10, 2), type(NewRawTable(3)), type(RawTable)"),
            (Texts{"nil", "nil", "RawTable", "RawTable"}));
  ExpectError("NewRawTable(-1)", "NewRawTable : bad parameters");
  ExpectError("NewRawTable()", "NewRawTable : bad parameters");
  ExpectError("NewRawTable({})", "NewRawTable : bad parameters");
  // Reading outside the bounds gives nil, but writing there is an error. The string '2' is
  // accepted as an index. This t is used by the checks that follow.
  EXPECT_EQ(Values("t = NewRawTable(4) return t[0], t[3], t[4], t[-1], t['2'], t.Size, t.ContentType"),
            (Texts{"0", "0", "nil", "nil", "0", "4", "0"}));
  ExpectError("t[4] = 1", "Attempt to set RawTable element outside table index bounds");
  ExpectError("t.Size = 1", "VXSetValueRawTable : impossible to set this");
  ExpectError("return t.Nothing", "Method 'Nothing' is not part of object RawTable");
  ExpectError("return t[{}]", "Deprecated or nil RawTable index");
  ExpectError("return RawTable.Size", "Deprecated or nil RawTable object");
  // Content type 1 holds integers cut toward zero, so 2.9 gives 2 and -2.9 gives -2, and '12ab'
  // counts as its leading 12. Type 0 holds single-precision values, which is why 0.1 comes back as
  // 0.100000001490116.
  EXPECT_EQ(Values("i = NewRawTable(3, 1) i[0] = 2.9 i[1] = '12ab' i[2] = -2.9 t[0] = 0.1 "
                   "return i[0], i[1], i[2], string.format('%.15f', t[0]), i.ContentType"),
            (Texts{"2", "12", "-2", "0.100000001490116", "1"}));
  // The maximum 7 stands at 1 and 2, and the first index wins. The average 17 / 3 is rounded to
  // single precision, hence the odd last digits.
  EXPECT_EQ(Values("m = NewRawTable(3) m[0] = 3 m[1] = 7 m[2] = 7 "
                   "return m.MaximumValue, m.IndexOfMaximumValue, m.MinimumValue, m.AverageValue"),
            (Texts{"7", "1", "3", "5.6666665077209"}));
  // The average of an integer table keeps its fraction: (-5 + 2) / 2 = -1.5.
  EXPECT_EQ(Values("n = NewRawTable(2, 1) n[0] = -5 n[1] = 2 return n.MaximumValue, n.MinimumValue, n.AverageValue"),
            (Texts{"2", "-5", "-1.5"}));
}

TEST_F(RawTables, DisposeReleasesOnceAndStaleObjectsAreRefused) {
  // The method value d keeps its link to the table, so calling it again after the release must do
  // nothing rather than release twice. The global t stays behind as a stale object for the next
  // two checks.
  EXPECT_EQ(Values("t = NewRawTable(2) d = t.Dispose d() d() return 1"), (Texts{"1"}));
  ExpectError("return t.Size", "Deprecated or nil RawTable object");
  ExpectError("t[0] = 1", "Deprecated or nil RawTable object");
  // A method value taken before Dispose is refused afterwards.
  ExpectError("u = NewRawTable(2) f = u.Fill u.Dispose() f(1)", "Deprecated or nil RawTable object");
}

TEST_F(RawTables, FillClipsItsRange) {
  // The arguments are value, start and count. The range is cut to the table instead of being
  // moved: start -2 with count 4 covers -2 to 1, so just the elements 0 and 1 are filled. A
  // missing count runs to the end, and a negative count or a start past the end fills nothing.
  struct Case {
    const char* call;
    const char* values;
  } const cases[] = {
      {"Fill(5)", "5 5 5 5 5 5 5 5 5 5"},        {"Fill(5, -2, 4)", "5 5 0 0 0 0 0 0 0 0"},
      {"Fill(5, 8, 10)", "0 0 0 0 0 0 0 0 5 5"}, {"Fill(5, 3, -1)", "0 0 0 0 0 0 0 0 0 0"},
      {"Fill(5, 7)", "0 0 0 0 0 0 0 5 5 5"},      {"Fill(5, 20)", "0 0 0 0 0 0 0 0 0 0"},
  };
  for (const Case& c : cases) {
    const Texts got = Values(std::string("local t = NewRawTable(10, 1) t.") + c.call +
                             " local o = {} for i = 0, 9 do o[#o + 1] = t[i] end return table.concat(o, ' ')");
    EXPECT_EQ(got, (Texts{c.values})) << c.call;
  }
  // The value passes through single precision even for an integer table: 16777217 is 2^24 + 1,
  // which a float cannot hold, so 16777216 is stored.
  EXPECT_EQ(Values("local t = NewRawTable(1, 1) t.Fill(16777217) return t[0]"), (Texts{"16777216"}));
  ExpectError("NewRawTable(1).Fill()", "RawTable.Fill: Bad number of parameters");
}

TEST_F(RawTables, BoundClampsEachSide) {
  const std::string setup = "t = NewRawTable(4) t[0] = -3 t[1] = 0.5 t[2] = 1 t[3] = 4 ";
  // A nil limit leaves that side open, but both arguments must be given, as the refusal of
  // Bound(1) shows.
  EXPECT_EQ(Rounded(setup + "t.Bound(nil, 1)", "t"), (Texts{"-3.0000 0.5000 1.0000 1.0000"}));
  EXPECT_EQ(Rounded(setup + "t.Bound(0, nil)", "t"), (Texts{"0.0000 0.5000 1.0000 4.0000"}));
  // With crossed limits the upper one is applied last: -3 rises to 2 and then drops to 1, so the
  // whole table ends at 1.
  EXPECT_EQ(Rounded(setup + "t.Bound(2, 1)", "t"), (Texts{"1.0000 1.0000 1.0000 1.0000"}));
  EXPECT_EQ(Values("i = NewRawTable(3, 1) i[0] = -9 i[2] = 9 i.Bound(-1, 1) return i[0], i[1], i[2]"),
            (Texts{"-1", "0", "1"}));
  ExpectError("t.Bound(1)", "RawTable.Bound: Bad number of parameters");
}

TEST_F(RawTables, OperationWithNumbersAndTables) {
  const std::string setup =
      "t = NewRawTable(5) t.Fill(2) s = NewRawTable(4) for i = 0, 3 do s[i] = i + 1 end ";
  // The arguments are target start, count, operand, source start and code. Code 1 adds, so 2 + 1
  // to 2 + 4 give 3 to 6 and the fifth element is untouched.
  EXPECT_EQ(Rounded(setup + "t.Operation(0, 4, s, 0, 1)", "t"), (Texts{"3.0000 4.0000 5.0000 6.0000 2.0000"}));
  // Code 2 multiplies: elements 1 and 2 are scaled by s[2] = 3 and s[3] = 4, giving 6 and 8.
  EXPECT_EQ(Rounded(setup + "t.Operation(1, 2, s, 2, 2)", "t"), (Texts{"2.0000 6.0000 8.0000 2.0000 2.0000"}));
  // A number serves as operand for the whole range. Elements 1 to 3 are halved first, then code 0
  // sets element 0 to 7.
  EXPECT_EQ(Rounded(setup + "t.Operation(1, 3, 0.5, 0, 2) t.Operation(0, 1, 7, 0, 0)", "t"),
            (Texts{"7.0000 1.0000 1.0000 1.0000 2.0000"}));
  // Overlapping copies within one table copy as if through a temporary.
  EXPECT_EQ(Rounded(setup + "s.Operation(1, 3, s, 0, 0)", "s"), (Texts{"1.0000 1.0000 2.0000 3.0000"}));
  // Integer addition wraps at 32 bits: 2147483647 + 3 becomes -2147483646. The factor 2.6 is not
  // cut before multiplying: 3 * 2.6 = 7.8 gives 7, where a factor of 2 would give 6.
  EXPECT_EQ(Values("i = NewRawTable(2, 1) i[0] = 2147483647 i[1] = 3 i.Operation(0, 1, i, 1, 1) "
                   "i.Operation(1, 1, 2.6, 0, 2) return i[0], i[1]"),
            (Texts{"-2147483646", "7"}));
  const char* refused[] = {
      "t.Operation(0, 4, NewRawTable(4, 1), 0, 1)",  // content types differ
      "t.Operation(3, 3, 1, 0, 0)",                  // past the end
      "t.Operation(-1, 1, 1, 0, 0)",
      "t.Operation(0, 1, 1, 0, 3)",                  // no such code with a number
      "t.Operation(0, 5, s, 0, 0)",                  // source too short
      "t.Operation(0, 1, s, -1, 0)",
      "t.Operation(0, 1, s, 0, 5)",
      "t.Operation(0, 2, s, 4, 3)",                  // a kernel of no values
      "t.Operation(0, 2, Application, 0, 0)",
      "NewRawTable(3, 1).Operation(0, 3, NewRawTable(2, 1), 0, 4)",  // no resampling of integers
  };
  // The setup runs again before each call, so no case depends on what an earlier one left in t or
  // s.
  for (const char* call : refused) ExpectError(setup + call, "RawTable.Operation: Bad parameters");
  ExpectError(setup + "t.Operation(0, 1, 1, 0)", "RawTable.Operation: Bad number of parameters");
  // A count of zero ends the call before the code is judged, so even the unknown code 9 raises no
  // error.
  EXPECT_EQ(Values(setup + "t.Operation(0, 0, 1, 0, 9) return 1"), (Texts{"1"}));
}

TEST_F(RawTables, ConvolutionAndResampling) {
  const std::string setup = "t = NewRawTable(3) t[0] = 1 t[1] = 2 t[2] = 3 one = NewRawTable(1) one[0] = 1 "
                            "two = NewRawTable(2) two.Fill(1) ";
  // Code 3 convolves the target range with the kernel, and a kernel holding a single 1 changes
  // nothing.
  EXPECT_EQ(Rounded(setup + "t.Operation(0, 3, one, 0, 3)", "t"), (Texts{"1.0000 2.0000 3.0000"}));
  // The sum is divided by the kernel length, and the value missing before the start repeats the
  // first one: (1 + 1) / 2 = 1, (2 + 1) / 2 = 1.5, (3 + 2) / 2 = 2.5.
  EXPECT_EQ(Rounded(setup + "t.Operation(0, 3, two, 0, 3)", "t"), (Texts{"1.0000 1.5000 2.5000"}));
  // The sixth argument moves the kernel forward by one, so the clamped edge is now at the end: (1
  // + 2) / 2 = 1.5, (2 + 3) / 2 = 2.5, (3 + 3) / 2 = 3.
  EXPECT_EQ(Rounded(setup + "t.Operation(0, 3, two, 0, 3, 1)", "t"), (Texts{"1.5000 2.5000 3.0000"}));
  // Integer results are cut: 9 / 2 gives 4 and 15 / 2 gives 7. The last one also shows that the
  // old values are used, because 9 plus the new 4 would give 6.
  EXPECT_EQ(Values("i = NewRawTable(3, 1) i[0] = 3 i[1] = 6 i[2] = 9 k = NewRawTable(2, 1) k.Fill(1) "
                   "i.Operation(0, 3, k, 0, 3) return i[0], i[1], i[2]"),
            (Texts{"3", "4", "7"}));
  // Long enough for the blocked interior: equal to the plain sum with clamped edges.
  EXPECT_EQ(Values("local n = 40 local a = NewRawTable(n) local h = NewRawTable(5) for i = 0, n - 1 do a[i] = (i * 7) % 11 end "
                   "for j = 0, 4 do h[j] = j + 1 end local ref = {} "
                   "for k = 0, n - 1 do local s = 0 for j = 0, 4 do local x = k - j if x < 0 then x = 0 end s = s + h[j] * a[x] end "
                   "ref[k] = s / 5 end a.Operation(0, n, h, 0, 3) local bad = 0 "
                   "for k = 0, n - 1 do if math.abs(a[k] - ref[k]) > 1e-4 then bad = bad + 1 end end return bad"),
            (Texts{"0"}));
  // Code 4 resamples with straight lines between the source values. The step here is a third of
  // the way from 0 to 10, so the last target element stops at 6.6667 and does not reach the final
  // source value.
  EXPECT_EQ(Rounded("r = NewRawTable(3) s = NewRawTable(2) s[1] = 10 r.Operation(0, 3, s, 0, 4)", "r"),
            (Texts{"0.0000 3.3333 6.6667"}));
  // When shrinking, values are averaged: 5 is the mean of the first two source values, 0 and 10,
  // where picking one value would give 0, 10 or 20.
  EXPECT_EQ(Rounded("r = NewRawTable(1) s = NewRawTable(3) s[1] = 10 s[2] = 20 r.Operation(0, 1, s, 0, 4)", "r"),
            (Texts{"5.0000"}));
  // Within one table: the source read before the target changes.
  EXPECT_EQ(Rounded("r = NewRawTable(4) r[1] = 10 r.Operation(0, 3, r, 0, 4, 2)", "r"),
            (Texts{"0.0000 3.3333 6.6667 0.0000"}));
}

TEST_F(RawTables, SpectrumSizesAndScalings) {
  // The size is the nearest power of two, and a tie goes up: 6 lies midway between 4 and 8 and
  // gives 8, just as 12 gives 16.
  EXPECT_EQ(RawTableFFTSize(5), 4);
  EXPECT_EQ(RawTableFFTSize(6), 8);
  EXPECT_EQ(RawTableFFTSize(11), 8);
  EXPECT_EQ(RawTableFFTSize(12), 16);
  EXPECT_EQ(RawTableFFTSize(1024), 1024);
  const std::string spectrum = "m = NewRawTable(5) p = NewRawTable(5) p.Fill(9) ";
  // A transform of 8 has 8 / 2 + 1 = 5 bins. The forward direction does not divide, so eight ones
  // add up to 8 in bin 0.
  EXPECT_EQ(Rounded(spectrum + "x = NewRawTable(8) x.Fill(1) x.FFT(0, 0, m, p)", "m"),
            (Texts{"8.0000 0.0000 0.0000 0.0000 0.0000"}));
  // The phases were filled with 9 beforehand, so the zeros prove that they are written.
  EXPECT_EQ(Rounded(spectrum + "x = NewRawTable(8) x.Fill(1) x.FFT(0, 0, m, p)", "p"),
            (Texts{"0.0000 0.0000 0.0000 0.0000 0.0000"}));
  EXPECT_EQ(Rounded(spectrum + "x = NewRawTable(8) x.Fill(128) x.FFT(8, 0, m)", "m"),
            (Texts{"0.0000 0.0000 0.0000 0.0000 0.0000"}));
  // With a first argument of 8 the values are taken as unsigned bytes centred on 128: (255 - 128)
  // / 128 * 8 = 7.9375. That is why a table full of 128 gives silence in the check above.
  EXPECT_EQ(Rounded(spectrum + "x = NewRawTable(8) x.Fill(255) x.FFT(8, 0, m)", "m"),
            (Texts{"7.9375 0.0000 0.0000 0.0000 0.0000"}));
  // The sum 8 shows that eight of the ten values are transformed. Five bins are written and the
  // sixth keeps its -1, so a larger spectrum table is allowed. A nil phase table is accepted as
  // well.
  EXPECT_EQ(Rounded("m = NewRawTable(6) m.Fill(-1) x = NewRawTable(10) x.Fill(1) x.FFT(0, 0, m, nil)", "m"),
            (Texts{"8.0000 0.0000 0.0000 0.0000 0.0000 -1.0000"}));
  // The spectrum needs at least 5 bins for a transform of 8, the phase table is held to the same
  // size when given, and integer tables are refused even when the sizes fit.
  const char* refused[] = {"NewRawTable(8).FFT(0, 0, NewRawTable(4))", "NewRawTable(8, 1).FFT(0, 0, NewRawTable(5, 1))",
                           "NewRawTable(8).FFT(0, 0, NewRawTable(5), NewRawTable(4))",
                           "NewRawTable(6).FFT(0, 0, NewRawTable(4))",  // a transform of 8 on 6 values
                           "NewRawTable(1).FFT(0, 0, NewRawTable(1))"};
  for (const char* call : refused) ExpectError(call, "RawTable.FFT: Bad parameters");
  ExpectError("NewRawTable(8).FFT(0, 0)", "RawTable.FFT: Bad number of parameters");
  const std::string back = "m = NewRawTable(5) m[0] = 8 p = NewRawTable(5) x = NewRawTable(8) x.Fill(7) ";
  // The inverse divides by the size, so 8 in bin 0 with zero phases becomes 8 / 8 = 1 everywhere.
  EXPECT_EQ(Rounded(back + "x.IFFT(m, p, 0)", "x"), (Texts{"1.0000 1.0000 1.0000 1.0000 1.0000 1.0000 1.0000 1.0000"}));
  // Format 8 maps back to bytes, 1 * 128 + 128 = 256, without clipping at 255, and format 16
  // multiplies by 32768. Format 32 writes nothing and raises no error, so the 7 filled in
  // beforehand remains.
  EXPECT_EQ(Values(back + "x.IFFT(m, p, 8) local a = x[0] x.IFFT(m, p, 16) local b = x[5] x.Fill(7) x.IFFT(m, p, 32) "
                   "return a, b, x[3]"),
            (Texts{"256", "32768", "7"}));
  ExpectError("NewRawTable(8).IFFT(NewRawTable(5), NewRawTable(4), 0)", "RawTable.IFFT: Bad parameters");
  ExpectError("NewRawTable(8).IFFT(NewRawTable(5), NewRawTable(5))", "RawTable.IFFT: Bad number of parameters");
  // A tone round trip through the spectrum.
  EXPECT_EQ(Values("local n = 64 x = NewRawTable(n) for i = 0, n - 1 do x[i] = math.sin(2 * math.pi * 5 * i / n) end "
                   "m = NewRawTable(33) p = NewRawTable(33) x.FFT(0, 0, m, p) local peak = m.IndexOfMaximumValue "
                   "y = NewRawTable(n) y.IFFT(m, p, 0) local worst = 0 "
                   "for i = 0, n - 1 do worst = math.max(worst, math.abs(y[i] - x[i])) end return peak, worst < 1e-4"),
            (Texts{"5", "true"}));
}

TEST_F(RawTables, CepstrumSynthesisAndWindows) {
  // The cepstrum works on logarithms: ln 1 = 0 in each bin, so the result is all zeros. The next
  // check goes the other way, where zeros turn into exp 0 = 1.
  EXPECT_EQ(Rounded("s = NewRawTable(5) s.Fill(1) c = NewRawTable(5) c.Fill(3) s.Cepstrum(c)", "c"),
            (Texts{"0.0000 0.0000 0.0000 0.0000 0.0000"}));
  EXPECT_EQ(Rounded("c = NewRawTable(5) b = NewRawTable(5) c.ICepstrum(b)", "b"),
            (Texts{"1.0000 1.0000 1.0000 1.0000 1.0000"}));
  EXPECT_EQ(Values("s = NewRawTable(5) for i = 0, 4 do s[i] = i + 1 end c = NewRawTable(5) b = NewRawTable(5) "
                   "s.Cepstrum(c) c.ICepstrum(b) local worst = 0 for i = 0, 4 do worst = math.max(worst, math.abs(b[i] - s[i])) end "
                   "return worst < 1e-4"),
            (Texts{"true"}));
  ExpectError("NewRawTable(5).Cepstrum(NewRawTable(4))", "RawTable.Cepstrum : bad source or target RawTable");
  // Equal sizes are not enough: 4 is refused, while 5, a power of two plus one, is accepted above.
  ExpectError("NewRawTable(4).ICepstrum(NewRawTable(4))", "RawTable.ICepstrum : bad source or target RawTable");
  ExpectError("NewRawTable(5).Cepstrum()", "RawTable.Cepstrum : Bad number of parameters");

  const std::string synth = "out = NewRawTable(4) ph = NewRawTable(1) a = NewRawTable(1) a[0] = 1 f = NewRawTable(1) f[0] = 2 "
                            "ea = NewRawTable(1) ea[0] = 1 ef = NewRawTable(1) ef[0] = 2 ";
  // A frequency of 2 at a rate of 8 advances a quarter turn per sample, so the sine runs through
  // 0, 1, 0, -1. The end amplitude and frequency equal the starting ones, so nothing glides.
  EXPECT_EQ(Rounded(synth + "out.SineSynth(8, ph, a, f, ea, ef)", "out"), (Texts{"0.0000 1.0000 0.0000 -1.0000"}));
  // Four quarter turns make a whole cycle, so the phase must read near 0 and not 2 pi. The end
  // tables are inputs and stay as they were.
  EXPECT_EQ(Values(synth + "out.SineSynth(8, ph, a, f, ea, ef) return math.abs(ph[0]) < 1e-5, ea[0], ef[0]"),
            (Texts{"true", "1", "2"}));
  ExpectError(synth + "out.SineSynth(0, ph, a, f, ea, ef)", "RawTable.SineSynth : bad parameter");
  // The parameter tables must agree in size, and here the last one has two values against one in
  // the others.
  ExpectError(synth + "out.SineSynth(8, ph, a, f, ea, NewRawTable(2))", "RawTable.SineSynth : bad parameter");
  ExpectError(synth + "out.SineSynth(8, ph, a, f, ea)", "RawTable.SineSynth : bad number of parameters");

  // This window weights the two ends with 0 and the inner values with 0.5. An integer table gets
  // the same weights, so 100 becomes 50.
  EXPECT_EQ(Rounded("w = NewRawTable(4) w.Fill(1) w.ApplyWindow(1)", "w"), (Texts{"0.0000 0.5000 0.5000 0.0000"}));
  EXPECT_EQ(Values("w = NewRawTable(4, 1) w.Fill(100) w.ApplyWindow(1) return w[0], w[1]"), (Texts{"0", "50"}));
  ExpectError("NewRawTable(4).ApplyWindow()", "RawTable.ApplyWindow: Bad number of parameters");
}

TEST_F(RawTables, Base64BothWays) {
  // Values are scaled from the given range to bytes and cut: 0.5 * 255 = 127.5 gives 127, as the
  // decoding of the same text below confirms. An empty range such as 3 to 3 must not divide by
  // zero.
  EXPECT_EQ(Values("t = NewRawTable(3) t[1] = 0.5 t[2] = 1 return t.ToBase64(0, 1), t.ToBase64(3, 3)"),
            (Texts{"AH//", "AAAA"}));
  EXPECT_EQ(Values("i = NewRawTable(2, 1) i[0] = -5 i[1] = 300 return i.ToBase64(0, 255)"), (Texts{"AP8="}));
  // A line is broken after a whole group of four characters, so a limit of 5 takes effect at 8.
  // The break is written even when the text ends there.
  EXPECT_EQ(Values("return NewRawTable(6).ToBase64(0, 1, 5) == 'AAAAAAAA\\r\\n'"), (Texts{"true"}));
  // Decoding resizes the table to the number of bytes, here from 10 to 3.
  EXPECT_EQ(Values("r = NewRawTable(10) r.FromBase64('AH//', 0, 255) return r.Size, r[0], r[1], r[2]"),
            (Texts{"3", "0", "127", "255"}));
  // Blanks, line ends and a stray '=' are skipped. The middle byte 127 maps to -1 + 2 * 127 / 255
  // = -0.0039.
  EXPECT_EQ(Rounded("r = NewRawTable(1) r.FromBase64('A H/\\r\\n/=', -1, 1)", "r"), (Texts{"-1.0000 -0.0039 1.0000"}));
  EXPECT_EQ(Values("r = NewRawTable(1) r.FromBase64('', 0, 1) return r.Size, r.MaximumValue, r.AverageValue"),
            (Texts{"0", "nil", "nil"}));
  ExpectError("NewRawTable(1).ToBase64(0)", "RawTable.ToBase64: Bad number of parameters");
  ExpectError("NewRawTable(1).FromBase64('AA', 0)", "RawTable.FromBase64: Bad number of parameters");
}

TEST_F(RawTables, Base64AgreesWithCoreutilsAndTheUrlAlphabet) {
  testsupport::TempFolder dir;
  // Our text decoded by coreutils.
  const Texts encoded = Values("t = NewRawTable(300) for i = 0, 299 do t[i] = (i * 7) % 256 end return t.ToBase64(0, 255, 76)");
  ASSERT_EQ(encoded.size(), 1u);
  ASSERT_TRUE(testsupport::WriteFileText(dir.File("ours.txt"), encoded[0]));
  // The -i option makes base64 ignore characters outside its alphabet, which the carriage returns
  // in our line ends are.
  ASSERT_EQ(testsupport::RunProgram({"base64", "-d", "-i", dir.File("ours.txt")}, dir.File("bytes.bin")), 0);
  const std::string bytes = testsupport::ReadFileText(dir.File("bytes.bin"));
  ASSERT_EQ(bytes.size(), 300u);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(static_cast<uint8_t>(bytes[i]), (i * 7) % 256) << i;
  // Coreutils' text (lines of 76 and padding) decoded by us.
  std::string raw;
  // 301 bytes are 100 groups of three and one byte over, which forces padding. The values also run
  // through all 256 bytes.
  for (int i = 0; i < 301; ++i) raw.push_back(static_cast<char>(255 - i % 256));
  ASSERT_TRUE(testsupport::WriteFile(dir.File("raw.bin"), raw.data(), raw.size()));
  ASSERT_EQ(testsupport::RunProgram({"base64", dir.File("raw.bin")}, dir.File("theirs.txt")), 0);
  const std::string theirs = testsupport::ReadFileText(dir.File("theirs.txt"));
  // The long brackets let the line feeds of the text stand inside a script string.
  EXPECT_EQ(Values("r = NewRawTable(1, 1) r.FromBase64([[" + theirs + "]], 0, 255) local bad = 0 "
                   "for i = 0, r.Size - 1 do if r[i] ~= 255 - i % 256 then bad = bad + 1 end end return r.Size, bad"),
            (Texts{"301", "0"}));
  // '-' and '_' read as '+' and '/'; the padding is not counted in a line.
  EXPECT_EQ(Values("r = NewRawTable(1) r.FromBase64('-_-_', 0, 255) "
                   "s = NewRawTable(1) s.FromBase64('+/+/', 0, 255) return r.Size, r[0], r[1], r[2], s[0], s[1], s[2]"),
            (Texts{"3", "251", "255", "191", "251", "255", "191"}));
  // The seventh byte makes a padded group of four characters, short of the limit 5, so no line
  // break follows it.
  EXPECT_EQ(Values("return NewRawTable(7).ToBase64(0, 1, 5) == 'AAAAAAAA\\r\\nAA=='"), (Texts{"true"}));
  EXPECT_EQ(Values("return NewRawTable(12).ToBase64(0, 1, 8) == 'AAAAAAAA\\r\\nAAAAAAAA\\r\\n'"), (Texts{"true"}));
}

TEST_F(RawTables, AudioFilesMadeBySox) {
  testsupport::TempFolder dir;
  struct Made {
    const char* name;
    std::vector<std::string> format;
  } const made[] = {
      {"m16.wav", {"-b", "16"}},         {"m8.wav", {"-b", "8"}},          {"st.wav", {"-b", "16", "-c", "2"}},
      {"m24.wav", {"-b", "24"}},         {"m16.aif", {"-b", "16"}},        {"m8.aif", {"-b", "8"}},
  };
  for (const Made& m : made) {
    // With no input file, sox generates one second at 22050 frames per second. The option -D turns
    // dither off, so the samples are not disturbed by noise.
    std::vector<std::string> args = {"/usr/bin/sox", "-n", "-r", "22050"};
    args.insert(args.end(), m.format.begin(), m.format.end());
    args.insert(args.end(), {"-D", dir.File(m.name), "synth", "1", "sine", "1000", "vol", "0.5"});
    ASSERT_EQ(testsupport::RunProgram(args), 0) << m.name;
  }
  // A fixed sample: -16384 in both frames of a two-frame file.
  {
    FILE* raw = std::fopen(dir.File("dc.raw").c_str(), "wb");
    ASSERT_NE(raw, nullptr);
    // The low byte comes first: 0xC000 read as a signed 16-bit number is -16384.
    const uint8_t bytes[] = {0x00, 0xC0, 0x00, 0xC0};
    std::fwrite(bytes, 1, sizeof bytes, raw);
    std::fclose(raw);
  }
  ASSERT_EQ(testsupport::RunProgram({"/usr/bin/sox", "-t", "raw", "-r", "22050", "-e", "signed", "-b", "16", "-c", "1",
                                     dir.File("dc.raw"), dir.File("dc.wav")}),
            0);
  const std::string at = "local d = '" + dir.path + "/' ";
  // Reading at 44100 doubles the 22050 frames, and neighbours such as 100 and 101 are equal
  // because each frame is repeated.
  EXPECT_EQ(Values(at + "local t = NewRawTable(d .. 'm16.wav', 0, 44100) return t.Size, t[100] == t[101], "
                        "string.format('%.3f', t.MaximumValue)"),
            (Texts{"44100", "true", "0.500"}));
  // No rate is given here and 44100 values come back, so that is the default. One decimal leaves
  // room for the coarse steps of 8-bit samples.
  for (const char* name : {"m8.wav", "m24.wav", "m16.aif", "m8.aif"}) {
    EXPECT_EQ(Values(at + "local t = NewRawTable(d .. '" + name + "') return t.Size, string.format('%.1f', t.MaximumValue)"),
              (Texts{"44100", "0.5"}))
        << name;
  }
  // The fourth argument keeps both channels interleaved, so 22050 frames give 44100 values, and 20
  // and 21 are the two sides of frame 10. Without it there is one value per frame.
  EXPECT_EQ(Values(at + "local t = NewRawTable(d .. 'st.wav', 0, 22050, 1) local m = NewRawTable(d .. 'st.wav', 0, 22050) "
                        "return t.Size, m.Size, t[20] == t[21]"),
            (Texts{"44100", "22050", "true"}));
  // An integer table scales 16-bit samples to the full 32 bits: -16384 * 65536 = -1073741824.
  EXPECT_EQ(Values(at + "local t = NewRawTable(d .. 'dc.wav', 1, 22050) return t.Size, t[0], t.ContentType"),
            (Texts{"2", "-1073741824", "1"}));
  // The 1 kHz tone's peak: bin 1000 / (22050 / 4096) = 185.8.
  EXPECT_EQ(Values(at + "local t = NewRawTable(d .. 'm16.wav', 0, 22050) local x = NewRawTable(4096) "
                        "x.Operation(0, 4096, t, 0, 0) local m = NewRawTable(2049) x.FFT(0, 3, m) return m.IndexOfMaximumValue"),
            (Texts{"186"}));
  // A missing file, a zero rate, an unknown content type and an overlong path give nil, not an
  // error. The brackets around the last call fix it at one result, so the list has four entries.
  EXPECT_EQ(Values(at + "return NewRawTable(d .. 'missing.wav'), NewRawTable(d .. 'm16.wav', 0, 0), "
                        "NewRawTable(d .. 'm16.wav', 3), (NewRawTable(string.rep('a', 5000)))"),
            (Texts{"nil", "nil", "nil", "nil"}));
}

// Pixels of a table drawn into a port of width x 1 pixels, as red, green, blue, alpha.
std::vector<std::array<int, 4>> DrawnRow(const std::vector<float>& values, int16_t width, int32_t layout, int32_t flags,
                                         float low, float high, int32_t contentType = 0) {
  // The table belongs to no script state, so it is released below by passing a null state.
  RawTableRecord* t = NewRawTableRecord(nullptr, static_cast<int32_t>(values.size()), contentType);
  for (size_t i = 0; i < values.size(); ++i) {
    if (contentType == 0) static_cast<float*>(GetRawTableData(t))[i] = values[i];
    else static_cast<int32_t*>(GetRawTableData(t))[i] = static_cast<int32_t>(values[i]);
  }
  PortRecord* port = NewOffscreenPort(width, 1, 32, 1);
  DrawRawTableIntoPort(t, port, layout, flags, low, high);
  std::vector<std::array<int, 4>> out;
  for (int16_t x = 0; x < width; ++x) {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    GetPortPixel(port, x, 0, &r, &g, &b, &a);
    out.push_back({r, g, b, a});
  }
  DisposeOffscreenPort(reinterpret_cast<GrafPtr>(port));
  DisposeScriptRawTables(nullptr);
  return out;
}

using Pixels = std::vector<std::array<int, 4>>;

TEST(RawTablePictures, DirectColourAndAlpha) {
  // Layout 1 takes three values per pixel as red, green and blue. The top of the range gives 254,
  // not 255, while the alpha that is not supplied is 255.
  EXPECT_EQ(DrawnRow({1, 0, 0}, 1, 1, 0, 0, 1), (Pixels{{254, 0, 0, 255}}));
  EXPECT_EQ(DrawnRow({0.5f, 1, 0, 0.5f, 0.5f, 0.5f}, 2, 1, 0, 0, 1), (Pixels{{127, 254, 0, 255}, {127, 127, 127, 255}}));
  // Adding 128 to the layout makes it four values per pixel, the last being alpha. Blue stays 254
  // in the pixel with alpha 0, so the colours are not multiplied by alpha.
  EXPECT_EQ(DrawnRow({0, 0, 1, 1, 0, 0, 1, 0}, 2, 129, 0, 0, 1), (Pixels{{0, 0, 254, 254}, {0, 0, 254, 0}}));
  // Integer tables are read as reals.
  EXPECT_EQ(DrawnRow({10, 5, 0}, 1, 1, 0, 0, 10, 1), (Pixels{{254, 127, 0, 255}}));
  // Too few values, or no range: the port is left as it was.
  EXPECT_EQ(DrawnRow({1, 0}, 1, 1, 0, 0, 1), (Pixels{{0, 0, 0, 255}}));
  // Equal limits leave no range to scale by, so nothing is drawn.
  EXPECT_EQ(DrawnRow({1, 0, 0}, 1, 1, 0, 1, 1), (Pixels{{0, 0, 0, 255}}));
}

TEST(RawTablePictures, RampsAndTheirStops) {
  // One segment, black to red: low, halfway, high, below and above the range.
  EXPECT_EQ(DrawnRow({0, 0.5f, 1, -3, 7}, 5, 0, 1, 0, 1),
            (Pixels{{0, 0, 0, 255}, {127, 0, 0, 255}, {254, 0, 0, 255}, {0, 0, 0, 255}, {254, 0, 0, 255}}));
  // Room for five segments of 256 colours with three bytes each: 5 * 256 * 3 = 3840. A ramp with
  // more segments would need a larger array.
  uint8_t palette[3840];
  // The result counts colours, not bytes: three segments of 256. Each segment therefore starts 768
  // bytes after the one before, which is where the stops are read.
  EXPECT_EQ(BuildRawTableRamp(256 + 7, palette), 768);
  EXPECT_EQ((std::array<int, 3>{palette[768], palette[769], palette[770]}), (std::array<int, 3>{127, 127, 127}));
  EXPECT_EQ((std::array<int, 3>{palette[1536], palette[1537], palette[1538]}), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ((std::array<int, 3>{palette[2301], palette[2302], palette[2303]}), (std::array<int, 3>{255, 255, 255}));
  // The Surface default: black, (0, 140, 64), (40, 140, 180), (80, 80, 235), (220, 0, 255), white.
  EXPECT_EQ(BuildRawTableRamp(1537, palette), 1280);
  // White is left out because it ends the last segment and starts none, so the sixth row stays
  // zero and the loop stops at five.
  const int stops[6][3] = {{0, 0, 0}, {0, 140, 64}, {40, 140, 180}, {80, 80, 235}, {220, 0, 255}};
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ((std::array<int, 3>{palette[k * 768], palette[k * 768 + 1], palette[k * 768 + 2]}),
              (std::array<int, 3>{stops[k][0], stops[k][1], stops[k][2]}))
        << k;
  // The highest colour lies 255 / 256 of the way along the last segment, just short of white: 220
  // + 35 * 255 / 256 = 254.9 is cut to 254.
  EXPECT_EQ(DrawnRow({1}, 1, 0, 1537, 0, 1), (Pixels{{254, 254, 255, 255}}));
  // 512 with f9 = 2: black, blue, magenta, white.
  EXPECT_EQ(BuildRawTableRamp(512 + 2, palette), 768);
  EXPECT_EQ((std::array<int, 3>{palette[768], palette[769], palette[770]}), (std::array<int, 3>{0, 0, 255}));
  EXPECT_EQ((std::array<int, 3>{palette[1536], palette[1537], palette[1538]}), (std::array<int, 3>{255, 0, 255}));
  // Alpha through the ramp: at high 255, below low 0; an integer table draws nothing.
  EXPECT_EQ(DrawnRow({0.5f, 1, 0.5f, -1}, 2, 128, 1, 0, 1), (Pixels{{127, 0, 0, 255}, {127, 0, 0, 0}}));
  EXPECT_EQ(DrawnRow({1}, 1, 0, 1, 0, 1, 1), (Pixels{{0, 0, 0, 255}}));
}

TEST(RawTableStates, ClosingAStateReleasesItsTablesAlone) {
  ScriptState* a = NewScriptState(true, false);
  ScriptState* b = NewScriptState(true, false);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Made directly for the state, while the script below adds a table of its own to the same state,
  // so both ways of creating are present when it closes.
  RawTableRecord* ofA = NewRawTableRecord(a, 3, 0);
  RawTableRecord* ofB = NewRawTableRecord(b, 2, 1);
  ASSERT_NE(ofA, nullptr);
  ASSERT_NE(ofB, nullptr);
  EXPECT_EQ(NewRawTableRecord(a, 0, 0), nullptr);
  EXPECT_EQ(NewRawTableRecord(a, 3, 2), nullptr);
  EXPECT_EQ(RunTestScript("t = NewRawTable(5) return t.Size", a).values, (Texts{"5"}));
  CloseScriptState(a);
  // The pointer is still passed in after its state has closed, so this query has to work for a
  // table that was already released.
  EXPECT_TRUE(IsRawTableReleased(ofA));
  EXPECT_FALSE(IsRawTableReleased(ofB));
  // Table b must stay usable after the other state closes, and its new integer elements start at
  // zero.
  EXPECT_EQ(static_cast<int32_t*>(GetRawTableData(ofB))[1], 0);
  CloseScriptState(b);
  EXPECT_TRUE(IsRawTableReleased(ofB));
}

}  // namespace
