#pragma once

#include <algorithm>
#include <vector>

// The value below which the given fraction of the measurements lie, for the latency figures.
inline double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1))];
}
