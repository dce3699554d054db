/*
 * Drives the load and unload window for orders and commitments by keys, mouse and tool actions,
 * then checks its fields, its rows and the database. The fixture stores commitment 5 with two
 * rows; apri() opens the window for unloading a commitment and scegliImpegno() types the key,
 * which fills the grid. From there a test changes or adds rows, and the window writes movements
 * when mnuOk is triggered; evasa() and movimenti() read the outcome from the tables. Many steps
 * wait for the focus first, because the window moves it by itself as fields are left.
 */
#include "core/Impostazioni.h"
#include "support/LettereEtichette.h"
#include "core/db/Query.h"
#include "core/ui/ControlliForm.h"
#include "documents/frmCaricoScaricoOrdImp.h"
#include "documents/ui/RegistrazioneFinestre.h"
#include "rules/NumerazioneMovimenti.h"
#include "rules/ProgressiviMagazzino.h"
#include "rules/ScritturaMovimenti.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"
#include "support/Righe.h"
#include "support/SessioneDbTest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// A commitment of two rows (reason 050: committed +) whose fulfilment reasons are 051 (committed
// -) and 052 (unloaded +); item A2 also answers to a barcode.
class FinestraCaricoScarico : public SessioneDbTest
{
protected:
    FinestraCaricoScarico()
        : SessioneDbTest(RegistraFinestreDocuments)
    {}

    void SetUp() override
    {
        SessioneDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Each reason moves one total: 050 adds to the committed quantity, 051 takes from it, 052
        // adds to the unloaded one. The column name is picked per reason, so one insert serves all
        // three.
        for (const auto &[codice, colonna] :
             QList<std::pair<QString, QString>>{{QStringLiteral("050"), QStringLiteral("Qta Impegnato")},
                                                {QStringLiteral("051"), QStringLiteral("Qta Impegnato")},
                                                {QStringLiteral("052"), QStringLiteral("Qta Scarichi")}})
            ASSERT_TRUE(
                inserisciRiga(db,
                              QStringLiteral("Causali di Magazzino"),
                              {{QStringLiteral("Codice Causale"), codice},
                               {QStringLiteral("Descrizione Causale"), QStringLiteral("Causale ") + codice},
                               {colonna, codice == QLatin1String("051") ? QStringLiteral("-") : QStringLiteral("+")}}));
        ASSERT_TRUE(db.esegui(QStringLiteral(
            "UPDATE \"Causali di Magazzino\" SET \"controparte\" = 'C' WHERE \"Codice Causale\" = '052'")));
        // 051 stands only in the fulfilment column and 052 in the three others, so finding 052 in
        // the window's reason field tells that it did not come from the fulfilment column.
        ASSERT_TRUE(
            db.esegui(QStringLiteral("INSERT INTO \"Causali evasione\" (\"Causale ord/imp\", \"Causale evasione\", "
                                     "\"Causale carico\", \"Causale bolla\", \"Causale fattura\") VALUES "
                                     "('050', '051', '052', '052', '052')")));
        for (const char *a : {"A1", "A2"})
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Anagrafica Articoli"),
                                      {{QStringLiteral("Codice Articolo"), QString::fromUtf8(a)},
                                       {QStringLiteral("Descrizione Articolo"),
                                        QStringLiteral("Articolo ") + QString::fromUtf8(a)}}));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Codici Aggiuntivi"),
                                  {{QStringLiteral("Codice Articolo"), QStringLiteral("A2")},
                                   {QStringLiteral("Numero rigo"), 1},
                                   {QStringLiteral("Tipo Codice"), 1},
                                   {QStringLiteral("Codice Aggiuntivo"), QStringLiteral("8001234567890")}}));
        // The header carries the customer's code and name, so the window can show them although
        // this fixture adds no customer record. The apostrophe in the name would end the text
        // early in SQL put together without quoting.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Impegni da Clienti"),
                                  {{QStringLiteral("Numero"), 5.0},
                                   {QStringLiteral("Serie"), QStringLiteral("")},
                                   {QStringLiteral("data"), QDate(2024, 3, 1)},
                                   {QStringLiteral("Deposito"), QStringLiteral("000001")},
                                   {QStringLiteral("Tipo cli/for"), QStringLiteral("C")},
                                   {QStringLiteral("Codice Cliente"), QStringLiteral("000001")},
                                   {QStringLiteral("Ragione Sociale"), QStringLiteral("Ditta l'Una")}}));
        m_movimento = GetNuovoNumeroMovimento(db).value_or(0);
        QList<RigaMagazzino> righe;
        // Row 0 is 10 of A1 for 100, row 1 is 4 of A2 for 40, so 10 a piece in both. quantitaEvasa
        // is not set, and evasa() gives 0 until something is fulfilled.
        for (int i = 0; i < 2; ++i) {
            RigaMagazzino r;
            r.numeroMovimento = m_movimento;
            r.numeroRiga = i;
            r.numero = 5;
            r.serie = QStringLiteral("");
            r.tipoDocumento = QStringLiteral("I");
            r.causale = QStringLiteral("050");
            r.deposito = QStringLiteral("000001");
            r.dataRegistrazione = QDate(2024, 3, 1);
            r.articolo = i == 0 ? QStringLiteral("A1") : QStringLiteral("A2");
            r.quantita = i == 0 ? 10 : 4;
            r.importo = Valuta::daIntero(i == 0 ? 100 : 40);
            righe << r;
        }
        ASSERT_TRUE(InserisciRigheMagazzino(db, righe));
        ASSERT_TRUE(ApplicaMovimentiAProgressivi(db, righe));
    }

    frmCaricoScaricoOrdImp *apri()
    {
        return apriFinestra<frmCaricoScaricoOrdImp>(
            {{QStringLiteral("DocGeInterno"), QStringLiteral("SCARICO IMPEGNO")}});
    }
    // Series empty, then the commitment number, as the user types them.
    void scegliImpegno(frmCaricoScaricoOrdImp *w, const QString &numero)
    {
        auto *serie = campo(w, "txtSerieOrdine");
        // The field must own the focus first, as Tab acts by moving the focus on from it. The
        // second Tab, out of the number, is what makes the window look the commitment up.
        EXPECT_TRUE(QTest::qWaitFor([&] { return serie->hasFocus(); }, 3000));
        QTest::keyClick(serie, Qt::Key_Tab);
        auto *n = campo(w, "txtNumeroOrdine");
        QTest::keyClicks(n, numero);
        QTest::keyClick(n, Qt::Key_Tab);
    }
    double evasa(int riga)
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Quantità Evasa\" FROM \"Movimenti Magazzino\" WHERE "
                                            "\"Numero Movimento\" = ? AND \"Numero Riga\" = ?"),
                             {m_movimento, riga}));
        // -1 marks a missing row, so it cannot be taken for a row with nothing fulfilled, which
        // gives 0.
        return q.next() ? q.valore(0).toDouble() : -1;
    }
    int movimenti()
    {
        Query q(db);
        EXPECT_TRUE(
            q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\" WHERE \"Tipo documento\" = 'M'"), {})
            && q.next());
        return q.valore(0).toInt();
    }

    // Movement number given to the commitment; together with the row number it is the key by which
    // evasa() finds a commitment row.
    qint32 m_movimento = 0;
};

// The commitment by keys, one row changed to a partial quantity, one item read by a barcode
// reader (its digits and Enter), confirmed: two movements and the fulfilled quantities.
TEST_P(FinestraCaricoScarico, ScaricoParzialeEBarcode)
{
    frmCaricoScaricoOrdImp *w = apri();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Scarico da impegno"));
    EXPECT_EQ(campo<QLabel>(w, "lblNumeroOrdine")->text(), QStringLiteral("&Numero imp."));
    scegliImpegno(w, QStringLiteral("5"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return campo(w, "txtNumeroDocumento")->hasFocus(); }, 3000));
    EXPECT_EQ(campo(w, "txtCodiceCausale")->text(), QStringLiteral("052"));
    EXPECT_EQ(campo(w, "txtRagioneSociale")->text(), QStringLiteral("Ditta l'Una"));
    auto *griglia = campo<QTableWidget>(w, "vsMovimenti");
    ASSERT_EQ(griglia->rowCount(), 2);
    EXPECT_EQ(w->righe().at(0).quantita, 10);
    // At the keyboard: each field's label has its own Alt letter (the date's caption changes
    // with the document and keeps none).
    EXPECT_EQ(etichetteSenzaLettera(w, {QStringLiteral("lblDataOrdine")}), QStringList{});
    EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
    campo(w, "txtNumeroDocumento")->setFocus();

    // The first row into the fields by a double click, 3 typed, changed by its button.
    const QPoint prima = griglia->visualItemRect(griglia->item(0, 0)).center();
    // visualItemRect gives viewport coordinates, so the clicks go to the viewport and not to the
    // table itself.
    QTest::mouseClick(griglia->viewport(), Qt::LeftButton, {}, prima);
    QTest::mouseDClick(griglia->viewport(), Qt::LeftButton, {}, prima);
    auto *quantita = campo(w, "txtQuantità");
    EXPECT_TRUE(QTest::qWaitFor([&] { return quantita->hasFocus(); }, 3000));
    EXPECT_EQ(campo(w, "txtCodiceArticolo")->text(), QStringLiteral("A1"));
    // The field already holds the row's quantity; selecting it makes the typed 3 replace it
    // instead of joining its digits.
    quantita->selectAll();
    QTest::keyClicks(quantita, QStringLiteral("3"));
    QTest::mouseClick(campo<QPushButton>(w, "cmdVar"), Qt::LeftButton);
    ASSERT_EQ(w->righe().size(), 2);
    EXPECT_EQ(w->righe().at(0).quantita, 3);
    EXPECT_EQ(w->righe().at(0).numeroOI, 5); // still tied to its commitment row

    // A barcode as the reader sends it: the digits, then Enter; the row goes in with quantity 1.
    auto *codice = campo(w, "txtCodiceArticolo");
    EXPECT_TRUE(QTest::qWaitFor([&] { return codice->hasFocus(); }, 3000));
    // With no row selected, the next code goes in as a new row and not as a change to the first.
    griglia->clearSelection();
    QTest::keyClicks(codice, QStringLiteral("8001234567890"));
    QTest::keyClick(codice, Qt::Key_Return);
    ASSERT_EQ(w->righe().size(), 3);
    EXPECT_EQ(w->righe().at(2).articolo, QStringLiteral("A2"));
    EXPECT_EQ(w->righe().at(2).quantita, 1);
    // Zero means the row has no link to the commitment, unlike the changed row above, which kept
    // its 5.
    EXPECT_EQ(w->righe().at(2).numeroOI, 0);
    // The code field is empty and keeps the focus, so the next barcode can be read straight away.
    EXPECT_TRUE(codice->hasFocus());
    EXPECT_TRUE(codice->text().isEmpty());

    w->strumento(QStringLiteral("mnuOk"))->trigger();
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    // Only linked rows count as fulfilment: 3 of 10 for the first, 4 of 4 for the second, which
    // would be 5 if the scanned A2 were added. The two movements together hold six rows for the
    // three in the grid.
    EXPECT_EQ(evasa(0), 3);
    EXPECT_EQ(evasa(1), 4);
    EXPECT_EQ(movimenti(), 6);
    // Back to key entry, cleared.
    EXPECT_TRUE(QTest::qWaitFor([&] { return campo(w, "txtSerieOrdine")->hasFocus(); }, 3000));
    EXPECT_EQ(griglia->rowCount(), 0);
    EXPECT_TRUE(campo(w, "txtNumeroOrdine")->isEnabled());
}

// A customer's own code that another customer also uses for another item: the commitment's
// customer's code is the one taken.
TEST_P(FinestraCaricoScarico, CodiceProprioDelClienteDellImpegno)
{
    // The same code leads to A1 for customer 000009 and to A2 for 000001. A1's record goes in
    // first, so a lookup by code alone could well stop at it. Row numbers 2 and 3 keep clear of
    // the 1 already used by A2's barcode.
    for (const auto &[articolo, cliente, rigo] : {std::tuple{"A1", "000009", 2}, std::tuple{"A2", "000001", 3}})
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Codici Aggiuntivi"),
                                  {{QStringLiteral("Codice Articolo"), QString::fromUtf8(articolo)},
                                   {QStringLiteral("Numero rigo"), rigo},
                                   {QStringLiteral("Tipo Codice"), 3},
                                   {QStringLiteral("Codice Aggiuntivo"), QStringLiteral("CLI7")},
                                   {QStringLiteral("Codice CliFor"), QString::fromUtf8(cliente)}}));
    frmCaricoScaricoOrdImp *w = apri();
    scegliImpegno(w, QStringLiteral("5"));
    auto *codice = campo(w, "txtCodiceArticolo");
    campo(w, "txtNumeroDocumento")->setFocus();
    codice->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return codice->hasFocus(); }, 3000));
    campo<QTableWidget>(w, "vsMovimenti")->clearSelection();
    QTest::keyClicks(codice, QStringLiteral("CLI7"));
    QTest::keyClick(codice, Qt::Key_Return);
    ASSERT_EQ(w->righe().size(), 3);
    EXPECT_EQ(w->righe().at(2).articolo, QStringLiteral("A2"));
}

// Enter in the series and in the number moves on as Tab does: the commitment is read, the
// focus goes on to the movement, and the number is locked.
TEST_P(FinestraCaricoScarico, InvioNellaChiaveLeggeIlDocumento)
{
    frmCaricoScaricoOrdImp *w = apri();
    auto *serie = campo(w, "txtSerieOrdine");
    ASSERT_TRUE(QTest::qWaitFor([&] { return serie->hasFocus(); }, 3000));
    QTest::keyClick(serie, Qt::Key_Return);
    auto *n = campo(w, "txtNumeroOrdine");
    ASSERT_TRUE(n->hasFocus());
    QTest::keyClicks(n, QStringLiteral("5"));
    QTest::keyClick(n, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return campo(w, "txtNumeroDocumento")->hasFocus(); }, 3000));
    // The key is locked once its rows are in the grid, so the number shown keeps matching them.
    EXPECT_FALSE(n->isEnabled());
    // The reason, filled and locked as the focus passed through it, keeps no focus colour.
    QStringList colorati;
    // Collects the names of the fields that show the focus colour without having the focus, so a
    // failure tells which ones they are.
    for (QWidget *c : controlliForm(w))
        if (ColoriCampo::sfondo(c) == ColoriCampo::evidenziato() && !c->hasFocus())
            colorati << c->objectName();
    EXPECT_EQ(colorati, QStringList());
    EXPECT_EQ(campo<QTableWidget>(w, "vsMovimenti")->rowCount(), 2);
    EXPECT_EQ(campo(w, "txtRagioneSociale")->text(), QStringLiteral("Ditta l'Una"));
    EXPECT_EQ(movimenti(), 0);
    EXPECT_EQ(avvisi.testi(), QStringList{});
}

// Enter on a row of the grid brings it into the fields for a change, as a double click does,
// and confirms nothing; Enter on the partial quantity changes that row in place (a second row
// for the same commitment row would fulfil it twice), and a row typed anew is still inserted.
TEST_P(FinestraCaricoScarico, InvioSullaRigaLaPortaNeiCampi)
{
    frmCaricoScaricoOrdImp *w = apri();
    scegliImpegno(w, QStringLiteral("5"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return campo(w, "txtNumeroDocumento")->hasFocus(); }, 3000));
    auto *griglia = campo<QTableWidget>(w, "vsMovimenti");
    ASSERT_EQ(griglia->rowCount(), 2);
    griglia->setFocus(Qt::TabFocusReason);
    // Working on row 1 brings out any mix-up with the first row: A2 must reach the fields, and row
    // 0 must still hold 10 at the end.
    griglia->setCurrentCell(1, 0);
    QTest::keyClick(griglia, Qt::Key_Return);
    EXPECT_EQ(movimenti(), 0);
    EXPECT_EQ(avvisi.testi(), QStringList{});
    auto *quantita = campo(w, "txtQuantità");
    EXPECT_TRUE(QTest::qWaitFor([&] { return quantita->hasFocus(); }, 3000));
    EXPECT_EQ(campo(w, "txtCodiceArticolo")->text(), QStringLiteral("A2"));
    quantita->selectAll();
    QTest::keyClicks(quantita, QStringLiteral("1"));
    QTest::keyClick(quantita, Qt::Key_Return);
    ASSERT_EQ(w->righe().size(), 2);
    EXPECT_EQ(w->righe().at(1).quantita, 1);
    // The link to commitment 5 survives the change, so confirming would count this 1 towards the 4
    // ordered.
    EXPECT_EQ(w->righe().at(1).numeroOI, 5);
    EXPECT_EQ(w->righe().at(0).quantita, 10);
    EXPECT_EQ(movimenti(), 0);

    auto *codice = campo(w, "txtCodiceArticolo");
    ASSERT_TRUE(QTest::qWaitFor([&] { return codice->hasFocus(); }, 3000));
    griglia->clearSelection();
    QTest::keyClicks(codice, QStringLiteral("A1"));
    // Tab and not Enter: Enter in the code field adds the row straight away, with quantity 1 in
    // the barcode test, while Tab leaves it open so that a quantity can be typed.
    QTest::keyClick(codice, Qt::Key_Tab);
    quantita->setFocus(Qt::OtherFocusReason);
    quantita->selectAll();
    QTest::keyClicks(quantita, QStringLiteral("2"));
    QTest::keyClick(quantita, Qt::Key_Return);
    ASSERT_EQ(w->righe().size(), 3);
    EXPECT_EQ(w->righe().at(2).articolo, QStringLiteral("A1"));
    EXPECT_EQ(w->righe().at(2).quantita, 2);
    // Same item as the first row, but typed by hand: it gets no link and leaves the 10 of A1 in
    // the commitment alone.
    EXPECT_EQ(w->righe().at(2).numeroOI, 0);
    EXPECT_EQ(movimenti(), 0);
}

// A row changed in the fields stays the order row it was read as: another workstation fulfilling
// it meanwhile is still found, and the residual is not fulfilled twice.
TEST_P(FinestraCaricoScarico, RigaVariataTrovaLEvasioneDiUnAltraPostazione)
{
    frmCaricoScaricoOrdImp *w = apri();
    scegliImpegno(w, QStringLiteral("5"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return campo(w, "txtNumeroDocumento")->hasFocus(); }, 3000));
    auto *griglia = campo<QTableWidget>(w, "vsMovimenti");
    ASSERT_EQ(griglia->rowCount(), 2);
    griglia->setFocus(Qt::TabFocusReason);
    griglia->setCurrentCell(0, 0);
    QTest::keyClick(griglia, Qt::Key_Return);
    auto *quantita = campo(w, "txtQuantità");
    ASSERT_TRUE(QTest::qWaitFor([&] { return quantita->hasFocus(); }, 3000));
    quantita->selectAll();
    QTest::keyClicks(quantita, QStringLiteral("9"));
    QTest::keyClick(quantita, Qt::Key_Return);
    ASSERT_EQ(w->righe().size(), 2);
    EXPECT_EQ(w->righe().at(0).quantita, 9);

    // Meanwhile another workstation unloads the whole first row.
    CaricoScaricoOrdImp altra(db, CaricoScaricoOrdImp::ScaricoImpegno, 99);
    TestataCaricoScarico t;
    QList<RigaCaricoScarico> righe;
    ASSERT_EQ(altra.caricaOrdine(5, QString(), t, righe), CaricoScaricoOrdImp::EsitoOrdine::Trovato);
    t.causale = QStringLiteral("052");
    // Keeping only the first row, with its loaded quantity of 10, fulfils that row whole and
    // leaves the second one open.
    righe = {righe.at(0)};
    ASSERT_TRUE(altra.AggiornaQtaEvasa(t, righe));
    ASSERT_EQ(evasa(0), 10);
    const int scritti = movimenti();

    // The window still holds 9 for a row read when all 10 were open. Written now, it would bring
    // the fulfilled quantity to 19 out of 10, so confirming has to compare with the table again
    // and not rely on what the grid was loaded with.
    w->strumento(QStringLiteral("mnuOk"))->trigger();
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("L'ordine/impegno è stato evaso nel frattempo da un'altra finestra o "
                                               "postazione: nessun movimento è stato registrato.\nPulire la videata e "
                                               "richiamare il documento da evadere.")))
        << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(evasa(0), 10);
    // The refusal covers the whole document: the second row was still open, yet it is not
    // fulfilled either.
    EXPECT_EQ(evasa(1), 0);
    EXPECT_EQ(movimenti(), scritti);
}

// A commitment that does not exist keeps the number; closing after a load asks, and No writes
// nothing.
TEST_P(FinestraCaricoScarico, ImpegnoMancanteEChiusuraSenzaSalvare)
{
    frmCaricoScaricoOrdImp *w = apri();
    scegliImpegno(w, QStringLiteral("9"));
    // The lookup runs as Tab leaves the number; when nothing is found the focus is in the number
    // again, so that it can be corrected.
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Ordine/Impegno non trovato")});
    EXPECT_TRUE(campo(w, "txtNumeroOrdine")->hasFocus());
    avvisi.azzera();
    auto *n = campo(w, "txtNumeroOrdine");
    n->selectAll();
    QTest::keyClicks(n, QStringLiteral("5"));
    QTest::keyClick(n, Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([&] { return campo(w, "txtNumeroDocumento")->hasFocus(); }, 3000));
    // Rows typed or dropped from another window change the grid: closing asks.
    RigaTrasferimento r;
    r.codice = QStringLiteral("A2");
    r.quantita = 2;
    r.libero2 = QStringLiteral("L2");
    r.libero3 = QStringLiteral("L3");
    // The row comes in through the call for transferred rows and not through the fields; both free
    // fields must come across along with item and quantity.
    w->inserisciRigaTrasferita(r, false);
    ASSERT_EQ(w->righe().size(), 3);
    EXPECT_EQ(w->righe().at(2).libero2, QStringLiteral("L2"));
    EXPECT_EQ(w->righe().at(2).libero3, QStringLiteral("L3"));
    EXPECT_EQ(w->righe().at(2).quantita, 2);
    // The answer has to be ready before close(), because the question is put and answered inside
    // that call.
    avvisi.rispondi(Avvisi::Risposta::No);
    w->close();
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_TRUE(avvisi.voci.at(0).domanda);
    EXPECT_EQ(movimenti(), 0);
    EXPECT_EQ(evasa(0), 0);
}

// A row typed by hand for a customer whose last prices are kept: discount 2 opens only after a
// discount 1, a lot not coded for an item with lot handling is refused, the insert remembers the
// price; the free-field captions come from the company's settings.
TEST_P(FinestraCaricoScarico, RigaConScontiLottoEUltimoPrezzo)
{
    // Both settings are written before the window opens, since its captions come from them; the
    // field's label and the heading of column 14 are then expected to read Colore.
    ASSERT_TRUE(ScriviRiferimento(QStringLiteral("Movimenti Magazzino: Libero2"), QStringLiteral("Colore")));
    ASSERT_TRUE(ScriviRiferimento(QStringLiteral("MOVMAG: Etichetta libero2"), QStringLiteral("Colore")));
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Anagrafica Clienti"),
                              {{QStringLiteral("Codice Cliente"), QStringLiteral("000001")},
                               {QStringLiteral("Ragione Sociale"), QStringLiteral("Ditta l'Una")},
                               {QStringLiteral("Gestione ultimi prezzi"), 1}}));
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Gestione lotti\" = 1 WHERE "
                                         "\"Codice Articolo\" = 'A1'")));
    frmCaricoScaricoOrdImp *w = apri();
    EXPECT_EQ(campo<QLabel>(w, "lblLibero2")->text(), QStringLiteral("Colore"));
    EXPECT_EQ(campo<QTableWidget>(w, "vsMovimenti")->horizontalHeaderItem(14)->text(), QStringLiteral("Colore"));
    scegliImpegno(w, QStringLiteral("5"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return campo(w, "txtNumeroDocumento")->hasFocus(); }, 3000));
    campo<QTableWidget>(w, "vsMovimenti")->clearSelection();

    digitaCodice(campo(w, "txtCodiceArticolo"), QStringLiteral("A1"));
    auto *quantita = campo(w, "txtQuantità");
    quantita->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(quantita, QStringLiteral("2"));
    auto *prezzo = campo(w, "txtPrezzoUnitario");
    prezzo->setFocus(Qt::OtherFocusReason);
    prezzo->selectAll();
    QTest::keyClicks(prezzo, QStringLiteral("12"));
    QTest::keyClick(prezzo, Qt::Key_Tab);
    auto *sconto1 = campo(w, "txt1Sconto");
    auto *sconto2 = campo(w, "txt2Sconto");
    sconto1->setFocus(Qt::OtherFocusReason);
    sconto1->selectAll();
    // A typed 0 counts as no first discount, so the second stays shut; with 10 it opens as the
    // field is left, and Tab goes on into it.
    QTest::keyClicks(sconto1, QStringLiteral("0"));
    QTest::keyClick(sconto1, Qt::Key_Tab);
    EXPECT_FALSE(sconto2->isEnabled());
    sconto1->setFocus(Qt::OtherFocusReason);
    sconto1->selectAll();
    QTest::keyClicks(sconto1, QStringLiteral("10"));
    QTest::keyClick(sconto1, Qt::Key_Tab);
    EXPECT_TRUE(sconto2->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return sconto2->hasFocus(); }, 3000));

    auto *lotto = campo(w, "txtLotto");
    lotto->setFocus(Qt::OtherFocusReason);
    // ZZ is not recorded as a lot of A1, so leaving the field brings the warning and the focus is
    // found in the lot again.
    QTest::keyClicks(lotto, QStringLiteral("ZZ"));
    QTest::keyClick(lotto, Qt::Key_Tab);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("L'articolo ha la gestione dei lotti/matricole attiva.\n"
                                               "Indicare un lotto/matricola esistente (F4 = Lista)")));
    EXPECT_TRUE(lotto->hasFocus());
    // The field is emptied because the row below goes in with no lot, while ZZ is refused. The
    // warning is cleared so that a failed insert shows only its own messages.
    lotto->clear();
    avvisi.azzera();

    prezzo->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(prezzo, Qt::Key_Return);
    ASSERT_EQ(w->righe().size(), 3) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w->righe().at(2).articolo, QStringLiteral("A1"));
    // Cleared for the next row: discount 2 shut again.
    EXPECT_FALSE(sconto2->isEnabled());
    // mnuOk has not been triggered: the price is remembered when the row goes into the grid. It is
    // the 12 as typed, not the 10.80 left after the discount, which is kept in its own column.
    Query q(db);
    ASSERT_TRUE(q.esegui(
        QStringLiteral(
            "SELECT \"Ultimo prezzo\", \"Sconto 1 ultimo prezzo\" FROM \"Ultimi prezzi\" WHERE \"Codice Articolo\" "
            "= 'A1'"),
        {}));
    ASSERT_TRUE(q.next()) << "no last price";
    EXPECT_EQ(q.valore(0).toDouble(), 12);
    EXPECT_EQ(q.valore(1).toDouble(), 10);
}

// Rows copied from a spreadsheet go in after the order's rows through the window's "Excel" tool,
// prices transferred: a new item created, nothing after the first empty row; no paste before an
// order is loaded.
TEST_P(FinestraCaricoScarico, RigheIncollateDaFoglioDiCalcolo)
{
    // One line per row, with tabs between code, description, quantity and price. The code is
    // written a2 and must be matched to item A2; the third line holds tabs only and ends the
    // import, so DOPO is not reached.
    QGuiApplication::clipboard()->setText(QStringLiteral("a2\tDue\t3\t2\r\n"
                                                         "NUOVO\tNuovo articolo\t2\t4\r\n"
                                                         "\t\t\t\r\n"
                                                         "DOPO\tmai\t1\t1\r\n"));
    frmCaricoScaricoOrdImp *w = apri();
    QAction *excel = w->strumento(QStringLiteral("imgImportExcel"));
    excel->trigger();
    EXPECT_EQ(avvisi.beep_, 1) << "a beep, no paste window";
    avvisi.azzera();
    scegliImpegno(w, QStringLiteral("5"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return campo(w, "txtNumeroDocumento")->hasFocus(); }, 3000));
    // The steps are set up before the tool is triggered, because they run while the paste window
    // is open and the rows are checked as soon as trigger() returns.
    quandoAppare(QStringLiteral("frmImportaDaExcel"), [](QWidget *d) {
        d->findChild<QAction *>(QStringLiteral("mnuIncolla"))->trigger();
        auto *prezzi = d->findChild<QCheckBox *>(QStringLiteral("chkTrasferisciPrezzi"));
        // Space toggles the box, so this counts on it being unticked when the window opens. It
        // comes before mnuElabora, which takes the rows over with the choice made by then.
        prezzi->setFocus(Qt::TabFocusReason);
        QTest::keyClick(prezzi, Qt::Key_Space);
        d->findChild<QAction *>(QStringLiteral("mnuElabora"))->trigger();
    });
    excel->trigger();
    QStringList righe;
    // The value is quantity times price: 3 x 2 gives 6 and 2 x 4 gives 8. The two commitment rows
    // come first and have no description, since the fixture sets none.
    for (const RigaCaricoScarico &r : w->righe())
        righe << QStringLiteral("%1|%2|%3|%4").arg(r.articolo, r.descrizione).arg(r.quantita).arg(r.valore.toDouble());
    EXPECT_EQ(righe,
              (QStringList{QStringLiteral("A1||10|100"),
                           QStringLiteral("A2||4|40"),
                           QStringLiteral("A2|Due|3|6"),
                           QStringLiteral("NUOVO|Nuovo articolo|2|8")}))
        << avvisi.testi().join(QLatin1Char('/')).toStdString();
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Codice Articolo\" FROM \"Anagrafica Articoli\" WHERE \"Codice "
                                        "Articolo\" IN ('NUOVO', 'DOPO')"),
                         {}));
    // Exactly one record is expected: NUOVO was created along with its row, DOPO was not.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.valore(0).toString(), QStringLiteral("NUOVO"));
    EXPECT_FALSE(q.next());
}

// gtest runs TEST_P bodies only through an instantiation, so the tests above depend on this line
// to run at all.
CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraCaricoScarico);

} // namespace
