#include "HostileVCards.h"

QByteArray HostileVCards::card(const QByteArray& body)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + body + "END:VCARD\r\n";
}

QByteArray HostileVCards::groupedLabels(int numbers)
{
    QByteArray body = "FN:Grouped\r\n";
    for (int i = 0; i < numbers; ++i) {
        const QByteArray n = QByteArray::number(i);
        body += "item" + n + ".TEL:+49 " + n + "\r\nitem" + n + ".X-ABLabel:L" + n + "\r\n";
    }
    return card(body);
}

QByteArray HostileVCards::separatorsInAName(int separators)
{
    return card("N:" + QByteArray(separators, ';') + "\r\nFN:Semi\r\nTEL:110\r\n");
}

QByteArray HostileVCards::separatorsInATypeList(int types)
{
    return card("FN:Types\r\nTEL;TYPE=" + QByteArray("CELL,").repeated(types) + "HOME:112\r\n");
}

QByteArray HostileVCards::continuationFlood(int lines)
{
    return card("FN:Flood\r\nNOTE:x" + QByteArray("\r\n x").repeated(lines) + "\r\nTEL:113\r\n");
}

QByteArray HostileVCards::hugeValue(int bytes)
{
    return card("FN:Huge\r\nNOTE:" + QByteArray(bytes, 'a') + "\r\nTEL:114\r\n");
}

QByteArray HostileVCards::manyCards(int cards)
{
    return card("FN:Person\r\nTEL;TYPE=CELL:0170 1234567\r\nEMAIL:person@example.org\r\n").repeated(cards);
}
