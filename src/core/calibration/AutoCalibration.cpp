#include "core/calibration/AutoCalibration.h"

#include "core/base/TextFiles.h"
#include "core/calibration/LineCentre.h"
#include "core/calibration/PolynomialFit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <utility>

namespace {

// ---- Finding the features -------------------------------------------------------------------

// Side windows of the local continuum (first and last column away from the line), for sharp
// lines and for lines up to the broad Balmer lines of an A star at 5 A/px.
constexpr std::pair<int, int> kSideWindows[] = {{3, 8}, {7, 18}};
constexpr int kNoiseHalfWidth = 48;
constexpr int kNoiseBlock = 16; // the noise is estimated once per block of columns
constexpr int kExtremeReach = 2;
constexpr int kMaxHalfWidth = 12;
constexpr int kRetryHalfWidths[] = {5, 8};
// A column less the mean of its two neighbours has sqrt(3/2) times the noise and no slope;
// 1.4826 turns a median absolute deviation into a standard deviation.
constexpr double kMadToSigma = 1.4826 / 1.2247448713915890;
// A zero-order image outshines every line of the spectrum: at least this many times the
// height or depth of the next strongest feature, and narrow.
constexpr double kZeroOrderContrast = 5.0;
constexpr double kZeroOrderMaxSigma = 5.0;

double Median(std::vector<double>& v) {
    if (v.empty()) {
        return 0.0;
    }
    const auto middle = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), middle, v.end());
    return *middle;
}

// How far each column stands out of the straight line through the means of two side windows,
// columns gap ... reach away on either side: a continuum's slope cancels exactly, however steep
// (the ends of a spectrum, where the camera's response falls, are steeper than its lines are
// deep, and a running median there would swallow them). Two scales, one for sharp lines and one
// for the broad hydrogen lines of hot stars; the larger departure counts.
std::vector<double> Departure(const std::vector<double>& v) {
    const int n = static_cast<int>(v.size());
    std::vector<double> sum(v.size() + 1, 0.0);
    for (std::size_t i = 0; i < v.size(); ++i) {
        sum[i + 1] = sum[i] + v[i];
    }
    auto mean = [&](int first, int last) { // columns first ... last, clamped, never empty
        first = std::clamp(first, 0, n - 1);
        last = std::clamp(last, first, n - 1);
        return (sum[static_cast<std::size_t>(last) + 1] - sum[static_cast<std::size_t>(first)]) /
               (last - first + 1);
    };
    std::vector<double> r(v.size(), 0.0);
    for (const auto& [gap, reach] : kSideWindows) {
        for (int i = 0; i < n; ++i) {
            const double continuum = 0.5 * (mean(i - reach, i - gap) + mean(i + gap, i + reach));
            const double x = v[static_cast<std::size_t>(i)] - continuum;
            double& best = r[static_cast<std::size_t>(i)];
            if (std::fabs(x) > std::fabs(best)) {
                best = x;
            }
        }
    }
    return r;
}

// The noise at each column: the scatter nearby of each column about the mean of its two
// neighbours (a continuum's slope cancels out), never
// below a millionth of the profile's largest value (a noiseless profile still has a scale).
std::vector<double> LocalNoise(const std::vector<double>& v) {
    const int n = static_cast<int>(v.size());
    double largest = 0.0;
    for (double x : v) {
        largest = std::max(largest, std::fabs(x));
    }
    const double floor = std::max(1e-6 * largest, 1e-30);
    std::vector<double> noise(v.size(), floor);
    std::vector<double> window;
    for (int start = 0; start < n; start += kNoiseBlock) {
        const int middle = start + kNoiseBlock / 2;
        window.clear();
        for (int i = std::max(1, middle - kNoiseHalfWidth);
             i < std::min(n - 1, middle + kNoiseHalfWidth); ++i) {
            const auto k = static_cast<std::size_t>(i);
            window.push_back(std::fabs(v[k] - 0.5 * (v[k - 1] + v[k + 1])));
        }
        const double sigma = std::max(kMadToSigma * Median(window), floor);
        for (int i = start; i < std::min(n, start + kNoiseBlock); ++i) {
            noise[static_cast<std::size_t>(i)] = sigma;
        }
    }
    return noise;
}

// ---- Identifying them -----------------------------------------------------------------------

constexpr std::size_t kMaxFeatures = 60; // the strongest features take part in the search
constexpr int kPairReach = 4;            // a pair hypothesis joins a feature to the next four
constexpr double kZeroOrderGap = 10.0;   // first-order features lie this far past the image
// A straight hypothesis explains a feature within this many pixels, plus the drift a curved
// dispersion adds with the distance from the hypothesis' own lines (a fraction per pixel).
constexpr double kSeedPixels = 1.5;
constexpr double kSeedDrift = 0.01;
constexpr double kMatchPixels = 1.0;    // the final tolerance of an identification
constexpr double kFirstReach = 100.0;   // pixels from a seed its first fit takes features from
constexpr double kDensityPixels = 10.0; // half the window the list's density is taken over
constexpr int kGrownHypotheses = 100;
constexpr std::size_t kMaxTriedHypotheses = 4000;
// List lines closer than this (pixels at the local dispersion) are one feature in the profile;
// such a blend is used at its members' mean only when they span no more than kBlendSpanPixels,
// otherwise its centre depends on the members' unknown strengths.
constexpr double kBlendPixels = 3.0;
constexpr double kBlendSpanPixels = 3.0;
// Two solutions are the same identification when they put the best one's lines within this
// many pixels (median over its lines) of the same wavelengths.
constexpr double kSamePixels = 2.0;
// A solution is clearly better than the next only when the next explains, beyond the lines
// its curve needs, less than this fraction of what the best explains beyond them.
constexpr double kAmbiguityRatio = 0.7;
constexpr int kMinIdentified = 3;
// The best solution must explain this much beyond the lines its curve needs (each line counted
// by how close the fit passes, 1 when exactly): nearly two well-placed lines.
constexpr double kMinSurplus = 1.75;
// ... and at least this many times what its curve would explain by chance (ChanceScore): the
// best of thousands of hypotheses against a dense list explains several lines by chance alone.
constexpr double kChanceFactor = 2.0;
constexpr double kOutlierFactor = 2.5;
// A fit's dispersion may pass the asked range by this fraction along its lines (the range is the
// user's estimate), and may change along them by this factor at most.
constexpr double kRangeSlack = 0.1;
constexpr double kMaxDispersionChange = 1.5;

struct Model {
    std::vector<double> c;  // polynomial coefficients, constant first
    double reference = 0.0; // where the seed hypothesis was anchored, pixels
};

double Slope(const std::vector<double>& c, double p) {
    double d = 0.0;
    double power = 1.0;
    for (std::size_t k = 1; k < c.size(); ++k) {
        d += static_cast<double>(k) * c[k] * power;
        power *= p;
    }
    return d;
}

struct Match {
    std::size_t feature = 0;
    std::size_t first = 0; // the list lines first ... last form the matched line or blend
    std::size_t last = 0;
    double wavelength = 0.0;
    double error = 0.0; // pixels
};

struct Solution {
    std::vector<double> c;
    std::vector<Match> matches;
    double score = 0.0;
    double rmsPixels = 0.0;
    bool valid = false;
};

class Identifier {
public:
    Identifier(std::vector<ProfileLine> features, std::vector<double> list, double zeroOrder,
               const AutoCalibrationOptions& options)
        : features_(std::move(features)), list_(std::move(list)), z_(zeroOrder), options_(options) {
    }

    std::vector<Model> Hypotheses() const {
        std::vector<Model> models;
        const double lo = options_.minDispersion;
        const double hi = options_.maxDispersion;
        if (z_ >= 0.0) {
            for (const ProfileLine& f : features_) {
                for (double w : list_) {
                    const double d = w / (f.column - z_);
                    if (d >= lo && d <= hi) {
                        models.push_back({{-d * z_, d}, f.column});
                    }
                }
            }
        }
        // Pairs of near lines, with a zero order too: a straight line through the zero order
        // holds the mean dispersion out to a line, which may differ from the local one by
        // several per cent, while a pair holds the local one (the zero order joins the first fit).
        for (std::size_t i = 0; i < features_.size(); ++i) {
            for (std::size_t j = i + 1; j < std::min(features_.size(), i + 1 + kPairReach); ++j) {
                const double pi = features_[i].column;
                const double dp = features_[j].column - pi;
                for (std::size_t a = 0; a < list_.size(); ++a) {
                    auto b = std::lower_bound(list_.begin() + static_cast<std::ptrdiff_t>(a) + 1,
                                              list_.end(), list_[a] + lo * dp);
                    for (; b != list_.end() && *b <= list_[a] + hi * dp; ++b) {
                        const double d = (*b - list_[a]) / dp;
                        models.push_back({{list_[a] - d * pi, d}, pi + 0.5 * dp});
                    }
                }
            }
        }
        return models;
    }

    // How many features a straight hypothesis explains, each counted by how close it falls.
    double CheapScore(const Model& m) const {
        double score = 0.0;
        for (const ProfileLine& f : features_) {
            const double predicted = m.c[0] + m.c[1] * f.column;
            const double error = NearestDistance(predicted) / m.c[1];
            const double tolerance = kSeedPixels + kSeedDrift * std::fabs(f.column - m.reference);
            if (error < tolerance) {
                const double u = error / tolerance;
                score += 1.0 - u * u;
            }
        }
        return score;
    }

    // Alternately matches with a narrowing tolerance and refits; then drops the worst outliers.
    Solution Grow(const Model& seed) const {
        Solution s;
        s.c = seed.c;
        // Outwards from the seed: a straight seed holds near its own lines only, so the fit
        // takes in the features within a reach that doubles each round, then all of them with a
        // narrowing tolerance.
        const double whole = std::max(std::fabs(features_.front().column - seed.reference),
                                      std::fabs(features_.back().column - seed.reference));
        double reach = kFirstReach;
        int wholeRounds = 0; // rounds over every feature so far
        std::vector<Match> previous;
        for (int round = 0; round < 20; ++round) {
            const bool widening = reach < whole;
            auto tolerance = [&](double p) {
                if (std::fabs(p - seed.reference) > reach) {
                    return -1.0;
                }
                if (round == 0) {
                    return kSeedPixels + kSeedDrift * std::fabs(p - seed.reference);
                }
                return widening || wholeRounds == 0 ? 2.0 * kMatchPixels : kMatchPixels;
            };
            std::vector<Match> matches = MatchAll(s.c, tolerance);
            const int points = static_cast<int>(matches.size()) + (z_ >= 0.0 ? 1 : 0);
            if (points < 2) {
                if (widening) {
                    reach *= 2.0;
                    continue;
                }
                return s;
            }
            // With the zero order, the curve through it and two near lines is the local
            // dispersion; a straight line through the three would be neither.
            const int order = std::clamp(points - (z_ >= 0.0 ? 1 : 2), 1, options_.order);
            if (!Fit(matches, order, s.c)) {
                return s;
            }
            const bool settled = wholeRounds >= 2 && SameLines(matches, previous);
            previous = std::move(matches);
            if (settled) {
                break;
            }
            wholeRounds += widening ? 0 : 1;
            reach *= 2.0;
        }
        s.matches = MatchAll(s.c, [](double) { return kMatchPixels; });
        if (options_.lineKind == LineKind::Any) {
            // A list's lines are all dark (a star's) or all bright (a lamp's): matches of the
            // kind fewer of them have are the bumps between a star's lines or the gaps between
            // a lamp's. (A list of a known kind sees only features of that kind.)
            std::size_t dark = 0;
            for (const Match& m : s.matches) {
                dark += features_[m.feature].absorption ? 1 : 0;
            }
            const bool keepDark = 2 * dark >= s.matches.size();
            s.matches.erase(std::remove_if(s.matches.begin(), s.matches.end(),
                                           [&](const Match& m) {
                                               return features_[m.feature].absorption != keepDark;
                                           }),
                            s.matches.end());
        }
        // Refit at the asked order and drop a stray match that the others disown.
        for (int round = 0; round < 4; ++round) {
            const int points = static_cast<int>(s.matches.size()) + (z_ >= 0.0 ? 1 : 0);
            const int order = std::min(options_.order, points - 1);
            if (order < 1 || !Fit(s.matches, order, s.c)) {
                return s;
            }
            double sum = 0.0;
            std::size_t worst = 0;
            double worstError = -1.0;
            for (std::size_t k = 0; k < s.matches.size(); ++k) {
                Match& m = s.matches[k];
                const double p = features_[m.feature].column;
                m.error = (m.wavelength - EvaluatePolynomial(s.c, p)) / Slope(s.c, p);
                sum += m.error * m.error;
                if (std::fabs(m.error) > worstError) {
                    worstError = std::fabs(m.error);
                    worst = k;
                }
            }
            s.rmsPixels = std::sqrt(sum / static_cast<double>(s.matches.size()));
            if (points <= options_.order + 2 || worstError <= kOutlierFactor * s.rmsPixels) {
                break;
            }
            s.matches.erase(s.matches.begin() + static_cast<std::ptrdiff_t>(worst));
        }
        s.score = 0.0;
        for (const Match& m : s.matches) {
            const double u = m.error / kMatchPixels;
            s.score += std::max(0.0, 1.0 - u * u) *
                       BlendWeight(m, Slope(s.c, features_[m.feature].column));
        }
        s.valid = Plausible(s);
        return s;
    }

    // How much a match to a blend says: fully when the list names a line at the blend's mean
    // (its own entry for a blend seen at low resolution, or one member that the others barely
    // move), less the wider the blend, whose centre then depends on its members' unknown
    // strengths.
    double BlendWeight(const Match& m, double d) const {
        if (m.first == m.last) {
            return 1.0;
        }
        for (std::size_t i = m.first; i <= m.last; ++i) {
            if (std::fabs(list_[i] - m.wavelength) <= 0.5 * kMatchPixels * d) {
                return 1.0;
            }
        }
        const double span = (list_[m.last] - list_[m.first]) / (kBlendSpanPixels * d);
        return std::max(0.0, 1.0 - span * span);
    }

    // What the solution's curve would explain by chance: for each feature, the chance that a
    // line (or blend) of the list lies within kMatchPixels of where the curve puts it, from the
    // list's density there, times the mean score of a chance match (2/3). A dense list explains
    // more by chance, so its identifications must explain more to count.
    double ChanceScore(const std::vector<double>& c) const {
        double chance = 0.0;
        for (const ProfileLine& f : features_) {
            const double d = Slope(c, f.column);
            if (!(d > 0.0)) {
                continue;
            }
            const double w = EvaluatePolynomial(c, f.column);
            const double reach = kDensityPixels * d;
            auto it = std::lower_bound(list_.begin(), list_.end(), w - reach);
            int clusters = 0;
            double previous = -HUGE_VAL;
            for (; it != list_.end() && *it <= w + reach; ++it) {
                clusters += *it - previous >= kBlendPixels * d ? 1 : 0;
                previous = *it;
            }
            const double p = std::min(1.0, clusters * kMatchPixels / kDensityPixels);
            chance += p * 2.0 / 3.0;
        }
        return chance;
    }

    // Whether `other` puts the best solution's lines where the best does.
    bool Same(const Solution& best, const Solution& other) const {
        std::vector<double> offsets;
        for (const Match& m : best.matches) {
            const double p = features_[m.feature].column;
            offsets.push_back(
                std::fabs(EvaluatePolynomial(other.c, p) - EvaluatePolynomial(best.c, p)) /
                Slope(best.c, p));
        }
        return !offsets.empty() && Median(offsets) <= kSamePixels;
    }

    // Whether the seed `m` would grow into `s` again: the straight seed passes within kSamePixels
    // of the solution at its own anchor and at most features (a curved solution can cross a
    // straight line at two points and part from it everywhere else).
    bool Explains(const Solution& s, const Model& m) const {
        const auto near = [&](double p) {
            const double d = Slope(s.c, p);
            return d > 0.0 &&
                   std::fabs(EvaluatePolynomial(s.c, p) - (m.c[0] + m.c[1] * p)) / d <= kSamePixels;
        };
        if (!near(m.reference)) {
            return false;
        }
        std::size_t agree = 0;
        for (const ProfileLine& f : features_) {
            agree += near(f.column) ? 1 : 0;
        }
        return 2 * agree >= features_.size();
    }

    const std::vector<ProfileLine>& Features() const { return features_; }
    const std::vector<double>& List() const { return list_; }

private:
    double NearestDistance(double w) const {
        const auto it = std::lower_bound(list_.begin(), list_.end(), w);
        double best = HUGE_VAL;
        if (it != list_.end()) {
            best = *it - w;
        }
        if (it != list_.begin()) {
            best = std::min(best, w - *(it - 1));
        }
        return best;
    }

    template <typename Tolerance>
    std::vector<Match> MatchAll(const std::vector<double>& c, Tolerance tolerance) const {
        std::vector<Match> matches;
        for (std::size_t k = 0; k < features_.size(); ++k) {
            const double p = features_[k].column;
            const double d = Slope(c, p);
            if (!(d > 0.0)) {
                continue;
            }
            const double w = EvaluatePolynomial(c, p);
            auto it = std::lower_bound(list_.begin(), list_.end(), w);
            std::size_t nearest = static_cast<std::size_t>(it - list_.begin());
            if (nearest == list_.size() ||
                (nearest > 0 && w - list_[nearest - 1] < list_[nearest] - w)) {
                nearest = nearest == 0 ? 0 : nearest - 1;
            }
            // The blend the nearest list line belongs to at this dispersion.
            std::size_t first = nearest;
            while (first > 0 && list_[first] - list_[first - 1] < kBlendPixels * d) {
                --first;
            }
            std::size_t last = nearest;
            while (last + 1 < list_.size() && list_[last + 1] - list_[last] < kBlendPixels * d) {
                ++last;
            }
            if (list_[last] - list_[first] > kBlendSpanPixels * d) {
                continue;
            }
            double sum = 0.0;
            for (std::size_t i = first; i <= last; ++i) {
                sum += list_[i];
            }
            const double wavelength = sum / static_cast<double>(last - first + 1);
            const double error = std::fabs(wavelength - w) / d;
            if (error <= tolerance(p)) {
                matches.push_back({k, first, last, wavelength, error});
            }
        }
        // One feature per list line (or blend): the closest keeps it.
        std::sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
            return a.first != b.first ? a.first < b.first : a.error < b.error;
        });
        std::vector<Match> unique;
        for (const Match& m : matches) {
            if (unique.empty() || unique.back().first != m.first) {
                unique.push_back(m);
            }
        }
        std::sort(unique.begin(), unique.end(),
                  [](const Match& a, const Match& b) { return a.feature < b.feature; });
        return unique;
    }

    bool Fit(const std::vector<Match>& matches, int order, std::vector<double>& c) const {
        std::vector<double> x;
        std::vector<double> y;
        if (z_ >= 0.0) {
            x.push_back(z_);
            y.push_back(0.0);
        }
        for (const Match& m : matches) {
            x.push_back(features_[m.feature].column);
            y.push_back(m.wavelength);
        }
        std::string message;
        return FitPolynomial(x, y, order, c, message) == 0;
    }

    static bool SameLines(const std::vector<Match>& a, const std::vector<Match>& b) {
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i].feature != b[i].feature || a[i].first != b[i].first) {
                return false;
            }
        }
        return true;
    }

    // The fit rises over its lines (from the zero order, when used) with a dispersion that stays
    // within the range and changes little along them: a spectrograph's dispersion varies by some
    // per cent over a spectrum, while a curve that bends to reach chance lines varies by far
    // more.
    bool Plausible(const Solution& s) const {
        if (s.matches.empty()) {
            return false;
        }
        const double first = z_ >= 0.0 ? z_ : features_[s.matches.front().feature].column;
        const double last = features_[s.matches.back().feature].column;
        double lowest = HUGE_VAL;
        double highest = 0.0;
        for (int i = 0; i <= 16; ++i) {
            const double d = Slope(s.c, first + (last - first) * i / 16.0);
            if (!(d > 0.0)) {
                return false;
            }
            lowest = std::min(lowest, d);
            highest = std::max(highest, d);
        }
        return highest <= kMaxDispersionChange * lowest &&
               lowest >= options_.minDispersion * (1.0 - kRangeSlack) &&
               highest <= options_.maxDispersion * (1.0 + kRangeSlack);
    }

    std::vector<ProfileLine> features_;
    std::vector<double> list_;
    double z_;
    const AutoCalibrationOptions& options_;
};

std::string Number(double value, int decimals) {
    return FormatFixed(value, decimals);
}

AutoCalibration Refuse(std::string message, int featuresFound) {
    AutoCalibration r;
    r.message = std::move(message);
    r.featuresFound = featuresFound;
    return r;
}

AutoCalibration Solve(const ProfileLineSearch& search, const std::vector<ReferenceLine>& lines,
                      const AutoCalibrationOptions& options, double zeroOrder) {
    const int found = static_cast<int>(search.lines.size());
    std::vector<ProfileLine> features;
    for (const ProfileLine& f : search.lines) {
        const bool kind = options.lineKind == LineKind::Any ||
                          f.absorption == (options.lineKind == LineKind::Dark);
        if (kind && (zeroOrder < 0.0 || f.column > zeroOrder + kZeroOrderGap)) {
            features.push_back(f);
        }
    }
    if (features.size() > kMaxFeatures) {
        std::nth_element(
            features.begin(), features.begin() + static_cast<std::ptrdiff_t>(kMaxFeatures) - 1,
            features.end(),
            [](const ProfileLine& a, const ProfileLine& b) { return a.strength > b.strength; });
        features.resize(kMaxFeatures);
    }
    std::sort(features.begin(), features.end(),
              [](const ProfileLine& a, const ProfileLine& b) { return a.column < b.column; });
    if (static_cast<int>(features.size()) < kMinIdentified) {
        return Refuse("Only " + std::to_string(features.size()) +
                          " lines stand out of the noise, too few to identify; use a longer "
                          "exposure or a wider band, or calibrate by hand.",
                      found);
    }
    std::vector<double> list;
    std::vector<std::size_t> order; // list position -> lines index, for the names
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (std::isfinite(lines[i].wavelength) && lines[i].wavelength > 0.0) {
            order.push_back(i);
        }
    }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return lines[a].wavelength < lines[b].wavelength;
    });
    for (std::size_t i : order) {
        list.push_back(lines[i].wavelength);
    }
    const Identifier identifier(std::move(features), list, zeroOrder, options);

    std::vector<Model> hypotheses = identifier.Hypotheses();
    std::vector<std::pair<double, std::size_t>> ranked;
    ranked.reserve(hypotheses.size());
    for (std::size_t i = 0; i < hypotheses.size(); ++i) {
        ranked.emplace_back(identifier.CheapScore(hypotheses[i]), i);
    }
    const std::size_t tried = std::min(ranked.size(), kMaxTriedHypotheses);
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(tried),
                      ranked.end(), [](const auto& a, const auto& b) {
                          return a.first != b.first ? a.first > b.first : a.second < b.second;
                      });
    std::vector<Solution> solutions;
    for (std::size_t r = 0; r < tried && solutions.size() < kGrownHypotheses; ++r) {
        const Model& seed = hypotheses[ranked[r].second];
        bool known = false;
        for (const Solution& s : solutions) {
            known = known || identifier.Explains(s, seed);
        }
        if (known) {
            continue;
        }
        Solution s = identifier.Grow(seed);
        if (s.valid) {
            solutions.push_back(std::move(s));
        }
    }
    std::stable_sort(solutions.begin(), solutions.end(),
                     [](const Solution& a, const Solution& b) { return a.score > b.score; });
    // What a solution explains beyond the lines any curve of its order passes through: chance
    // identifications explain little more than that, however many lines they hold.
    const double parameters = options.order + 1 - (zeroOrder >= 0.0 ? 1 : 0);
    auto surplus = [&](const Solution& s) { return s.score - parameters; };
    const int minimum = std::max(kMinIdentified, options.order + 2 - (zeroOrder >= 0.0 ? 1 : 0));
    if (solutions.empty() || static_cast<int>(solutions.front().matches.size()) < minimum ||
        surplus(solutions.front()) <
            std::max(kMinSurplus, kChanceFactor * identifier.ChanceScore(solutions.front().c))) {
        const std::size_t best = solutions.empty() ? 0 : solutions.front().matches.size();
        return Refuse("Only " + std::to_string(best) +
                          " lines could be identified with the list in the dispersion range, too "
                          "few for a fit of order " +
                          std::to_string(options.order) +
                          "; check the list and the range, lower the order, or calibrate by hand.",
                      found);
    }
    const Solution& best = solutions.front();
    for (std::size_t i = 1; i < solutions.size(); ++i) {
        if (!identifier.Same(best, solutions[i]) &&
            surplus(solutions[i]) >= kAmbiguityRatio * surplus(best)) {
            return Refuse("Two identifications of the lines fit almost equally well (" +
                              std::to_string(best.matches.size()) + " and " +
                              std::to_string(solutions[i].matches.size()) +
                              " lines), so none is applied; narrow the dispersion range or "
                              "calibrate by hand.",
                          found);
        }
    }

    AutoCalibration result;
    result.featuresFound = found;
    result.order = static_cast<int>(best.c.size()) - 1;
    result.coefficients = best.c;
    result.zeroOrderPixel = zeroOrder;
    result.maxRmsPixels = options.maxRmsPixels;
    auto add = [&](double pixel, double wavelength, std::string name, bool anchor) {
        IdentifiedLine line;
        line.pixel = pixel;
        line.wavelength = wavelength;
        line.name = std::move(name);
        line.residual = wavelength - EvaluatePolynomial(best.c, pixel);
        line.residualPixels = line.residual / Slope(best.c, pixel);
        line.zeroOrder = anchor;
        result.lines.push_back(std::move(line));
    };
    if (zeroOrder >= 0.0) {
        add(zeroOrder, 0.0, kZeroOrderLineName, true);
    }
    for (const Match& m : best.matches) {
        std::string name;
        for (std::size_t i = m.first; i <= m.last; ++i) {
            const std::string& member = lines[order[i]].name;
            if (!member.empty()) {
                name += (name.empty() ? "" : " + ") + member;
            }
        }
        add(identifier.Features()[m.feature].column, m.wavelength, name, false);
    }
    double sumA = 0.0;
    double sumP = 0.0;
    for (const IdentifiedLine& line : result.lines) {
        sumA += line.residual * line.residual;
        sumP += line.residualPixels * line.residualPixels;
    }
    const auto count = static_cast<double>(result.lines.size());
    result.rmsAngstrom = std::sqrt(sumA / count);
    result.rmsPixels = std::sqrt(sumP / count);
    if (!(result.rmsPixels <= options.maxRmsPixels)) {
        AutoCalibration refused =
            Refuse("The fit's RMS of " + Number(result.rmsPixels, 2) + " px exceeds the limit of " +
                       Number(options.maxRmsPixels, 2) +
                       " px, so it is not applied; lower the order or calibrate by hand.",
                   found);
        refused.rmsAngstrom = result.rmsAngstrom;
        refused.rmsPixels = result.rmsPixels;
        refused.maxRmsPixels = options.maxRmsPixels;
        return refused;
    }
    result.ok = true;
    return result;
}

// The identification with the zero order as the options ask.
AutoCalibration IdentifyWithZeroOrder(const ProfileLineSearch& search,
                                      const std::vector<ReferenceLine>& lines,
                                      const AutoCalibrationOptions& options) {
    switch (options.zeroOrder) {
    case ZeroOrderUse::None:
        return Solve(search, lines, options, -1.0);
    case ZeroOrderUse::Given:
        return Solve(search, lines, options, std::max(-1.0, options.zeroOrderPixel));
    case ZeroOrderUse::Auto:
        break;
    }
    if (search.zeroOrder < 0.0) {
        return Solve(search, lines, options, -1.0);
    }
    AutoCalibration anchored = Solve(search, lines, options, search.zeroOrder);
    if (anchored.ok || options.lineKind == LineKind::Dark) {
        return anchored;
    }
    // What looked like a zero order may be a lamp's brightest line: then an identification
    // without it must name that line too. One that leaves it out would throw away a real zero
    // order, the strongest hold a slitless spectrum gives, and is not trusted.
    ProfileLineSearch lamp = search;
    lamp.zeroOrder = -1.0;
    lamp.lines.insert(std::upper_bound(lamp.lines.begin(), lamp.lines.end(), search.zeroOrderLine,
                                       [](const ProfileLine& a, const ProfileLine& b) {
                                           return a.column < b.column;
                                       }),
                      search.zeroOrderLine);
    AutoCalibration free = Solve(lamp, lines, options, -1.0);
    bool namesIt = false;
    for (const IdentifiedLine& line : free.lines) {
        namesIt = namesIt || line.pixel == search.zeroOrderLine.column;
    }
    return free.ok && namesIt ? free : anchored;
}

} // namespace

ProfileLineSearch FindProfileLines(const std::vector<float>& profile, double minStrength) {
    ProfileLineSearch search;
    const int n = static_cast<int>(profile.size());
    if (n < 2 * kExtremeReach + 4) {
        return search;
    }
    std::vector<double> v(profile.size());
    for (std::size_t i = 0; i < profile.size(); ++i) {
        v[i] = std::isfinite(profile[i]) ? profile[i] : 0.0;
    }
    const std::vector<double> r = Departure(v);
    const std::vector<double> noise = LocalNoise(v);
    std::vector<ProfileLine> lines;
    for (int i = 0; i < n; ++i) {
        const double x = r[static_cast<std::size_t>(i)];
        const double level = noise[static_cast<std::size_t>(i)];
        if (!(std::fabs(x) >= minStrength * level)) {
            continue;
        }
        const bool absorption = x < 0.0;
        bool extreme = true;
        for (int k = std::max(0, i - kExtremeReach); k <= std::min(n - 1, i + kExtremeReach); ++k) {
            const double y = r[static_cast<std::size_t>(k)];
            extreme = extreme && (absorption ? y >= x : y <= x);
        }
        if (!extreme) {
            continue;
        }
        // The fit's first window: the columns beyond half the extreme's depth.
        auto inside = [&](int k) {
            return std::fabs(r[static_cast<std::size_t>(k)]) > 0.5 * std::fabs(x) &&
                   (r[static_cast<std::size_t>(k)] < 0.0) == absorption;
        };
        int left = i;
        while (left > 0 && inside(left - 1) && i - left < kMaxHalfWidth) {
            --left;
        }
        int right = i;
        while (right < n - 1 && inside(right + 1) && right - i < kMaxHalfWidth) {
            ++right;
        }
        LineCentre centre = RefineLineCentre(profile, i, absorption, right - left + 1);
        // A noisy column at the window's edge can spoil the first fit: try wider windows.
        for (int halfWidth : kRetryHalfWidths) {
            if (!centre.found && halfWidth > right - left + 1) {
                centre = RefineLineCentre(profile, i, absorption, halfWidth);
            }
        }
        if (!centre.found || centre.column < 0.0 || centre.column > n - 1.0) {
            continue;
        }
        const double strength =
            centre.depth / noise[static_cast<std::size_t>(std::lround(centre.column))];
        if (strength < minStrength) {
            continue;
        }
        lines.push_back({centre.column, absorption, centre.depth, centre.sigma, strength});
    }
    std::sort(lines.begin(), lines.end(),
              [](const ProfileLine& a, const ProfileLine& b) { return a.column < b.column; });
    // A plateau or a line refitted from two extremes is found twice: keep the stronger.
    for (const ProfileLine& line : lines) {
        if (!search.lines.empty() && line.column - search.lines.back().column < 1.0) {
            if (line.strength > search.lines.back().strength) {
                search.lines.back() = line;
            }
            continue;
        }
        search.lines.push_back(line);
    }
    // The zero order: the brightest emission, far above everything else and narrow.
    std::size_t brightest = search.lines.size();
    double next = 0.0;
    for (std::size_t i = 0; i < search.lines.size(); ++i) {
        const ProfileLine& line = search.lines[i];
        if (!line.absorption &&
            (brightest == search.lines.size() || line.depth > search.lines[brightest].depth)) {
            if (brightest != search.lines.size()) {
                next = std::max(next, search.lines[brightest].depth);
            }
            brightest = i;
        } else {
            next = std::max(next, line.depth);
        }
    }
    if (brightest != search.lines.size() &&
        search.lines[brightest].depth >= kZeroOrderContrast * next &&
        search.lines[brightest].sigma <= kZeroOrderMaxSigma && search.lines.size() > 1) {
        search.zeroOrder = search.lines[brightest].column;
        search.zeroOrderLine = search.lines[brightest];
        search.lines.erase(search.lines.begin() + static_cast<std::ptrdiff_t>(brightest));
    }
    return search;
}

AutoCalibration IdentifyLines(const ProfileLineSearch& search,
                              const std::vector<ReferenceLine>& lines,
                              const AutoCalibrationOptions& options) {
    const int found = static_cast<int>(search.lines.size());
    if (options.order < 1 || options.order > kMaxAutoOrder) {
        return Refuse("The order must be 1, 2 or 3.", found);
    }
    if (!(options.minDispersion > 0.0) || !(options.maxDispersion >= options.minDispersion) ||
        !std::isfinite(options.maxDispersion)) {
        return Refuse("The dispersion range must be two numbers above 0, the smaller first.",
                      found);
    }
    bool any = false;
    for (const ReferenceLine& line : lines) {
        any = any || (std::isfinite(line.wavelength) && line.wavelength > 0.0);
    }
    if (!any) {
        return Refuse("The line list holds no wavelength to identify; choose another list.", found);
    }
    AutoCalibration result = IdentifyWithZeroOrder(search, lines, options);
    result.featuresFound = found;
    return result;
}

AutoCalibration AutoCalibrate(const std::vector<float>& profile,
                              const std::vector<ReferenceLine>& lines,
                              const AutoCalibrationOptions& options) {
    return IdentifyLines(FindProfileLines(profile, options.minStrength), lines, options);
}

std::string AutoCalibrationText(const AutoCalibration& result) {
    if (!result.ok) {
        return std::string();
    }
    std::string text;
    for (std::size_t k = 0; k < result.coefficients.size(); ++k) {
        char number[64];
        const auto end = std::to_chars(number, number + sizeof number, result.coefficients[k],
                                       std::chars_format::general, 17);
        text += (k > 0 ? " " : "") + std::string(number, end.ptr);
    }
    text += '\n';
    for (const IdentifiedLine& line : result.lines) {
        text += Number(line.pixel, 6) + '\t' + Number(line.wavelength, 6) + '\t' +
                FormatResidual(line.residual) + '\n';
    }
    text += "rms " + Number(result.rmsAngstrom, 3) + ' ' + Number(result.rmsPixels, 3) + '\n';
    return text;
}

std::string AutoCalibrationSummary(const AutoCalibration& result) {
    if (!result.ok) {
        return result.message;
    }
    int identified = 0;
    for (const IdentifiedLine& line : result.lines) {
        identified += line.zeroOrder ? 0 : 1;
    }
    return std::to_string(identified) + " lines identified, RMS " + Number(result.rmsAngstrom, 3) +
           " A (" + Number(result.rmsPixels, 3) + " px), limit " + Number(result.maxRmsPixels, 2) +
           " px.";
}

std::vector<IdentifiedLine> SpreadPairs(const AutoCalibration& result, int rows) {
    std::vector<IdentifiedLine> anchor;
    std::vector<IdentifiedLine> lines;
    for (const IdentifiedLine& line : result.lines) {
        (line.zeroOrder ? anchor : lines).push_back(line);
    }
    const int room = rows - static_cast<int>(anchor.size());
    if (room <= 0) {
        anchor.resize(static_cast<std::size_t>(std::max(0, rows)));
        return anchor;
    }
    std::vector<IdentifiedLine> chosen = anchor;
    const int count = static_cast<int>(lines.size());
    if (count <= room) {
        chosen.insert(chosen.end(), lines.begin(), lines.end());
        return chosen;
    }
    for (int k = 0; k < room; ++k) {
        const int index =
            room == 1 ? 0 : static_cast<int>(std::lround(k * (count - 1.0) / (room - 1.0)));
        chosen.push_back(lines[static_cast<std::size_t>(index)]);
    }
    return chosen;
}

bool ParseWavelengthList(const std::string& text, std::vector<ReferenceLine>& lines,
                         std::string& message) {
    std::vector<ReferenceLine> parsed;
    int number = 0;
    for (const TextLine& line : SplitLines(text)) {
        ++number;
        const std::size_t start = line.text.find_first_not_of(" \t\r");
        if (start == std::string::npos || line.text[start] == '#') {
            continue;
        }
        const char* begin = line.text.c_str() + start;
        const char* end = line.text.c_str() + line.text.size();
        double wavelength = 0.0;
        const auto read = std::from_chars(begin, end, wavelength, std::chars_format::fixed);
        if (read.ec != std::errc() || !std::isfinite(wavelength) || !(wavelength > 0.0) ||
            (read.ptr != end && *read.ptr != ' ' && *read.ptr != '\t' && *read.ptr != '\r')) {
            message = "Line " + std::to_string(number) +
                      " of the line list does not start with a wavelength in angstrom; write "
                      "one wavelength per line, optionally followed by a name.";
            return false;
        }
        std::string name(read.ptr, end);
        const std::size_t first = name.find_first_not_of(" \t\r");
        const std::size_t last = name.find_last_not_of(" \t\r");
        name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
        parsed.push_back({wavelength, name});
    }
    if (parsed.empty()) {
        message = "The line list holds no wavelength; write one wavelength per line in angstrom.";
        return false;
    }
    lines = std::move(parsed);
    message.clear();
    return true;
}
