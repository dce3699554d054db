/*
 * Drives the frmVarLotti window with simulated keys and clicks over a seeded company database,
 * then compares what the window shows with what is stored. The fixture writes one commitment of
 * two rows, with the reasons and the article it refers to, and keeps its movement number. The test
 * loads that commitment by typing its document number, edits one row after the other, saves, and
 * reads the quantities back through evase(). Its steps build on each other, so none can be moved
 * or dropped alone.
 */
#include "core/Formattazione.h"
#include "support/LettereEtichette.h"
#include "core/db/Query.h"
#include "documents/frmVarLotti.h"
#include "documents/ui/RegistrazioneFinestre.h"
#include "rules/NumerazioneMovimenti.h"
#include "rules/ProgressiviMagazzino.h"
#include "rules/ScritturaMovimenti.h"
#include "support/Finestre.h"
#include "support/Righe.h"
#include "support/SessioneDbTest.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

class FinestraVarLotti : public SessioneDbTest
{
protected:
    FinestraVarLotti()
        : SessioneDbTest(RegistraFinestreDocuments)
    {}

    void SetUp() override
    {
        SessioneDbTest::SetUp();
        // A skip or a fatal failure in the base setup returns from that call only, so it is tested
        // again here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The two reasons are opposites: "050" adds to the committed quantity and "051" takes from
        // it.
        for (const char *c : {"050", "051"})
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Causali di Magazzino"),
                                      {{QStringLiteral("Codice Causale"), QString::fromUtf8(c)},
                                       {QStringLiteral("Qta Impegnato"),
                                        QByteArray(c) == "050" ? QStringLiteral("+") : QStringLiteral("-")}}));
        // Ties the two reasons together: a commitment made with "050" is fulfilled, loaded,
        // shipped or invoiced with "051".
        ASSERT_TRUE(
            db.esegui(QStringLiteral("INSERT INTO \"Causali evasione\" (\"Causale ord/imp\", \"Causale evasione\", "
                                     "\"Causale carico\", \"Causale bolla\", \"Causale fattura\") VALUES "
                                     "('050', '051', '051', '051', '051')")));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Articoli"),
                                  {{QStringLiteral("Codice Articolo"), QStringLiteral("A1")}}));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Impegni da Clienti"),
                                  {{QStringLiteral("Numero"), 8.0},
                                   {QStringLiteral("Serie"), QStringLiteral("")},
                                   {QStringLiteral("Causale Magazzino"), QStringLiteral("050")}}));
        // The rows below and the query in evase() share this number; it is how the test finds its
        // own rows again.
        m_movimento = GetNuovoNumeroMovimento(db).value_or(0);
        QList<RigaMagazzino> righe;
        for (int i = 0; i < 2; ++i) {
            RigaMagazzino r;
            r.numeroMovimento = m_movimento;
            r.numeroRiga = i;
            r.numero = 8;
            r.serie = QStringLiteral("");
            r.tipoDocumento = QStringLiteral("I");
            r.causale = QStringLiteral("050");
            r.deposito = QStringLiteral("000001");
            r.dataRegistrazione = QDate(2024, 3, 1);
            r.articolo = QStringLiteral("A1");
            r.quantita = 10;
            // Each row is for 10. The first starts with 4 fulfilled and the second with none, so
            // an edit to 6 is a real change on the first row, while 10,5 on the second goes past
            // its quantity.
            r.quantitaEvasa = i == 0 ? 4 : 0;
            righe << r;
        }
        ASSERT_TRUE(InserisciRigheMagazzino(db, righe));
        ASSERT_TRUE(ApplicaMovimentiAProgressivi(db, righe));
    }

    // Reads from the database, not from the window. The order by row number lets the test compare
    // by position, as in {6, 0}.
    QList<double> evase()
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Quantità Evasa\" FROM \"Movimenti Magazzino\" WHERE "
                                            "\"Numero Movimento\" = ? ORDER BY \"Numero Riga\""),
                             {m_movimento}));
        QList<double> v;
        while (q.next())
            v << q.valore(0).toDouble();
        return v;
    }

    qint32 m_movimento = 0;
};

// The commitment by keys, the first row set to 6 by a double click and Enter, 10,5 refused on the
// second, saved: the quantities stored and the window back to key entry.
TEST_P(FinestraVarLotti, VariaESalva)
{
    frmVarLotti *w = apriFinestra<frmVarLotti>();
    auto *tipo = campo<QComboBox>(w, "cmbTipo");
    // Focus arrives through the event loop, so the test waits up to three seconds for it before it
    // sends keys.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tipo->hasFocus(); }, 3000));
    EXPECT_EQ(tipo->currentText(), QStringLiteral("Impegno da cliente"));
    QTest::keyClick(tipo, Qt::Key_Tab);
    auto *numero = campo(w, "txtNumeroDoc");
    // Number 8 with the series left blank is the seeded commitment. Leaving the series field
    // completes the key, after which two grid rows and a disabled number field are expected.
    QTest::keyClicks(numero, QStringLiteral("8"));
    QTest::keyClick(numero, Qt::Key_Tab);
    QTest::keyClick(campo(w, "txtSerie"), Qt::Key_Tab);
    EXPECT_EQ(etichetteSenzaLettera(w), QStringList{});
    EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
    auto *griglia = campo<QTableWidget>(w, "vsMovimenti");
    ASSERT_EQ(griglia->rowCount(), 2);
    EXPECT_FALSE(numero->isEnabled());
    EXPECT_TRUE(w->strumento(QStringLiteral("mnuSalva"))->isEnabled());

    // visualItemRect() gives viewport coordinates, so the events go to the viewport and not to the
    // table itself. A plain click comes before the double click, as with a real mouse.
    const auto doppioClic = [&](int riga) {
        const QPoint p = griglia->visualItemRect(griglia->item(riga, 0)).center();
        QTest::mouseClick(griglia->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(griglia->viewport(), Qt::LeftButton, {}, p);
    };
    auto *evasa = campo(w, "txtQuantitàEvasa");
    doppioClic(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return evasa->hasFocus(); }, 3000));
    // The typed text must replace what the field already shows; without the selection the 6 would
    // be added to it.
    evasa->selectAll();
    QTest::keyClicks(evasa, QStringLiteral("6"));
    QTest::keyClick(evasa, Qt::Key_Return);
    EXPECT_EQ(w->righe().at(0).evasa, 6);
    EXPECT_EQ(griglia->item(0, 4)->text(), FormattaQuantita(6));

    doppioClic(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return evasa->hasFocus(); }, 3000));
    evasa->selectAll();
    QTest::keyClicks(evasa, QStringLiteral("10,5"));
    QTest::keyClick(evasa, Qt::Key_Return);
    EXPECT_EQ(avvisi.testi().size(), 1) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w->righe().at(1).evasa, 0);

    // Drops the message left by the refused 10,5, which would otherwise fail the check that saving
    // raises none.
    avvisi.azzera();
    w->strumento(QStringLiteral("mnuSalva"))->trigger();
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(evase(), (QList<double>{6, 0}));
    EXPECT_EQ(griglia->rowCount(), 0);
    EXPECT_TRUE(numero->isEnabled());
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraVarLotti);

} // namespace
