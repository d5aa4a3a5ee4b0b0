#include "engine/crank_nicolson.h"

#include <cmath>

#include "engine/run_state.h"
#include "model/units.h"

namespace {

using Complex = std::complex<double>;

// Plain complex arithmetic: the operands are finite, so the library's NaN recovery is not needed.
inline Complex mul(Complex a, Complex b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}
// a + b c
inline Complex mulAdd(Complex a, Complex b, Complex c) {
    return {a.real() + b.real() * c.real() - b.imag() * c.imag(),
            a.imag() + b.real() * c.imag() + b.imag() * c.real()};
}
inline Complex reciprocal(Complex a) {
    const double q = 1.0 / (a.real() * a.real() + a.imag() * a.imag());
    return {a.real() * q, -a.imag() * q};
}
inline double norm2(Complex a) {
    return a.real() * a.real() + a.imag() * a.imag();
}

// (iλ − d) ψ − bLeft ψLeft − bRight ψRight: one row of the right-hand side.
inline Complex rhsRow(double lambda, double d, Complex psi, double bLeft, Complex psiLeft,
                      double bRight, Complex psiRight) {
    return {
        -d * psi.real() - lambda * psi.imag() - bLeft * psiLeft.real() - bRight * psiRight.real(),
        -d * psi.imag() + lambda * psi.real() - bLeft * psiLeft.imag() - bRight * psiRight.imag()};
}

struct Block3 {
    Complex m[3][3];
};

Block3 inverse(const Block3& a) {
    const auto& m = a.m;
    Block3 c;
    c.m[0][0] = mul(m[1][1], m[2][2]) - mul(m[1][2], m[2][1]);
    c.m[0][1] = mul(m[0][2], m[2][1]) - mul(m[0][1], m[2][2]);
    c.m[0][2] = mul(m[0][1], m[1][2]) - mul(m[0][2], m[1][1]);
    c.m[1][0] = mul(m[1][2], m[2][0]) - mul(m[1][0], m[2][2]);
    c.m[1][1] = mul(m[0][0], m[2][2]) - mul(m[0][2], m[2][0]);
    c.m[1][2] = mul(m[0][2], m[1][0]) - mul(m[0][0], m[1][2]);
    c.m[2][0] = mul(m[1][0], m[2][1]) - mul(m[1][1], m[2][0]);
    c.m[2][1] = mul(m[0][1], m[2][0]) - mul(m[0][0], m[2][1]);
    c.m[2][2] = mul(m[0][0], m[1][1]) - mul(m[0][1], m[1][0]);
    const Complex det = mul(m[0][0], c.m[0][0]) + mul(m[0][1], c.m[1][0]) + mul(m[0][2], c.m[2][0]);
    const Complex inverseDet = reciprocal(det);
    for (auto& row : c.m) {
        for (Complex& entry : row) {
            entry = mul(entry, inverseDet);
        }
    }
    return c;
}

// Flattened index of point i, channel c.
inline int at(int i, int c) {
    return 3 * (i - 1) + c + 1;
}

}  // namespace

void SetUpCrankNicolson(const Project& project, RunState& run,
                        const std::vector<double>& potential) {
    SolverStorage& solver = run.solver;
    const int n = run.gridPoints;
    const int iS = run.transportFirst;
    const int iE = run.transportLast;
    const int t = run.transportCount;
    const double pi = constants::pi();
    const double me = constants::kElectronMass;
    const double inverseH = constants::kInversePlanck;
    const double dz = project.dz;
    const double mB = project.boundaryMass;
    const std::vector<double>& mass = run.transportMass;

    // Watch points, kept inside the wavefunction on grids whose left lead is shorter than ten
    // points (the formula would reach amplitude 0 or below there).
    const int lastStart = 3 * n - 2;
    auto clampWatch = [lastStart](int k) { return k < 1 ? 1 : (k > lastStart ? lastStart : k); };
    solver.watchLeft = clampWatch(static_cast<int>(std::trunc(3 * (0.1 * iS) - 2)));
    solver.watchRight = clampWatch(static_cast<int>(std::trunc(3 * (n - 0.1 * iS) - 2)));

    solver.s = 4.0 * pi * pi * me * dz * dz * inverseH * inverseH;
    solver.lambda = 4.0 * pi * me * dz * dz * inverseH / project.dt;
    solver.a0 = me / (2.0 * mB);
    solver.a1 = me / (mB + mass[1]);
    solver.a2 = me / (mass[t] + mB);

    std::vector<double>& b = solver.link;
    for (int i = 0; i <= n; ++i) {
        b[i] = solver.a0;
    }
    b[iS - 1] = solver.a1;
    for (int j = 1; j < t; ++j) {
        b[iS - 1 + j] = me / (mass[j] + mass[j + 1]);
    }
    b[iE] = solver.a2;

    ComputeDiagonalAndFactors(run, potential);
}

void ComputeDiagonalAndFactors(RunState& run, const std::vector<double>& potential) {
    SolverStorage& solver = run.solver;
    const int n = run.gridPoints;
    const int iE = run.transportLast;
    const double s = solver.s;
    const double lambda = solver.lambda;
    const double* b = solver.link.data();
    double* d = solver.diagonal.data();
    Complex* inversePivot = solver.inversePivot.data();
    Complex* chain = solver.chainFactor.data();
    Complex* back = solver.backFactor.data();
    Complex* rhsFactor = solver.leadRhsFactor.data();

    for (int i = 1; i <= n; ++i) {
        d[i] = -s * potential[i] - b[i - 1] - b[i];
    }

    // Forward chain from point 1 to iE − 1 and backward chain from N to iE + 1, interleaved:
    // the two recurrences are independent.
    const int leftCount = iE - 1;
    const int rightCount = n - iE;
    Complex e{0, 0};
    Complex f{0, 0};
    // Each link divides the outgoing link by |pivot|² directly, so that the chain from one e to
    // the next is one multiply-add, one squared norm, one division and one multiplication; the
    // stored 1/pivot and the chain factor are off that path.
    auto leftLink = [&](int i) {
        const Complex pivot{d[i] + b[i - 1] * e.real(), lambda + b[i - 1] * e.imag()};
        const double pivotNorm = pivot.real() * pivot.real() + pivot.imag() * pivot.imag();
        const double t = -b[i] / pivotNorm;
        e = {pivot.real() * t, -pivot.imag() * t};
        back[i] = e;
        const double q = 1.0 / pivotNorm;
        const Complex inv{pivot.real() * q, -pivot.imag() * q};
        inversePivot[i] = inv;
        chain[i] = -b[i - 1] * inv;
        rhsFactor[i] = mul(Complex{-d[i], lambda}, inv);
    };
    auto rightLink = [&](int i) {
        const Complex pivot{d[i] + b[i] * f.real(), lambda + b[i] * f.imag()};
        const double pivotNorm = pivot.real() * pivot.real() + pivot.imag() * pivot.imag();
        const double t = -b[i - 1] / pivotNorm;
        f = {pivot.real() * t, -pivot.imag() * t};
        back[i] = f;
        const double q = 1.0 / pivotNorm;
        const Complex inv{pivot.real() * q, -pivot.imag() * q};
        inversePivot[i] = inv;
        chain[i] = -b[i] * inv;
        rhsFactor[i] = mul(Complex{-d[i], lambda}, inv);
    };
    const int common = leftCount < rightCount ? leftCount : rightCount;
    for (int k = 0; k < common; ++k) {
        leftLink(1 + k);
        rightLink(n - k);
    }
    for (int i = 1 + common; i <= leftCount; ++i) {
        leftLink(i);
    }
    for (int i = n - common; i > iE; --i) {
        rightLink(i);
    }
    const Complex meet{d[iE] + b[iE - 1] * e.real() + b[iE] * f.real(),
                       lambda + b[iE - 1] * e.imag() + b[iE] * f.imag()};
    inversePivot[iE] = reciprocal(meet);
}

namespace {

// Channel 0 alone, the whole grid as one tridiagonal system with the factors of the case.
double stepChannelZero(RunState& run, Complex* psi) {
    SolverStorage& solver = run.solver;
    const int n = run.gridPoints;
    const int iE = run.transportLast;
    const double lambda = solver.lambda;
    const double* b = solver.link.data();
    const double* d = solver.diagonal.data();
    const Complex* inversePivot = solver.inversePivot.data();
    const Complex* chain = solver.chainFactor.data();
    const Complex* back = solver.backFactor.data();
    Complex* y = solver.work.data();
    const Complex zero{0, 0};

    // Forward sweeps: left chain 1..iE − 1 rightwards, right chain N..iE + 1 leftwards.
    const int leftCount = iE - 1;
    const int rightCount = n - iE;
    const int common = leftCount < rightCount ? leftCount : rightCount;
    Complex yLeft =
        mul(rhsRow(lambda, d[1], psi[at(1, 0)], b[0], zero, b[1], psi[at(2, 0)]), inversePivot[1]);
    y[at(1, 0)] = yLeft;
    Complex yRight =
        mul(rhsRow(lambda, d[n], psi[at(n, 0)], b[n - 1], psi[at(n - 1, 0)], b[n], zero),
            inversePivot[n]);
    y[at(n, 0)] = yRight;
    for (int k = 1; k < common; ++k) {
        const int i = 1 + k;
        const int m = n - k;
        const Complex rLeft = rhsRow(lambda, d[i], psi[at(i, 0)], b[i - 1], psi[at(i - 1, 0)], b[i],
                                     psi[at(i + 1, 0)]);
        const Complex rRight = rhsRow(lambda, d[m], psi[at(m, 0)], b[m - 1], psi[at(m - 1, 0)],
                                      b[m], psi[at(m + 1, 0)]);
        yLeft = mulAdd(mul(rLeft, inversePivot[i]), chain[i], yLeft);
        yRight = mulAdd(mul(rRight, inversePivot[m]), chain[m], yRight);
        y[at(i, 0)] = yLeft;
        y[at(m, 0)] = yRight;
    }
    for (int i = 1 + (common > 0 ? common : 1); i <= leftCount; ++i) {
        const Complex r = rhsRow(lambda, d[i], psi[at(i, 0)], b[i - 1], psi[at(i - 1, 0)], b[i],
                                 psi[at(i + 1, 0)]);
        yLeft = mulAdd(mul(r, inversePivot[i]), chain[i], yLeft);
        y[at(i, 0)] = yLeft;
    }
    for (int m = n - (common > 0 ? common : 1); m > iE; --m) {
        const Complex r = rhsRow(lambda, d[m], psi[at(m, 0)], b[m - 1], psi[at(m - 1, 0)], b[m],
                                 psi[at(m + 1, 0)]);
        yRight = mulAdd(mul(r, inversePivot[m]), chain[m], yRight);
        y[at(m, 0)] = yRight;
    }

    // The meeting point iE.
    const Complex rMeet = rhsRow(lambda, d[iE], psi[at(iE, 0)], b[iE - 1], psi[at(iE - 1, 0)],
                                 b[iE], psi[at(iE + 1, 0)]);
    const Complex xMeet =
        mul(Complex{rMeet.real() - b[iE - 1] * yLeft.real() - b[iE] * yRight.real(),
                    rMeet.imag() - b[iE - 1] * yLeft.imag() - b[iE] * yRight.imag()},
            inversePivot[iE]);
    psi[at(iE, 0)] = xMeet;

    // Back substitution outwards from iE, both chains interleaved; the norm on the way.
    double sumLeft = norm2(xMeet);
    double sumRight = 0;
    Complex xLeft = xMeet;
    Complex xRight = xMeet;
    for (int k = 0; k < common; ++k) {
        const int i = iE - 1 - k;
        const int m = iE + 1 + k;
        xLeft = mulAdd(y[at(i, 0)], back[i], xLeft);
        xRight = mulAdd(y[at(m, 0)], back[m], xRight);
        psi[at(i, 0)] = xLeft;
        psi[at(m, 0)] = xRight;
        sumLeft += norm2(xLeft);
        sumRight += norm2(xRight);
    }
    for (int i = iE - 1 - common; i >= 1; --i) {
        xLeft = mulAdd(y[at(i, 0)], back[i], xLeft);
        psi[at(i, 0)] = xLeft;
        sumLeft += norm2(xLeft);
    }
    for (int m = iE + 1 + common; m <= n; ++m) {
        xRight = mulAdd(y[at(m, 0)], back[m], xRight);
        psi[at(m, 0)] = xRight;
        sumRight += norm2(xRight);
    }
    return sumLeft + sumRight;
}

// One forward link of the three channels at a lead point, from the right-hand side written out
// (used at the lead ends, where a neighbour is a wall or a link differs from a0): y_i = r_i / D_i
// + chain_i y_{i∓1}. `left` / `right` are the neighbours' amplitudes, null at a wall.
inline void leadEdgeLink(const Complex* psi, Complex* y, const double* d, const double* b,
                         const Complex* inversePivot, const Complex* chain, double lambda, int i,
                         const Complex* left, const Complex* right, Complex* state) {
    const Complex outside[3] = {};
    const Complex* here = psi + at(i, 0);
    const Complex* l = left != nullptr ? left : outside;
    const Complex* r = right != nullptr ? right : outside;
    for (int c = 0; c < 3; ++c) {
        state[c] =
            mulAdd(mul(rhsRow(lambda, d[i], here[c], b[i - 1], l[c], b[i], r[c]), inversePivot[i]),
                   chain[i], state[c]);
        y[at(i, c)] = state[c];
    }
}

// Forward sweep of the inner points of one lead (both links a0), the three channels side by side
// as independent chains with the same factors: points first, first + Dir, … (count of them),
// y_i = α_i ψ_i + h_i (ψ_{i−1} + ψ_{i+1} + y_{i−Dir}), continuing from `state`.
template <int Dir>
void leadForwardInner(const Complex* psi, Complex* y, const Complex* rhsFactor,
                      const Complex* chain, int first, int count, Complex* state) {
    double s0r = state[0].real(), s0i = state[0].imag();
    double s1r = state[1].real(), s1i = state[1].imag();
    double s2r = state[2].real(), s2i = state[2].imag();
    const double* p = reinterpret_cast<const double*>(psi + at(first, 0));
    double* out = reinterpret_cast<double*>(y + at(first, 0));
    const double* a = reinterpret_cast<const double*>(rhsFactor + first);
    const double* h = reinterpret_cast<const double*>(chain + first);
    for (int k = 0; k < count; ++k) {
        const double ar = a[0], ai = a[1], hr = h[0], hi = h[1];
        // u = ψ_{i−1} + ψ_{i+1} + y_prev; y = α ψ + h u.
        const double u0r = p[-6] + p[6] + s0r, u0i = p[-5] + p[7] + s0i;
        const double u1r = p[-4] + p[8] + s1r, u1i = p[-3] + p[9] + s1i;
        const double u2r = p[-2] + p[10] + s2r, u2i = p[-1] + p[11] + s2i;
        s0r = (ar * p[0] - ai * p[1]) + (hr * u0r - hi * u0i);
        s0i = (ar * p[1] + ai * p[0]) + (hr * u0i + hi * u0r);
        s1r = (ar * p[2] - ai * p[3]) + (hr * u1r - hi * u1i);
        s1i = (ar * p[3] + ai * p[2]) + (hr * u1i + hi * u1r);
        s2r = (ar * p[4] - ai * p[5]) + (hr * u2r - hi * u2i);
        s2i = (ar * p[5] + ai * p[4]) + (hr * u2i + hi * u2r);
        out[0] = s0r;
        out[1] = s0i;
        out[2] = s1r;
        out[3] = s1i;
        out[4] = s2r;
        out[5] = s2i;
        p += 6 * Dir;
        out += 6 * Dir;
        a += 2 * Dir;
        h += 2 * Dir;
    }
    state[0] = {s0r, s0i};
    state[1] = {s1r, s1i};
    state[2] = {s2r, s2i};
}

// Back substitution of one lead outwards, three channels side by side: x_i = y_i + e_i x_{i−dir}
// from `state` (x of the transport point next to the lead); returns Σ |x|² of the lead.
double leadBack(Complex* psi, const Complex* y, const Complex* back, int first, int count, int dir,
                const Complex* state) {
    Complex x0 = state[0];
    Complex x1 = state[1];
    Complex x2 = state[2];
    double sum = 0;
    for (int k = 0; k < count; ++k) {
        const int i = first + dir * k;
        const Complex e = back[i];
        const Complex* in = y + at(i, 0);
        x0 = mulAdd(in[0], e, x0);
        x1 = mulAdd(in[1], e, x1);
        x2 = mulAdd(in[2], e, x2);
        Complex* out = psi + at(i, 0);
        out[0] = x0;
        out[1] = x1;
        out[2] = x2;
        sum += norm2(x0) + norm2(x1) + norm2(x2);
    }
    return sum;
}

// All three channels: leads channel by channel with the factors of the case, the transport
// region by 3 × 3 block elimination with this step's couplings.
double stepAllChannels(RunState& run, Complex* psi) {
    SolverStorage& solver = run.solver;
    const int n = run.gridPoints;
    const int iS = run.transportFirst;
    const int iE = run.transportLast;
    const double lambda = solver.lambda;
    const double* b = solver.link.data();
    const double* d = solver.diagonal.data();
    const Complex* inversePivot = solver.inversePivot.data();
    const Complex* chain = solver.chainFactor.data();
    const Complex* back = solver.backFactor.data();
    const Complex* rhsFactor = solver.leadRhsFactor.data();
    const CouplingTables& p = solver.couplings;
    Complex* y = solver.work.data();
    Complex* fill = solver.transportFill.data();
    const Complex zero{0, 0};

    auto psiAt = [&](int i, int c) { return (i < 1 || i > n) ? zero : psi[at(i, c)]; };
    auto rhsAt = [&](int i, int c) {
        return rhsRow(lambda, d[i], psi[at(i, c)], b[i - 1], psiAt(i - 1, c), b[i],
                      psiAt(i + 1, c));
    };

    // Forward sweeps through both leads; the three channels of each are independent chains.
    Complex yl[3] = {zero, zero, zero};
    Complex yr[3] = {zero, zero, zero};
    // Left lead 1..iS − 1: the wall point and the point next to the transport region (link a1)
    // written out, the points between with both links a0.
    const int leftLast = iS - 1;
    if (leftLast >= 1) {
        leadEdgeLink(psi, y, d, b, inversePivot, chain, lambda, 1, nullptr, psi + at(2, 0), yl);
    }
    if (leftLast >= 3) {
        leadForwardInner<1>(psi, y, rhsFactor, chain, 2, leftLast - 2, yl);
    }
    if (leftLast >= 2) {
        leadEdgeLink(psi, y, d, b, inversePivot, chain, lambda, leftLast, psi + at(leftLast - 1, 0),
                     psi + at(leftLast + 1, 0), yl);
    }
    // Right lead N..iE + 1 leftwards, the same way (link a2 next to the transport region).
    const int rightLast = iE + 1;
    if (rightLast <= n) {
        leadEdgeLink(psi, y, d, b, inversePivot, chain, lambda, n, psi + at(n - 1, 0), nullptr, yr);
    }
    if (rightLast <= n - 2) {
        leadForwardInner<-1>(psi, y, rhsFactor, chain, n - 1, n - 1 - rightLast, yr);
    }
    if (rightLast <= n - 1) {
        leadEdgeLink(psi, y, d, b, inversePivot, chain, lambda, rightLast,
                     psi + at(rightLast - 1, 0), psi + at(rightLast + 1, 0), yr);
    }

    // Transport region: x(i) = Y(i) + F(i) x(i + 1), with x(iS − 1) = y + e_{iS−1} x(iS).
    Block3 previousFill{};
    for (int c = 0; c < 3; ++c) {
        previousFill.m[c][c] = back[iS - 1];
    }
    Complex previousY[3] = {yl[0], yl[1], yl[2]};
    for (int i = iS; i <= iE; ++i) {
        const int j = i - iS + 1;
        const double bl = b[i - 1];
        const Complex diag{d[i], lambda};
        Block3 pivot;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                pivot.m[r][c] = bl * previousFill.m[r][c];
            }
            pivot.m[r][r] += diag;
        }
        pivot.m[0][1] += Complex{p.mat01Re[j], p.mat01Im[j]};
        pivot.m[0][2] += Complex{p.mat02Re[j], p.mat02Im[j]};
        pivot.m[1][0] += Complex{p.mat10Re[j], p.mat10Im[j]};
        pivot.m[2][0] += Complex{p.mat20Re[j], p.mat20Im[j]};

        const Complex psi0 = psi[at(i, 0)];
        const Complex psi1 = psi[at(i, 1)];
        const Complex psi2 = psi[at(i, 2)];
        Complex r[3] = {rhsAt(i, 0), rhsAt(i, 1), rhsAt(i, 2)};
        r[0] += mul(Complex{p.rhs01Re[j], p.rhs01Im[j]}, psi1) +
                mul(Complex{p.rhs02Re[j], p.rhs02Im[j]}, psi2);
        r[1] += mul(Complex{p.rhs10Re[j], p.rhs10Im[j]}, psi0);
        r[2] += mul(Complex{p.rhs20Re[j], p.rhs20Im[j]}, psi0);
        for (int c = 0; c < 3; ++c) {
            r[c] -= bl * previousY[c];
        }
        if (i == iE) {
            // The right lead closes the system: x(iE + 1) = y(iE + 1) + f_{iE+1} x(iE).
            const double br = b[iE];
            for (int c = 0; c < 3; ++c) {
                pivot.m[c][c] += br * back[iE + 1];
                r[c] -= br * yr[c];
            }
        }
        const Block3 inv = inverse(pivot);
        for (int c = 0; c < 3; ++c) {
            previousY[c] = mul(inv.m[c][0], r[0]) + mul(inv.m[c][1], r[1]) + mul(inv.m[c][2], r[2]);
            y[at(i, c)] = previousY[c];
        }
        if (i < iE) {
            const double br = b[i];
            Complex* f = fill + 9 * j;
            for (int rr = 0; rr < 3; ++rr) {
                for (int c = 0; c < 3; ++c) {
                    previousFill.m[rr][c] = -br * inv.m[rr][c];
                    f[3 * rr + c] = previousFill.m[rr][c];
                }
            }
        }
    }

    // Back substitution through the transport region.
    double sum = 0;
    for (int c = 0; c < 3; ++c) {
        psi[at(iE, c)] = y[at(iE, c)];
        sum += norm2(y[at(iE, c)]);
    }
    for (int i = iE - 1; i >= iS; --i) {
        const Complex* f = fill + 9 * (i - iS + 1);
        const Complex x0 = psi[at(i + 1, 0)];
        const Complex x1 = psi[at(i + 1, 1)];
        const Complex x2 = psi[at(i + 1, 2)];
        for (int c = 0; c < 3; ++c) {
            const Complex x =
                y[at(i, c)] + mul(f[3 * c], x0) + mul(f[3 * c + 1], x1) + mul(f[3 * c + 2], x2);
            psi[at(i, c)] = x;
            sum += norm2(x);
        }
    }

    // Back substitution outwards through both leads.
    const Complex xl[3] = {psi[at(iS, 0)], psi[at(iS, 1)], psi[at(iS, 2)]};
    const Complex xr[3] = {psi[at(iE, 0)], psi[at(iE, 1)], psi[at(iE, 2)]};
    const double sumLeft = leadBack(psi, y, back, iS - 1, iS - 1, -1, xl);
    const double sumRight = leadBack(psi, y, back, iE + 1, n - iE, 1, xr);
    return sum + sumLeft + sumRight;
}

}  // namespace

void CrankNicolsonStep(RunState& run, std::vector<std::complex<double>>& psi,
                       bool channelZeroOnly) {
    Complex* amplitudes = psi.data();
    const double sum =
        channelZeroOnly ? stepChannelZero(run, amplitudes) : stepAllChannels(run, amplitudes);
    // Normalise over all 3N amplitudes (channels 1 and 2 add nothing when they are 0).
    const double scale = 1.0 / std::sqrt(sum);
    const int n = run.gridPoints;
    if (channelZeroOnly) {
        for (int i = 1; i <= n; ++i) {
            amplitudes[at(i, 0)] *= scale;
        }
    } else {
        for (int k = 1; k <= 3 * n; ++k) {
            amplitudes[k] *= scale;
        }
    }
}
