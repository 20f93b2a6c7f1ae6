/*
 * Holds the float apart from the handle: user moves turn handle steps back into a float and report
 * it, while setValue clamps, keeps the exact float and places the handle without a report.
 */
#include "FloatSlider.h"

#include <algorithm>
#include <cmath>

FloatSlider::FloatSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    QSlider::setRange(0, kSteps);
    connect(this, &QSlider::valueChanged, this, [this](int position) {
        if (placingHandle_)
            return;
        value_ = minimum_ + (maximum_ - minimum_) * static_cast<float>(position) / kSteps;
        emit valueMoved(value_);
    });
}

void FloatSlider::setRange(float minimum, float maximum)
{
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    setValue(value_);
}

void FloatSlider::setValue(float value)
{
    // NaN lands on the lower end, like any value below the range.
    value_ = std::isnan(value) ? minimum_ : std::clamp(value, minimum_, maximum_);
    placeHandle();
}

void FloatSlider::placeHandle()
{
    placingHandle_ = true;
    const float span = maximum_ - minimum_;
    // Rounds to the nearest step, as 0.2504 in 0..1 gives step 250; an empty range puts the handle
    // at step 0.
    QSlider::setValue(span > 0 ? static_cast<int>(std::lround((value_ - minimum_) / span * kSteps)) : 0);
    placingHandle_ = false;
}
