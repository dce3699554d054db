/*
 * Puts the session on the test's own database before a window test and takes it off again
 * afterwards. SetUp opens the session's connection with the fixture's parameters and clears the
 * lookup flags; TearDown deletes the windows first, then closes the connections, then hands over
 * to the base fixture.
 */
#include "SupportoFinestre.h"

#include "core/Sessione.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "masterdata/ui/RegistrazioneFinestre.h"

#include <QApplication>
#include <QPointer>

void FinestraDbTest::SetUp()
{
    RegistraFinestreMasterdata();
    DbTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    Sessione &s = Sessione::corrente();
    s.database().chiudi();
    ASSERT_TRUE(s.database().apri(parametri()));
    s.IdPostazione = QStringLiteral("POSTAZIONE1");
    s.consegna.RicercaInCorso = false;
    s.consegna.CaricamentoRecordInCorso = false;
    s.consegna.ValoreLinkRestituito = false;
}

void FinestraDbTest::TearDown()
{
    QList<QPointer<QWidget>> finestre;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->property("finestraCorvella").toBool())
            finestre << w;
    // Deleting one window may delete another in the list; its QPointer then reads null and the
    // delete does nothing.
    for (const auto &w : finestre)
        delete w.data();
    // The lookup keeps its own connection between lookups: let the database go.
    OggettoRicerca().ChiudiArchivio();
    Sessione::corrente().database().chiudi();
    DbTest::TearDown();
}
