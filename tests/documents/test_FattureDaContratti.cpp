/*
 * Runs the document generation driver on periodic contracts and checks the saved invoices, the
 * marks left on the contracts and what a repeated or broken run does. A test inserts contracts and
 * their rows, writes a plan whose lines carry the invoice numbers, and calls EseguiGenerazione,
 * which gets the plan folder through the options. Results are read back from the database, not
 * just taken from the driver's own report. The database and the plan folder are the shared state,
 * so contracts and plan must be in place before the run. The last fixture takes the same path
 * through the document window instead of a direct call.
 */
#include "ProvaDocumenti.h"

#include "core/db/ControlloIstruzioni.h"
#include "documents/frmDocumentiGenerati.h"
#include "documents/frmDocumentiVendita.h"
#include "core/ricerche/RicercheAzienda.h"
#include "documents/FattureDaContratti.h"
#include "documents/GenerazioneDocumenti.h"
#include "documents/PianiGenerazione.h"
#include "support/Finestre.h"

#include <QApplication>
#include <QDir>
#include <QPointer>

// Invoices from periodic contracts through the generation driver: one invoice per customer of
// the plan, the contracts' last invoicing date and once-only rows marked in the invoice's save
// transaction, a contract instalment or row taken meanwhile never invoiced twice.

namespace {

// Each test starts with empty contract tables, a customer without payment terms and a company cash
// payment to fall back on. The helpers identify a contract by its code together with the customer
// code, so both must match when a mark is read back.
class FattureDaContrattiTest : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        // A skip or fatal failure in the base SetUp leaves only that function. Without this check
        // the code below would go on working on a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // linea puts 006 on the plan lines it builds, so this record has to exist before a plan is
        // run.
        causale(QStringLiteral("006"), QStringLiteral("C"), {});
        controparte(QStringLiteral("Anagrafica Clienti"), QStringLiteral("000013"));
        // The second customer has no payment terms: the company's cash payment is taken.
        esegui(
            QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Codice Pagamento\" = NULL WHERE \"Codice Cliente\" = "
                           "'000013'"));
        // The payment record goes in before the company table is pointed at it. The second invoice
        // of the first test is expected to carry this 002, since neither its plan line nor its
        // customer names a payment.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Pagamenti"),
                                  {{QStringLiteral("Codice Pagamento"), QStringLiteral("002")},
                                   {QStringLiteral("Descrizione Pagamento"), QStringLiteral("Contanti")},
                                   {QStringLiteral("Tipo Pagamento"), QStringLiteral("RD")},
                                   {QStringLiteral("Flag Inizio Scadenza"), QStringLiteral("DF")}}));
        esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Codice pagamento contanti\" = '002'"));
        // Contracts already in the base data would mix with those of the test, so both tables
        // start empty.
        esegui(QStringLiteral("DELETE FROM \"Contratti periodici\""));
        esegui(QStringLiteral("DELETE FROM \"Contratti periodici righe\""));
        cartellaPiani = cartella() + QStringLiteral("/piani");
        QDir().mkpath(cartellaPiani);
    }

    // The description may hold %t, which the invoice replaces with the months of the period. An
    // empty articolo gives description rows, while a code such as ART4 becomes the article of the
    // priced row. With riferimenti true the invoice also gets a "Contr." row, which
    // fattureDelContratto depends on.
    void contratto(const QString &codice,
                   const QString &cliente,
                   const QString &descrizione,
                   int scadenza,
                   double quantita,
                   double prezzo,
                   const QString &articolo,
                   bool riferimenti)
    {
        // A failed ASSERT here returns from the helper only: the calling test carries on and shows
        // the failure as well as any that follow from it.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Contratti periodici"),
                                  {{QStringLiteral("Codice contratto"), codice},
                                   {QStringLiteral("Codice Cliente"), cliente},
                                   {QStringLiteral("Descrizione contratto"), descrizione},
                                   {QStringLiteral("Scadenza contratto"), scadenza},
                                   {QStringLiteral("Quantità"), quantita},
                                   {QStringLiteral("Prezzo Unitario"), prezzo},
                                   {QStringLiteral("Codice Articolo"), articolo},
                                   {QStringLiteral("Unita Misura"), QStringLiteral("PZ")},
                                   {QStringLiteral("Codice IVA"), QStringLiteral("022")},
                                   {QStringLiteral("Riferimenti in fattura"), riferimenti ? 1 : 0}}));
    }

    // stato decides what happens to the row: 0 is waiting to be invoiced once and becomes 1 when
    // that is done, 1 is left out, and 2 is invoiced with each instalment and stays 2.
    // inserimento, not riga, sets the order on the invoice.
    void rigaContratto(const QString &codice,
                       const QString &cliente,
                       int riga,
                       const QDate &inserimento,
                       const QString &articolo,
                       double quantita,
                       double prezzo,
                       int stato)
    {
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Contratti periodici righe"),
                                  {{QStringLiteral("Codice contratto"), codice},
                                   {QStringLiteral("Codice Cliente"), cliente},
                                   {QStringLiteral("riga"), riga},
                                   {QStringLiteral("Data inserimento"), inserimento},
                                   {QStringLiteral("Codice Articolo"), articolo},
                                   {QStringLiteral("Descrizione Articolo"), QStringLiteral("Articolo ") + articolo},
                                   {QStringLiteral("Unita Misura"), QStringLiteral("PZ")},
                                   {QStringLiteral("Quantità"), quantita},
                                   {QStringLiteral("Prezzo Unitario"), prezzo},
                                   {QStringLiteral("Codice IVA"), QStringLiteral("022")},
                                   {QStringLiteral("Stato riga"), stato}}));
    }

    // One plan line: invoice number, contract, its date, customer, payment, end of the period.
    static QStringList linea(
        qint64 fattura, const QString &contratto, const QString &data, const QString &cliente, const QString &pagamento)
    {
        // The plan is positional: the contract is at index 3, the payment at 8 and the end of the
        // period at 9. An eleventh field may follow with the end of the single instalment, as
        // OgniRataNominaIlProprioPeriodo does, so a change in the order here must be matched
        // there.
        return {QString::number(fattura),
                QString(),
                QStringLiteral("31/03/2024"),
                contratto,
                data,
                QStringLiteral("006"),
                QStringLiteral("Fattura contratto"),
                cliente,
                pagamento,
                QStringLiteral("31/03/2024")};
    }

    // The folder is read at the time of the call, so a test that changes cartellaPiani must do it
    // before asking for the options.
    OpzioniGenerazione opzioni() const
    {
        OpzioniGenerazione o;
        o.docGe = ModoFatturaContratto;
        o.docVe = QStringLiteral("FATTURA");
        o.cartellaPiani = cartellaPiani;
        o.token = 9;
        return o;
    }

    // A missing contract and one never invoiced both give an invalid date, so callers can take
    // isValid() as "has been invoiced". EXPECT is used because ASSERT cannot stand in a function
    // that returns a value.
    QDate ultimaFatturazione(const QString &codice, const QString &cliente)
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Data ultima fatturazione\" FROM \"Contratti periodici\" WHERE "
                                            "\"Codice contratto\" = ? AND \"Codice Cliente\" = ?"),
                             {codice, cliente}));
        return q.next() ? q.data(QStringLiteral("Data ultima fatturazione")).date() : QDate();
    }

    qint64 statoRiga(const QString &codice, const QString &cliente, int riga)
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Stato riga\" FROM \"Contratti periodici righe\" WHERE \"Codice "
                                            "contratto\" = ? AND \"Codice Cliente\" = ? AND \"riga\" = ?"),
                             {codice, cliente, riga}));
        // -1 lies outside the states used in these tests (0, 1 and 2), so a missing row cannot
        // pass for a row in one of them.
        return q.next() ? q.intero(QStringLiteral("Stato riga")) : -1;
    }

    // The invoices whose reference rows name the contract ("Contr.<code>").
    int fattureDelContratto(const QString &codice)
    {
        // This counts reference rows, so the contract must have been inserted with riferimenti
        // true, and the result is a number of invoices as long as each has one such row for it.
        // The space before % closes the code: "Contr.A1 %" matches "Contr.A1 del 10/01/24" but not
        // contract A10.
        return contaRighe(db,
                          QStringLiteral("Movimenti Magazzino"),
                          QStringLiteral("\"Tipo documento\" = 'F' AND \"Codice Articolo\" = '-D' AND \"Descrizione "
                                         "Articolo\" LIKE ?"),
                          {QStringLiteral("Contr.") + codice + QStringLiteral(" %")});
    }

    QString cartellaPiani;
};

// A TEST_P suite runs only where it is instantiated, and a fixture derived from this one is a
// suite of its own, which is why the window tests have their own line at the end.
CORVELLA_SU_ENTRAMBI_I_MOTORI(FattureDaContrattiTest);

TEST_P(FattureDaContrattiTest, UnaFatturaPerClienteConDescrizioneRigheDelContrattoEMarcheUnaVoltaSola)
{
    // C1 covers the three row states: row 1 waits to be invoiced, row 2 is invoiced each time and
    // row 3 is already done. Row 2 has an earlier insertion date than row 1, so ART2 must come out
    // before ART1, and ART3 must not appear.
    contratto(QStringLiteral("C1"), QStringLiteral("000012"), QStringLiteral("Canone %t"), 4, 1, 100, {}, true);
    rigaContratto(QStringLiteral("C1"), QStringLiteral("000012"), 1, QDate(2024, 1, 10), QStringLiteral("ART1"), 2, 5, 0);
    rigaContratto(QStringLiteral("C1"), QStringLiteral("000012"), 2, QDate(2024, 1, 5), QStringLiteral("ART2"), 1, 3, 2);
    rigaContratto(QStringLiteral("C1"), QStringLiteral("000012"), 3, QDate(2024, 1, 1), QStringLiteral("ART3"), 9, 9, 1);
    // Quantity 0 and no references: this contract should add its description and nothing else,
    // with no "Contr." row before it.
    contratto(QStringLiteral("C2"), QStringLiteral("000012"), QStringLiteral("Assistenza"), 2, 0, 50, {}, false);
    contratto(QStringLiteral("C3"),
              QStringLiteral("000013"),
              QStringLiteral("Noleggio"),
              2,
              2,
              10,
              QStringLiteral("ART4"),
              true);
    ASSERT_TRUE(ScriviPiano(
        cartellaPiani,
        TipoPiano::FatturaContratto,
        {linea(1, QStringLiteral("C1"), QStringLiteral("15/01/2024"), QStringLiteral("000012"), QStringLiteral("001")),
         linea(1, QStringLiteral("C2"), QStringLiteral("__/__/____"), QStringLiteral("000012"), QStringLiteral("001")),
         linea(2, QStringLiteral("C3"), QStringLiteral("01/02/2024"), QStringLiteral("000013"), QStringLiteral("   "))}));

    const EsitoGenerazione e = EseguiGenerazione(db, opzioni());
    // The rest of the test loads invoices 1 and 2, so it stops here if either is missing and
    // prints the driver's log.
    ASSERT_EQ(e.salvati, 2) << e.registro.join(u'\n').toStdString();
    EXPECT_EQ(e.titoloCompletamento, QStringLiteral("GENERAZIONE FATTURE DA CONTRATTI"));
    EXPECT_EQ(e.testoCompletamento(),
              QStringLiteral("Elaborazione completata con successo.\nGenerate n. 2 nuove fatture."));

    auto prima = documento(QStringLiteral("FATTURA"));
    ASSERT_EQ(prima->carica(1, QString()), DocumentoVendita::EsitoCaricamento::Caricato);
    EXPECT_EQ(prima->testata().controparte, QStringLiteral("000012"));
    EXPECT_EQ(prima->testata().codicePagamento, QStringLiteral("001"));
    QStringList codici, testi;
    for (const RigaDocumento &r : prima->righe()) {
        codici << r.articolo.trimmed();
        testi << r.descrizione;
    }
    // Reference row, the description in two lines with the price on the first, the rows to
    // invoice by insertion date, then the second contract's description alone (quantity 0).
    EXPECT_EQ(codici,
              (QStringList{QStringLiteral("-D"),
                           QStringLiteral("-M"),
                           QStringLiteral("-D"),
                           QStringLiteral("ART2"),
                           QStringLiteral("ART1"),
                           QStringLiteral("-D")}));
    // The plan's 15/01/2024 is shortened to a two-digit year in the reference row.
    EXPECT_EQ(testi.value(0), QStringLiteral("Contr.C1 del 15/01/24"));
    // The description wraps over two rows. Joining them and collapsing the spaces keeps the check
    // independent of where the text is broken.
    EXPECT_EQ((testi.value(1) + u' ' + testi.value(2)).simplified(),
              QStringLiteral("Canone gennaio 2024, febbraio 2024, marzo 2024"));
    EXPECT_EQ(testi.value(5).trimmed(), QStringLiteral("Assistenza"));
    // at() needs a valid index, so the size is settled first; the checks above use value(), which
    // returns an empty string when the index is out of range.
    ASSERT_EQ(prima->righe().size(), 6);
    // Row 1 is the contract's own price, 1 x 100, and row 4 is ART1, 2 x 5 = 10.
    EXPECT_EQ(prima->righe().at(1).importo, Valuta::daDouble(100));
    EXPECT_EQ(prima->righe().at(4).importo, Valuta::daDouble(10));

    auto seconda = documento(QStringLiteral("FATTURA"));
    ASSERT_EQ(seconda->carica(2, QString()), DocumentoVendita::EsitoCaricamento::Caricato);
    EXPECT_EQ(seconda->testata().codicePagamento, QStringLiteral("002"));
    ASSERT_EQ(seconda->righe().size(), 2);
    EXPECT_EQ(seconda->righe().at(0).descrizione, QStringLiteral("Contr.C3 del 01/02/24"));
    EXPECT_EQ(seconda->righe().at(1).articolo, QStringLiteral("ART4"));
    // C3 has an article, so its priced row carries ART4 instead of a description code: 2 x 10 =
    // 20.
    EXPECT_EQ(seconda->righe().at(1).importo, Valuta::daDouble(20));

    for (const char *c : {"C1", "C2"})
        EXPECT_EQ(ultimaFatturazione(QString::fromLatin1(c), QStringLiteral("000012")), QDate(2024, 3, 31)) << c;
    EXPECT_EQ(ultimaFatturazione(QStringLiteral("C3"), QStringLiteral("000013")), QDate(2024, 3, 31));
    // The once-only row has moved from 0 to 1, while the row in state 2 is unchanged and stays
    // available for the next instalment.
    EXPECT_EQ(statoRiga(QStringLiteral("C1"), QStringLiteral("000012"), 1), 1);
    EXPECT_EQ(statoRiga(QStringLiteral("C1"), QStringLiteral("000012"), 2), 2);

    // The same instalments planned again (another workstation, or the plan run twice): refused,
    // nothing saved and nothing marked again.
    ASSERT_TRUE(ScriviPiano(
        cartellaPiani,
        TipoPiano::FatturaContratto,
        {linea(3, QStringLiteral("C1"), QStringLiteral("15/01/2024"), QStringLiteral("000012"), QStringLiteral("001")),
         linea(4, QStringLiteral("C3"), QStringLiteral("01/02/2024"), QStringLiteral("000013"), QStringLiteral("001"))}));
    // Numbers 3 and 4 are still free, so the refusal has to come from the contracts and not from a
    // clash of invoice numbers.
    const EsitoGenerazione ancora = EseguiGenerazione(db, opzioni());
    EXPECT_EQ(ancora.salvati, 0);
    EXPECT_EQ(ancora.saltati, 2);
    EXPECT_TRUE(ancora.fallimenti.join(u'\n').contains(QStringLiteral("già stato fatturato")))
        << ancora.fallimenti.join(u'\n').toStdString();
    // The database is checked besides the counters: still two invoices, and a single reference to
    // C1.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture")), 2);
    EXPECT_EQ(fattureDelContratto(QStringLiteral("C1")), 1);
}

// A monthly contract walked over a quarter gives three plan lines: three priced rows, its
// every-time row each time, its once-only row once, and the contract marked once.
TEST_P(FattureDaContrattiTest, TreRateDelloStessoContrattoInUnaFattura)
{
    contratto(QStringLiteral("M1"), QStringLiteral("000012"), QStringLiteral("Canone"), 2, 1, 95, {}, false);
    rigaContratto(QStringLiteral("M1"), QStringLiteral("000012"), 1, QDate(2024, 1, 1), QStringLiteral("ART1"), 1, 60, 0);
    rigaContratto(QStringLiteral("M1"), QStringLiteral("000012"), 2, QDate(2024, 1, 2), QStringLiteral("ART2"), 1, 5, 2);
    const QStringList l = linea(1, QStringLiteral("M1"), QString(), QStringLiteral("000012"), QString());
    // Three identical lines must count as three instalments of the same invoice. The driver must
    // neither drop them as duplicates nor refuse the second and third because the first has just
    // invoiced the contract.
    ASSERT_TRUE(ScriviPiano(cartellaPiani, TipoPiano::FatturaContratto, {l, l, l}));

    const EsitoGenerazione e = EseguiGenerazione(db, opzioni());
    ASSERT_EQ(e.salvati, 1) << e.fallimenti.join(u'\n').toStdString() << e.registro.join(u'\n').toStdString();
    auto f = documento(QStringLiteral("FATTURA"));
    ASSERT_EQ(f->carica(1, QString()), DocumentoVendita::EsitoCaricamento::Caricato);
    QStringList codici;
    Valuta importo;
    for (const RigaDocumento &r : f->righe()) {
        codici << r.articolo.trimmed();
        importo = importo + r.importo;
    }
    // Each -M opens an instalment. ART1 is in state 0 and appears in the first one only, while
    // ART2 is in state 2 and appears in all three.
    EXPECT_EQ(codici.join(u' '), QStringLiteral("-M ART1 ART2 -M ART2 -M ART2"));
    // Three instalments of 95 make 285, ART1 adds 60 once and ART2 adds 5 three times: 360 in all.
    EXPECT_EQ(importo, Valuta::daDouble(3 * 95 + 60 + 3 * 5));
    EXPECT_EQ(ultimaFatturazione(QStringLiteral("M1"), QStringLiteral("000012")), QDate(2024, 3, 31));
    EXPECT_EQ(statoRiga(QStringLiteral("M1"), QStringLiteral("000012"), 1), 1);
}

// Four quarters of one contract in one invoice: each instalment's rows name the months of its own
// quarter, while the contract is marked at the end of the run's period.
TEST_P(FattureDaContrattiTest, OgniRataNominaIlProprioPeriodo)
{
    contratto(QStringLiteral("T1"), QStringLiteral("000012"), QStringLiteral("Canone %t"), 4, 1, 30, {}, false);
    QList<QStringList> piano;
    for (const char *rata : {"31/03/2026", "30/06/2026", "30/09/2026", "31/12/2026"}) {
        QStringList l = linea(1, QStringLiteral("T1"), QString(), QStringLiteral("000012"), QString());
        // Index 9 is the same on the four lines and gives the date the contract is marked with.
        // The field appended below differs from line to line and gives the months to name:
        // 30/06/2026 yields April, May and June.
        l[9] = QStringLiteral("31/12/2026");
        l << QString::fromLatin1(rata);
        piano << l;
    }
    ASSERT_TRUE(ScriviPiano(cartellaPiani, TipoPiano::FatturaContratto, piano));
    const EsitoGenerazione e = EseguiGenerazione(db, opzioni());
    ASSERT_EQ(e.salvati, 1) << e.fallimenti.join(u'\n').toStdString() << e.registro.join(u'\n').toStdString();
    auto f = documento(QStringLiteral("FATTURA"));
    ASSERT_EQ(f->carica(1, QString()), DocumentoVendita::EsitoCaricamento::Caricato);
    QString testo;
    // A -M row starts an instalment and is shown by a bar, and the rows that continue its
    // description are joined with a space. The expected text thus shows both the wrapped
    // descriptions and the borders between instalments.
    for (const RigaDocumento &r : f->righe())
        testo += (r.articolo.trimmed() == QLatin1String("-M") ? QStringLiteral("|") : QStringLiteral(" "))
                 + r.descrizione;
    EXPECT_EQ(testo.simplified(),
              QStringLiteral("|Canone gennaio 2026, febbraio 2026, marzo 2026|Canone aprile 2026, maggio 2026, "
                             "giugno 2026|Canone luglio 2026, agosto 2026, settembre 2026|Canone ottobre 2026, "
                             "novembre 2026, dicembre 2026"))
        << testo.simplified().toStdString();
    EXPECT_EQ(ultimaFatturazione(QStringLiteral("T1"), QStringLiteral("000012")), QDate(2026, 12, 31));
}

// The first run counts the instructions a full generation goes through. The loop then repeats the
// generation once for each of them, making the n-th fail, and checks the state after the fault and
// again after a second run.
TEST_P(FattureDaContrattiTest, UnGuastoInOgniIstruzioneNonLasciaNullaAMetaELaRipetizioneCompleta)
{
    // Set k: a contract of each customer with a once-only row, two invoices.
    const auto prepara = [this](int k) {
        // Codes carry k, so each round has contracts of its own and marks left by earlier rounds
        // cannot influence its checks.
        const QString a = QStringLiteral("A%1").arg(k), b = QStringLiteral("B%1").arg(k);
        contratto(a, QStringLiteral("000012"), QStringLiteral("Canone"), 2, 1, 40, {}, true);
        rigaContratto(a, QStringLiteral("000012"), 1, QDate(2024, 1, 1), QStringLiteral("ART1"), 1, 7, 0);
        contratto(b, QStringLiteral("000013"), QStringLiteral("Noleggio"), 2, 1, 15, QStringLiteral("ART4"), true);
        rigaContratto(b, QStringLiteral("000013"), 1, QDate(2024, 1, 1), QStringLiteral("ART2"), 3, 2, 0);
        // Invoice numbers follow from k without overlapping: set 0 takes 1 and 2, set 1 takes 3
        // and 4, set 2 takes 5 and 6.
        ASSERT_TRUE(ScriviPiano(
            cartellaPiani,
            TipoPiano::FatturaContratto,
            {linea(2 * k + 1, a, QStringLiteral("10/01/2024"), QStringLiteral("000012"), QStringLiteral("001")),
             linea(2 * k + 2, b, QStringLiteral("10/01/2024"), QStringLiteral("000013"), QStringLiteral("001"))}));
    };
    // Each contract is either invoiced once with both its marks, or not at all with none.
    const auto verifica = [this](int k) {
        int fatturati = 0;
        for (const auto &[prefisso, cliente] : {std::pair{"A", "000012"}, std::pair{"B", "000013"}}) {
            const QString c = QString::fromLatin1(prefisso) + QString::number(k);
            const QString cli = QString::fromLatin1(cliente);
            const int fatture = fattureDelContratto(c);
            EXPECT_LE(fatture, 1) << c.toStdString();
            // The date and the row state are both compared with the invoice count, so an invoice
            // without its marks fails, and so does a mark without its invoice.
            EXPECT_EQ(ultimaFatturazione(c, cli).isValid(), fatture == 1) << c.toStdString();
            EXPECT_EQ(statoRiga(c, cli, 1), fatture == 1 ? 1 : 0) << c.toStdString();
            fatturati += fatture;
        }
        // The number of contracts found invoiced is returned so that the caller can compare it
        // with what the driver says it saved.
        return fatturati;
    };

    prepara(0);
    int istruzioni = 0;
    // The hook is called for each instruction; returning false lets it go ahead, so this run is
    // only counted.
    ImpostaGuastoDiProva([&](const QString &) {
        ++istruzioni;
        return false;
    });
    const EsitoGenerazione pulita = EseguiGenerazione(db, opzioni());
    // The hook refers to a local variable, so it is removed as soon as the run ends. That also
    // keeps the queries made by verifica out of the count.
    ImpostaGuastoDiProva({});
    ASSERT_EQ(pulita.salvati, 2) << pulita.registro.join(u'\n').toStdString();
    // If the hook were hardly ever called, the loop below would test next to nothing and still
    // pass.
    ASSERT_GT(istruzioni, 10);
    EXPECT_EQ(verifica(0), 2);
    for (int n = 1; n <= istruzioni; ++n) {
        SCOPED_TRACE(n);
        prepara(n);
        int contate = 0;
        // The equality holds for one call only, so a single instruction fails and those after it
        // work, including the ones for the other invoice.
        ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
        const EsitoGenerazione guasta = EseguiGenerazione(db, opzioni());
        ImpostaGuastoDiProva({});
        // Wherever the fault falls, both planned invoices must be accounted for, and the saved
        // ones must agree with what the database holds.
        EXPECT_EQ(guasta.salvati + guasta.saltati, 2);
        EXPECT_EQ(verifica(n), guasta.salvati);
        // The plan is not written again: the same one must still serve for what was skipped. If
        // the fault cost one invoice, this run saves that one and leaves the other alone, so
        // verifica finds two.
        const EsitoGenerazione ripetuta = EseguiGenerazione(db, opzioni());
        EXPECT_EQ(ripetuta.salvati, guasta.saltati) << ripetuta.registro.join(u'\n').toStdString();
        EXPECT_EQ(verifica(n), 2);
        // One broken round is enough to look into, and the trace above gives its n. Going on would
        // repeat similar failures for the remaining instructions.
        if (HasFailure())
            break;
    }
}

// The document window opened in the contracts' generation mode runs the plan the contracts'
// window left, says how many invoices it made and lists them.
class FinestraFattureDaContrattiTest : public FattureDaContrattiTest
{
protected:
    void TearDown() override
    {
        // Windows are closed first, while what the base fixtures set up is still in place.
        ChiudiFinestreProgramma([](QWidget *w) { return w->objectName() == QLatin1String("frmDocumentiGenerati"); });
        FattureDaContrattiTest::TearDown();
    }
};

TEST_P(FinestraFattureDaContrattiTest, LaFinestraInModoContrattoFatturaEdElenca)
{
    contratto(QStringLiteral("C1"), QStringLiteral("000012"), QStringLiteral("Canone"), 2, 1, 80, {}, true);
    contratto(QStringLiteral("C3"),
              QStringLiteral("000013"),
              QStringLiteral("Noleggio"),
              2,
              2,
              10,
              QStringLiteral("ART4"),
              false);
    apriSessione();
    Sessione::corrente().CodiceAziendaAttiva = QStringLiteral("001");
    // The window is given no folder by the test, so the plan has to be written where CartellaPiani
    // places it for the active company, and before the window is shown.
    cartellaPiani = CartellaPiani(db, QStringLiteral("001"));
    QDir().mkpath(cartellaPiani);
    ASSERT_TRUE(ScriviPiano(
        cartellaPiani,
        TipoPiano::FatturaContratto,
        {linea(7, QStringLiteral("C1"), QStringLiteral("15/01/2024"), QStringLiteral("000012"), QStringLiteral("001")),
         linea(8, QStringLiteral("C3"), QStringLiteral("01/02/2024"), QStringLiteral("000013"), QStringLiteral("001"))}));

    auto *w = new frmDocumentiVendita;
    // The window is still queried through w after it has run, so closing must not delete it.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->setProperty("finestraCorvella", true);
    // Both modes are set before show(), because showing the window is what starts the generation.
    // The checks follow at once without an event loop, so the invoices must be saved and the list
    // filled by the time show() returns.
    w->setDocVe(QStringLiteral("FATTURA"));
    w->setDocGe(ModoFatturaContratto);
    w->show();

    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture")), 2);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Elaborazione completata con successo.\nGenerate n. 2 nuove fatture.")))
        << avvisi.testi().join(u'/').toStdString();
    frmDocumentiGenerati *lista = w->documentiGenerati();
    EXPECT_TRUE(lista->isVisible());
    EXPECT_EQ(lista->windowTitle(), QStringLiteral("Riepilogo fatture da contratti in scadenza"));
    ASSERT_EQ(lista->righe().size(), 2);
    // The list keeps the order of the plan, so the second entry is the customer of contract C3.
    EXPECT_EQ(lista->righe().at(1).codice, QStringLiteral("000013"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraFattureDaContrattiTest);

} // namespace
