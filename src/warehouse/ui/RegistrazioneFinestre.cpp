/*
 * Ties the name of each warehouse window to a small function that builds it, so that code holding
 * only the name can get the window without including its class. Control passes once through a
 * single function, which hands the registry pairs of name and lambda. The lambdas capture nothing
 * and share no state, and each call of one makes a new window on the heap and returns the bare
 * pointer.
 */
#include "warehouse/ui/RegistrazioneFinestre.h"

#include "core/ui/RegistroFinestre.h"
#include "warehouse/frmAnagraficaLotti.h"
#include "warehouse/frmCausaliMagazzino.h"
#include "warehouse/frmDepositi.h"
#include "warehouse/frmEsistenzeArticolo.h"
#include "warehouse/frmImpostaBCode.h"
#include "warehouse/frmNuovoLotto.h"
#include "warehouse/frmSchedeArticoli.h"
#include "warehouse/frmSchedeLotti.h"
#include "warehouse/frmStampaMovMag.h"
#include "warehouse/frmStampeMagazzino.h"
#include "warehouse/frmUniterminalB30.h"
#include "warehouse/frmMovimentiArticolo.h"
#include "warehouse/frmScorte.h"
#include "warehouse/frmInventario.h"
#include "warehouse/frmChiusuraMagazzino.h"
#include "warehouse/frmMovimentiMagazzino.h"
#include "warehouse/frmMovimentiMagazzinoCollegati.h"
#include "warehouse/frmMovimentiMagazzinoImpFile.h"
#include "warehouse/frmMovimentiMagazzinoCollegatiDettagli.h"

// No entry exists until this has been called: nothing here registers itself at load time. The
// names are all different, so the order of the lines carries no meaning.
void RegistraFinestreWarehouse()
{
    // The name is plain text that the compiler cannot compare with the class beside it. When a
    // class is renamed, change the string too, along with whatever asks for the window by that
    // string.
    RegistroFinestre::registra(QStringLiteral("frmAnagraficaLotti"), [] { return new frmAnagraficaLotti; });
    RegistroFinestre::registra(QStringLiteral("frmCausaliMagazzino"), [] { return new frmCausaliMagazzino; });
    RegistroFinestre::registra(QStringLiteral("frmDepositi"), [] { return new frmDepositi; });
    RegistroFinestre::registra(QStringLiteral("frmEsistenzeArticolo"), [] { return new frmEsistenzeArticolo; });
    RegistroFinestre::registra(QStringLiteral("frmNuovoLotto"), [] { return new frmNuovoLotto; });
    RegistroFinestre::registra(QStringLiteral("frmStampaMovMag"), [] { return new frmStampaMovMag; });
    RegistroFinestre::registra(QStringLiteral("frmSchedeArticoli"), [] { return new frmSchedeArticoli; });
    RegistroFinestre::registra(QStringLiteral("frmSchedeLotti"), [] { return new frmSchedeLotti; });
    RegistroFinestre::registra(QStringLiteral("frmStampeMagazzino"), [] { return new frmStampeMagazzino; });
    RegistroFinestre::registra(QStringLiteral("frmMovimentiMagazzino"), [] { return new frmMovimentiMagazzino; });
    RegistroFinestre::registra(QStringLiteral("frmMovimentiArticolo"), [] { return new frmMovimentiArticolo; });
    RegistroFinestre::registra(QStringLiteral("frmImpostaBCode"), [] { return new frmImpostaBCode; });
    RegistroFinestre::registra(QStringLiteral("frmUniterminalB30"), [] { return new frmUniterminalB30; });
    RegistroFinestre::registra(QStringLiteral("frmScorte"), [] { return new frmScorte; });
    RegistroFinestre::registra(QStringLiteral("frmInventario"), [] { return new frmInventario; });
    RegistroFinestre::registra(QStringLiteral("frmChiusuraMagazzino"), [] { return new frmChiusuraMagazzino; });
    // This constructor takes a delivery format, while the registered function has no arguments, so
    // the format is settled here: a window asked for by this name starts with Edif.
    RegistroFinestre::registra(QStringLiteral("frmMovimentiMagazzinoImpFile"),
                               [] { return new frmMovimentiMagazzinoImpFile(FormatoConsegna::Edif); });
    RegistroFinestre::registra(QStringLiteral("frmMovimentiMagazzinoCollegati"),
                               [] { return new frmMovimentiMagazzinoCollegati; });
    RegistroFinestre::registra(QStringLiteral("frmMovimentiMagazzinoCollegatiDettagli"),
                               [] { return new frmMovimentiMagazzinoCollegatiDettagli; });
}
