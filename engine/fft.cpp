#include "engine/fft.h"

#include <cmath>
#include <utility>

#include "model/units.h"

void PrepareFft(int size, FftTables& tables) {
    tables.size = size;
    tables.cosine.assign(size, 0.0);
    tables.sine.assign(size, 0.0);
    tables.reversal.assign(size, 0);
    // Each twiddle straight from the library functions (angle 2π k / size): no accumulated
    // rounding.
    const double step = 2 * constants::pi() / size;
    for (int half = 1; half < size; half *= 2) {
        const int stride = size / (2 * half);
        for (int j = 0; j < half; ++j) {
            tables.cosine[half + j] = std::cos(step * (j * stride));
            tables.sine[half + j] = std::sin(step * (j * stride));
        }
    }
    int bits = 0;
    while ((1 << bits) < size) {
        ++bits;
    }
    for (int k = 0; k < size; ++k) {
        int r = 0;
        for (int b = 0; b < bits; ++b) {
            r |= ((k >> b) & 1) << (bits - 1 - b);
        }
        tables.reversal[k] = r;
    }
}

void Fft(const FftTables& tables, double* re, double* im, bool inverse) {
    const int n = tables.size;
    const int* reversal = tables.reversal.data();
    for (int k = 0; k < n; ++k) {
        const int r = reversal[k];
        if (r > k) {
            std::swap(re[k], re[r]);
            std::swap(im[k], im[r]);
        }
    }
    const double* cosine = tables.cosine.data();
    const double* sine = tables.sine.data();
    const double sign = inverse ? 1.0 : -1.0;
    // Length-2 butterflies: the twiddle is 1.
    for (int start = 0; start + 1 < n; start += 2) {
        const double tRe = re[start + 1];
        const double tIm = im[start + 1];
        re[start + 1] = re[start] - tRe;
        im[start + 1] = im[start] - tIm;
        re[start] += tRe;
        im[start] += tIm;
    }
    for (int half = 2; half < n; half *= 2) {
        const double* wCos = cosine + half;
        const double* wSin = sine + half;
        for (int start = 0; start < n; start += 2 * half) {
            double* aRe = re + start;
            double* aIm = im + start;
            double* bRe = re + start + half;
            double* bIm = im + start + half;
            // Two butterflies at a time, all loads before the stores, so that the pair maps
            // onto vector registers.
            for (int j = 0; j < half; j += 2) {
                const double wRe0 = wCos[j];
                const double wRe1 = wCos[j + 1];
                const double wIm0 = sign * wSin[j];
                const double wIm1 = sign * wSin[j + 1];
                const double aRe0 = aRe[j];
                const double aRe1 = aRe[j + 1];
                const double aIm0 = aIm[j];
                const double aIm1 = aIm[j + 1];
                const double bRe0 = bRe[j];
                const double bRe1 = bRe[j + 1];
                const double bIm0 = bIm[j];
                const double bIm1 = bIm[j + 1];
                const double tRe0 = wRe0 * bRe0 - wIm0 * bIm0;
                const double tRe1 = wRe1 * bRe1 - wIm1 * bIm1;
                const double tIm0 = wRe0 * bIm0 + wIm0 * bRe0;
                const double tIm1 = wRe1 * bIm1 + wIm1 * bRe1;
                bRe[j] = aRe0 - tRe0;
                bRe[j + 1] = aRe1 - tRe1;
                bIm[j] = aIm0 - tIm0;
                bIm[j + 1] = aIm1 - tIm1;
                aRe[j] = aRe0 + tRe0;
                aRe[j + 1] = aRe1 + tRe1;
                aIm[j] = aIm0 + tIm0;
                aIm[j + 1] = aIm1 + tIm1;
            }
        }
    }
}
