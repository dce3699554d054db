/*
 * Fills a local splash window with the picture, duration and firm data, shows it and returns 0
 * afterwards.
 */
#include "shell/ui/clsViewPicture.h"

#include "shell/frmViewLogo.h"

int clsViewPicture::ViewLogo(
    const QString &file, int secondi, const QString &ragioneSociale, const QString &versione, const QString &partitaIva)
{
    frmViewLogo f;
    f.Immagine = file;
    f.Durata = secondi;
    f.RagioneSociale = ragioneSociale;
    f.Versione = versione;
    f.PartitaIva = partitaIva;
    f.mostra();
    return 0;
}
