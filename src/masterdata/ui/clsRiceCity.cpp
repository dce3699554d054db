/*
 * Fills the town search dialog with its starting text, archive and archive type, runs it modally
 * and returns its final text.
 */
#include "masterdata/ui/clsRiceCity.h"

#include "masterdata/frmRicercaCitta.h"

QString clsRiceCity::F4Città(const QString &iniziale,
                             const QString &NomeDB,
                             const QString &TipoArchivio,
                             QWidget *parent)
{
    frmRicercaCitta w(parent);
    w.setStringaIniziale(iniziale);
    w.NomeDB = NomeDB;
    w.TipoArchivio = TipoArchivio;
    w.exec();
    return w.StringaFinale();
}
