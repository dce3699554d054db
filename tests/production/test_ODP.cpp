/*
 * Drives clsODP against a test database and checks production orders from numbering and saving to
 * pay-in, direct load, re-explosion and deletion. A typical case writes items, bills or sheets
 * with the helpers, hands an order or a list of products to clsODP, then compares the returned
 * outcome with the stored rows and warehouse movements. Where a call must be refused, archivi() is
 * read before and after it and the two must match. The number passed beside an order tells one
 * window from another, so in the cases with several windows the sequence of loads, saves and
 * pay-ins is the scenario itself.
 */
#include "production/ProvaODP.h"

#include "core/Ambiente.h"
#include "core/RecordCondivisi.h"
#include "rules/NumerazioneMovimenti.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Fixture with one sample order that several cases share. Their expected totals, movements and
// blocking quantities are worked out from its rows, so changing a quantity, cost or kind here
// shifts the results in all of them.
class ODP : public ProvaODP
{
protected:
    // An order of P covering every role of a material row.
    OrdineProduzione ordineDueLivelli()
    {
        // The product and its four materials are written as items first, because the orders and
        // movements refer to them by code.
        for (const char *c : {"P", "C1", "S1", "S2", "S3"})
            voce(QString::fromLatin1(c));
        OrdineProduzione o;
        o.testata = testata(QStringLiteral("P"), 2);
        // "C" marks a component and "S" a semi-finished item; the text after it is the unload
        // kind. S1 ("S") is both loaded and unloaded, S2 ("N") is unloaded as an item alone, and
        // S3 ("0") normally moves no stock itself. The costs 8, 10, 5 and 6 are for the whole row,
        // so C1 costs 8 / 4 = 2 a unit. The last value is the processing cost included in a
        // semi-finished row: 3 for S1 and 2 for S3.
        o.materiali = {
            {QStringLiteral("C1"), {}, {}, QStringLiteral("NR"), 4, 0, 8, QStringLiteral("C"), QStringLiteral("S"), 0},
            {QStringLiteral("S1"), {}, {}, QStringLiteral("NR"), 2, 0, 10, QStringLiteral("S"), QStringLiteral("S"), 3},
            {QStringLiteral("S2"), {}, {}, QStringLiteral("NR"), 1, 0, 5, QStringLiteral("S"), QStringLiteral("N"), 0},
            {QStringLiteral("S3"), {}, {}, QStringLiteral("NR"), 3, 0, 6, QStringLiteral("S"), QStringLiteral("0"), 2}};
        // The 7 is the cost of the whole phase, not a rate: the order's processing total is 7, not
        // 1.5 x 7.
        o.lavorazioni = {{QStringLiteral("CT"), {}, QStringLiteral("HH"), QStringLiteral("T1"), {}, 1.5, 7}};
        return o;
    }
};

// A new number is the highest stored one plus 1, so gaps are not filled: with 2, 5 and 9 stored
// the next is 10. Moving between orders goes by number, whatever the order in which they were
// saved.
TEST_P(ODP, NumeriENavigazione)
{
    clsODP s(db);
    EXPECT_EQ(s.GetNuovoNumeroODP(), 1);
    // With no orders stored, both directions must return an empty result, not a number.
    EXPECT_FALSE(s.RecordSuccessivo(std::nullopt));
    EXPECT_FALSE(s.RecordPrecedente(std::nullopt));
    // Saved out of sequence, so that an answer based on insertion order would differ from one
    // based on the number. Each number is free when it is asked for, so the save keeps it.
    for (const int n : {5, 2, 9}) {
        OrdineProduzione o;
        o.testata = testata(QStringLiteral("P"), 1);
        o.testata.numero = n;
        ASSERT_EQ(s.Salva(o, 11, false), clsODP::Esito::Salvato);
        EXPECT_EQ(o.testata.numero, n);
    }
    EXPECT_EQ(s.GetNuovoNumeroODP(), 10);
    // With no starting number, forward goes to the last order (9) and backward to the first (2). A
    // start that is not stored still finds its neighbours: from 6 they are 9 and 5. Past either
    // end the result is empty, with no wrapping round.
    const struct
    {
        std::optional<qint32> da;
        bool avanti;
        std::optional<qint32> atteso;
    } casi[] = {{std::nullopt, true, 9},
                {std::nullopt, false, 2},
                {5, true, 9},
                {5, false, 2},
                {6, true, 9},
                {6, false, 5},
                {9, true, std::nullopt},
                {2, false, std::nullopt}};
    for (const auto &c : casi)
        EXPECT_EQ(c.avanti ? s.RecordSuccessivo(c.da) : s.RecordPrecedente(c.da), c.atteso)
            << (c.da ? *c.da : -1) << " " << c.avanti;
}

// A new order whose number another took meanwhile takes the next free one and says so; rows are
// numbered in list order, quantities rounded to three decimals and costs to two.
TEST_P(ODP, NuovoOrdineRigheEArrotondamenti)
{
    // Only C1 is written as an item. ZZ, used further down, is left out to show that an order
    // accepts a code without an item and reads it back with an empty description.
    voce(QStringLiteral("C1"));
    scriviScheda(db, QStringLiteral("SC"), 0, {{1, 4}});
    clsODP s(db);
    OrdineProduzione altro;
    altro.testata = testata(QStringLiteral("X"), 1);
    // Takes number 4 first, so the next order, which also asks for 4, has to move on to 5.
    altro.testata.numero = 4;
    ASSERT_EQ(s.Salva(altro, 11, false), clsODP::Esito::Salvato);

    OrdineProduzione o;
    // The values are picked to show the rounding: 1.23456 is read back as 1.235, and in the rows
    // below the quantity 1.00049 becomes 1, the cost 2.346 becomes 2.35 and 8.004 becomes 8.
    o.testata = testata(QStringLiteral("P"), 1.23456);
    o.testata.numero = 4;
    o.testata.commessa = QStringLiteral("J1");
    o.testata.dataConsegna = QDate(2024, 6, 30);
    o.materiali
        = {{QStringLiteral("C1"),
            {},
            {},
            QStringLiteral("NR"),
            1.00049,
            0.5,
            2.346,
            QStringLiteral("C"),
            QStringLiteral("S"),
            0},
           {QStringLiteral("ZZ"), {}, {}, QStringLiteral("KG"), 2, 0, 1, QStringLiteral("S"), QStringLiteral("N"), 0.25}};
    o.lavorazioni = {{QStringLiteral("CT"), {}, QStringLiteral("HH"), QStringLiteral("SC0"), {}, 2, 8.004}};
    ASSERT_EQ(s.Salva(o, 12, false), clsODP::Esito::Salvato);
    // Salva puts the number it really used back into the caller's order, so later calls with the
    // same object reach the right record. The outcome is still Salvato; the change of number is
    // told only through avviso().
    EXPECT_EQ(o.testata.numero, 5);
    EXPECT_FALSE(s.avviso().isEmpty());

    const auto letto = s.Carica(5, 12);
    ASSERT_TRUE(letto.has_value());
    EXPECT_EQ(letto->testata.quantita, 1.235);
    EXPECT_EQ(letto->testata.commessa, QStringLiteral("J1"));
    EXPECT_EQ(letto->testata.dataConsegna, QDate(2024, 6, 30));
    EXPECT_EQ(letto->testata.stato, ODPRilasciato);
    ASSERT_EQ(letto->materiali.size(), 2);
    // The row was saved without a description, so this text is looked up from the item when the
    // order is loaded. The same holds for the work centre and processing type below.
    EXPECT_EQ(letto->materiali[0].descrizione, QStringLiteral("Des C1"));
    EXPECT_EQ(letto->materiali[0].quantitaRichiesta, 1);
    EXPECT_EQ(letto->materiali[0].costo, 2.35);
    EXPECT_EQ(letto->materiali[1].componente, QStringLiteral("ZZ"));
    EXPECT_EQ(letto->materiali[1].descrizione, QString());
    ASSERT_EQ(letto->lavorazioni.size(), 1);
    EXPECT_EQ(letto->lavorazioni[0].descrizioneCentro, QStringLiteral("Centro taglio"));
    EXPECT_EQ(letto->lavorazioni[0].tipoLavorazione, QStringLiteral("Taglio"));
    EXPECT_EQ(letto->lavorazioni[0].costo, 8);
    EXPECT_EQ(righe(QStringLiteral("ODP Righe"), QStringLiteral("\"Numero Riga\"")).size(), 2);
    // Two rows with a highest number of 2: material rows are counted from 1, not from 0.
    EXPECT_EQ(conta(QStringLiteral("SELECT MAX(\"Numero Riga\") FROM \"ODP Righe\" WHERE \"Numero ODP\" = 5")), 2);

    // A stored order rewritten with a row less keeps no gap; another window's save in between
    // is asked about, and "No" writes nothing.
    OrdineProduzione c = *letto;
    // Drops C1, so ZZ, which was row 2, must be stored as row 1.
    c.materiali.removeFirst();
    ASSERT_EQ(s.Salva(c, 12, true), clsODP::Esito::Salvato);
    EXPECT_EQ(conta(QStringLiteral("SELECT MAX(\"Numero Riga\") FROM \"ODP Righe\" WHERE \"Numero ODP\" = 5")), 1);
    // Window 13 loads the order after window 12 last saved it, and this is what makes the next
    // save from 12 ask. The snapshot comes after the load, so the comparison covers the refused
    // save alone.
    ASSERT_TRUE(s.Carica(5, 13).has_value());
    const QStringList prima = archivi();
    avvisi.rispondi(Avvisi::Risposta::No);
    c.testata.commessa = QStringLiteral("J2");
    EXPECT_EQ(s.Salva(c, 12, true), clsODP::Esito::Rinunciato);
    EXPECT_EQ(archivi(), prima);
}

// Deleting an order removes its rows and frees the commitment rows that pointed at it; its
// movements stay.
TEST_P(ODP, CancellazioneLiberaGliImpegni)
{
    clsODP s(db);
    OrdineProduzione o = ordineDueLivelli();
    o.testata.numero = 3;
    ASSERT_EQ(s.Salva(o, 11, false), clsODP::Esito::Salvato);
    // The pay-in gives the order movements of its own, so the counts below can show that deleting
    // the order leaves them in place.
    ASSERT_TRUE(s.VersaProduzione(o, opzioni(), 11, true).fatto());
    // Three rows tell the cases apart. "I" with order 3 is a commitment of the deleted order and
    // must lose its link; "I" with order 4 belongs to another order, and "O" with order 3 is
    // another document type, so both must keep theirs.
    for (const auto &[tipo, odp] : {std::pair{"I", 3}, std::pair{"I", 4}, std::pair{"O", 3}}) {
        RigaMagazzino r = riga({}, QStringLiteral("C1"), 1);
        // One past the highest number in the table, read again on each turn, so a row never shares
        // a movement with the pay-in or with the row inserted before it.
        r.numeroMovimento = int(conta(QStringLiteral("SELECT MAX(\"Numero Movimento\") FROM \"Movimenti Magazzino\"")))
                            + 1;
        r.tipoDocumento = QString::fromLatin1(tipo);
        r.numero = r.numeroMovimento;
        r.altri.insert(QStringLiteral("Numero ODP"), odp);
        esegui(QStringLiteral("INSERT INTO \"Movimenti Magazzino\" (\"Numero Movimento\", \"Numero Riga\", \"Numero\", "
                              "\"Tipo documento\", \"Codice Articolo\", \"Numero ODP\") VALUES (?, 0, ?, ?, 'C1', ?)"),
               {r.numeroMovimento, r.numero, r.tipoDocumento, odp});
    }
    const qint64 movimenti = conta(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\""));
    EXPECT_EQ(s.Elimina(3, 11), clsODP::Esito::Salvato);
    EXPECT_FALSE(s.ExistNumeroODP(3));
    // No other order is stored in this case, so both row tables must end up empty.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"ODP Righe\""))
                  + conta(QStringLiteral("SELECT COUNT(*) FROM \"ODP Righe Lavorazioni\"")),
              0);
    // The total is unchanged because a commitment is freed by clearing its order number, not by
    // deleting its row.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\"")), movimenti);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\" WHERE \"Numero ODP\" = 3")), 1); // "O"
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\" WHERE \"Numero ODP\" = 4")), 1);
}

// ScriviMovimentoMagazzino completes the row from the codes it is given: the causale supplies its
// description and the customer code supplies the name. Values that do not fit are adapted and the
// row is still written.
TEST_P(ODP, RigaDelMovimentoDiProduzione)
{
    voce(QStringLiteral("A1"));
    esegui(QStringLiteral(
        "INSERT INTO \"Anagrafica Clienti\" (\"Codice Cliente\", \"Ragione Sociale\") VALUES ('000007', 'Rossi')"));
    clsODP s(db);
    MovimentoProduzione m;
    m.numeroMovimento = 40;
    m.numeroRiga = 2;
    m.numero = QStringLiteral("15");
    m.serie = QStringLiteral("B");
    m.deposito = QStringLiteral("000001");
    m.dataRegistrazione = QDate(2024, 5, 3);
    m.causale = QStringLiteral("100");
    m.articolo = QStringLiteral("A1");
    m.descrizione = QStringLiteral("Uno");
    // Three characters go in and two are stored: the row is read back with "PZ".
    m.unitaMisura = QStringLiteral("PZZ");
    // With quantity 0 there is nothing to divide the amount by, so the unit price must be stored
    // as 0 while the amount of 12 is kept.
    m.quantita = 0;
    m.importo = 12;
    // An exchange rate of 0 is stored as 1, which leaves amounts as they are when multiplied by
    // it.
    m.cambio = 0;
    m.commesso = QStringLiteral("000003");
    m.tipoCliFor = QStringLiteral("C");
    m.controparte = QStringLiteral("000007");
    ASSERT_TRUE(s.ScriviMovimentoMagazzino(m)) << db.ultimoErrore().descrizione.toStdString();
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" = 40"), {}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.intero(QStringLiteral("Numero Riga")), 2);
    EXPECT_EQ(q.intero(QStringLiteral("Numero")), 15);
    EXPECT_EQ(q.testo(QStringLiteral("Tipo documento")), QStringLiteral("M"));
    EXPECT_EQ(q.testo(QStringLiteral("Descrizione Causale")), QStringLiteral("Causale 100"));
    EXPECT_EQ(q.testo(QStringLiteral("Ragione Sociale")).trimmed(), QStringLiteral("Rossi"));
    EXPECT_EQ(q.testo(QStringLiteral("Unita Misura")), QStringLiteral("PZ"));
    EXPECT_EQ(q.numero(QStringLiteral("Cambio")), 1);
    EXPECT_EQ(q.numero(QStringLiteral("Prezzo Unitario")), 0);
    EXPECT_EQ(q.valuta(QStringLiteral("IMPORTO")).toDouble(), 12);
    // No document date was set above, and the column must stay null and not borrow the
    // registration date.
    EXPECT_TRUE(q.nullo(QStringLiteral("Data Documento")));
    EXPECT_EQ(q.testo(QStringLiteral("Commesso")), QStringLiteral("000003"));
    EXPECT_EQ(q.intero(QStringLiteral("Numero ODP")), 0);
    // A row of quantity 0 moves no stock; one of 3 does, with its amount.
    EXPECT_FALSE(totale(QStringLiteral("Quantità Carichi"), QStringLiteral("A1")).has_value());
    // A second row of the same movement 40. The totals checked after it are 3 and 6, so the 12 of
    // the row without quantity never entered the stock value.
    m.numeroRiga = 3;
    m.quantita = 3;
    m.importo = 6;
    ASSERT_TRUE(s.ScriviMovimentoMagazzino(m));
    EXPECT_EQ(numero(QStringLiteral("Quantità Carichi"), QStringLiteral("A1")), 3);
    EXPECT_EQ(numero(QStringLiteral("Valore Carichi"), QStringLiteral("A1")), 6);
}

// Every role of a material row, with and without the forced unload of "components only"
// semi-finished rows: the product's amount is the two totals, its unit price amount / quantity.
TEST_P(ODP, VersamentoPerRuolo)
{
    // Both settings run on the same database, so the stock totals after the loop add up over the
    // two turns: P is loaded 2 + 2 = 4, while S3 is unloaded in the second turn only, for 3.
    for (const bool forza : {false, true}) {
        // Removes the order header left by the first turn, so each turn pays in its order with no
        // other header stored.
        esegui(QStringLiteral("DELETE FROM \"ODP Testate\""));
        OrdineProduzione o = ordineDueLivelli();
        const TotaliODP t = TotaliOrdine(o);
        EXPECT_EQ(t.componenti, 18); // 8 + 3 (S1's processing) + 5 (S2 item only) + 2 (S3's processing)
        EXPECT_EQ(t.lavorazioni, 7);
        clsODP s(db);
        OpzioniVersamento opz = opzioni();
        opz.scaricaSemiSoloComponenti = forza;
        // Read before the pay-in, because the load takes the next free movement number and the
        // unload the one after it.
        const qint32 atteso = *GetNuovoNumeroMovimento(db);
        const auto e = s.VersaProduzione(o, opz, 11, false);
        ASSERT_TRUE(e.fatto()) << e.messaggio.toStdString() << db.ultimoErrore().descrizione.toStdString();
        EXPECT_EQ(e.movimentoCarico, atteso);
        EXPECT_EQ(e.movimentoScarico, atteso + 1);
        // Each text gives row number, deposit, causale, item, quantity, amount and unit price. P
        // is worth 18 + 7 = 25, or 25 / 2 = 12.5 a unit. S1 is loaded beside it at its own row
        // cost, 10 / 2 = 5 a unit.
        EXPECT_EQ(movimento(atteso), (QStringList{"0 000001 100 P 2 25 12.5", "1 000001 100 S1 2 10 5"}));
        QStringList scarico{"0 000002 200 C1 4 8 2", "1 000002 200 S1 2 10 5", "2 000002 200 S2 1 5 5"};
        // The forced unload adds S3 at its row cost of 6, or 6 / 3 = 2 a unit, but the value of P
        // stays 25: the setting changes which stock is moved, not what the product costs.
        if (forza)
            scarico << "3 000002 200 S3 3 6 2";
        EXPECT_EQ(movimento(atteso + 1), scarico);
        EXPECT_EQ(e.righeCarico, 2);
        EXPECT_EQ(e.righeScarico, forza ? 4 : 3);
        // The order was passed as new and never saved here, so finding it shows that the pay-in
        // also stores it. The stored header and the caller's copy must both show the completed
        // state.
        const auto letto = s.LocalizzaRecord(o.testata.numero);
        ASSERT_TRUE(letto.has_value());
        EXPECT_EQ(letto->stato, ODPCompletato);
        EXPECT_EQ(letto->movimentoCarico, atteso);
        EXPECT_EQ(letto->movimentoScarico, atteso + 1);
        EXPECT_EQ(o.testata.stato, ODPCompletato);
        // All four materials are stored with the order in both turns, also S3 when it is not
        // unloaded.
        EXPECT_EQ(s.LocalizzaRecordRighe(o.testata.numero).size(), 4);
    }
    EXPECT_EQ(numero(QStringLiteral("Quantità Carichi"), QStringLiteral("P")), 4);
    EXPECT_EQ(numero(QStringLiteral("Quantità Scarichi"), QStringLiteral("S3"), QStringLiteral("000002")), 3);
}

// An order without materials loads the product only; no unload number.
TEST_P(ODP, VersamentoSenzaMateriali)
{
    voce(QStringLiteral("P"));
    OrdineProduzione o;
    // The order quantity is 0 too, so the unit price cannot be amount / quantity: the product row
    // is still written, with price 0.
    o.testata = testata(QStringLiteral("P"), 0);
    clsODP s(db);
    const auto e = s.VersaProduzione(o, opzioni(), 11, false);
    ASSERT_TRUE(e.fatto());
    EXPECT_EQ(e.righeCarico, 1);
    EXPECT_EQ(e.righeScarico, 0);
    EXPECT_EQ(e.movimentoScarico, 0);
    EXPECT_EQ(movimento(e.movimentoCarico), QStringList{"0 000001 100 P 0 0 0"});
    // Zero in the header means that no unload movement exists, the same as in the returned result.
    EXPECT_EQ(s.LocalizzaRecord(o.testata.numero)->movimentoScarico, 0);
}

// Two rows of one component that together exceed its stock block the pay-in and write nothing;
// a component off the inventory and semi-finished rows loaded or "components only" never block.
TEST_P(ODP, GiacenzaNegativaBlocca)
{
    OrdineProduzione o = ordineDueLivelli();
    // The false takes NI off the inventory. Its row below asks for 9 with no stock given to it,
    // and it must still not appear among the blocking components.
    voce(QStringLiteral("NI"), 0, false);
    o.materiali[1].quantitaRichiesta = 1; // S1, loaded: not checked
    // With the 4 of the sample row, the two C1 rows need 7 against a stock of 5. Taken one at a
    // time, 4 and 3 would both pass, so the check has to add them up by component first.
    o.materiali << MaterialeODP{QStringLiteral("C1"),
                                {},
                                {},
                                QStringLiteral("NR"),
                                3,
                                0,
                                1,
                                QStringLiteral("C"),
                                QStringLiteral("S"),
                                0}
                << MaterialeODP{QStringLiteral("NI"),
                                {},
                                {},
                                QStringLiteral("NR"),
                                9,
                                0,
                                1,
                                QStringLiteral("C"),
                                QStringLiteral("S"),
                                0};
    giacenza(QStringLiteral("C1"), 5);
    // S2 needs 1 and has 1. A stock that falls exactly to zero does not block, only one that would
    // go below it.
    giacenza(QStringLiteral("S2"), 1);
    clsODP s(db);
    // Salva writes into the order it is given, so a copy is saved and only its number is taken
    // over into the order under test.
    OrdineProduzione salvato = o;
    ASSERT_EQ(s.Salva(salvato, 11, false), clsODP::Esito::Salvato);
    o.testata.numero = salvato.testata.numero;
    const QStringList prima = archivi();
    OpzioniVersamento opz = opzioni();
    opz.bloccaGiacenzaZero = true;
    const auto e = s.VersaProduzione(o, opz, 11, true);
    EXPECT_EQ(e.stato, EsitoProduzione::Stato::Bloccato);
    // One entry for C1, not one for each of its rows, with the summed requirement of 4 + 3 = 7.
    ASSERT_EQ(e.bloccanti.size(), 1);
    EXPECT_EQ(e.bloccanti[0].componente, QStringLiteral("C1"));
    EXPECT_EQ(e.bloccanti[0].richiesta, 7);
    EXPECT_EQ(e.bloccanti[0].esistenza, 5);
    EXPECT_EQ(archivi(), prima);
    EXPECT_EQ(o.testata.stato, ODPRilasciato);
    // With enough stock it goes through.
    giacenza(QStringLiteral("C1"), 2);
    // The second call to giacenza adds to the first: 5 + 2 = 7 covers the 7 required and leaves
    // zero, which is allowed. The order can still be paid in because the blocked attempt changed
    // nothing.
    EXPECT_TRUE(s.VersaProduzione(o, opz, 11, true).fatto());
}

// A plain TEST, with no fixture, because the text is built from the arguments alone and no
// database is involved.
TEST(ReportBloccanti, CampiLarghezzeEFineRiga)
{
    // The second entry is made to overflow its fields. The code is printed whole and the
    // description gets the room that is left: after a code of 21 characters only 13 remain, so the
    // name is cut to "Semilavorato ".
    const QByteArray r = clsODP::ReportBloccanti({{QStringLiteral("C1"), QStringLiteral("Vite"), false, 7, 5},
                                                  {QStringLiteral("SEMI-LUNGO-0123456789"),
                                                   QStringLiteral("Semilavorato dal nome lungo"),
                                                   true,
                                                   1234567.5,
                                                   0}},
                                                 QStringLiteral("000002"),
                                                 3,
                                                 QDateTime(QDate(2024, 5, 3), QTime(9, 8, 7)));
    // Numbers take ten characters: 7,000 is filled with blanks on the left, and 1.234.567,500 is
    // cut after the tenth character, which leaves its comma at the end. The new stock is stock
    // minus requirement, 5 - 7 = -2 on the first line.
    EXPECT_EQ(r.toStdString(),
              "03/05/2024 09:08:07 COMPONENTI CHE BLOCCANO IL VERSAMENTO DI PRODUZIONE\r\n"
              "\r\n"
              "Deposito comp.|000002|Componente|C1|Vite                            |Qta richiesta|     7,000|Esistenza|"
              "     5,000|Nuova esistenza|    -2,000\r\n"
              "Deposito comp.|000002|Semilavor.|SEMI-LUNGO-0123456789|Semilavorato |Qta richiesta|1.234.567,|Esistenza|"
              "     0,000|Nuova esistenza|-1.234.567\r\n");
}

// The report is written in the workstation's folder under the program folder, not in a folder
// other users share, and rewritten whole.
TEST_P(ODP, ReportBloccantiNellaCartellaDellaPostazione)
{
    const QList<ComponenteBloccante> b{{QStringLiteral("C1"), QStringLiteral("Vite"), false, 7, 5}};
    // One fixed time serves both calls, because the report prints it and the two texts are
    // compared byte by byte.
    const QDateTime quando(QDate(2024, 5, 3), QTime(9, 8, 7));
    const auto percorso = clsODP::ScriviReportBloccanti(b, QStringLiteral("000002"), 3, quando);
    ASSERT_TRUE(percorso.has_value());
    // Both sides are made absolute, so the comparison does not depend on whether the folder is
    // given as a relative path.
    EXPECT_EQ(QFileInfo(*percorso).absoluteFilePath(),
              QFileInfo(Ambiente::cartellaTempSessione()
                        + QStringLiteral("/ComponentiCheBloccanoVersamentoDiProduzione.txt"))
                  .absoluteFilePath());
    // Opened without the text flag, so the \r\n line ends are read as they stand on every
    // platform.
    QFile f(*percorso);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), clsODP::ReportBloccanti(b, QStringLiteral("000002"), 3, quando));
}

// Another workstation completed the order since this window loaded it: refused, nothing written.
TEST_P(ODP, VersamentoGiaCompletatoAltrove)
{
    OrdineProduzione o = ordineDueLivelli();
    clsODP s(db);
    ASSERT_EQ(s.Salva(o, 11, false), clsODP::Esito::Salvato);
    // Copied after the save, so both copies carry the stored number and both still say that the
    // order is released.
    OrdineProduzione altra = o;
    ASSERT_TRUE(s.Carica(o.testata.numero, 22).has_value());
    ASSERT_TRUE(s.VersaProduzione(altra, opzioni(), 22, true).fatto());
    const QStringList prima = archivi();
    // The copy held by window 11 still looks payable, so the refusal has to come from the stored
    // order. The outcome is Rinunciato, not Bloccato, which is kept for lack of stock, and the
    // caller's copy must stay as it was.
    const auto e = s.VersaProduzione(o, opzioni(), 11, true);
    EXPECT_EQ(e.stato, EsitoProduzione::Stato::Rinunciato);
    EXPECT_FALSE(e.messaggio.isEmpty());
    EXPECT_EQ(archivi(), prima);
    EXPECT_EQ(o.testata.stato, ODPRilasciato);
}

// A window holds an order while another pays it in; "Sì" at the window's save writes its
// changes and keeps the state and quantities of the pay-in, so the order is never paid in twice.
TEST_P(ODP, SiAllaDomandaTieneIlVersamento)
{
    OrdineProduzione o = ordineDueLivelli();
    clsODP s(db);
    ASSERT_EQ(s.Salva(o, 11, false), clsODP::Esito::Salvato);
    // Window 11 loads before window 22 pays in, so the copy it saves later is out of date. Loading
    // after the pay-in would leave nothing to ask about.
    auto finestra = s.Carica(o.testata.numero, 11);
    ASSERT_TRUE(finestra.has_value());
    ASSERT_EQ(finestra->testata.stato, ODPRilasciato);
    auto altra = s.Carica(o.testata.numero, 22);
    ASSERT_TRUE(altra.has_value());
    const auto versato = s.VersaProduzione(*altra, opzioni(), 22, true);
    ASSERT_TRUE(versato.fatto());
    const qint64 movimenti = conta(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\""));

    finestra->testata.commessa = QStringLiteral("J9");
    avvisi.rispondi(Avvisi::Risposta::Si);
    // The save merges: "J9" comes from the window, while the state and the load movement come from
    // the stored pay-in. They are also copied back into the window's order, which otherwise would
    // go on showing it as released.
    ASSERT_EQ(s.Salva(*finestra, 11, true), clsODP::Esito::Salvato);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Il record è stato variato da un altro utente/istanza.\n"
                                               "Si desidera proseguire sovrascrivendo le variazioni?")));
    EXPECT_EQ(finestra->testata.stato, ODPCompletato) << "the window shows the stored state";
    EXPECT_EQ(finestra->testata.movimentoCarico, versato.movimentoCarico);
    const auto stored = s.Carica(o.testata.numero, 22);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->testata.stato, ODPCompletato);
    EXPECT_EQ(stored->testata.movimentoCarico, versato.movimentoCarico);
    EXPECT_EQ(stored->testata.commessa, QStringLiteral("J9"));

    // Paid in again from the copy held before: refused, no movement written (the window's own
    // copy now shows "Completato", which its window never pays in).
    OrdineProduzione vecchia = *altra;
    // Makes the copy look unpaid again, so that only a check against the stored state can refuse
    // it.
    vecchia.testata.stato = ODPRilasciato;
    vecchia.testata.movimentoCarico = 0;
    EXPECT_FALSE(s.VersaProduzione(vecchia, opzioni(), 22, true).fatto());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\"")), movimenti);
}

// A product with a semi-finished item of each unload kind, loaded for 2: the product and the
// "S" semi-finished item are loaded, the components and the "S" and "N" semi-finished items
// unloaded; "0" gives its components only.
TEST_P(ODP, CaricoDiretto)
{
    // The number beside each code is the item's own value. P, S1 and S3 have 0, so any value they
    // show in the movements must come from what they contain.
    for (const auto &[c, v] :
         {std::pair{"P", 0.0}, {"C1", 1.0}, {"K", 2.0}, {"K2", 5.0}, {"S1", 0.0}, {"S2", 4.0}, {"S3", 0.0}})
        voce(QString::fromLatin1(c), v);
    // The fourth value is the unload kind. C1 and S1 give none, and S1 is then treated as "S": it
    // is both loaded and unloaded.
    scriviDistinta(db,
                   QStringLiteral("P"),
                   {{QStringLiteral("C1"), 2},
                    {QStringLiteral("S1"), 1},
                    {QStringLiteral("S2"), 1, 0, QStringLiteral("N")},
                    {QStringLiteral("S3"), 1, 0, QStringLiteral("0")}});
    scriviDistinta(db, QStringLiteral("S1"), {{QStringLiteral("K"), 3}});
    scriviDistinta(db, QStringLiteral("S2"), {{QStringLiteral("K"), 1}});
    scriviDistinta(db, QStringLiteral("S3"), {{QStringLiteral("K2"), 1}});
    voce(QStringLiteral("Q"), 3);
    OpzioniCaricoProduzione opz;
    opz.causaleCarico = QStringLiteral("100");
    opz.causaleScarico = QStringLiteral("200");
    opz.depositoProdottiFiniti = QStringLiteral("000001");
    opz.depositoComponenti = QStringLiteral("000002");
    opz.dataRegistrazione = QDate(2024, 5, 3);
    clsODP s(db);
    // Each product takes a pair of numbers, load and then unload, so P uses this one and the next,
    // and Q starts two further on.
    const qint32 primo = *GetNuovoNumeroMovimento(db);
    const auto e = s.CaricoProduzione({{QStringLiteral("P"), 2, {}, {}}, {QStringLiteral("Q"), 1, {}, {}}}, opz);
    ASSERT_TRUE(e.fatto()) << e.messaggio.toStdString();
    EXPECT_EQ(e.primoMovimento, primo);
    EXPECT_EQ(e.righeCarico, 3);
    EXPECT_EQ(e.righeScarico, 5);
    // S1 is worth 3 K x 2 = 6 a unit. For 2 P the parts are C1 4, S1 12, S2 8 and, in place of S3,
    // K2 10: 34 in all, or 17 a unit.
    EXPECT_EQ(movimento(primo), (QStringList{"0 000001 100 P 2 34 17", "1 000001 100 S1 2 12 6"}));
    // The 6 of K come from S1 alone, 3 x 2. S2 is unloaded as an item, so the K in its own bill is
    // not touched. The rows follow the order of the codes, not that of the bill.
    EXPECT_EQ(movimento(primo + 1),
              (QStringList{"0 000002 200 C1 4 4 1",
                           "1 000002 200 K 6 12 2",
                           "2 000002 200 K2 2 10 5",
                           "3 000002 200 S1 2 12 6",
                           "4 000002 200 S2 2 8 4"}));
    // Q has no bill: loaded alone, valued through its root row (the bills' engine gives a root
    // without a bill no value), and its unload number was never used.
    EXPECT_EQ(movimento(primo + 2), QStringList{"0 000001 100 Q 1 0 0"});
    EXPECT_TRUE(movimento(primo + 3).isEmpty());
}

// A semi-finished row stored with an empty unload kind is opened by the explosion, so the direct
// load, the re-explosion and the pay-in all read it as "S": X x 2 loads S1 2 and unloads C1 4 and
// S1 2.
TEST_P(ODP, ScaricoVuotoComeArticoloEComponenti)
{
    for (const auto &[c, v] : {std::pair{"X", 0.0}, {"S1", 0.0}, {"C1", 1.0}})
        voce(QString::fromLatin1(c), v);
    scriviDistinta(db, QStringLiteral("X"), {{QStringLiteral("S1"), 1, 0, QString(QLatin1String(""))}});
    scriviDistinta(db, QStringLiteral("S1"), {{QStringLiteral("C1"), 2}});
    OpzioniCaricoProduzione opz;
    opz.causaleCarico = QStringLiteral("100");
    opz.causaleScarico = QStringLiteral("200");
    opz.depositoProdottiFiniti = QStringLiteral("000001");
    opz.depositoComponenti = QStringLiteral("000002");
    opz.dataRegistrazione = QDate(2024, 5, 3);
    clsODP s(db);
    const qint32 primo = *GetNuovoNumeroMovimento(db);
    const auto e = s.CaricoProduzione({{QStringLiteral("X"), 2, {}, {}}}, opz);
    ASSERT_TRUE(e.fatto()) << e.messaggio.toStdString();
    // One S1 holds 2 C1 at 1 each, so it is worth 2 and the two of them 4, which is also the whole
    // value of X. The direct load and the pay-in are compared with these same two lists, so a
    // difference between the two paths shows up here.
    const QStringList carico{"0 000001 100 X 2 4 2", "1 000001 100 S1 2 4 2"};
    const QStringList scarico{"0 000002 200 C1 4 4 1", "1 000002 200 S1 2 4 2"};
    EXPECT_EQ(movimento(primo), carico);
    EXPECT_EQ(movimento(primo + 1), scarico);

    const auto materiali = s.RiesplodiDistinta(QStringLiteral("X"), 2, {});
    ASSERT_TRUE(materiali.has_value());
    QStringList tipi;
    for (const auto &m : *materiali)
        tipi << m.componente + QLatin1Char(' ') + m.tipo + QLatin1Char(' ') + m.tipoScarico;
    // The re-explosion returns S1 with the kind written out as "S", so the orders built from it no
    // longer carry the empty one.
    EXPECT_EQ(tipi, (QStringList{"C1 C S", "S1 S S"}));

    OrdineProduzione o;
    o.testata = testata(QStringLiteral("X"), 2);
    // Written by hand and not taken from the re-explosion, so that the pay-in itself meets an
    // empty kind. S1 has no processing cost, so X is worth the 4 of C1 and nothing more.
    o.materiali = {
        {QStringLiteral("C1"), {}, {}, QStringLiteral("NR"), 4, 0, 4, QStringLiteral("C"), QStringLiteral("S"), 0},
        {QStringLiteral("S1"), {}, {}, QStringLiteral("NR"), 2, 0, 4, QStringLiteral("S"), QString(QLatin1String("")), 0}};
    const auto v = s.VersaProduzione(o, opzioni(), 11, false);
    ASSERT_TRUE(v.fatto()) << v.messaggio.toStdString();
    EXPECT_EQ(movimento(v.movimentoCarico), carico);
    EXPECT_EQ(movimento(v.movimentoScarico), scarico);
}

// A cycle met exploding the second product writes nothing and names it.
TEST_P(ODP, CaricoDirettoConCicloNonScriveNulla)
{
    voce(QStringLiteral("A"));
    voce(QStringLiteral("B"));
    // A has a sound bill and comes first in the list. A load that wrote one product at a time
    // would leave the movements of A behind when B fails.
    scriviDistinta(db, QStringLiteral("A"), QStringList{QStringLiteral("K")});
    // B holds X and X holds B, so the cycle is met only on the second level of the explosion.
    scriviDistinta(db, QStringLiteral("B"), QStringList{QStringLiteral("X")});
    scriviDistinta(db, QStringLiteral("X"), QStringList{QStringLiteral("B")});
    OpzioniCaricoProduzione opz;
    opz.causaleCarico = QStringLiteral("100");
    opz.causaleScarico = QStringLiteral("200");
    opz.depositoProdottiFiniti = QStringLiteral("000001");
    opz.depositoComponenti = QStringLiteral("000002");
    const QStringList prima = archivi();
    clsODP s(db);
    const auto e = s.CaricoProduzione({{QStringLiteral("A"), 1, {}, {}}, {QStringLiteral("B"), 1, {}, {}}}, opz);
    EXPECT_FALSE(e.fatto());
    EXPECT_TRUE(e.messaggio.contains(QStringLiteral("B"))) << e.messaggio.toStdString();
    EXPECT_EQ(archivi(), prima);
}

// Failing any statement of a save, a deletion, a pay-in or a direct load changes nothing.
TEST_P(ODP, GuastoInOgniIstruzione)
{
    OrdineProduzione base = ordineDueLivelli();
    // The bills serve the direct load only; the save, pay-in and deletion cases work on the rows
    // of the order itself.
    scriviDistinta(db, QStringLiteral("P"), {{QStringLiteral("C1"), 2}, {QStringLiteral("S1"), 1}});
    scriviDistinta(db, QStringLiteral("S1"), {{QStringLiteral("C1"), 1}});
    // Plenty of stock for C1 and S2, so the stock check switched on for the pay-in runs its
    // statements without ever being the reason for a failure.
    giacenza(QStringLiteral("C1"), 100);
    giacenza(QStringLiteral("S2"), 100);
    clsODP s(db);
    OrdineProduzione o = base;
    o.testata.numero = 1;
    ASSERT_EQ(s.Salva(o, 11, false), clsODP::Esito::Salvato);
    // Puts the stored orders back to state 1. A pay-in that succeeds leaves its order completed,
    // and a later attempt on it would be refused for that and not for the failing statement.
    const auto ripristina = [&] { comeFinestra(11, QStringLiteral("UPDATE \"ODP Testate\" SET \"Stato\" = 1")); };
    // Every action reports whether it succeeded and works on a fresh copy. Salva and
    // VersaProduzione write number and state back into the order they are given, so a shared
    // object would start the next attempt from a different point.
    guastoInOgniIstruzione("new save", ripristina, [&] {
        OrdineProduzione n = base;
        n.testata.numero = 2;
        return s.Salva(n, 11, false) == clsODP::Esito::Salvato;
    });
    guastoInOgniIstruzione("loaded save", ripristina, [&] {
        // A row less and a changed commessa make this a real rewrite of order 1, with header and
        // rows both different from what is stored.
        OrdineProduzione c = o;
        c.materiali.removeLast();
        c.testata.commessa = QStringLiteral("X");
        return s.Salva(c, 11, true) == clsODP::Esito::Salvato;
    });
    guastoInOgniIstruzione("pay-in", ripristina, [&] {
        OrdineProduzione c = o;
        OpzioniVersamento opz = opzioni();
        opz.bloccaGiacenzaZero = true;
        return s.VersaProduzione(c, opz, 11, true).fatto();
    });
    OpzioniCaricoProduzione opz;
    opz.causaleCarico = QStringLiteral("100");
    opz.causaleScarico = QStringLiteral("200");
    opz.depositoProdottiFiniti = QStringLiteral("000001");
    opz.depositoComponenti = QStringLiteral("000002");
    // Nothing to restore here, because the direct load starts from the bills and not from a stored
    // order. Two products are passed, so failures also fall after the first one has been handled.
    guastoInOgniIstruzione(
        "direct load",
        [] {},
        [&] {
            return s.CaricoProduzione({{QStringLiteral("P"), 2, {}, {}}, {QStringLiteral("S1"), 1, {}, {}}}, opz).fatto();
        });
    // Order 2 is the one stored by the "new save" case, so this case has to come after it.
    guastoInOgniIstruzione("delete", ripristina, [&] { return s.Elimina(2, 11) == clsODP::Esito::Salvato; });
}

// Materials from the bill's cut list for the order quantity; the processing cost of a
// semi-finished row from its own sheet, or (with the setting) from its unit value when the item
// says its purchase cost stands for processing; none for components or items unloaded alone.
TEST_P(ODP, RiesplosioneDistintaEScheda)
{
    for (const auto &[c, v] : {std::pair{"P", 0.0}, {"C1", 1.0}, {"K", 2.0}, {"S2", 5.0}})
        voce(QString::fromLatin1(c), v);
    // S1 has a value of 9 of its own and also a sheet that costs 7 a unit, so the result tells
    // which of the two was used.
    voce(QStringLiteral("S1"), 9);
    esegui(QStringLiteral(
        "UPDATE \"Anagrafica Articoli\" SET \"CostiAcqRifLavoraz\" = 1 WHERE \"Codice Articolo\" = 'S1'"));
    scriviScheda(db, QStringLiteral("SC"), 1, {{2, 3}});
    scriviScheda(db, QStringLiteral("SP"), 0, {{1.5, 4}});
    scriviDistinta(db,
                   QStringLiteral("P"),
                   {{QStringLiteral("S1"), 2},
                    {QStringLiteral("C1"), 1},
                    {QStringLiteral("S2"), 1, 0, QStringLiteral("0")}},
                   0,
                   QStringLiteral("SP"));
    scriviDistinta(db, QStringLiteral("S1"), {{QStringLiteral("K"), 1}}, 0, QStringLiteral("SC"));
    scriviDistinta(db, QStringLiteral("S2"), {{QStringLiteral("K"), 1}});
    clsODP s(db);
    // Explodes 3 P and returns one text for each material: item, kind, unload kind, required
    // quantity and processing cost. The valuation type is set here, so the runs differ only in the
    // option under test. K is needed under both S1 (6) and S2 (3) and comes back as a single row
    // of 9.
    const auto righe = [&](OpzioniRiesplosione o) {
        o.tipoValorizzazione = QStringLiteral("S");
        const auto m = s.RiesplodiDistinta(QStringLiteral("P"), 3, o);
        EXPECT_TRUE(m.has_value()) << s.motivo().toStdString();
        QStringList r;
        // A failed explosion is reported above without stopping the case, so an empty list stands
        // in for the absent result and is not dereferenced.
        for (const auto &x : m.value_or(QList<MaterialeODP>{}))
            r << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(x.componente, x.tipo, x.tipoScarico)
                     .arg(x.quantitaRichiesta)
                     .arg(x.costoLavSuSemi);
        return r;
    };
    // Sheet SC costs 1 + 2 x 3 = 7 a unit of S1; S2 has no sheet.
    EXPECT_EQ(righe({}), (QStringList{"C1 C S 3 0", "K C S 9 0", "S1 S S 6 42", "S2 S 0 3 0"}));
    OpzioniRiesplosione conFlag;
    conFlag.flagCostiSemilavorati = true;
    // With the setting, S1 costs 9 x 6 = 54 in place of 7 x 6 = 42. S2 stays at 0, because only S1
    // was marked above.
    EXPECT_EQ(righe(conFlag), (QStringList{"C1 C S 3 0", "K C S 9 0", "S1 S S 6 54", "S2 S 0 3 0"}));
    OpzioniRiesplosione soloArticolo;
    soloArticolo.tipoScarico = QStringLiteral("N");
    // "N" on the whole order keeps S1 and S2 closed: K disappears from the list and S1 loses its
    // processing cost, since the item is taken as it is.
    EXPECT_EQ(righe(soloArticolo), (QStringList{"C1 C N 3 0", "S1 S N 6 0", "S2 S N 3 0"}));

    const auto fasi = s.RiesplodiSchedaLavorazione(QStringLiteral("P"), 3);
    ASSERT_TRUE(fasi.has_value());
    ASSERT_EQ(fasi->size(), 1);
    EXPECT_EQ(fasi->at(0).centro, QStringLiteral("CT"));
    // The sheet of P takes 1.5 a unit at 4 each: 1.5 x 3 = 4.5, and 4.5 x 4 = 18.
    EXPECT_DOUBLE_EQ(fasi->at(0).quantita, 4.5);
    EXPECT_DOUBLE_EQ(fasi->at(0).costo, 18);
    // An item without a sheet must give an empty list and not an empty result, which is why it is
    // dereferenced without a check.
    EXPECT_TRUE(s.RiesplodiSchedaLavorazione(QStringLiteral("C1"), 3)->isEmpty());
}

// The re-explosion values a semi-finished item kept whole ("Solo articolo") over all of its own
// tree, also below a sub-assembly that is another row of the order: B and C cost 2 each.
TEST_P(ODP, RiesplosioneValutaISemilavoratiSullAlberoIntero)
{
    // D is given a value of 100 so that a valuation which stops at it stands out. By its
    // components it is worth only 2 X at 1 each.
    for (const auto &[c, v] : {std::pair{"A", 0.0}, {"B", 0.0}, {"C", 0.0}, {"D", 100.0}, {"X", 1.0}})
        voce(QString::fromLatin1(c), v);
    scriviDistinta(db,
                   QStringLiteral("A"),
                   {{QStringLiteral("B"), 1, 0, QStringLiteral("N")}, {QStringLiteral("C"), 1, 0, QStringLiteral("N")}});
    scriviDistinta(db, QStringLiteral("C"), QStringList{QStringLiteral("B")});
    scriviDistinta(db, QStringLiteral("B"), QStringList{QStringLiteral("D")});
    scriviDistinta(db, QStringLiteral("D"), {{QStringLiteral("X"), 2}});
    // An UPDATE on an empty table changes nothing, so a row is added first when there is none. The
    // UPDATE that follows covers the case where one was already there.
    if (conta(QStringLiteral("SELECT COUNT(*) FROM \"Tabella Azienda\"")) == 0)
        scriviRiga(db, QStringLiteral("Tabella Azienda"), {{QStringLiteral("ValorizzaSommaComp"), 1}});
    esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"ValorizzaSommaComp\" = 1"));
    clsODP s(db);
    const auto m = s.RiesplodiDistinta(QStringLiteral("A"), 1, {});
    ASSERT_TRUE(m.has_value()) << s.motivo().toStdString();
    QStringList costi;
    for (const auto &x : *m)
        costi << QStringLiteral("%1 %2").arg(x.componente).arg(x.costo);
    // The 2 of X passes up through D and B to C, with a quantity of 1 at every step above D. B is
    // also a row of its own in this order, and that must not take its value out of C.
    EXPECT_EQ(costi, (QStringList{"B 2", "C 2"}));
}

// TEST_P only defines the cases; they run once the suite is instantiated with its parameters, so
// this line has to stay for any of them to run.
CORVELLA_SU_ENTRAMBI_I_MOTORI(ODP);

} // namespace
