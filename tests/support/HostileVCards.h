#pragma once

#include <QByteArray>

// vCard text of the shapes that once took the reader quadratic time or unbounded memory, made
// to order: for the tests, small enough to be quick; for the benchmarks, as large as asked.
class HostileVCards {
public:
    static QByteArray card(const QByteArray& body);
    // One card, numbers named in grouped labels: item1.TEL with item1.X-ABLabel.
    static QByteArray groupedLabels(int numbers);
    // A name made of nothing but separators, then FN and a number.
    static QByteArray separatorsInAName(int separators);
    // A number whose type list runs on and on.
    static QByteArray separatorsInATypeList(int types);
    // A note folded over that many continuation lines, then a number.
    static QByteArray continuationFlood(int lines);
    // A note of that many bytes, then a number.
    static QByteArray hugeValue(int bytes);
    // That many small cards with a number each.
    static QByteArray manyCards(int cards);
};
