#pragma once

#include "printing/DocumentoStampa.h"

#include <QString>

#include <functional>

// Pages da..a (from 1), copie times, on a printer; an empty printer name is the system's
// default. avanzamento hears each page before it prints and stops the print by answering false.
// With fileStampante the printer writes its output into that file (a PDF printer file).
[[nodiscard]] bool StampaSuStampante(const DocumentoStampa &d,
                                     const QString &stampante,
                                     int da,
                                     int a,
                                     int copie,
                                     const std::function<bool(int pagina)> &avanzamento = {},
                                     const QString &fileStampante = {});
