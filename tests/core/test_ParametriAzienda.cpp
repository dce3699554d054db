/*
 * Checks how the company settings are read from "Tabella Azienda" into the session, above all
 * which defaults replace missing, null or zero values. For each case the fixture writes the row
 * through its own connection, closes that, and opens the same database as the session's;
 * CaricaParametriAzienda then fills Sessione::corrente().azienda, which is compared field by
 * field. The session is shared by the whole process, so its database has to be closed again after
 * each case. A last test covers a missing table.
 */
#include "core/ParametriAzienda.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "support/DbTest.h"

namespace {

// One case: the columns to store, then the values expected in the session after loading. Columns
// left out of the list stay null in the row.
struct CasoParametri
{
    const char *nome;
    QList<QPair<QString, QVariant>> colonne; // empty list: no row
    // A null string means the reference is not written.
    QString riferimentoCosti;                // "Gestione costi lavorazione su articoli"
    int decimaliImporti, decimaliPrezzi, decimaliQuantita, decimaliCambi;
    QString simbolo;
    QString valuta;
    int lunghezzaCodice, lunghezzaDes;
    bool costi;
};

// The fixture's database becomes the session's, as at a company opening.
class ParametriAziendaMotori : public DbTest
{
protected:
    // Replaces the row and hands the database over to the session. It returns void because
    // ASSERT_TRUE does not compile in a function returning a value.
    void caricaRiga(const CasoParametri &c)
    {
        ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\"")));
        if (!c.colonne.isEmpty()) {
            QStringList nomi, segni;
            QVariantList valori;
            // Names, placeholders and values grow together, so the nth question mark belongs to
            // the nth column. Two columns give two quoted names and "?, ?".
            for (const auto &[n, v] : c.colonne) {
                nomi << u'"' + n + u'"';
                segni << QStringLiteral("?");
                valori << v;
            }
            ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Tabella Azienda\" (%1) VALUES (%2)")
                                      .arg(nomi.join(QStringLiteral(", ")), segni.join(QStringLiteral(", "))),
                                  valori));
        }
        // Nothing here deletes an earlier reference. A case with a null one, placed after the case
        // that writes "1", would still find that "1" in the table.
        if (!c.riferimentoCosti.isNull()) {
            ASSERT_TRUE(
                ScriviRiferimento(db, QStringLiteral("Gestione costi lavorazione su articoli"), c.riferimentoCosti));
        }
        // The fixture's connection is closed before the session opens the same database.
        db.chiudi();
        ASSERT_TRUE(Sessione::corrente().database().apri(parametri()));
    }
    // The session's connection must go before the base class tears the test database down.
    void TearDown() override
    {
        Sessione::corrente().database().chiudi();
        DbTest::TearDown();
    }
};

// The expected values tell an absent row from a row of nulls: without a row prices get 2 decimals
// and the symbol is "Lit. ", with nulls prices get 3 and the symbol is five blanks. A stored zero
// differs again: prices then take the decimals of the amounts, here 2, and exchange rates go to 7.
// "EUR" is padded to five characters. The extended flags raise the lengths from 13 to 23 and from
// 30 to 255. Work costs are on with "1" and off with "2".
const QList<CasoParametri> &casi()
{
    // Built at the first call and kept, so the returned reference stays valid.
    static const QList<CasoParametri> c = {
        {"TabellaVuota", {}, {}, 0, 2, 3, 7, QStringLiteral("Lit. "), QStringLiteral("L"), 13, 30, false},
        {"PrezziZeroPrendonoGliImporti",
         {{QStringLiteral("Decimali Importi"), 2},
          {QStringLiteral("Decimali prezzi valuta conto"), 0},
          {QStringLiteral("Simbolo valuta conto"), QStringLiteral("EUR")},
          {QStringLiteral("Valuta di conto"), QStringLiteral("E")}},
         {},
         2,
         2,
         3,
         7,
         QStringLiteral("EUR  "),
         QStringLiteral("E"),
         13,
         30,
         false},
        {"NulliPrendonoIPredefiniti",
         {{QStringLiteral("Ragione Sociale"), QStringLiteral("Ditta")}},
         {},
         0,
         3,
         3,
         7,
         QStringLiteral("     "),
         QStringLiteral("L"),
         13,
         30,
         false},
        {"CambiZeroDiventanoSette",
         {{QStringLiteral("Decimali Cambi"), 0}, {QStringLiteral("Decimali quantità"), 2}},
         {},
         0,
         3,
         2,
         7,
         QStringLiteral("     "),
         QStringLiteral("L"),
         13,
         30,
         false},
        {"CodiciEDescrizioniEstesi",
         {{QStringLiteral("Codici articolo estesi"), 1},
          {QStringLiteral("Des articolo estese"), 1},
          {QStringLiteral("Decimali Cambi"), 5}},
         QStringLiteral("1"),
         0,
         3,
         3,
         5,
         QStringLiteral("     "),
         QStringLiteral("L"),
         23,
         255,
         true},
        {"CostiLavorazioneSoloConUno",
         {{QStringLiteral("Decimali Importi"), 1}},
         QStringLiteral("2"),
         1,
         3,
         3,
         7,
         QStringLiteral("     "),
         QStringLiteral("L"),
         13,
         30,
         false},
    };
    return c;
}

TEST_P(ParametriAziendaMotori, CaricaParametriAzienda)
{
    for (const CasoParametri &c : casi()) {
        SCOPED_TRACE(c.nome);
        // caricaRiga leaves db closed, so each further round has to open it again.
        ASSERT_TRUE(db.apri(parametri()));
        caricaRiga(c);
        Sessione &s = Sessione::corrente();
        // No case expects 99, so a load that leaves the field alone is caught.
        s.azienda.DecimaliImporti = 99;
        EXPECT_EQ(CaricaParametriAzienda(), EsitoCaricamento::Caricato);
        EXPECT_EQ(s.azienda.DecimaliImporti, c.decimaliImporti);
        EXPECT_EQ(s.azienda.DecimaliPrezziValutaConto, c.decimaliPrezzi);
        EXPECT_EQ(s.azienda.DecimaliQuantita, c.decimaliQuantita);
        EXPECT_EQ(s.azienda.DecimaliCambi, c.decimaliCambi);
        EXPECT_EQ(s.azienda.SimboloValutaConto, c.simbolo);
        EXPECT_EQ(s.azienda.ValutaDiConto, c.valuta);
        EXPECT_EQ(s.azienda.LunghezzaCodiceArticolo, c.lunghezzaCodice);
        EXPECT_EQ(s.azienda.LunghezzaDesArticolo, c.lunghezzaDes);
        EXPECT_EQ(s.azienda.GestioneCostiLavorazione, c.costi);
        EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
        // Frees the database for the next round, which writes through the fixture's connection.
        Sessione::corrente().database().chiudi();
    }
}

TEST_P(ParametriAziendaMotori, TabellaMancanteDaLErrore)
{
    ASSERT_TRUE(db.esegui(QStringLiteral("DROP TABLE \"Tabella Azienda\"")));
    db.chiudi();
    ASSERT_TRUE(Sessione::corrente().database().apri(parametri()));
    // A recognisable value: a failed load must leave the session's previous settings as they were.
    Sessione::corrente().azienda.DecimaliImporti = 4;
    EXPECT_EQ(CaricaParametriAzienda(), EsitoCaricamento::Errore);
    ASSERT_EQ(avvisi.voci.size(), 1);
    // Only the fixed beginning is compared, as the rest of the message depends on the error.
    EXPECT_TRUE(avvisi.voci[0].testo.startsWith(QStringLiteral("Errore non gestito. Codice: ")));
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Corvella"));
    EXPECT_EQ(Sessione::corrente().azienda.DecimaliImporti, 4);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(ParametriAziendaMotori);

} // namespace
