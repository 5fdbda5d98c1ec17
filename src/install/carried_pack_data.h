#pragma once

#include <QtGlobal>

// The install pack's bytes, generated at build time from src/install/pack (see its README).
extern const qint64 CarriedPackLength;
extern const unsigned char CarriedPackBytes[];
