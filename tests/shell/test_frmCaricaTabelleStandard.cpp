/*
 * Checks the loading of the standard archives into a company: warehouse reasons through the
 * window, places through the functions that copy them. A code already in use is reported and left
 * alone, while copied places get new identifiers. The tests prepare the tables through db, run the
 * load and compare the rows and the messages collected in avvisi. CaricaLocalitaStandard is given
 * connection parameters, not an open database, so db is closed around each call to it.
 */
#include "core/Ambiente.h"
#include "core/db/Query.h"
#include "shell/ConversioneArchivi.h"
#include "shell/TabelleStandard.h"
#include "shell/frmCaricaTabelleStandard.h"
#include "support/DbTest.h"
#include "support/Finestre.h"
#include "support/Righe.h"

#include <QCheckBox>
#include <QTest>

namespace {

class TabelleStandardTest : public DbTest
{
protected:
    // Lists the reasons as "code=description" in order of code, so two readings can be compared
    // whole. A failed query is recorded with EXPECT, as ASSERT cannot be used in a function that
    // returns a value.
    QStringList causali()
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Codice Causale\", \"Descrizione Causale\" FROM "
                                            "\"Causali di Magazzino\" ORDER BY \"Codice Causale\""),
                             {}));
        QStringList l;
        while (q.next())
            l << q.testo(QStringLiteral("Codice Causale")) + QLatin1Char('=')
                     + q.testo(QStringLiteral("Descrizione Causale"));
        return l;
    }
    // Ctrl+R goes to the window itself, so no control needs the focus. A question raised by the
    // load must have its answer queued beforehand.
    void carica(frmCaricaTabelleStandard &f) { QTest::keyClick(&f, Qt::Key_R, Qt::ControlModifier); }
};

TEST_P(TabelleStandardTest, LeCausaliStandardSiAggiungonoSenzaToccareQuelleInUso)
{
    // Takes one of the standard codes, 130 to 137, with a description of its own, to provoke a
    // single conflict.
    ASSERT_TRUE(
        db.esegui(QStringLiteral("INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Descrizione Causale\") "
                                 "VALUES ('133', 'Nostra')")));
    auto f = apri<frmCaricaTabelleStandard>(db);
    // With nothing ticked the load stops at its message and does not reach the confirmation, so no
    // answer is queued.
    carica(*f);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Selezionare almeno una elaborazione")});

    avvisi.azzera();
    // Space ticks the box from the keyboard. It stays ticked after the load, which the second run
    // below relies on.
    QTest::keyClick(campo<QCheckBox>(f.get(), "chkElaborazione0"), Qt::Key_Space);
    avvisi.rispondi(Avvisi::Risposta::Si);
    carica(*f);
    EXPECT_EQ(avvisi.testi(),
              QStringList({QStringLiteral("Stai procedendo al caricamento dei dati standard. Desideri continuare?"),
                           QStringLiteral("Impossibile accodare la causale '133', codice già utilizzato"),
                           QStringLiteral("Elaborazione completata con successo")}));
    // A success is news, not a warning.
    EXPECT_EQ(avvisi.voci.last().icona, Avvisi::Icona::Informazione);
    const QStringList c = causali();
    // Seven standard codes added to the one already there make 8; 133 keeps its own description.
    ASSERT_EQ(c.size(), 8);
    EXPECT_TRUE(c.contains(QStringLiteral("133=Nostra")));
    // 133 is left out because it was checked above. The pattern wants the code at the start and at
    // least one character after the equals sign, so a row without description fails.
    for (const char *codice : {"130", "131", "132", "134", "135", "136", "137"})
        EXPECT_EQ(c.filter(QRegularExpression(QStringLiteral("^%1=.+").arg(QLatin1String(codice)))).size(), 1)
            << codice;

    // A second run adds nothing and tells each code.
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    carica(*f);
    // Now all eight codes are taken, the seven just loaded and 133, so each one is reported.
    EXPECT_EQ(avvisi.testi().filter(QStringLiteral("codice già utilizzato")).size(), 8);
    EXPECT_EQ(causali(), c);
}

TEST_P(TabelleStandardTest, LeLocalitaSiCopianoConNuoviIdentificatori)
{
    // A second company acts as the source, with its own database, so that the copy runs between
    // two open connections.
    ParametriConnessione p2 = nuovaAzienda(QStringLiteral("002"));
    DatabaseAzienda altra;
    ASSERT_TRUE(altra.apri(p2));
    // Both start from no place at all, the standard ones removed.
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Localita\"")));
    ASSERT_TRUE(altra.esegui(QStringLiteral("DELETE FROM \"Localita\"")));
    EXPECT_TRUE(IsTabellaLocalitaVuota(db));
    ASSERT_TRUE(
        altra.esegui(QStringLiteral("INSERT INTO \"Localita\" (\"ID\", \"Codice\", \"Localita\", \"Provincia\", "
                                    "\"Cap\", \"ISTAT\") VALUES (40, 'A001', 'Abano Terme', 'PD', '35031', "
                                    "'028001')")));
    EXPECT_FALSE(IsTabellaLocalitaVuota(altra));
    // The destination gets a row of its own, so the test can tell a copy that appends from one
    // that replaces.
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Localita\" (\"Codice\", \"Localita\") VALUES ('X', 'Mia')")));
    ASSERT_TRUE(CopiaTabellaLocalita(altra, db));
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"Localita\" ORDER BY \"ID\""), {}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.testo(QStringLiteral("Localita")), QStringLiteral("Mia"));
    // The first identifier is read, not assumed. The copied place must take the next one and not
    // keep the 40 it has in the source, which could clash with a row already in the destination.
    const qint64 primo = q.intero(QStringLiteral("ID"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.intero(QStringLiteral("ID")), primo + 1);
    // The five columns are joined and compared at once; the identifier is left out because it is
    // meant to change.
    EXPECT_EQ(q.testo(QStringLiteral("Codice")) + q.testo(QStringLiteral("Localita"))
                  + q.testo(QStringLiteral("Provincia")) + q.testo(QStringLiteral("Cap"))
                  + q.testo(QStringLiteral("ISTAT")),
              QStringLiteral("A001Abano TermePD35031028001"));
    // Exactly two rows: its own and the copied one.
    EXPECT_FALSE(q.next());
}

// A new company ships with the standard places, one row per post code; emptied, the load that
// follows an upgrade puts back every place of the template, in its order, with nothing changed.
TEST_P(TabelleStandardTest, UnaNuovaAziendaHaLeLocalitaStandard)
{
    // The identifier is not among the compared columns; it only sets the order of the rows.
    const QStringList colonne{QStringLiteral("Codice"),
                              QStringLiteral("Localita"),
                              QStringLiteral("Provincia"),
                              QStringLiteral("Cap"),
                              QStringLiteral("ISTAT")};
    // The names are bound as parameters, so the apostrophe in "Sant'Agata Feltria" needs no
    // escaping. Three names give five rows, as Cesena and Forlì have two post codes each here.
    const QString sql = QStringLiteral("SELECT * FROM \"Localita\" WHERE \"Localita\" IN (?, ?, ?) ORDER BY \"ID\"");
    const QVariantList nomi{QStringLiteral("Cesena"), QStringLiteral("Forlì"), QStringLiteral("Sant'Agata Feltria")};
    const QStringList attese{QStringLiteral("C573/Cesena/FC/47521/040007"),
                             QStringLiteral("C573/Cesena/FC/47522/040007"),
                             QStringLiteral("D704/Forlì/FC/47121/040012"),
                             QStringLiteral("D704/Forlì/FC/47122/040012"),
                             QStringLiteral("I201/Sant'Agata Feltria/RN/47866/099026")};
    EXPECT_FALSE(IsTabellaLocalitaVuota(db));
    EXPECT_EQ(righeLette(db, sql, nomi, colonne), attese);

    ParametriConnessione pt;
    pt.percorso = Ambiente::percorsoTemplate();
    // The template is the source for new companies, so the test opens it without the right to
    // write.
    pt.soloLettura = true;
    DatabaseAzienda modello;
    ASSERT_TRUE(modello.apri(pt));
    const QString tutte = QStringLiteral("SELECT * FROM \"Localita\" ORDER BY \"ID\"");
    const QStringList delModello = righeLette(modello, tutte, {}, colonne);
    EXPECT_EQ(delModello.size(), 8570); // the post codes of the 7,904 municipalities
    // Closed before the load, which opens the same file by its path.
    modello.chiudi();

    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Localita\"")));
    // The load opens the company by itself from the parameters, so this connection is released
    // first and reopened afterwards to read the result.
    db.chiudi();
    CaricaLocalitaStandard(Ambiente::percorsoTemplate(), parametri());
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Caricato l'archivio standard 'Località'")});
    ASSERT_TRUE(db.apri(parametri()));
    // Both lists are ordered by identifier, so equality covers the number of places, their content
    // and their order.
    EXPECT_EQ(righeLette(db, tutte, {}, colonne), delModello);
    EXPECT_EQ(righeLette(db, sql, nomi, colonne), attese);

    // A list that is not empty is left as it is.
    avvisi.azzera();
    // The same call on a filled table must be silent: no message, and the row count is still that
    // of the template, not twice as much.
    db.chiudi();
    CaricaLocalitaStandard(Ambiente::percorsoTemplate(), parametri());
    EXPECT_TRUE(avvisi.testi().isEmpty());
    ASSERT_TRUE(db.apri(parametri()));
    EXPECT_EQ(contaRighe(db, QStringLiteral("Localita")), delModello.size());
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(TabelleStandardTest);

} // namespace
