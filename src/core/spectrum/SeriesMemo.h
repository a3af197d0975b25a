#pragma once
// The last result computed from a series and one parameter, recomputed only when the series'
// points (compared by value: a series can be changed in place) or the parameter change. A
// paint that derives something costly from a curve asks it again at every repaint.
#include "core/spectrum/Spectrum.h"

#include <cstddef>
#include <cstring>
#include <vector>

template <typename Result, typename Param> class SeriesMemo {
public:
    // compute(series, param) gives the Result.
    template <typename Compute>
    const Result& Get(const Spectrum& series, const Param& param, Compute compute) {
        const std::size_t n = series.count() > 0 && series.points() != nullptr
                                  ? static_cast<std::size_t>(series.count())
                                  : 0u;
        m_recomputed = !(m_valid && param == m_param && n == m_points.size() &&
                         (n == 0 || std::memcmp(series.points(), m_points.data(),
                                                n * sizeof(SpectrumPoint)) == 0));
        if (m_recomputed) {
            m_points.assign(series.points(), series.points() + n);
            m_param = param;
            m_result = compute(series, param);
            m_valid = true;
        }
        return m_result;
    }
    // Whether the last Get computed the result afresh.
    bool Recomputed() const { return m_recomputed; }

private:
    bool m_valid = false;
    bool m_recomputed = false;
    std::vector<SpectrumPoint> m_points;
    Param m_param{};
    Result m_result{};
};
