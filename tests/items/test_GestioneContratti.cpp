/*
 * Saves price contracts through GestioneContratti on a database, then checks them through the
 * price rule, the rows read back, counts on the tables and the print. The fixture seeds items, a
 * customer and a supplier, and its helpers build the header and rows that the tests share. Data
 * goes one way: impostaRighe hands the rows to the object, salva writes them under a header and a
 * window token, and the checks read what was stored. Since salva takes no rows as an argument,
 * impostaRighe has to come first.
 */
#include "SupportoArticoli.h"
#include "support/StampaPdfProva.h"

#include "core/Formattazione.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "items/GestioneContratti.h"
#include "items/StampaContratti.h"
#include "printing/ReportStampa.h"
#include "rules/ContrattiPrezzo.h"

#include <optional>

namespace {

using RigaContratto = GestioneContratti::RigaGriglia;

// The customer and the supplier share the code 000001 on purpose: a lookup in the wrong table
// would still find a party, so the tests tell them apart by name or by contract type.
class Contratti : public ArticoliDbTest
{
protected:
    void SetUp() override
    {
        ArticoliDbTest::SetUp();
        // A skip or a fatal failure in the base SetUp ends only that function, so without this
        // check the inserts below would run on a database that was not made ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Each item reaches a different level of the rows in righeVendita: VITE has rows of its
        // own, DADO matches through group 01, and CHIODO, with no group and no row, is left to the
        // "T" row.
        for (const auto &[codice, gruppo] : {std::pair{"VITE", ""}, std::pair{"DADO", "01"}, std::pair{"CHIODO", ""}})
            eseguiOk(QStringLiteral(
                         "INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\", "
                         "\"Codice Gruppo\") VALUES (?, ?, ?)"),
                     {QString::fromLatin1(codice),
                      QStringLiteral("Articolo ") + QString::fromLatin1(codice),
                      QString::fromLatin1(gruppo)});
        eseguiOk(QStringLiteral("INSERT INTO \"Anagrafica Clienti\" (\"Codice Cliente\", \"Ragione Sociale\") VALUES "
                                "('000001', 'Rossi Mario')"));
        // The suppliers' key column is called "Codice Cliente" too, so the two inserts differ only
        // by table and name.
        eseguiOk(QStringLiteral("INSERT INTO \"Anagrafica Fornitori\" (\"Codice Cliente\", \"Ragione Sociale\") VALUES "
                                "('000001', 'Fornitura Bianchi')"));
    }

    // A grid row as the row dialog hands it back.
    static RigaContratto riga(const char *tipo, const QString &codice, const char *quantita, const char *prezzo)
    {
        // The values are positional: one added in the middle would shift those after it. Numbers
        // are text as the grid shows them, with a decimal comma, and the seventh value,
        // "Documento", is the one read back as Provvigione.
        return {QString::fromLatin1(tipo),
                codice,
                QString::fromLatin1(quantita),
                QString::fromLatin1(prezzo),
                QStringLiteral("0,00"),
                QStringLiteral("0,00"),
                QStringLiteral("Documento"),
                QString(),
                QString(),
                QString(),
                QString()};
    }
    // The keys are the header's column names, accents included. The contract runs for the whole of
    // 2026 and is a sale (type "1"); a test that needs another type overwrites that key in the
    // returned map, as StampaPerIntervallo does.
    static QVariantMap testata(const QString &descrizione = QStringLiteral("Listino speciale Rossi"))
    {
        return {{QStringLiteral("Descrizione contratto 1"), descrizione},
                {QStringLiteral("Tipo contratto"), QStringLiteral("1")},
                {QStringLiteral("Indicatore clifor"), QStringLiteral("1")},
                {QStringLiteral("Codice clifor gruppo"), QStringLiteral("000001")},
                {QStringLiteral("Data inizio validità"), QDate(2026, 1, 1)},
                {QStringLiteral("Data fine validità"), QDate(2026, 12, 31)}};
    }
    // VITE's bracket up to 100 comes before the one up to 10, so neither the price lookup nor the
    // reread can give the expected result just by following the order of the grid. "9.999" carries
    // a thousands dot and is stored as 9999.
    QList<RigaContratto> righeVendita() const
    {
        return {riga("T", QString(), "50", "2"),
                riga("A", QStringLiteral("VITE"), "100", "4,5"),
                riga("A", QStringLiteral("VITE"), "10", "5"),
                riga("G", GestioneContratti::chiaveGruppo(QStringLiteral("01"), QString()), "9.999", "7")};
    }
    // An empty result means that the rule found no contract price, which a plain 0 could not tell
    // from a price of zero. The default date falls inside the validity set by testata, so callers
    // pass a date only to test the period.
    std::optional<double> prezzo(const char *articolo, const char *tipo, double quantita, QDate data = {2026, 6, 1})
    {
        PrezzoContratto p;
        if (!CercaPrezzoContratto(db,
                                  QString::fromLatin1(articolo),
                                  QString::fromLatin1(tipo),
                                  QStringLiteral("000001"),
                                  quantita,
                                  data,
                                  p))
            return std::nullopt;
        return p.prezzo.toDouble();
    }
};

// Brackets kept by the window's engine are the ones the price rule applies: each row covers
// from just above the lower bound up to its own, and the item's level decides even when its
// brackets end.
TEST_P(Contratti, ScaglioniApplicatiDallaRegolaPrezzi)
{
    GestioneContratti c(db);
    c.impostaRighe(righeVendita());
    // A fatal assertion, because the checks below all read what this save writes.
    ASSERT_EQ(c.salva(QStringLiteral("C1"), testata(), NuovoTokenFinestra(db)), AnagraficaBase::Esito::Salvato);
    // Counted by the header's values and not by the contract code: each row has to carry its own
    // copy of type, indicator and party code.
    EXPECT_EQ(righe(QStringLiteral("Contratti Righe"),
                    QStringLiteral("\"Tipo contratto\" = '1' AND \"Indicatore clifor\" "
                                   "= '1' AND \"Codice clifor gruppo\" = '000001'")),
              4);
    // Numbered in grid order.
    EXPECT_EQ(valore(QStringLiteral("SELECT \"Codice Articolo\" FROM \"Contratti Righe\" WHERE \"Numero Riga\" = 4"))
                  .toString(),
              QStringLiteral("01    "));

    // VITE is asked on each bound and just past it: 10 still costs 5, 10.5 moves to the bracket up
    // to 100 at 4.5, and 101 is beyond the last one. DADO at 3 would fit the "T" row at 2 as well,
    // but its group's 7 comes first. CHIODO has only the "T" row, which ends at 50. Type "F" finds
    // nothing for the same party code, as the contract is a sale.
    const struct
    {
        const char *articolo;
        const char *tipo;
        double quantita;
        std::optional<double> atteso;
    } casi[] = {
        {"VITE", "C", 1, 5.0},
        {"VITE", "C", 10, 5.0},
        {"VITE", "C", 10.5, 4.5},
        {"VITE", "C", 100, 4.5},
        {"VITE", "C", 101, {}},
        {"DADO", "C", 3, 7.0},
        {"CHIODO", "C", 50, 2.0},
        {"CHIODO", "C", 51, {}},
        {"VITE", "F", 1, {}},
    };
    // The expected prices are exact in binary (4.5, 5, 7, 2), so comparing doubles for equality
    // holds here; a price such as 4.1 would need a tolerance.
    for (const auto &k : casi)
        EXPECT_EQ(prezzo(k.articolo, k.tipo, k.quantita), k.atteso) << k.articolo << " " << k.quantita;
    // The first day after the end date, with a quantity that costs 5 within the period, so the
    // date alone makes the difference.
    EXPECT_EQ(prezzo("VITE", "C", 1, QDate(2027, 1, 1)), std::nullopt); // out of validity
}

// A save rewrites every row of the contract; a delete takes its rows with it.
TEST_P(Contratti, RiscritturaECancellazione)
{
    GestioneContratti c(db);
    // One token for the three saves, as from a single window: saving C1 again is then no overwrite
    // of someone else's work.
    const qint32 t = NuovoTokenFinestra(db);
    c.impostaRighe(righeVendita());
    ASSERT_EQ(c.salva(QStringLiteral("C1"), testata(), t), AnagraficaBase::Esito::Salvato);
    c.impostaRighe(righeVendita());
    // C2 has the same party, dates and rows as C1, so a rewrite or a delete that picked rows by
    // anything but the contract code would touch it.
    ASSERT_EQ(c.salva(QStringLiteral("C2"), testata(), t), AnagraficaBase::Esito::Salvato);

    // One row in place of four: if the save only added or updated rows, the old brackets would
    // still be there and the size below would not be 1.
    c.impostaRighe({riga("A", QStringLiteral("VITE"), "20", "3,25")});
    ASSERT_EQ(c.salva(QStringLiteral("C1"), testata(), t), AnagraficaBase::Esito::Salvato);
    const auto lette = c.righe(QStringLiteral("C1"), QString());
    ASSERT_TRUE(lette);
    ASSERT_EQ(lette->size(), 1);
    EXPECT_EQ(lette->at(0).value(GestioneContratti::Prezzo), QStringLiteral("3,25"));
    EXPECT_EQ(lette->at(0).value(GestioneContratti::Provvigione), QStringLiteral("Documento"));
    EXPECT_EQ(righe(QStringLiteral("Contratti Righe"), QStringLiteral("\"Codice contratto\" = 'C2'")), 4);

    ASSERT_TRUE(c.elimina(QStringLiteral("C1")));
    // Counted on the whole tables, so rows of C1 left behind without a header would show: what
    // remains is C2 with its four.
    EXPECT_EQ(righe(QStringLiteral("Contratti Testate")), 1);
    EXPECT_EQ(righe(QStringLiteral("Contratti Righe")), 4);
}

// Rows read back come sorted by kind, code and quantity, whatever order they were saved in.
TEST_P(Contratti, RigheRilette)
{
    GestioneContratti c(db);
    c.impostaRighe(righeVendita());
    ASSERT_EQ(c.salva(QStringLiteral("C1"), testata(), NuovoTokenFinestra(db)), AnagraficaBase::Esito::Salvato);
    const auto lette = c.righe(QStringLiteral("C1"), QString());
    ASSERT_TRUE(lette);
    QStringList ordine;
    // Each row becomes "kind:code:quantity". The code is trimmed because the group key is padded,
    // and the "T" row, having no code, gives two colons in a row.
    for (const RigaContratto &r : *lette)
        ordine << r.value(GestioneContratti::Tipo) + QLatin1Char(':') + r.value(GestioneContratti::Codice).trimmed()
                      + QLatin1Char(':') + r.value(GestioneContratti::Quantita);
    // The expected quantities go through the program's own formatter, so the test does not depend
    // on how many decimals are set.
    const QString q10 = FormattaQuantita(10), q100 = FormattaQuantita(100);
    EXPECT_EQ(ordine,
              (QStringList{QStringLiteral("A:VITE:") + q10,
                           QStringLiteral("A:VITE:") + q100,
                           QStringLiteral("G:01:") + FormattaQuantita(9999),
                           QStringLiteral("T::") + FormattaQuantita(50)}));
}

// The overwrite refused, or a row that cannot be written: the stored contract stays whole.
TEST_P(Contratti, SalvataggioNonRiuscitoNonPerdeNulla)
{
    GestioneContratti c(db);
    // Two tokens stand for two windows open on the same contract.
    const qint32 mia = NuovoTokenFinestra(db);
    const qint32 altra = NuovoTokenFinestra(db);
    c.impostaRighe(righeVendita());
    ASSERT_EQ(c.salva(QStringLiteral("C1"), testata(), mia), AnagraficaBase::Esito::Salvato);
    // Loading under the second token after the first one's save is what makes the next save with
    // the first token ask before overwriting.
    ASSERT_TRUE(c.carica(QStringLiteral("C1"), altra));

    // The answer is set beforehand because the question comes up inside salva.
    avvisi.rispondi(Avvisi::Risposta::No);
    // With no rows to write, a refused save that had already deleted the old ones would leave 0
    // and not 4.
    c.impostaRighe({});
    EXPECT_EQ(c.salva(QStringLiteral("C1"), testata(QStringLiteral("Cambiata")), mia),
              AnagraficaBase::Esito::Rinunciato);
    EXPECT_EQ(righe(QStringLiteral("Contratti Righe")), 4);

    // The rows table is gone from under the window: the header's change is undone with them.
    eseguiOk(QStringLiteral("ALTER TABLE \"Contratti Righe\" RENAME TO \"Contratti Righe Via\""));
    // This token was the last to load the contract, so the save is not stopped by the overwrite
    // question and fails on the rows instead: Errore, not Rinunciato.
    EXPECT_EQ(c.salva(QStringLiteral("C1"), testata(QStringLiteral("Cambiata")), altra), AnagraficaBase::Esito::Errore);
    EXPECT_EQ(valore(QStringLiteral("SELECT \"Descrizione contratto 1\" FROM \"Contratti Testate\"")).toString(),
              QStringLiteral("Listino speciale Rossi"));
    // The table was renamed and not dropped so that its rows can still be counted here.
    EXPECT_EQ(righe(QStringLiteral("Contratti Righe Via")), 4);
}

// The print's statement: a range of codes, every value bound; rows drive it, so a contract
// without rows is left out; the party's name comes from the table of the contract's type.
TEST_P(Contratti, StampaPerIntervallo)
{
    GestioneContratti c(db);
    const qint32 t = NuovoTokenFinestra(db);
    c.impostaRighe(righeVendita());
    ASSERT_EQ(c.salva(QStringLiteral("A1"), testata(), t), AnagraficaBase::Esito::Salvato);
    // Same party code, other type: the print has to find "Fornitura Bianchi" and not the customer
    // with the same 000001.
    QVariantMap acquisto = testata(QStringLiteral("Acquisti Bianchi"));
    acquisto.insert(QStringLiteral("Tipo contratto"), QStringLiteral("0"));
    c.impostaRighe({riga("A", QStringLiteral("VITE"), "10", "1")});
    ASSERT_EQ(c.salva(QStringLiteral("B1"), acquisto, t), AnagraficaBase::Esito::Salvato);
    c.impostaRighe({});
    // A contract without rows is saved like any other; its code is then missing from every
    // expected list below.
    ASSERT_EQ(c.salva(QStringLiteral("B2"), testata(QStringLiteral("Vuoto")), t), AnagraficaBase::Esito::Salvato);

    // Failures are reported with EXPECT because a fatal assertion returns without a value and does
    // not compile in a lambda that returns one.
    auto leggi = [this](const QString &da, const QString &a) {
        const auto i = StampaContratti::istruzione(da, a);
        RigheReport r;
        QString errore;
        EXPECT_TRUE(ReportStampa::eseguiSolaLettura(db, {i.sql, i.valori}, r, &errore)) << errore.toStdString();
        return r;
    };
    // Codes are listed once for each printed row, hence A1 four times. An empty bound leaves that
    // side open, and a lower bound above the upper one gives nothing. "A1'--" is compared as plain
    // text: it sorts after "A1", so only B1 remains.
    const struct
    {
        const char *da, *a;
        QStringList codici;
    } casi[] = {
        {"", "", {"A1", "A1", "A1", "A1", "B1"}},
        {"B", "", {"B1"}},
        {"", "A1", {"A1", "A1", "A1", "A1"}},
        {"B9", "A0", {}},
        {"A1'--", "", {"B1"}},
    };
    for (const auto &k : casi) {
        const RigheReport r = leggi(QString::fromLatin1(k.da), QString::fromLatin1(k.a));
        QStringList codici;
        // The column is looked up by name, so the statement can change the order of its columns
        // without breaking the test.
        for (const auto &x : r.righe)
            codici << x.value(r.indice(QStringLiteral("Codice contratto"))).toString();
        EXPECT_EQ(codici, k.codici) << k.da << "-" << k.a;
    }
    const RigheReport r = leggi(QString(), QString());
    QStringList nomi, descrizioni;
    for (const auto &x : r.righe) {
        nomi << x.value(r.indice(QStringLiteral("RagCliForGru"))).toString() + QLatin1Char('/')
                    + x.value(r.indice(QStringLiteral("DesTipo"))).toString();
        descrizioni << x.value(r.indice(QStringLiteral("DesArt"))).toString();
    }
    // The rows come in order of contract code: the first belongs to A1, the sale, and the last to
    // B1, the purchase.
    EXPECT_EQ(nomi.first(), QStringLiteral("Rossi Mario/Vendita"));
    EXPECT_EQ(nomi.last(), QStringLiteral("Fornitura Bianchi/Acquisto"));
    EXPECT_TRUE(descrizioni.contains(QStringLiteral("Articolo VITE")));
    EXPECT_TRUE(descrizioni.contains(QString())); // the "T" and "G" rows
}

// The print on its layout: a page headed by its title, each contract with its party and rows.
TEST_P(Contratti, StampaInPdf)
{
    GestioneContratti c(db);
    c.impostaRighe(righeVendita());
    ASSERT_EQ(c.salva(QStringLiteral("C1"), testata(), NuovoTokenFinestra(db)), AnagraficaBase::Esito::Salvato);
    StampaPdfProva pdf;
    // No output file is set yet, and in that case the print reports false; the path is assigned
    // only after this call.
    EXPECT_FALSE(StampaContratti::stampa(db, QString(), QString(), QString(), QString(), nullptr)); // cancelled
    pdf.file = cartella() + QStringLiteral("/contratti.pdf");
    ASSERT_TRUE(StampaContratti::stampa(db,
                                        QStringLiteral("C1"),
                                        QStringLiteral("C1"),
                                        QStringLiteral("Listino speciale Rossi"),
                                        QString(),
                                        nullptr));
    const QString testo = pdf.testo();
    // The texts come from different places: the layout's title, the customer, the item's
    // description, a price typed as "4,5" and printed with two decimals, and the header's end
    // date.
    for (const auto &t : {QStringLiteral("STAMPA CONTRATTI"),
                          QStringLiteral("Rossi Mario"),
                          QStringLiteral("Articolo VITE"),
                          QStringLiteral("4,50"),
                          QStringLiteral("31/12/2026")})
        EXPECT_TRUE(testo.contains(t)) << t.toStdString() << "\n" << testo.toStdString();
}

// A TEST_P suite runs nothing until it is instantiated, so a new fixture in this file needs a line
// like this one.
CORVELLA_SU_ENTRAMBI_I_MOTORI(Contratti);

} // namespace
