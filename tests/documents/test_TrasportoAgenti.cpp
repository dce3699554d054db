/*
 * Works the sales document window through its keyboard fields and checks the transport data and
 * the agents' commissions, first on screen and then in the database. The fixture writes the
 * archives the codes are looked up in; helpers open a document, enter rows, move between fields by
 * Tab and save. Focus and key order matter throughout, because the window checks a code when its
 * field is left and proposes values when a field is entered. Saving takes the window out of the
 * document, so its number is read beforehand and used to query or reopen it.
 */
#include "ProvaDocumenti.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/TextBoxDate.h"
#include "documents/frmDocumentiVendita.h"
#include "support/Finestre.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTest>
#include <QToolBar>

namespace {

// The document window on the fixture's company, with the transport codes of the four kinds,
// a carrier among the suppliers and items that weigh.
class TrasportoAgentiTest : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        esegui(QStringLiteral("DELETE FROM \"Spedizioni\""));
        esegui(QStringLiteral("DELETE FROM \"Anagrafica Agenti\""));
        // The kind is part of the key: code 01 exists for kind A alone, which is why the
        // customer's port 01 is refused when typed again. The last figure is the flag of the means
        // of transport, different from 0 just for code 04 so that it can be recognised later.
        for (const auto &[tipo, codice, descrizione, mezzo] : {std::tuple{"A", "01", "Cartoni", 0},
                                                               std::tuple{"C", "02", "Vendita", 0},
                                                               std::tuple{"P", "03", "Franco destino", 0},
                                                               std::tuple{"M", "04", "Corriere", 2}})
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Spedizioni"),
                                      {{QStringLiteral("Tipo record"), QString::fromLatin1(tipo)},
                                       {QStringLiteral("Codice"), QString::fromLatin1(codice)},
                                       {QStringLiteral("Descrizione"), QString::fromLatin1(descrizione)},
                                       {QStringLiteral("Mezzo di trasporto"), mezzo}}));
        controparte(QStringLiteral("Anagrafica Fornitori"), QStringLiteral("000045"));
        // Every item gets the same weights, so 20 pieces make 30 net, 36 gross and 5 of volume
        // whatever the items are.
        esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Peso Netto\" = 1.5, \"Peso Lordo\" = 1.8, "
                              "\"volume\" = 0.25"));
        // Reopened after the writes, so that whatever the session reads on opening includes them.
        riapriSessione();
    }
    void TearDown() override
    {
        // Windows are closed first, while the base fixture they rely on still stands.
        ChiudiFinestreProgramma();
        ProvaDocumenti::TearDown();
    }

    // Adds an agent. calcolo is "C" for commissions by customer or "A" by item; scaglioni pairs a
    // bracket's number with its percentage, the number completing the column name. Brackets not
    // given are left out of the insert.
    void agente(const QString &codice, const QString &calcolo, const QList<std::pair<int, double>> &scaglioni)
    {
        QList<std::pair<QString, QVariant>> colonne{{QStringLiteral("Codice Agente"), codice},
                                                    {QStringLiteral("Ragione Sociale"),
                                                     QStringLiteral("Agente ") + codice},
                                                    {QStringLiteral("Calcolo provvigione"), calcolo}};
        for (const auto &[s, p] : scaglioni)
            colonne.append({QStringLiteral("Scaglione %1").arg(s), p});
        ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Anagrafica Agenti"), colonne));
    }

    // Opens a document of the given type and brings it to the data state with three Tabs from the
    // series. Each Tab goes to whatever widget has the focus at that moment, since the previous
    // one moved it.
    frmDocumentiVendita *apriDocumento(const QString &tipo)
    {
        auto *w = apriFinestra<frmDocumentiVendita>({{QStringLiteral("DocVe"), tipo}});
        QCoreApplication::processEvents();
        EXPECT_TRUE(campo(w, "txtSerie")->hasFocus());
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->inStatoDati());
        return w;
    }

    // Enters a row at a fixed price of 10, with Return in the price confirming it. Quantity and
    // price are wrappers, so the keys go to their inner edits. Events are processed at the end so
    // that the caller finds the row in the document.
    static void riga(frmDocumentiVendita *w, const QString &articolo, const QString &quantita)
    {
        scrivi(w, "txtCodiceArticolo", articolo);
        auto *q = campo<QuantitaBox>(w, "txtQuantita");
        q->casella()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(q->casella(), quantita);
        auto *p = campo<PrezzoBox>(w, "txtPrezzoUnitario");
        p->casella()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(p->casella(), QStringLiteral("10"));
        QTest::keyClick(p->casella(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // Enters a field with Tab from the one before it, as a user reaches it.
    static void entra(frmDocumentiVendita *w, const char *prima, const char *nome)
    {
        // The Tab is essential: the window proposes the totals on entering a field, and the
        // closing check makes sure the focus landed where expected.
        QLineEdit *p = campo(w, prima);
        p->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(p, Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_TRUE(campo(w, nome)->hasFocus()) << nome;
    }

    // Ctrl+N saves the open document and leaves the data state. If the window is still in it, the
    // save was refused, and the warnings shown explain why.
    void salvaConNuovo(frmDocumentiVendita *w)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
        QCoreApplication::processEvents();
        ASSERT_FALSE(w->inStatoDati()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    }

    // One column of the document with this number, or an empty variant when there is no such row.
    // Names cannot be bound as parameters, so they are put into the text and the number alone is
    // bound.
    QVariant colonna(const QString &tabella, const QString &nome, qint64 numero)
    {
        Query q(db);
        EXPECT_TRUE(
            q.esegui(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"Numero\" = ?").arg(nome, tabella), {numero}));
        return q.next() ? q.valore(0) : QVariant();
    }
};

// A document type with the table that holds its header.
struct TipoConTrasporto
{
    const char *tipo;
    const char *tabella;
};

// A DDT and an accompanying invoice: the five codes typed with their checks, the weights the
// rows propose, one typed over; saved and reopened, the header carries them all.
TEST_P(TrasportoAgentiTest, DatiDiTrasportoSalvatiERiaperti)
{
    for (const TipoConTrasporto t :
         {TipoConTrasporto{"DDT", "Documenti di trasporto"}, TipoConTrasporto{"FATTURA ACCOMPAGNATORIA", "Fatture"}}) {
        SCOPED_TRACE(t.tipo);
        avvisi.azzera();
        QPointer<frmDocumentiVendita> w = apriDocumento(QString::fromLatin1(t.tipo));
        // Both are read while the new document is open: the number finds it again after saving,
        // the caption is part of the expected message titles.
        const qint64 numero = campo(w, "txtNumeroDoc")->text().toLongLong();
        const QString caption = w->windowTitle();
        scrivi(w, "txtCodiceCliente", QStringLiteral("12"));
        // The customer's port came with it.
        EXPECT_EQ(campo(w, "txtCodPorto")->text(), QStringLiteral("01"));

        // Unknown codes keep the focus with the message; the port's is an error.
        digitaCodice(campo(w, "txtCodPorto"), QStringLiteral("9"));
        ASSERT_FALSE(avvisi.voci.isEmpty());
        EXPECT_EQ(avvisi.voci.last().testo, QStringLiteral("Codice non in archivio."));
        EXPECT_EQ(avvisi.voci.last().titolo, caption + QStringLiteral(" - Attenzione!"));
        EXPECT_EQ(avvisi.voci.last().icona, Avvisi::Icona::Critico);
        EXPECT_TRUE(campo(w, "txtCodPorto")->hasFocus());
        // The refused code leaves the previous description in place.
        EXPECT_EQ(campo(w, "txtDesPorto")->text(), QStringLiteral("Franco"));
        // 0 empties the description and stays as typed.
        digitaCodice(campo(w, "txtCodPorto"), QStringLiteral("0"));
        EXPECT_EQ(campo(w, "txtCodPorto")->text(), QStringLiteral("0"));
        EXPECT_TRUE(campo(w, "txtDesPorto")->text().isEmpty());
        digitaCodice(campo(w, "txtCodVettore"), QStringLiteral("34"));
        digitaCodice(campo(w, "txtCodVettore"), QStringLiteral("77"));
        EXPECT_EQ(avvisi.voci.last().testo, QStringLiteral("Codice non in archivio."));
        // Same text as for the port, but the carrier's message has the plain caption and a warning
        // icon.
        EXPECT_EQ(avvisi.voci.last().titolo, caption);
        EXPECT_EQ(avvisi.voci.last().icona, Avvisi::Icona::Avviso);
        EXPECT_TRUE(campo(w, "txtCodVettore")->hasFocus());

        // Short codes are padded when the field is left: two digits for the transport codes, six
        // for the carrier, so 45 becomes 000045.
        digitaCodice(campo(w, "txtCodAspettoBeni"), QStringLiteral("1"));
        digitaCodice(campo(w, "txtCodCausale"), QStringLiteral("2"));
        digitaCodice(campo(w, "txtCodPorto"), QStringLiteral("3"));
        digitaCodice(campo(w, "txtCodMezzo"), QStringLiteral("4"));
        digitaCodice(campo(w, "txtCodVettore"), QStringLiteral("45"));
        EXPECT_EQ(campo(w, "txtCodAspettoBeni")->text(), QStringLiteral("01"));
        EXPECT_EQ(campo(w, "txtDesAspettoBeni")->text(), QStringLiteral("Cartoni"));
        EXPECT_EQ(campo(w, "txtDesCausale")->text(), QStringLiteral("Vendita"));
        EXPECT_EQ(campo(w, "txtCodPorto")->text(), QStringLiteral("03"));
        EXPECT_EQ(campo(w, "txtDesPorto")->text(), QStringLiteral("Franco destino"));
        // The customer's port typed again after another is sought again: it is not in the archive.
        avvisi.azzera();
        digitaCodice(campo(w, "txtCodPorto"), QStringLiteral("01"));
        EXPECT_TRUE(avvisi.contiene(QStringLiteral("Codice non in archivio.")));
        // Puts a valid port back, since 03 is what the reopened document must show.
        digitaCodice(campo(w, "txtCodPorto"), QStringLiteral("3"));
        EXPECT_EQ(campo(w, "txtDesMezzo")->text(), QStringLiteral("Corriere"));
        // Comes from the archive row of code 04, not from typing.
        EXPECT_EQ(campo(w, "txtFlagMezzo")->text(), QStringLiteral("2"));
        EXPECT_EQ(campo(w, "txtCodVettore")->text(), QStringLiteral("000045"));
        EXPECT_EQ(campo(w, "txtRagVettore")->text(), QStringLiteral("Ditta 000045"));

        // The referred DDT's series of an invoice is upper-cased.
        if (QByteArray(t.tipo) == "FATTURA ACCOMPAGNATORIA") {
            scrivi(w, "txtSerieDDT", QStringLiteral("a"));
            EXPECT_EQ(campo(w, "txtSerieDDT")->text(), QStringLiteral("A"));
        }
        // Twenty pieces in two rows: the proposals below must add up both, 20 x 1.8 = 36 gross, 20
        // x 1.5 = 30 net and 20 x 0.25 = 5 of volume.
        riga(w, QStringLiteral("ART1"), QStringLiteral("10"));
        riga(w, QStringLiteral("ART2"), QStringLiteral("10"));
        ASSERT_EQ(w->documento().righe().size(), 2) << avvisi.testi().join(QLatin1Char('/')).toStdString();
        // Entering the empty totals proposes the rows'; a typed weight stays.
        entra(w, "txtNumColli", "txtPesoLordo");
        EXPECT_EQ(campo(w, "txtPesoLordo")->text(), QStringLiteral("36,000"));
        entra(w, "txtPesoLordo", "txtPesoNetto");
        EXPECT_EQ(campo(w, "txtPesoNetto")->text(), QStringLiteral("30,000"));
        // Typed straight over the proposed 30,000 with no selection made here, so the field itself
        // must give way to the new figure.
        QTest::keyClicks(campo(w, "txtPesoNetto"), QStringLiteral("25"));
        entra(w, "txtPesoNetto", "txtVolume");
        EXPECT_EQ(campo(w, "txtPesoNetto")->text(), QStringLiteral("25,000"));
        EXPECT_EQ(campo(w, "txtVolume")->text(), QStringLiteral("5,000"));
        // A second pass: the volume is no longer empty, so it must stay as it is and not be
        // proposed or added again.
        entra(w, "txtPesoNetto", "txtVolume");
        EXPECT_EQ(campo(w, "txtVolume")->text(), QStringLiteral("5,000"));
        digitaCodice(campo(w, "txtNumColli"), QStringLiteral("3"));
        EXPECT_TRUE(w->Modificato());
        // Departure: today proposed into the empty date, a time typed into its mask.
        auto *partenza = campo<TextBoxDate>(w, "txtDataRif");
        partenza->casella()->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(partenza->data(), QDate::currentDate());
        // The proposed date is replaced by day, month and year typed without separators, 2 March
        // 2031. A fixed date different from today shows that the typed value is what gets saved.
        partenza->casella()->selectAll();
        QTest::keyClicks(partenza->casella(), QStringLiteral("02032031"));
        QLineEdit *ora = campo(w, "txtOraRif");
        ora->setFocus(Qt::OtherFocusReason);
        ora->selectAll();
        QTest::keyClicks(ora, QStringLiteral("0830"));
        QTest::keyClick(ora, Qt::Key_Tab);
        salvaConNuovo(w);

        const QString tabella = QString::fromLatin1(t.tabella);
        // The code and its flag are stored in separate columns, and the net weight is the typed
        // 25, not the rows' 30.
        EXPECT_EQ(colonna(tabella, QStringLiteral("Cod Mezzo"), numero).toString(), QStringLiteral("04"));
        EXPECT_EQ(colonna(tabella, QStringLiteral("Mezzo di trasporto"), numero).toInt(), 2);
        EXPECT_EQ(colonna(tabella, QStringLiteral("Tot peso netto"), numero).toDouble(), 25);
        EXPECT_EQ(colonna(tabella, QStringLiteral("Tot peso lordo"), numero).toDouble(), 36);

        // The window left the data state on saving, so what it shows from here on was loaded from
        // the database.
        w->ApriDocumento(numero, QString());
        QCoreApplication::processEvents();
        ASSERT_TRUE(w->inStatoDati());
        EXPECT_EQ(campo(w, "txtCodAspettoBeni")->text(), QStringLiteral("01"));
        EXPECT_EQ(campo(w, "txtDesAspettoBeni")->text(), QStringLiteral("Cartoni"));
        EXPECT_EQ(campo(w, "txtCodCausale")->text(), QStringLiteral("02"));
        EXPECT_EQ(campo(w, "txtDesCausale")->text(), QStringLiteral("Vendita"));
        EXPECT_EQ(campo(w, "txtCodPorto")->text(), QStringLiteral("03"));
        EXPECT_EQ(campo(w, "txtCodMezzo")->text(), QStringLiteral("04"));
        EXPECT_EQ(campo(w, "txtFlagMezzo")->text(), QStringLiteral("2"));
        EXPECT_EQ(campo(w, "txtCodVettore")->text(), QStringLiteral("000045"));
        EXPECT_EQ(campo(w, "txtRagVettore")->text(), QStringLiteral("Ditta 000045"));
        EXPECT_EQ(campo(w, "txtNumColli")->text(), QStringLiteral("3"));
        EXPECT_EQ(campo(w, "txtPesoLordo")->text(), QStringLiteral("36,000"));
        EXPECT_EQ(campo(w, "txtPesoNetto")->text(), QStringLiteral("25,000"));
        EXPECT_EQ(campo(w, "txtVolume")->text(), QStringLiteral("5,000"));
        EXPECT_EQ(campo<TextBoxDate>(w, "txtDataRif")->data(), QDate(2031, 3, 2));
        // Read as displayed, with the mask's separator, although the digits alone were typed.
        EXPECT_EQ(campo(w, "txtOraRif")->displayText(), QStringLiteral("08.30"));
        // Filling the fields on loading must not count as a change by the user.
        EXPECT_FALSE(w->Modificato());
        // The next document type starts with a window of its own.
        delete w.data();
    }
}

// With commissions managed: an agent computing by customer gives each row the percentage of
// the header brackets; an agent computing by item the item's bracket; rows already in the grid
// keep theirs; unknown codes are refused with their messages.
TEST_P(TrasportoAgentiTest, ProvvigioniDiOgniRigaDagliScaglioni)
{
    // Both switches are set before the window opens.
    esegui(QStringLiteral(
        "UPDATE \"Tabella Azienda\" SET \"Gestione provvigioni\" = 1, \"Gestione provvigioni sub\" = 1"));
    // The figures differ in every bracket used, so each percentage found in a row tells which
    // agent and bracket it came from.
    agente(QStringLiteral("000012"), QStringLiteral("C"), {{1, 2}, {3, 5.5}});
    agente(QStringLiteral("000013"), QStringLiteral("C"), {{1, 0.5}, {3, 1.25}});
    agente(QStringLiteral("000014"), QStringLiteral("A"), {{1, 4}, {3, 9}});
    // ART1 has bracket 1 and ART2 none, which separates an item's commission from a missing one
    // once the agent computes by item.
    esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Scaglione Provvigioni\" = 1 WHERE \"Codice Articolo\" "
                          "= 'ART1'"));
    esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Scaglione Provvigioni\" = NULL WHERE \"Codice "
                          "Articolo\" = 'ART2'"));
    QPointer<frmDocumentiVendita> w = apriDocumento(QStringLiteral("FATTURA"));
    const qint64 numero = campo(w, "txtNumeroDoc")->text().toLongLong();
    scrivi(w, "txtCodiceCliente", QStringLiteral("12"));
    auto *modo = campo<QComboBox>(w, "cmbCalcoloProvv");

    digitaCodice(campo(w, "txtCodAgente"), QStringLiteral("99"));
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Codice agente non in archivio.")));
    EXPECT_TRUE(campo(w, "txtCodAgente")->hasFocus());
    digitaCodice(campo(w, "txtCodAgente"), QStringLiteral("12"));
    EXPECT_EQ(campo(w, "txtCodAgente")->text(), QStringLiteral("000012"));
    EXPECT_EQ(campo(w, "txtRagAgente")->text(), QStringLiteral("Agente 000012"));
    // Index 1 is the calculation by customer, taken over from the agent's "C"; an agent with "A"
    // sets index 0 further down.
    EXPECT_EQ(modo->currentIndex(), 1);
    EXPECT_TRUE(campo(w, "txtScaglioneProvv")->isEnabled());
    EXPECT_TRUE(campo(w, "txtCodSubagente")->isEnabled());
    digitaCodice(campo(w, "txtCodSubagente"), QStringLiteral("98"));
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Codice subagente non in archivio.")));
    digitaCodice(campo(w, "txtCodSubagente"), QStringLiteral("13"));
    EXPECT_EQ(campo(w, "txtRagSubagente")->text(), QStringLiteral("Agente 000013"));
    EXPECT_EQ(modo->currentIndex(), 1);
    // A bracket takes digits and N; "n" is written N, other keys beep.
    QLineEdit *scaglione = campo(w, "txtScaglioneProvv");
    scaglione->setFocus(Qt::OtherFocusReason);
    scaglione->selectAll();
    // The counter runs for the whole test, so the difference is what counts.
    const int beep = avvisi.beep_;
    QTest::keyClicks(scaglione, QStringLiteral("x"));
    EXPECT_EQ(avvisi.beep_, beep + 1);
    QTest::keyClicks(scaglione, QStringLiteral("n"));
    // Exactly N: the refused x left nothing behind.
    EXPECT_EQ(scaglione->text(), QStringLiteral("N"));
    digitaCodice(scaglione, QStringLiteral("3"));
    digitaCodice(campo(w, "txtScaglioneSubagente"), QStringLiteral("3"));

    // Entered under agent 000012 and subagent 000013 with bracket 3 for both, so it takes 5.5 and
    // 1.25 and must keep them when the agent changes.
    riga(w, QStringLiteral("ART1"), QStringLiteral("1"));
    // An agent computing by item: brackets switched off, the item's bracket counts.
    digitaCodice(campo(w, "txtCodAgente"), QStringLiteral("14"));
    EXPECT_EQ(modo->currentIndex(), 0);
    EXPECT_FALSE(campo(w, "txtScaglioneProvv")->isEnabled());
    riga(w, QStringLiteral("ART1"), QStringLiteral("1"));
    riga(w, QStringLiteral("ART2"), QStringLiteral("1"));
    const auto &righe = w->documento().righe();
    ASSERT_EQ(righe.size(), 3) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    // The first row keeps bracket 3 of the earlier agent. The second is ART1 under agent 000014,
    // so the item's bracket 1 gives 4 and, for the subagent, 0.5. The third is ART2, which has no
    // bracket and so earns nothing. These figures are exact in binary, so plain equality is
    // enough.
    EXPECT_EQ(righe.at(0).provvigione, 5.5);
    EXPECT_EQ(righe.at(0).provvigioneSub, 1.25);
    EXPECT_EQ(righe.at(1).provvigione, 4);
    EXPECT_EQ(righe.at(1).provvigioneSub, 0.5);
    EXPECT_EQ(righe.at(2).provvigione, 0);
    EXPECT_EQ(righe.at(2).provvigioneSub, 0);
    salvaConNuovo(w);

    // The header holds the agent in force at saving, even though the first row was reckoned with
    // another.
    EXPECT_EQ(colonna(QStringLiteral("Fatture"), QStringLiteral("Cod agente"), numero).toString(),
              QStringLiteral("000014"));
    EXPECT_EQ(colonna(QStringLiteral("Fatture"), QStringLiteral("Rag Subagente"), numero).toString(),
              QStringLiteral("Agente 000013"));
    // The bracket typed earlier is still stored, although its field was switched off by the agent
    // computing by item.
    EXPECT_EQ(colonna(QStringLiteral("Fatture"), QStringLiteral("Scaglione Provvigioni"), numero).toString(),
              QStringLiteral("3"));
    Query q(db);
    // The type is asked along with the number, and the order by row number lets the results be
    // matched to the rows as entered.
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Perc Provvigioni\", \"Perc Provvigioni Sub\" FROM \"Movimenti "
                                        "Magazzino\" WHERE \"Numero\" = ? AND \"Tipo documento\" = 'F' ORDER BY "
                                        "\"Numero Riga\""),
                         {numero}));
    const QList<std::pair<double, double>> attese = {{5.5, 1.25}, {4, 0.5}, {0, 0}};
    for (const auto &[agente, sub] : attese) {
        ASSERT_TRUE(q.next());
        EXPECT_DOUBLE_EQ(q.valore(0).toDouble(), agente);
        EXPECT_DOUBLE_EQ(q.valore(1).toDouble(), sub);
    }
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(TrasportoAgentiTest);

} // namespace
