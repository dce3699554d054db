#pragma once

#include "core/ui/StrumentiFinestra.h"

#include <QIcon>
#include <QStyle>

// An icon of the system's theme (Adwaita when none is set), or the style's own.
QIcon iconaStampa(const char *nomeTema, QStyle::StandardPixmap riserva);
// A destination's picture: the theme icon with a coloured tag ("PDF", "RTF") in its corner.
QPixmap iconaDestinazione(const char *nomeTema, const QString &etichetta, const QColor &colore, int lato);
