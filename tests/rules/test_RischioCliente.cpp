/*
 * Checks a customer's credit exposure, as one total and as detail rows per workstation, against a
 * small set of documents and due dates built around a fixed day. SetUp inserts one record for each
 * rule: a return, a foreign rate, an invoiced note, a part-paid bill, a supplier's due date and so
 * on. The tests then call CalcolaRischioCliente or CaricaDettaglioRischioCliente with that day and
 * compare the results with sums done by hand. A record added to SetUp therefore shifts the
 * expected totals and rows of several tests at once. The last test uses the same invoices for
 * GetUltimoProgressivoInvioPA.
 */
#include "rules/RegoleFatturaElettronica.h"
#include "rules/RischioCliente.h"

#include "rules/Dati.h"

#include <QDateTime>

namespace {

// Figures worked out by hand; foreign amounts are divided by their rate (0 counts as 1).
class RischioCliente : public DbTest
{
protected:
    // The day against which due dates are judged. It is passed in rather than read from the clock,
    // so the 30 and 60 day bands and the outcome periods stay put whenever the tests run.
    const QDateTime adesso{QDate(2026, 3, 10), QTime(10, 0)};

    // Adds a stock reason. Its valoreScarichi gives the sign with which a document of that reason
    // enters the exposure: "+" adds the total, "-" subtracts it.
    void causale(const char *codice, const char *descrizione, const char *valoreScarichi)
    {
        inserisci(db,
                  QStringLiteral("Causali di Magazzino"),
                  QStringLiteral("Codice Causale"),
                  QString::fromLatin1(codice),
                  {{QStringLiteral("Descrizione Causale"), QString::fromLatin1(descrizione)},
                   {QStringLiteral("Valore Scarichi"), QString::fromLatin1(valoreScarichi)}});
    }
    // Inserts a customer document into either the delivery notes or the invoices. The two tables
    // differ in the column that takes a document out of the exposure, so its name comes in as
    // flag; cambio and valoreFlag are QVariant so that a test can store a null.
    void documento(const char *tabella,
                   int numero,
                   const QDate &data,
                   const char *cliente,
                   const char *causale,
                   double totale,
                   QVariant cambio,
                   const char *flag,
                   QVariant valoreFlag)
    {
        inserisci(db,
                  QString::fromLatin1(tabella),
                  QStringLiteral("Numero"),
                  numero,
                  {{QStringLiteral("Serie"), QString(QLatin1String(""))},
                   {QStringLiteral("Data"), data},
                   {QStringLiteral("Tipo cli/for"), QStringLiteral("C")},
                   {QStringLiteral("Codice Cliente"), QString::fromLatin1(cliente)},
                   {QStringLiteral("Ragione Sociale"), QStringLiteral("Cliente ") + QString::fromLatin1(cliente)},
                   {QStringLiteral("Causale Magazzino"), QString::fromLatin1(causale)},
                   {QStringLiteral("Totale da Pagare"), totale},
                   {QStringLiteral("Cambio"), cambio},
                   {QString::fromLatin1(flag), valoreFlag}});
    }
    // Numbers the due dates from 1 in order of the scadenza calls. The expected detail rows
    // identify due dates by these numbers, so inserting a call in the middle of SetUp renumbers
    // those after it. Googletest builds a new fixture for each test, which restarts the count.
    int m_scadenza = 0;
    // Inserts a due date whose progressive number and document number are the same. Amounts come
    // as text and go through Valuta, so they are stored exactly; the text has to parse, because
    // the result is dereferenced at once. A tipo of CL is the customer side, FO the supplier side.
    void scadenza(const char *tipo,
                  const char *cliente,
                  const char *effetto,
                  const QDate &data,
                  const char *importo,
                  const char *pagato,
                  double cambio = 1,
                  int unificata = 0)
    {
        const int numero = ++m_scadenza;
        inserisci(db,
                  QStringLiteral("Scadenziario"),
                  QStringLiteral("Numero Progressivo"),
                  numero,
                  {{QStringLiteral("tipo"), QString::fromLatin1(tipo)},
                   {QStringLiteral("Codice Cliente"), QString::fromLatin1(cliente)},
                   {QStringLiteral("Tipo di Effetto"), QString::fromLatin1(effetto)},
                   {QStringLiteral("Data Scadenza"), data},
                   {QStringLiteral("Numero Documento"), numero},
                   {QStringLiteral("Data Documento"), QDate(2026, 1, 1)},
                   {QStringLiteral("Importo Scadenza"), Valuta::daTesto(QString::fromLatin1(importo))->perDb()},
                   {QStringLiteral("Importo Pagato"), Valuta::daTesto(QString::fromLatin1(pagato))->perDb()},
                   {QStringLiteral("Cambio"), cambio},
                   {QStringLiteral("Flag Unificata"), unificata}});
    }
    // Adds a row to movement 7 of commitment 5, the pair of numbers that the header in SetUp also
    // carries. What counts is quantita less evasa; a null discount or VAT code leaves the amount
    // as it is.
    void rigaImpegno(
        int riga, double quantita, double evasa, double prezzo, QVariant sconto1, QVariant iva, double cambio)
    {
        inserisci(db,
                  QStringLiteral("Movimenti Magazzino"),
                  QStringLiteral("Numero Movimento"),
                  7,
                  {{QStringLiteral("Numero Riga"), riga},
                   {QStringLiteral("Numero"), 5},
                   {QStringLiteral("Tipo documento"), QStringLiteral("I")},
                   {QStringLiteral("Tipo cli/for"), QStringLiteral("C")},
                   {QStringLiteral("Codice Cliente"), QStringLiteral("000001")},
                   {QStringLiteral("Quantità"), quantita},
                   {QStringLiteral("Quantità Evasa"), evasa},
                   {QStringLiteral("Prezzo Unitario"), prezzo},
                   {QStringLiteral("1°sconto"), sconto1},
                   {QStringLiteral("2°sconto"), QVariant()},
                   {QStringLiteral("Sconto Pagamento %"), QVariant()},
                   {QStringLiteral("Sconto (cliente)%"), QVariant()},
                   {QStringLiteral("Sconto2 (cliente)%"), QVariant()},
                   {QStringLiteral("Codice IVA"), iva},
                   {QStringLiteral("Cambio"), cambio}});
    }
    // Sets the days after which the outcome of a paid RB or TR is taken as known. The first call
    // inserts the company row and later ones update it, so a test can change the periods after
    // SetUp without creating a second row.
    void esito(int rb, int tratte)
    {
        if (!leggiUno(db, QStringLiteral("SELECT COUNT(*) FROM \"Tabella Azienda\"")).toInt())
            inserisci(db,
                      QStringLiteral("Tabella Azienda"),
                      QStringLiteral("Giorni esito RB"),
                      rb,
                      {{QStringLiteral("Giorni esito Tratte"), tratte}});
        else
            ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Giorni esito RB\" = ?, "
                                                 "\"Giorni esito Tratte\" = ?"),
                                  {rb, tratte}));
    }

    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before the inserts use the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // With these periods a paid RB due on 5 March is still awaited on the 10th, as 5 + 10 =
        // 15, while a paid TR due the same day is settled, as 5 + 3 = 8.
        esito(10, 3);
        causale("003", "Vendita", "+");
        causale("005", "Reso", "-");
        inserisci(db,
                  QStringLiteral("Codici Iva"),
                  QStringLiteral("Codice IVA"),
                  QStringLiteral("022"),
                  {{QStringLiteral("Aliquota"), 22.0}});
        const char *ddt = "Documenti di trasporto";
        const char *emessa = "Emessa fattura";
        documento(ddt, 1, QDate(2026, 3, 1), "000001", "003", 1220, 1.0, emessa, 0);        // 1220
        documento(ddt, 2, QDate(2026, 3, 2), "000001", "005", 100, 1.0, emessa, 0);         // a return: -100
        documento(ddt, 3, QDate(2026, 3, 3), "000001", "003", 110, 1.1, emessa, 0);         // 110 / 1.1 = 100
        documento(ddt, 4, QDate(2026, 3, 3), "000001", "003", 500, 1.0, emessa, 1);         // invoiced
        // Covers two odd values at once: a rate of 0 is not used as a divisor, and a null flag
        // counts as not yet invoiced.
        documento(ddt, 6, QDate(2026, 3, 4), "000001", "003", 10, 0.0, emessa, QVariant()); // 10
        documento(ddt, 9, QDate(2026, 3, 1), "000002", "003", 5000, 1.0, emessa, 0);        // another customer
        const char *fatture = "Fatture";
        const char *stampata = "Stampata";
        documento(fatture, 10, QDate(2026, 3, 5), "000001", "003", 200, 1.0, stampata, 0); // 200
        documento(fatture, 11, QDate(2026, 3, 5), "000001", "003", 300, 1.0, stampata, 1); // printed
        // Reason 999 is not in the reasons table, so there is no sign to apply and the 400 stays
        // out of both the total and the detail.
        documento(fatture, 12, QDate(2026, 3, 5), "000001", "999", 400, 1.0, stampata, 0); // no reason
        // Commitment 5: 6 x 50 less 10 %, VAT 22 % = 329.40; 2 x 10 at rate 2, no VAT code = 10.
        rigaImpegno(0, 10, 4, 50, 10.0, QStringLiteral("022"), 1);
        rigaImpegno(1, 2, 0, 10, QVariant(), QVariant(), 2);
        // The 10 % customer discount is on the header only. The detail applies it to the
        // commitment but the overall total does not, hence 305.46 in one test and 339.40 in the
        // other.
        inserisci(db,
                  QStringLiteral("Impegni da Clienti"),
                  QStringLiteral("Numero"),
                  5,
                  {{QStringLiteral("Serie"), QString(QLatin1String(""))},
                   {QStringLiteral("Data"), QDate(2026, 3, 6)},
                   {QStringLiteral("Tipo cli/for"), QStringLiteral("C")},
                   {QStringLiteral("Codice Cliente"), QStringLiteral("000001")},
                   {QStringLiteral("Causale Magazzino"), QStringLiteral("003")},
                   {QStringLiteral("Numero Movimento"), 7},
                   {QStringLiteral("Sconto (cliente)%"), 10.0}});
        // This bill counts twice, in different groups: the 600 still open, and the 400 already
        // paid on a bill whose due date has not come.
        scadenza("CL", "000001", "RB", QDate(2026, 4, 20), "1000", "400");   // open 600, 400 paid before due
        scadenza("CL", "000001", "RB", QDate(2026, 2, 28), "100", "0", 2);   // open 50, already due
        scadenza("CL", "000001", "BO", QDate(2026, 3, 11), "70", "0");       // open 70, due tomorrow
        scadenza("CL", "000001", "RB", QDate(2026, 3, 1), "999", "0", 1, 2); // merged: never
        scadenza("CL", "000001", "RB", QDate(2026, 3, 5), "1000", "1000");   // paid, outcome awaited
        scadenza("CL", "000001", "TR", QDate(2026, 3, 5), "300", "300");     // paid, outcome known
        scadenza("CL", "000001", "RB", QDate(2026, 4, 19), "250", "250");    // paid before its due date
        scadenza("CL", "000001", "BO", QDate(2026, 4, 19), "80", "80");      // a transfer: settled
        scadenza("FO", "000001", "RB", QDate(2026, 4, 19), "90", "0");       // a supplier's
    }

    struct Riga
    {
        QString descrizione, tipoDoc;
        qint64 numero;
        double totale;
    };
    // Reads back one workstation's rows for one customer. Sorting by ID gives the order in which
    // they were written, which the caller compares too.
    QList<Riga> dettaglio(const QString &postazione, const QString &cliente = QStringLiteral("000001"))
    {
        Query q(db);
        QList<Riga> r;
        if (q.esegui(QStringLiteral(
                         "SELECT \"Descrizione\", \"TipoDoc\", \"NumeroDoc\", \"Totale\" FROM "
                         "\"Elaborazione rischio cliente\" WHERE \"ClientName\" = ? AND \"Codice Cliente\" = ? "
                         "ORDER BY \"ID\""),
                     {postazione, cliente}))
            while (q.next())
                r << Riga{q.testo(QStringLiteral("Descrizione")),
                          q.testo(QStringLiteral("TipoDoc")),
                          q.intero(QStringLiteral("NumeroDoc")),
                          q.numero(QStringLiteral("Totale"))};
        return r;
    }
};

// The groups add up as 1230 + 200 + 339.40 + 720 + 1000 + 650 = 4139.40.
TEST_P(RischioCliente, EsposizioneDelCliente)
{
    // DDT 1230, invoices 200, commitments 339.40, open due dates 720, SBF awaited 1000, SBF not
    // yet due 250 + 400 (the paid part of a bill still partly open).
    EXPECT_EQ(CalcolaRischioCliente(db, QStringLiteral("000001"), QStringLiteral("C"), adesso),
              *Valuta::daTesto(QStringLiteral("4139.40")));
    // The supplier side of the same code: its one open due date.
    EXPECT_EQ(CalcolaRischioCliente(db, QStringLiteral("000001"), QStringLiteral("F"), adesso), Valuta::daIntero(90));
    // A customer without any records has an exposure of zero.
    EXPECT_EQ(CalcolaRischioCliente(db, QStringLiteral("000003"), QStringLiteral("C"), adesso), Valuta());
    // With 3 days of outcome for RB the paid bill due 5 days ago no longer counts.
    esito(3, 3);
    // 5 + 3 = 8 March is already past on the 10th, so the 1000 drops out: 4139.40 - 1000 =
    // 3139.40. The bills not yet due do not depend on the outcome period and stay.
    EXPECT_EQ(CalcolaRischioCliente(db, QStringLiteral("000001"), QStringLiteral("C"), adesso),
              *Valuta::daTesto(QStringLiteral("3139.40")));
}

TEST_P(RischioCliente, DettaglioPerGruppi)
{
    // A row of another workstation, put in first to show that the run below clears only its own.
    inserisci(db,
              QStringLiteral("Elaborazione rischio cliente"),
              QStringLiteral("ClientName"),
              QStringLiteral("ALTRA"),
              {{QStringLiteral("Codice Cliente"), QStringLiteral("000001")}, {QStringLiteral("Totale"), 1.0}});
    ASSERT_TRUE(CaricaDettaglioRischioCliente(db, QStringLiteral("POSTO1"), QStringLiteral("000001"), adesso));
    const QString ddt = QStringLiteral("D.d.T. non fatturati");
    // Listed in writing order. Open due dates appear from the earliest, but in the closed 60 day
    // group number 1, due on 20 April, precedes number 7, due on the 19th. Counting from 10 March,
    // 11 March is 1 day ahead and falls in the 30 day band; 19 and 20 April are 40 and 41 days
    // ahead and fall in the 60 day one.
    const QList<Riga> attese = {
        {ddt, QStringLiteral("Vendita"), 1, 1220},
        {ddt, QStringLiteral("Reso"), 2, -100},
        {ddt, QStringLiteral("Vendita"), 3, 100},
        {ddt, QStringLiteral("Vendita"), 6, 10},
        {QStringLiteral("Fatture non stampate"), QStringLiteral("Vendita"), 10, 200},
        // With the header's 10 %: 300 x 0.9 x 0.9 x 1.22 = 296.46, plus 20 x 0.9 / 2 = 9.
        {QStringLiteral("Righe impegni non evase"), QStringLiteral("Vendita"), 5, 305.46},
        {QStringLiteral("Scadenze aperte già scadute"), QStringLiteral("RB al 28/02/26"), 2, 50},
        {QStringLiteral("Scadenze aperte a 30 gg"), QStringLiteral("BO al 11/03/26"), 3, 70},
        {QStringLiteral("Scadenze aperte a 60 gg"), QStringLiteral("RB al 20/04/26"), 1, 600},
        {QStringLiteral("Scadenze chiuse SBF di cui si attende l'esito"), QStringLiteral("RB al 05/03/26"), 5, 1000},
        {QStringLiteral("Scadenze chiuse SBF a 60 gg"), QStringLiteral("RB al 20/04/26"), 1, 400},
        {QStringLiteral("Scadenze chiuse SBF a 60 gg"), QStringLiteral("RB al 19/04/26"), 7, 250},
    };
    const QList<Riga> lette = dettaglio(QStringLiteral("POSTO1"));
    // Fatal on purpose: the loop below indexes both lists up to the expected size.
    ASSERT_EQ(lette.size(), attese.size());
    for (int i = 0; i < attese.size(); ++i) {
        EXPECT_EQ(lette[i].descrizione, attese[i].descrizione) << i;
        EXPECT_EQ(lette[i].tipoDoc, attese[i].tipoDoc) << i;
        EXPECT_EQ(lette[i].numero, attese[i].numero) << i;
        EXPECT_NEAR(lette[i].totale, attese[i].totale, 1e-9) << i;
    }
    // Another workstation's rows stay; a second run replaces this one's.
    EXPECT_EQ(dettaglio(QStringLiteral("ALTRA")).size(), 1);
    ASSERT_TRUE(CaricaDettaglioRischioCliente(db, QStringLiteral("POSTO1"), QStringLiteral("000001"), adesso));
    EXPECT_EQ(dettaglio(QStringLiteral("POSTO1")).size(), attese.size());

    // A customer with nothing open: no rows, false.
    EXPECT_FALSE(CaricaDettaglioRischioCliente(db, QStringLiteral("POSTO1"), QStringLiteral("000003"), adesso));
    // The rows of the previous run are gone even though the call returned false, so the
    // workstation is not left with another customer's detail.
    EXPECT_EQ(leggiUno(db,
                       QStringLiteral("SELECT COUNT(*) FROM \"Elaborazione rischio cliente\" WHERE \"ClientName\" = ?"),
                       {QStringLiteral("POSTO1")})
                  .toInt(),
              0);

    // No code: every party of either kind.
    ASSERT_TRUE(CaricaDettaglioRischioCliente(db, QStringLiteral("POSTO1"), QString(), adesso));
    // The other customer's single delivery note of 5000.
    EXPECT_EQ(dettaglio(QStringLiteral("POSTO1"), QStringLiteral("000002")).size(), 1);
    // The supplier's open due date of 90, which the runs for a customer code left out.
    EXPECT_EQ(leggiUno(db,
                       QStringLiteral("SELECT COUNT(*) FROM \"Elaborazione rischio cliente\" WHERE \"ClientName\" = ? "
                                      "AND \"Tipo cli/for\" = 'F'"),
                       {QStringLiteral("POSTO1")})
                  .toInt(),
              1);
}

TEST_P(RischioCliente, UltimoProgressivoInvio)
{
    EXPECT_EQ(GetUltimoProgressivoInvioPA(db), 0);
    // The highest number sits on invoice 10, not on the latest one, and a null is present as well,
    // so the result has to be the maximum over the invoices.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Fatture\" SET \"PA prog invio\" = 12 WHERE \"Numero\" = 10")));
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Fatture\" SET \"PA prog invio\" = 5 WHERE \"Numero\" = 11")));
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Fatture\" SET \"PA prog invio\" = NULL WHERE \"Numero\" = 12")));
    // Delivery notes carry the column too; only invoices count.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Documenti di trasporto\" SET \"PA prog invio\" = 99")));
    EXPECT_EQ(GetUltimoProgressivoInvioPA(db), 12);
}

// TEST_P bodies run only through an instantiation of their suite, which this line provides for the
// fixture.
CORVELLA_SU_ENTRAMBI_I_MOTORI(RischioCliente);

} // namespace
