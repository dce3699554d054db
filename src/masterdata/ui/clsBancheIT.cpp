/*
 * Runs the directory dialogs modally, one after the other, and hands back the text the browser
 * ends with.
 */
#include "masterdata/ui/clsBancheIT.h"

#include "core/Ambiente.h"
#include "masterdata/frmBancheIT.h"
#include "masterdata/frmFiltroBancheIT.h"

QString clsBancheIT::archivioPredefinito()
{
    return Ambiente::cartellaProgramma() + QStringLiteral("/ABICAB.db");
}

QString clsBancheIT::BancheIt(
    const QString &iniziale, const QString &NomeDB, const QString &, bool conFiltro, QWidget *parent)
{
    frmBancheIT banche(parent);
    if (conFiltro) {
        frmFiltroBancheIT filtro(parent);
        filtro.setFiltroIniziale(iniziale);
        filtro.NomeDB = NomeDB;
        // The dialog's result is not looked at: however the filter is closed, its values are read
        // and the browser opens.
        filtro.exec();
        banche.setStringaIniziale(filtro.FiltroFin());
        banche.setFiltroCittà(filtro.FiltroCittà());
    } else {
        banche.setStringaIniziale(iniziale);
    }
    banche.NomeDB = NomeDB;
    banche.exec();
    return banche.StringaFinale();
}
