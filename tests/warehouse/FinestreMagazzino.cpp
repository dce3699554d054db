#include "FinestreMagazzino.h"

#include "core/Sessione.h"
#include "core/db/Query.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "warehouse/ui/RegistrazioneFinestre.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

void FinestreMagazzino::SetUp()
{
    RegistraFinestreWarehouse();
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

void FinestreMagazzino::TearDown()
{
    QList<QPointer<QWidget>> finestre;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->property("finestraCorvella").toBool())
            finestre << w;
    for (const auto &w : finestre)
        delete w.data();
    OggettoRicerca().ChiudiArchivio();
    Sessione::corrente().database().chiudi();
    DbTest::TearDown();
}

void FinestreMagazzino::mostra(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w, 2000)) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
}

QVariant FinestreMagazzino::valore(const QString &tabella,
                                   const QString &colonna,
                                   const QString &chiave,
                                   const QString &codice)
{
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%3\" = ?").arg(colonna, tabella, chiave), {codice})
        || !q.next())
        return {};
    return q.valore(0);
}

int FinestreMagazzino::righe(const QString &tabella)
{
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(tabella), {}) || !q.next())
        return -1;
    return q.valore(0).toInt();
}
