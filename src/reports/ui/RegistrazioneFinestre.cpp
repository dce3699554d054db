/*
 * Connects window names to functions that create the windows, so they can be opened through the
 * registry by name, and hands the movement window a function that opens its labels. Nothing is
 * built at registration: each function makes its window when called.
 */
#include "reports/ui/RegistrazioneFinestre.h"

#include "core/Avvisi.h"
#include "core/ui/RegistroFinestre.h"
#include "reports/frmDatiEtichette.h"
#include "reports/frmDatiEtichetteArt.h"
#include "reports/frmDatiEtichetteCli.h"
#include "reports/frmEtichette.h"
#include "reports/frmFatturatoAzienda.h"
#include "reports/frmFatturatoClienti.h"
#include "reports/frmGraduatoriaClienti.h"
#include "reports/frmParametriEtichette.h"
#include "reports/frmStatistiche.h"
#include "warehouse/frmMovimentiMagazzino.h"
#include "warehouse/ui/EtichetteMovimento.h"

#include <QLineEdit>
#include <QTableView>

void RegistraFinestreReports()
{
    RegistroFinestre::registra(QStringLiteral("frmStatistiche"), [] { return new frmStatistiche; });
    RegistroFinestre::registra(QStringLiteral("frmFatturatoClienti"), [] { return new frmFatturatoClienti; });
    RegistroFinestre::registra(QStringLiteral("frmFatturatoAzienda"), [] { return new frmFatturatoAzienda; });
    RegistroFinestre::registra(QStringLiteral("frmGraduatoriaClienti"), [] { return new frmGraduatoriaClienti; });
    RegistroFinestre::registra(QStringLiteral("frmEtichette"), [] { return new frmEtichette; });
    RegistroFinestre::registra(QStringLiteral("frmDatiEtichetteArt"), [] { return new frmDatiEtichetteArt; });
    RegistroFinestre::registra(QStringLiteral("frmDatiEtichetteCli"), [] { return new frmDatiEtichetteCli; });
    RegistroFinestre::registra(QStringLiteral("frmDatiEtichette"), [] { return new frmDatiEtichette; });
    // The controls are initialised before the window is handed over, so the registry's caller
    // receives it ready.
    RegistroFinestre::registra(QStringLiteral("frmParametriEtichette"), [] {
        auto *p = new frmParametriEtichette;
        p->Init_Controlli();
        return p;
    });
    // The movement window's labels: a new window each time, shown modally over it.
    RegistraEtichetteMovimento([](frmMovimentiMagazzino &m) {
        avvisi().cursoreAttesa(true);
        // Lives on the stack with the movement window as parent; exec blocks until it closes, so
        // it is destroyed when the function ends, before its parent.
        frmDatiEtichette f(&m);
        const auto *listino = m.findChild<QLineEdit *>(QStringLiteral("txtNumeroListino"));
        // If the movement window has no price list field, an empty code is passed.
        f.impostaMovimento(&m, m.griglia()->model(), listino ? listino->text().trimmed() : QString());
        // Restored before exec, which would otherwise keep the wait cursor for as long as the
        // labels are open.
        avvisi().cursoreAttesa(false);
        f.exec();
    });
}
