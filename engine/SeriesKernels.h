// The inner step of the wavetable series: a block of samples of one table
// takes its next run of harmonics, each sample's sum rounded to single
// precision after every term. One routine per instruction set; each lane
// widens, multiplies, adds and rounds as the scalar expression does, so all
// of them give the same bits, and the widest one the processor has is used.
#pragma once

namespace ostrel {

// Samples per block: the sums of one block stay in registers while a run
// of harmonics passes over them.
constexpr int kSeriesBlock = 128;

// sums: kSeriesBlock floats; amplitude: count terms' weights; rows: count
// rows of kSeriesBlock sine readings, one row per term, in term order.
using SeriesBlockStep = void (*)(float* sums, const double* amplitude, const double* rows, int count);

enum class SeriesKernel { Sse2, Avx2, Avx512 };

// Whether this processor (and its operating system) runs the kernel.
bool seriesKernelAvailable(SeriesKernel kernel);
// The widest kernel available.
SeriesKernel fastestSeriesKernel();
SeriesBlockStep seriesBlockStep(SeriesKernel kernel);

}  // namespace ostrel
