/*
 * Fills the order, commitment, item and stock tables with small known figures, inserting rows
 * directly so that quantities already fulfilled, missing dates and missing lots can be set at
 * will. A header and its ledger rows are tied together by a movement number drawn from a counter
 * in the fixture. Two small builders make the header and row values, which are then written in one
 * call. Tests can load the ready-made book or add documents, items and stock of their own. Since
 * no document class is involved, nothing is calculated or checked: what is passed is what is
 * stored.
 */
#pragma once

#include "documents/ui/RegistrazioneFinestre.h"
#include "support/Righe.h"
#include "support/SessioneDbTest.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

// A small book of supplier orders and customer commitments written straight into the tables:
// headers in [Ordini a Fornitori] / [Impegni da Clienti], their rows in the stock ledger; the
// database is the session's too, for the windows.
class ProvaOrdiniImpegni : public SessioneDbTest
{
protected:
    // The registration function for the document windows goes to the session base, so windows can
    // be opened on this data.
    ProvaOrdiniImpegni()
        : SessioneDbTest(RegistraFinestreDocuments)
    {}

    // Takes day before month, the reverse of QDate: g(1, 4) is 1 April 2026. An impossible day
    // gives an invalid date, not an error.
    static QDate g(int giorno, int mese) { return QDate(2026, mese, giorno); }

    // The members are filled by position in testata(), so adding or moving one means changing that
    // function too.
    struct Testata
    {
        QString tipo; // "O" or "I"
        int numero = 0;
        QString serie;
        QDate data;
        QString codice; // the counterpart
        QString agente;
        QString docControparte;
        double scontoPagamento = 0, scontoCliente = 0, scontoCliente2 = 0;
        QDate dataConsegna; // "Data DDT"
    };
    // The open quantity of a row is quantita less evasa: 60 with 10 fulfilled leaves 50, and 4
    // with 4 leaves nothing.
    struct Riga
    {
        QString articolo;
        double quantita = 0, evasa = 0;
        QVariant dataEvasione; // a QDate, or Null
        double prezzo = 0, sconto1 = 0, sconto2 = 0;
        QString deposito = QStringLiteral("000001");
        // A variant rather than a string, so that a row can also carry an invalid value in place
        // of a lot; libro() does so for ART-C.
        QVariant lotto = QString();
    };

    // Lets callers leave out the trailing values. The three discounts are neighbouring doubles,
    // payment first and then the two of the customer, so the compiler will not notice if they are
    // swapped.
    static Testata testata(const QString &tipo,
                           int numero,
                           const QString &serie,
                           const QDate &data,
                           const QString &codice,
                           const QString &agente = {},
                           const QString &docControparte = {},
                           double scontoPagamento = 0,
                           double scontoCliente = 0,
                           double scontoCliente2 = 0,
                           const QDate &dataConsegna = {})
    {
        return Testata{tipo,
                       numero,
                       serie,
                       data,
                       codice,
                       agente,
                       docControparte,
                       scontoPagamento,
                       scontoCliente,
                       scontoCliente2,
                       dataConsegna};
    }
    // Ordered and fulfilled quantity are adjacent doubles and easily exchanged: riga("ART-A", 60,
    // 10, ...) means 60 ordered, 10 of them fulfilled.
    static Riga riga(const QString &articolo,
                     double quantita,
                     double evasa,
                     const QVariant &dataEvasione,
                     double prezzo,
                     double sconto1 = 0,
                     double sconto2 = 0,
                     const QString &deposito = QStringLiteral("000001"),
                     const QVariant &lotto = QString())
    {
        return Riga{articolo, quantita, evasa, dataEvasione, prezzo, sconto1, sconto2, deposito, lotto};
    }

    // Writes the document and its rows (numbered 0, 1, ...); its movement number.
    int documento(const Testata &t, const QList<Riga> &righe)
    {
        // Incremented before use, so the first document of a test gets 1001. GoogleTest builds a
        // new fixture for each test, which starts the count again.
        const int movimento = ++m_movimento;
        // Any type other than "O" is handled as a customer commitment, with no error for a
        // mistyped letter.
        const bool ordine = t.tipo == QStringLiteral("O");
        const QString cf = ordine ? QStringLiteral("F") : QStringLiteral("C");
        const QString ragione = QStringLiteral("Ditta ") + t.codice;
        // The totals are constants, not sums of the rows: the first order of libro() has 60 pieces
        // at 10 and still says 100 and 122. Without a valid delivery date the document date is
        // stored in its place. A null series is written as an empty string.
        EXPECT_TRUE(inserisciRiga(db,
                                  ordine ? QStringLiteral("Ordini a Fornitori") : QStringLiteral("Impegni da Clienti"),
                                  {{QStringLiteral("Tipo documento"),
                                    ordine ? QStringLiteral("ORDINE") : QStringLiteral("IMPEGNO")},
                                   {QStringLiteral("Numero"), t.numero},
                                   {QStringLiteral("Serie"), t.serie.isNull() ? QStringLiteral("") : t.serie},
                                   {QStringLiteral("Data"), t.data},
                                   {QStringLiteral("Data DDT"), t.dataConsegna.isValid() ? t.dataConsegna : t.data},
                                   {QStringLiteral("Tipo cli/for"), cf},
                                   {QStringLiteral("Codice Cliente"), t.codice},
                                   {QStringLiteral("Ragione Sociale"), ragione},
                                   {QStringLiteral("Cod agente"), t.agente},
                                   {QStringLiteral("Numero doc controp"), t.docControparte},
                                   {QStringLiteral("Sconto Pagamento %"), t.scontoPagamento},
                                   {QStringLiteral("Sconto (cliente)%"), t.scontoCliente},
                                   {QStringLiteral("Sconto2 (cliente)%"), t.scontoCliente2},
                                   {QStringLiteral("Totale Imponibile"), 100},
                                   {QStringLiteral("Totale Documento"), 122},
                                   {QStringLiteral("Numero Movimento"), movimento}}));
        // The loop index becomes the row number, so the order of the list is the order of the
        // rows, starting from 0.
        for (int i = 0; i < righe.size(); ++i) {
            const Riga &r = righe[i];
            // An empty series is stored here as one blank, while the header holds an empty string,
            // so code joining the two by series has to treat both as no series. The header's
            // payment and customer discounts are repeated on every row. Libero1 is built from the
            // item, as in L1-ART-A, and has nothing to do with the lot named L1.
            EXPECT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Movimenti Magazzino"),
                                      {{QStringLiteral("Numero Movimento"), movimento},
                                       {QStringLiteral("Numero Riga"), i},
                                       {QStringLiteral("Numero"), t.numero},
                                       {QStringLiteral("Serie"), t.serie.isEmpty() ? QStringLiteral(" ") : t.serie},
                                       {QStringLiteral("Tipo documento"), t.tipo},
                                       {QStringLiteral("Deposito"), r.deposito},
                                       {QStringLiteral("Data Documento"), t.data},
                                       {QStringLiteral("Tipo cli/for"), cf},
                                       {QStringLiteral("Codice Cliente"), t.codice},
                                       {QStringLiteral("Ragione Sociale"), ragione},
                                       {QStringLiteral("Codice Articolo"), r.articolo},
                                       {QStringLiteral("Descrizione Articolo"), QStringLiteral("Descr. ") + r.articolo},
                                       {QStringLiteral("Unita Misura"), QStringLiteral("PZ")},
                                       {QStringLiteral("Quantità"), r.quantita},
                                       {QStringLiteral("Quantità Evasa"), r.evasa},
                                       {QStringLiteral("Data Evasione"), r.dataEvasione},
                                       {QStringLiteral("Prezzo Unitario"), r.prezzo},
                                       {QStringLiteral("1°sconto"), r.sconto1},
                                       {QStringLiteral("2°sconto"), r.sconto2},
                                       {QStringLiteral("Sconto Pagamento %"), t.scontoPagamento},
                                       {QStringLiteral("Sconto (cliente)%"), t.scontoCliente},
                                       {QStringLiteral("Sconto2 (cliente)%"), t.scontoCliente2},
                                       {QStringLiteral("Lotto"), r.lotto},
                                       {QStringLiteral("Libero1"), QStringLiteral("L1-") + r.articolo}}));
        }
        // The number is returned even if an insert failed, since the expectations above record the
        // failure without leaving the function.
        return movimento;
    }

    // Supplier orders 1 and 2/X and customer commitments 1 and 2 over items ART-A (minimum 5,
    // maximum 20, group G1, supplier 000007), ART-B and ART-C (no thresholds); ART-A has 10 in
    // stock in deposit 000001, 3 in its lot L1 and 1 in deposit 000002; ART-B and ART-C have no
    // progressive row.
    void libro()
    {
        articolo(QStringLiteral("ART-A"), 5, 20, QStringLiteral("G1"), QStringLiteral("000007"));
        articolo(QStringLiteral("ART-B"), 0, 0);
        articolo(QStringLiteral("ART-C"), 0, 0);
        // Initial stock plus loads less unloads: 4 + 8 - 2 = 10 without a lot. With the 3 of lot
        // L1 the deposit holds 13, and with the 1 in deposit 000002 ART-A totals 14.
        giacenza(QStringLiteral("000001"), QStringLiteral("ART-A"), QString(), 4, 8, 2);
        giacenza(QStringLiteral("000001"), QStringLiteral("ART-A"), QStringLiteral("L1"), 3, 0, 0);
        giacenza(QStringLiteral("000002"), QStringLiteral("ART-A"), QString(), 1, 0, 0);
        // ART-A has 60 - 10 = 50 still to arrive, between them and ART-B a descriptive row without
        // date or quantity. The apostrophe in the counterpart's document number shows whether text
        // put into SQL or filters is quoted properly.
        documento(testata(QStringLiteral("O"),
                          1,
                          QString(),
                          g(1, 2),
                          QStringLiteral("000007"),
                          QStringLiteral("000003"),
                          QStringLiteral("AB'12"),
                          2,
                          3,
                          0,
                          g(1, 4)),
                  {riga(QStringLiteral("ART-A"), 60, 10, g(10, 3), 10, 10, 5),
                   riga(QStringLiteral("-D"), 0, 0, QVariant(), 0),
                   riga(QStringLiteral("ART-B"), 3, 0, g(1, 3), 2.5)});
        // The first row leaves 5 to arrive, bringing open orders of ART-A in deposit 000001 to 55.
        // The second is complete, 4 of 4, and lies in the other deposit, so it should not count as
        // open.
        documento(testata(QStringLiteral("O"),
                          2,
                          QStringLiteral("X"),
                          g(15, 2),
                          QStringLiteral("000008"),
                          {},
                          {},
                          0,
                          0,
                          0,
                          g(1, 3)),
                  {riga(QStringLiteral("ART-A"), 5, 0, g(20, 3), 9.99),
                   riga(QStringLiteral("ART-A"), 4, 4, g(5, 3), 1, 0, 0, QStringLiteral("000002"))});
        // Open quantities are 12, 30 and 2 - 1 = 1, together 43 of ART-A. The 30 have no
        // fulfilment date, and the last row alone is tied to lot L1. No delivery date is given, so
        // the header repeats 5 February.
        documento(
            testata(QStringLiteral("I"),
                    1,
                    QString(),
                    g(5, 2),
                    QStringLiteral("000009"),
                    QStringLiteral("000003"),
                    {},
                    0,
                    10,
                    5),
            {riga(QStringLiteral("ART-A"), 12, 0, g(5, 3), 20),
             riga(QStringLiteral("ART-A"), 30, 0, QVariant(), 20, 50),
             riga(QStringLiteral("ART-A"), 2, 1, g(6, 3), 20, 0, 0, QStringLiteral("000001"), QStringLiteral("L1"))});
        // One row is complete and one has 2 open, both with an invalid variant as lot, for an item
        // that has no stock row to join with.
        documento(testata(QStringLiteral("I"), 2, QString(), g(20, 2), QStringLiteral("000010")),
                  {riga(QStringLiteral("ART-C"), 7, 7, g(7, 3), 3, 0, 0, QStringLiteral("000001"), QVariant()),
                   riga(QStringLiteral("ART-C"), 2, 0, g(8, 3), 3, 0, 0, QStringLiteral("000001"), QVariant())});
    }

    // The supplier goes into the third supplier column, not the first, so a lookup that reads just
    // the first one will not find 000007.
    void articolo(
        const QString &codice, double minima, double massima, const QString &gruppo = {}, const QString &fornitore = {})
    {
        EXPECT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Articoli"),
                                  {{QStringLiteral("Codice Articolo"), codice},
                                   {QStringLiteral("Descrizione Articolo"), QStringLiteral("Descr. ") + codice},
                                   {QStringLiteral("Scorta Minima"), minima},
                                   {QStringLiteral("Scorta Massima"), massima},
                                   {QStringLiteral("Codice Gruppo"), gruppo},
                                   {QStringLiteral("Codice Fornitore 3"), fornitore}}));
    }

    // A progressive row whose stock on hand is iniziale + carichi - scarichi.
    void giacenza(const QString &deposito,
                  const QString &codice,
                  const QString &lotto,
                  double iniziale,
                  double carichi,
                  double scarichi)
    {
        // A null lot is written as an empty string, so stock without a lot is stored the same way
        // whether the caller passes QString() or "".
        EXPECT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Contabile Articoli"),
                                  {{QStringLiteral("Deposito"), deposito},
                                   {QStringLiteral("Codice Articolo"), codice},
                                   {QStringLiteral("Lotto"), lotto.isNull() ? QStringLiteral("") : lotto},
                                   {QStringLiteral("Quantità Giacenza Iniziale"), iniziale},
                                   {QStringLiteral("Quantità Carichi"), carichi},
                                   {QStringLiteral("Quantità Scarichi"), scarichi}}));
    }

private:
    // Advanced in documento() alone; a test inserting its own ledger rows should keep clear of the
    // numbers from 1001 on.
    int m_movimento = 1000;
};
