#pragma once
// An independent least-squares polynomial for checking the program's fit: a different method
// (normal equations, Gauss-Jordan with full pivoting) in a wider type, never expanded to powers
// of the unscaled pixel.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace lsq {

// Independent reference: the normal equations of the centred and scaled problem, solved in
// quadruple precision (long double where the compiler has none) by Gauss-Jordan elimination
// with full pivoting. The normal equations square the condition number; the 113-bit mantissa
// leaves room for that. The polynomial stays in the scaled variable and is never expanded.
#ifdef __SIZEOF_FLOAT128__
using Wide = __float128;
#else
using Wide = long double;
#endif

inline Wide Abs(Wide v) {
    return v < 0 ? -v : v;
}

struct ReferenceFit {
    Wide centre = 0;
    Wide scale = 1;
    std::vector<Wide> a;

    Wide operator()(Wide x) const {
        const Wide t = (x - centre) / scale;
        Wide sum = 0;
        for (size_t k = a.size(); k-- > 0;) {
            sum = sum * t + a[k];
        }
        return sum;
    }
};

inline ReferenceFit ReferenceLeastSquares(const std::vector<double>& x,
                                          const std::vector<double>& y, int order) {
    ReferenceFit fit;
    const size_t n = x.size();
    Wide mean = 0;
    for (double v : x) {
        mean += v;
    }
    mean /= static_cast<Wide>(n);
    Wide spread = 0;
    for (double v : x) {
        spread = std::max(spread, Abs(v - mean));
    }
    fit.centre = mean;
    fit.scale = spread > 0 ? spread : 1;
    const int m = order + 1;
    std::vector<std::vector<Wide>> a(m, std::vector<Wide>(m + 1, 0));
    for (size_t i = 0; i < n; ++i) {
        const Wide t = (x[i] - fit.centre) / fit.scale;
        std::vector<Wide> powers(2 * m, 1);
        for (int k = 1; k < 2 * m; ++k) {
            powers[k] = powers[k - 1] * t;
        }
        for (int r = 0; r < m; ++r) {
            for (int c = 0; c < m; ++c) {
                a[r][c] += powers[r + c];
            }
            a[r][m] += y[i] * powers[r];
        }
    }
    std::vector<int> column(m);
    for (int c = 0; c < m; ++c) {
        column[c] = c;
    }
    for (int k = 0; k < m; ++k) {
        int pr = k;
        int pc = k;
        for (int r = k; r < m; ++r) {
            for (int c = k; c < m; ++c) {
                if (Abs(a[r][c]) > Abs(a[pr][pc])) {
                    pr = r;
                    pc = c;
                }
            }
        }
        std::swap(a[k], a[pr]);
        for (int r = 0; r < m; ++r) {
            std::swap(a[r][k], a[r][pc]);
        }
        std::swap(column[k], column[pc]);
        const Wide pivot = a[k][k];
        for (int c = 0; c <= m; ++c) {
            a[k][c] /= pivot;
        }
        for (int r = 0; r < m; ++r) {
            if (r != k) {
                const Wide f = a[r][k];
                for (int c = 0; c <= m; ++c) {
                    a[r][c] -= f * a[k][c];
                }
            }
        }
    }
    fit.a.assign(m, 0);
    for (int k = 0; k < m; ++k) {
        fit.a[column[k]] = a[k][m];
    }
    return fit;
}

} // namespace lsq
