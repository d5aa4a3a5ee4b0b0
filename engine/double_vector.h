#pragma once

// W doubles in one vector of the vector extension of GCC and Clang (W = 2, 4 or 8), which the
// compiler maps onto the unit of the function's target. (An alias template cannot carry a
// vector_size that depends on W, so each width is spelt out.)

template <int W>
struct DoubleVectorOf;
template <>
struct DoubleVectorOf<2> {
    using type = double __attribute__((vector_size(16)));
};
template <>
struct DoubleVectorOf<4> {
    using type = double __attribute__((vector_size(32)));
};
template <>
struct DoubleVectorOf<8> {
    using type = double __attribute__((vector_size(64)));
};
template <int W>
using DoubleVector = typename DoubleVectorOf<W>::type;
