#include "SupportoFinestre.h"

#include "core/Sessione.h"
#include "core/db/Query.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "masterdata/ui/RegistrazioneFinestre.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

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
    for (const auto &w : finestre)
        delete w.data();
    // The lookup keeps its own connection between lookups: let the database go.
    OggettoRicerca().ChiudiArchivio();
    Sessione::corrente().database().chiudi();
    DbTest::TearDown();
}

void FinestraDbTest::mostra(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    // A display without a window manager (Xvfb) may never activate it: shown is enough there.
    if (!QTest::qWaitForWindowActive(w, 2000)) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
}

int FinestraDbTest::righe(const QString &tabella, const QString &dove, const QVariantList &valori)
{
    Query q(db);
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(tabella)
                        + (dove.isEmpty() ? QString() : QStringLiteral(" WHERE ") + dove);
    if (!q.esegui(sql, valori) || !q.next())
        return -1;
    return q.valore(0).toInt();
}
