#pragma once

#include <QSlider>

// A slider that holds one float within its range. Setting a value outside the range leaves it
// at the nearer end. The handle moves in a thousand steps; a value that is set is kept exactly.
class FloatSlider : public QSlider {
    Q_OBJECT

public:
    explicit FloatSlider(QWidget* parent = nullptr);

    void setRange(float minimum, float maximum);
    float minimumValue() const { return minimum_; }
    float maximumValue() const { return maximum_; }

    float value() const { return value_; }
    // Says nothing: only the user's moves are reported.
    void setValue(float value);

signals:
    // The user moved the handle, by pointer or keyboard.
    void valueMoved(float value);

private:
    static constexpr int kSteps = 1000;
    void placeHandle();

    float minimum_ = 0.0f;
    float maximum_ = 1.0f;
    float value_ = 0.0f;
    bool placingHandle_ = false;
};
