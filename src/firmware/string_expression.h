#pragma once

#include <QByteArray>
#include <QString>

// An MMBasic string expression whose value is exactly `bytes`, as short as it can be written:
// quoted runs of printable ASCII without the double quote, CHR$(n) for every other byte (the quote,
// control characters, bytes above 126), joined with "+". The firmware evaluates each OPTION WIFI item
// as a string expression, so this stores any bytes, while the line typed stays printable ASCII, the
// only characters its line editor keeps. Plain text comes back as it is between quotes; no bytes
// give "".
QString StringExpression(const QByteArray &bytes);
