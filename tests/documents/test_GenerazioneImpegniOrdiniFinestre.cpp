/*
 * Runs document generation through the real windows instead of calling the planner and generator
 * directly. Each test stores its source documents, registers with quandoAppare a handler that
 * works the selection window, and then opens the document window through finestra(). The selection
 * appears and is answered before finestra() returns, so handlers and message answers must be set
 * up first. Afterwards the tests compare the messages, the saved rows, the states of the source
 * rows and the document on show.
 */
#include "ProvaImpegniOrdini.h"

#include "controls/ui/TextBoxDate.h"
#include "documents/frmDocumentiGenerati.h"
#include "documents/frmDocumentiVendita.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"
#include "support/LettereEtichette.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <algorithm>

namespace {

// Commitments from quotes and supplier orders from commitments through the windows: the
// document window opened in its generation mode shows the selection, runs it with the keys a
// user presses and stays on the first document made; the orders are listed.
class GenerazioneImpegniOrdiniFinestreTest : public ProvaImpegniOrdini
{
protected:
    void SetUp() override
    {
        ProvaImpegniOrdini::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be tested here before the session is opened.
        if (IsSkipped() || HasFatalFailure())
            return;
        apriSessione();
        Sessione::corrente().CodiceAziendaAttiva = QStringLiteral("001");
        cartellaPiani = CartellaPiani(db, QStringLiteral("001"));
    }
    // The session object is reached statically and outlives the fixture, so the generation mode is
    // put back to 0 or the next test would start with the one left here.
    void TearDown() override
    {
        ChiudiFinestreProgramma([](QWidget *w) { return w->objectName() == QLatin1String("frmDocumentiGenerati"); });
        Sessione::corrente().consegna.ModoGenerazione = 0;
        ProvaImpegniOrdini::TearDown();
    }

    // The window is not deleted on close, so the returned pointer can still be used after close().
    // Both document settings come before show(), since they decide which selection opens.
    frmDocumentiVendita *finestra(const QString &docVe, const QString &docGe)
    {
        auto *w = new frmDocumentiVendita;
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setProperty("finestraCorvella", true);
        w->setDocVe(docVe);
        w->setDocGe(docGe);
        w->show();
        return w;
    }

    // Types as a user would: a date control passes the focus to its inner box, the old text is
    // selected so that typing replaces it, and Tab leaves the field so that its exit handling
    // runs. The name must belong to a child of f, because the result is used unchecked.
    static void digita(QWidget *f, const char *nome, const QString &testo)
    {
        QWidget *c = f->findChild<QWidget *>(QString::fromLatin1(nome));
        if (auto *d = qobject_cast<TextBoxDate *>(c))
            c = d->casella();
        c->setFocus();
        if (auto *l = qobject_cast<QLineEdit *>(c))
            l->selectAll();
        QTest::keyClicks(c, testo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
};

// Every Alt letter of the two selections reaches one command or field alone, and each labelled
// field has one; Esc leaves the selection with nothing made.
TEST_P(GenerazioneImpegniOrdiniFinestreTest, SelezioniConUnaLetteraACampo)
{
    documentoSorgente(QStringLiteral("PREVENTIVO"), 1, {}, QStringLiteral("000012"), {{"ART1", 2, 100}});
    // Each case ties a selection window to the two settings that open it and to the table that
    // must stay empty after Esc.
    const struct
    {
        const char *finestra, *docVe, *docGe, *tabella;
    } casi[] = {{"frmImpegniDaPreventivi", "IMPEGNO", "IMPEGNO DA PREVENTIVO", "Impegni da Clienti"},
                {"frmOrdiniDaImpegni", "ORDINE", "ORDINE DA IMPEGNO", "Ordini a Fornitori"}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.finestra);
        // Without this flag, a selection that never appeared would skip every check in the handler
        // and the test would still pass.
        bool vista = false;
        quandoAppare(AttesaModale::contestoProva(), QString::fromLatin1(c.finestra), [&vista](QWidget *f) {
            vista = true;
            EXPECT_EQ(etichetteSenzaLettera(f), QStringList{});
            EXPECT_EQ(difettiLettereEtichette(f), QStringList{});
            QStringList doppie;
            for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k)
                if (BersagliLettera(f, QKeyCombination(Qt::Key(k))).size() > 1)
                    doppie << QString(QChar(k));
            EXPECT_EQ(doppie, QStringList{});
            // Esc goes to the focused widget, or to the window itself when nothing has the focus.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f, Qt::Key_Escape);
        });
        frmDocumentiVendita *w = finestra(QString::fromLatin1(c.docVe), QString::fromLatin1(c.docGe));
        EXPECT_TRUE(vista);
        EXPECT_EQ(contaRighe(db, QString::fromLatin1(c.tabella)), 0);
        w->close();
        delete w;
    }
}

// ART1 at 100 less 10 and then 5 gives 100 × 0.90 × 0.95 = 85.5 net, so two pieces make 171 and
// the saved row carries discounts 0+0. ART2, in state D, is left out and keeps its state.
TEST_P(GenerazioneImpegniOrdiniFinestreTest, ImpegniDaPreventiviAPrezziNettiRestaSulPrimo)
{
    documentoSorgente(QStringLiteral("PREVENTIVO"),
                      1,
                      {},
                      QStringLiteral("000012"),
                      {{"ART1", 2, 100, "", 10, 5}, {"ART2", 1, 7, "D"}});
    documentoSorgente(QStringLiteral("PREVENTIVO"), 2, {}, QStringLiteral("000013"), {{"ART3", 1, 4}});
    avvisi.rispondi(Avvisi::Risposta::Si);
    quandoAppare(AttesaModale::contestoProva(), QStringLiteral("frmImpegniDaPreventivi"), [](QWidget *f) {
        digita(f, "txtDataDoc", QStringLiteral("10032025"));
        auto *netti = f->findChild<QCheckBox *>(QStringLiteral("chkPrezziNettoSconti"));
        netti->setFocus();
        // Space toggles the box, so net prices result only if it starts unchecked.
        QTest::keyClick(netti, Qt::Key_Space);
        QTest::keyClick(netti, Qt::Key_O, Qt::ControlModifier);
    });
    frmDocumentiVendita *w = finestra(QStringLiteral("IMPEGNO"), QStringLiteral("IMPEGNO DA PREVENTIVO"));
    EXPECT_TRUE(
        avvisi.contiene(QStringLiteral("Possono essere generati n. 2 impegni.\nProcede con la loro generazione?")));
    const auto fatto = std::find_if(avvisi.voci.cbegin(), avvisi.voci.cend(), [](const auto &v) {
        return v.testo
               == QStringLiteral("Elaborazione completata con successo.\nGenerati n. 2 nuovi impegni da clienti.");
    });
    // Stops the test here when the message is missing, since the iterator is dereferenced next.
    ASSERT_NE(fatto, avvisi.voci.cend()) << avvisi.testi().join(u'|').toStdString();
    // A success says so with the information icon.
    EXPECT_EQ(fatto->icona, Avvisi::Icona::Informazione);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Impegni da Clienti")), 2);
    EXPECT_EQ(righeSalvate(QStringLiteral("IMPEGNO"), 1),
              righe({QStringLiteral("-D|Prev.1 del 05/03/25|0|0|0+0|0"),
                     QStringLiteral("ART1|Articolo ART1|2|85.5|0+0|171")}));
    EXPECT_EQ(stati(QStringLiteral("P"), 1), (QStringList{"E", "D"}));
    // The window stays on the first commitment made.
    EXPECT_TRUE(w->inStatoDati());
    EXPECT_EQ(w->documento().testata().numero, 1);
    EXPECT_EQ(w->documento().testata().controparte, QStringLiteral("000012"));
}

// Rows are grouped by supplier across commitments: the 5 ART1 of each commitment become one row of
// 10, under a reference row for each source. The order has its own price, 20 less 10 and 5, so
// 17.1 × 10 = 171; the commitments' 30 and 31 do not appear in it.
TEST_P(GenerazioneImpegniOrdiniFinestreTest, OrdiniDaImpegniUnoPerFornitoreElencati)
{
    documentoSorgente(QStringLiteral("IMPEGNO"), 1, {}, QStringLiteral("000012"), {{"ART1", 5, 30}, {"ART3", 2, 9}});
    documentoSorgente(QStringLiteral("IMPEGNO"), 2, {}, QStringLiteral("000013"), {{"ART1", 5, 31}});
    avvisi.rispondi(Avvisi::Risposta::Si);
    quandoAppare(AttesaModale::contestoProva(), QStringLiteral("frmOrdiniDaImpegni"), [](QWidget *f) {
        digita(f, "txtDataDoc", QStringLiteral("20032025"));
        digita(f, "txtDataEvasione", QStringLiteral("30042025"));
        digita(f, "txtCliForStandard", QStringLiteral("35"));
        // Leaving the field pads the typed 35 to the six-digit code, the form in which the order
        // list shows it.
        EXPECT_EQ(f->findChild<QLineEdit *>(QStringLiteral("txtCliForStandard"))->text(), QStringLiteral("000035"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    });
    frmDocumentiVendita *w = finestra(QStringLiteral("ORDINE"), QStringLiteral("ORDINE DA IMPEGNO"));
    EXPECT_TRUE(
        avvisi.contiene(QStringLiteral("Possono essere generati n. 2 ordni.\nProcede con la loro generazione?")));
    EXPECT_EQ(contaRighe(db, QStringLiteral("Ordini a Fornitori")), 2);
    EXPECT_EQ(stati(QStringLiteral("I"), 1), (QStringList{"E", "E"}));
    EXPECT_EQ(stati(QStringLiteral("I"), 2), (QStringList{"E"}));
    frmDocumentiGenerati *lista = w->documentiGenerati();
    EXPECT_TRUE(lista->isVisible());
    // Fatal, because the entries are read by index below.
    ASSERT_EQ(lista->righe().size(), 2);
    // The item without a primary supplier goes to the standard supplier's order, first.
    EXPECT_EQ(lista->righe().at(0).codice, QStringLiteral("000035"));
    EXPECT_EQ(lista->righe().at(1).codice, QStringLiteral("000034"));
    EXPECT_EQ(righeSalvate(QStringLiteral("ORDINE"), 2),
              righe({QStringLiteral("-D|Rif.Int. 1 del 05/03/2025|0|0|0+0|0"),
                     QStringLiteral("-D|Rif.Int. 2 del 05/03/2025|0|0|0+0|0"),
                     QStringLiteral("ART1|Articolo ART1|10|20|10+5|171")}));
    // Loads the second order into the same window w. The argument is not a zero-based index, as
    // the list holds only entries 0 and 1.
    lista->Apri(2);
    EXPECT_EQ(w->documento().testata().numero, 2);
    EXPECT_EQ(w->documento().testata().controparte, QStringLiteral("000034"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(GenerazioneImpegniOrdiniFinestreTest);

} // namespace
