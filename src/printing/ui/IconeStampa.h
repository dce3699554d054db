#pragma once

#include <QIcon>
#include <QStyle>

// Makes the system's icon folders and Adwaita the theme when the session names none; once.
void preparaTemaIcone();
// An icon of the system's theme (Adwaita when none is set), or the style's own.
QIcon iconaStampa(const char *nomeTema, QStyle::StandardPixmap riserva);
// A destination's picture: the theme icon with a coloured tag ("PDF", "RTF") in its corner.
QPixmap iconaDestinazione(const char *nomeTema, const QString &etichetta, const QColor &colore, int lato);
