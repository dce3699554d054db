/*
 * Covers the list of generated invoices, from the rows it holds to the window that selects and
 * prints them. The first fixture saves three invoices; its tests build rows from a plan or from
 * all stored invoices and run selection criteria over them. The second adds an open session and
 * drives the window itself: criteria go in through a modal dialog, the selected rows are printed,
 * and database and notices are checked. Invoice numbers and row positions follow the saving order
 * in SetUp, so the expectations of both fixtures depend on it.
 */
#include "ProvaDocumenti.h"

#include "controls/ui/TextBoxDate.h"
#include "core/Impostazioni.h"
#include "documents/DocumentiGenerati.h"
#include "documents/PianiGenerazione.h"
#include "documents/frmDocumentiGenerati.h"
#include "documents/frmDocumentiGeneratiSelezione.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"
#include "support/StampaPdfProva.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>

namespace {

// Invoices 1 and 2 of customer 000012 (group 000003, an e-mail address) and invoice 3 of
// customer 000013 (no group, no address, paper mail).
class DocumentiGeneratiTest : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *t : {"Scadenziario", "Progressivi Scadenze", "Provvigioni Testate", "Provvigioni Righe"})
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        controparte(QStringLiteral("Anagrafica Clienti"), QStringLiteral("000013"));
        esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"E-mail\" = ?, \"Codice Gruppo\" = ?, "
                              "\"IndModalitaCorrisp\" = 1 WHERE \"Codice Cliente\" = ?"),
               {QStringLiteral("cliente12@esempio.it"), QStringLiteral("000003"), QStringLiteral("000012")});
        esegui(QStringLiteral(
                   "UPDATE \"Anagrafica Clienti\" SET \"IndModalitaCorrisp\" = 2 WHERE \"Codice Cliente\" = ?"),
               {QStringLiteral("000013")});
        fattura(QStringLiteral("000012"), QDate(2024, 1, 15));
        fattura(QStringLiteral("000012"), QDate(2024, 2, 15));
        fattura(QStringLiteral("000013"), QDate(2024, 2, 20));
    }

    void fattura(const QString &cliente, const QDate &data)
    {
        auto d = documento(QStringLiteral("FATTURA"));
        ASSERT_EQ(d->applicaCausale(QStringLiteral("001")).stato, EsitoCausale::Accettata);
        ASSERT_EQ(d->applicaControparte(cliente).stato, EsitoControparte::Accettata);
        d->testata().data = data;
        ASSERT_TRUE(d->inserisciRiga(riga(QStringLiteral("ART1"), 1, 100)));
        ASSERT_EQ(d->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
        ASSERT_TRUE(d->salva()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    }

    // Writes the rows as "number/code" for comparison. An empty index list means all rows, and the
    // output follows the order of the rows, whatever the order of the indices.
    static QStringList numeri(const QList<RigaDocumentoGenerato> &righe, const QList<int> &indici = {})
    {
        QStringList n;
        for (int i = 0; i < righe.size(); ++i)
            if (indici.isEmpty() || indici.contains(i))
                n << QString::number(righe.at(i).numero) + QLatin1Char('/') + righe.at(i).codice;
        return n;
    }
};

TEST_P(DocumentiGeneratiTest, UnaRigaPerFatturaDelPianoNellOrdine)
{
    const auto linea = [](const char *fattura, const char *ddt) {
        return QStringList{QString::fromLatin1(fattura), {}, QStringLiteral("31/03/2024"), QString::fromLatin1(ddt)};
    };
    // Each invoice stands on two neighbouring lines, one per DDT, and comes out once, at the place
    // where it first appears: six lines, three rows. The plan's date is 31/03/2024 while invoice 3
    // was saved with 20/02/2024, so the lookup does not need the same day.
    const QList<QStringList> piano{linea("3", "10"),
                                   linea("3", "11"),
                                   linea("1", "12"),
                                   linea("1", "13"),
                                   linea("9", "14"),
                                   linea("9", "15")};
    const auto righe = DocumentiDelPiano(db, piano);
    // Invoice 9 is not saved: its counterpart cells stay empty.
    EXPECT_EQ(numeri(righe), (QStringList{"3/000013", "1/000012", "9/"}));
    // The contracts' summary lists only the invoices made.
    EXPECT_EQ(numeri(DocumentiDelPiano(db, piano, true)), (QStringList{"3/000013", "1/000012"}));
    EXPECT_EQ(righe.at(1).email, QStringLiteral("cliente12@esempio.it"));
    EXPECT_EQ(righe.at(1).gruppo, QStringLiteral("000003"));

    const auto tutti = TuttiIDocumenti(db, QStringLiteral("FATTURA"));
    ASSERT_TRUE(tutti);
    EXPECT_EQ(numeri(*tutti), (QStringList{"1/000012", "2/000012", "3/000013"}));
}

TEST_P(DocumentiGeneratiTest, RegoleDellaSelezione)
{
    auto righe = *TuttiIDocumenti(db, QStringLiteral("FATTURA"));
    righe[2].data = {}; // a row whose date cell is no date passes the date rules
    struct Caso
    {
        const char *nome;
        CriteriSelezioneDocumenti criteri;
        QStringList attese;
    };
    // A null date or a 0 switches its rule off. For the group, 1 asks for equality with the code
    // and 2 for difference; for the e-mail, 1 wants a valid address and 2 the lack of one.
    const auto criteri = [](QDate da, QDate a, int gruppo, const char *codice, int email, int modalita) {
        CriteriSelezioneDocumenti c;
        c.daData = da;
        c.aData = a;
        c.operatoreGruppo = gruppo;
        c.gruppo = QString::fromLatin1(codice);
        c.statoEmail = email;
        c.modalitaCorrisp = modalita;
        return c;
    };
    // DalleDate drops invoice 1 of 15 January, keeps 2 of 15 February and lets 3 through without a
    // date. GruppoUgualeVuoto shows that an empty code is itself a value to compare: it picks
    // customer 000013, who has no group. In GruppoDiverso that same missing group counts as
    // different from 000003.
    const QList<Caso> casi{
        {"Predefiniti", criteri({}, {}, 0, "", 0, 0), {"1/000012", "2/000012", "3/000013"}},
        {"DalleDate", criteri(QDate(2024, 2, 1), QDate(2024, 2, 29), 0, "", 0, 0), {"2/000012", "3/000013"}},
        {"GruppoUgualeVuoto", criteri({}, {}, 1, "", 0, 0), {"3/000013"}},
        {"GruppoDiverso", criteri({}, {}, 2, "000003", 0, 0), {"3/000013"}},
        {"EmailValide", criteri({}, {}, 0, "", 1, 0), {"1/000012", "2/000012"}},
        {"EmailNonValide", criteri({}, {}, 0, "", 2, 0), {"3/000013"}},
        {"PostaCartacea", criteri({}, {}, 0, "", 0, 2), {"3/000013"}},
        {"EmailOrdinaria", criteri({}, {}, 0, "", 0, 1), {"1/000012", "2/000012"}},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(numeri(righe, RigheDaSelezionare(db, righe, c.criteri)), c.attese) << c.nome;
    // Both results equal one month on, less one day: 31 January becomes 28 February, the last day
    // there is, then 27; 1 March becomes 1 April, then 31 March. A start on the first of a month
    // therefore gives that month's end.
    EXPECT_EQ(FineMesePropostaSelezione(QDate(2023, 1, 31)), QDate(2023, 2, 27));
    EXPECT_EQ(FineMesePropostaSelezione(QDate(2023, 3, 1)), QDate(2023, 3, 31));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(DocumentiGeneratiTest);

class FinestraDocumentiGenerati : public DocumentiGeneratiTest
{
protected:
    void SetUp() override
    {
        DocumentiGeneratiTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        apriSessione();
    }
    // GoogleTest calls TearDown even after a skipped or failed SetUp, so this also runs when
    // apriSessione was not reached. The session's database is closed before the base fixture
    // clears up.
    void TearDown() override
    {
        Sessione::corrente().database().chiudi();
        DocumentiGeneratiTest::TearDown();
    }
};

TEST_P(FinestraDocumentiGenerati, SelezioneAutomaticaEStampaDeiSelezionati)
{
    auto w = apri<frmDocumentiGenerati>();
    QStringList aperti;
    w->imposta(QStringLiteral("FATTURA"), [&aperti](qint64 n, const QString &) { aperti << QString::number(n); });
    w->ImpostazioneAutomaticaTitoloForm();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Lista fatture/note credito"));
    w->CaricaTuttiDocumenti();
    ASSERT_EQ(w->righe().size(), 3);

    // Customers with an address, from February: invoice 2 only.
    quandoAppare(AttesaModale::contestoProva(), QStringLiteral("frmDocumentiGeneratiSelezione"), [](QWidget *s) {
        auto *da = s->findChild<TextBoxDate *>(QStringLiteral("txtDaDataDoc"));
        da->casella()->setFocus();
        QTest::keyClicks(da->casella(), QStringLiteral("01022024"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The end of the month is proposed on entry.
        EXPECT_EQ(s->findChild<TextBoxDate *>(QStringLiteral("txtADataDoc"))->Text(), QStringLiteral("29/02/2024"));
        auto *email = s->findChild<QComboBox *>(QStringLiteral("cmbStatoEmail"));
        email->setFocus();
        QTest::keyClick(email, Qt::Key_Down);
        QTest::keyClick(email, Qt::Key_Return);
        // Return must only confirm the entry of the list; had it closed the dialog, the command
        // below would come too late.
        ASSERT_TRUE(s->isVisible());
        static_cast<frmDocumentiGeneratiSelezione *>(s)->strumento(QStringLiteral("mnuElabora"))->trigger();
    });
    // The trigger does not return while the modal dialog is open, so the steps above had to be
    // registered beforehand; they run inside this call.
    w->strumento(QStringLiteral("mnuSeleziona"))->trigger();
    // From 01/02/2024 to the proposed 29/02/2024, the dates drop invoice 1, and the address rule
    // drops invoice 3 of 20 February. Rows count from 0, so row 1 is invoice 2.
    const auto scelte = w->griglia()->selectionModel()->selectedRows();
    ASSERT_EQ(scelte.size(), 1);
    EXPECT_EQ(scelte.first().row(), 1);

    StampaPdfProva pdf;
    pdf.in(cartella() + QStringLiteral("/lotto.pdf"));
    w->strumento(QStringLiteral("mnuStampaSel"))->trigger();
    EXPECT_TRUE(QFile::exists(pdf.file));
    // The printed invoice is posted and marked; the other two are untouched.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture"), QStringLiteral("\"Stampata\" <> 0")), 1);
    EXPECT_GT(w->ScadenzeAgg, 0);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Aggiunte n. ") + QString::number(w->ScadenzeAgg)
                                + QStringLiteral(" scadenze.\nAggiunte n. 0 provvigioni.\n\nElaborazione completata "
                                                 "con successo.")));
    // The owner shows the last document printed.
    EXPECT_EQ(aperti, QStringList{QStringLiteral("2")});
}

TEST_P(FinestraDocumentiGenerati, ProvaNonInviaEChiusuraLasciaLaSelezione)
{
    auto w = apri<frmDocumentiGenerati>();
    w->imposta(QStringLiteral("FATTURA"), {});
    w->impostaProva(true);
    w->CaricaTuttiDocumenti();
    w->griglia()->selectRow(2);
    quandoAppare(AttesaModale::contestoProva(), QStringLiteral("frmDocumentiGeneratiSelezione"), [](QWidget *s) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(s->isVisible());
    });
    // This call too returns only once the dialog is gone, here through Escape; the selection made
    // beforehand must come through unchanged.
    w->Seleziona();
    EXPECT_TRUE(w->griglia()->selectionModel()->isRowSelected(2, {}));

    // A trial's invoices are never mailed.
    struct Email final : FinestreStampa
    {
        // The object registers itself for its own lifetime. Resetting the hook to nullptr in the
        // destructor keeps it from pointing at a dead local once the test ends, also when an
        // assertion returns early.
        Email() { installaFinestreStampa(this); }
        ~Email() override { installaFinestreStampa(nullptr); }
        // Supplies a destination and a file name, so that the check on the missing file below
        // means something: the name was available, yet nothing was written.
        void sceltaDestinazione(SceltaDestinazione &s) override
        {
            s.destinazione = 5;
            s.fileNamePDF = file;
        }
        void sceltaStampante(SuperficieStampa &) override {}
        void impostaPagina(SuperficieStampa &) override {}
        void anteprima(SuperficieStampa &, QObject *) override {}
        QString gestioneFile(TipoGestioneFile, const QString &, QObject *) override { return {}; }
        QString file;
    } email;
    email.file = cartella() + QStringLiteral("/email.pdf");
    EXPECT_FALSE(w->Stampa_Automatica(false));
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Le fatture dell'elaborazione in prova non possono essere inviate per "
                                               "email né scritte come fatture elettroniche.")));
    EXPECT_FALSE(QFile::exists(email.file));
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture"), QStringLiteral("\"Stampata\" <> 0")), 0);
}

// The derived fixture needs an instantiation of its own; the one for DocumentiGeneratiTest does
// not cover it.
CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraDocumentiGenerati);

} // namespace
