#pragma once

#include <QStringList>

class QWidget;

// What a finger and an eye would find wrong with a laid-out window or dialog: a control squeezed
// below the size its text needs, text that does not fit, controls on top of one another, parts
// outside the window, sideways scrolling, lists a finger cannot scroll, and touch targets under
// 44×44 logical pixels.
// Each finding names the widget and what is wrong.
namespace LayoutAudit {

constexpr int kFinger = 44;

QStringList findings(QWidget* top);

} // namespace LayoutAudit
