#include "ProvaDocumenti.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/TextBoxDate.h"
#include "documents/frmDocumentiVendita.h"
#include "rules/ProgressiviMagazzino.h"
#include "rules/RicalcoloProgressivi.h"
#include "support/Finestre.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>

namespace {

// The fixture's company opened as the session's, where the window works.
class FinestraDocumentiTest : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Sessione &s = Sessione::corrente();
        s.database().chiudi();
        ASSERT_TRUE(s.database().apri(parametri()));
        s.consegna.RicercaInCorso = false;
        s.consegna.CaricamentoRecordInCorso = false;
    }
    void TearDown() override
    {
        QList<QPointer<QWidget>> finestre;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->property("finestraCorvella").toBool())
                finestre << w;
        for (const auto &w : finestre)
            delete w.data();
        Sessione::corrente().database().chiudi();
        ProvaDocumenti::TearDown();
    }

    frmDocumentiVendita *apri(const char *tipo)
    {
        auto *w = apriFinestra<frmDocumentiVendita>({{QStringLiteral("DocVe"), QString::fromLatin1(tipo)}});
        QCoreApplication::processEvents();
        return w;
    }

    static void tasto(QWidget *w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, k, m);
        QCoreApplication::processEvents();
    }

    // Series, proposed number and date entered with Tab as a user does: the document opens.
    static void apriConTab(frmDocumentiVendita *w)
    {
        ASSERT_TRUE(campo(w, "txtSerie")->hasFocus());
        tasto(w, Qt::Key_Tab);
        tasto(w, Qt::Key_Tab);
        ASSERT_TRUE(w->inStatoDati());
    }

    // A row typed into the row strip and inserted with Enter in the price.
    static void riga(frmDocumentiVendita *w, const QString &articolo, const QString &quantita, const QString &prezzo)
    {
        scrivi(w, "txtCodiceArticolo", articolo);
        auto *q = campo<QuantitaBox>(w, "txtQuantita");
        q->casella()->setFocus(Qt::OtherFocusReason);
        q->casella()->selectAll();
        QTest::keyClicks(q->casella(), quantita);
        auto *d = campo<TextBoxDate>(w, "txtDataEvasione");
        if (d->isEnabled() && !d->data().isValid()) {
            d->casella()->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(d->casella(), QStringLiteral("01072025"));
        }
        auto *p = campo<PrezzoBox>(w, "txtPrezzoUnitario");
        p->casella()->setFocus(Qt::OtherFocusReason);
        p->casella()->selectAll();
        QTest::keyClicks(p->casella(), prezzo);
        QTest::keyClick(p->casella(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    static void clic(frmDocumentiVendita *w, const char *strumento)
    {
        auto *barra = w->findChild<QToolBar *>(QStringLiteral("acbControlli"));
        QWidget *pulsante = barra ? barra->widgetForAction(w->strumento(QString::fromLatin1(strumento))) : nullptr;
        ASSERT_NE(pulsante, nullptr) << strumento;
        QTest::mouseClick(pulsante, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    qint64 totaleColonna(const QString &colonna)
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT SUM(\"%1\") FROM \"Contabile Articoli\"").arg(colonna), {}));
        return q.next() ? qRound64(q.valore(0).toDouble() * 1000) : 0;
    }

    // The stock totals as the windows left them equal a replay of the ledger.
    void progressiviComeIlRicalcolo(const char *passo)
    {
        SCOPED_TRACE(passo);
        const QStringList colonne = TotaliMagazzino::colonne().mid(0, TotaliMagazzino::NumeroTotali);
        QList<qint64> vivi;
        for (const auto &c : colonne)
            vivi << totaleColonna(c);
        ASSERT_TRUE(RicostruisciProgressivi(db));
        for (int i = 0; i < colonne.size(); ++i)
            EXPECT_EQ(vivi.at(i), totaleColonna(colonne.at(i))) << colonne.at(i).toStdString();
    }
};

struct Tipo
{
    const char *tipo;
    const char *didascalia;
    const char *tabella;
    const char *lettera;
    const char *controparte;
};

const Tipo Tipi[] = {
    {"FATTURA", "Fattura immediata", "Fatture", "F", "12"},
    {"FATTURA ACCOMPAGNATORIA", "Fattura accompagnatoria", "Fatture", "F", "12"},
    {"FATTURA DIFFERITA", "Fattura differita", "Fatture", "F", "12"},
    {"NOTA CREDITO", "Nota di credito", "Fatture", "F", "12"},
    {"DDT", "Documento di trasporto", "Documenti di trasporto", "D", "12"},
    {"ORDINE", "Ordine a fornitore", "Ordini a Fornitori", "O", "34"},
    {"IMPEGNO", "Impegno da cliente", "Impegni da Clienti", "I", "12"},
    {"PREVENTIVO", "Preventivo", "Preventivi", "P", "12"},
};

// The eight types through the real window: create, save with Nuovo, reopen with next,
// change and restore, change and save on moving to the previous one, delete; after every
// step the stock totals equal a replay of the ledger.
TEST_P(FinestraDocumentiTest, OgniTipoCreaRiapreVariaRipristinaElimina)
{
    for (const Tipo &t : Tipi) {
        SCOPED_TRACE(t.tipo);
        const QString tabella = QString::fromLatin1(t.tabella);
        const QString righeDoc = QStringLiteral("\"Tipo documento\" = '%1'").arg(QLatin1String(t.lettera));
        QPointer<frmDocumentiVendita> w = apri(t.tipo);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(t.didascalia));
        apriConTab(w);
        const qint64 numero = campo(w, "txtNumeroDoc")->text().toLongLong();
        EXPECT_GT(numero, 0);
        EXPECT_EQ(campo<QLabel>(w, "lblNuovo")->text(), QStringLiteral("Nuovo"));
        scrivi(w, "txtCodiceCliente", QString::fromLatin1(t.controparte));
        EXPECT_EQ(campo(w, "txtRagioneSociale")->text(), QStringLiteral("Ditta 0000") + QLatin1String(t.controparte));
        riga(w, QStringLiteral("ART1"), QStringLiteral("3"), QStringLiteral("10"));
        riga(w, QStringLiteral("ART2"), QStringLiteral("2"), QStringLiteral("5"));
        ASSERT_EQ(w->documento().righe().size(), 2) << avvisi.testi().join(QLatin1Char('/')).toStdString();
        EXPECT_TRUE(w->Modificato());
        EXPECT_FALSE(campo<BoxNumerico>(w, "txtNettoMerce")->Text().isEmpty());

        tasto(w, Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(contaRighe(db, tabella, QStringLiteral("\"Numero\" = %1").arg(numero)), 1);
        EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino"),
                             righeDoc + QStringLiteral(" AND \"Numero\" = %1").arg(numero)),
                  2);
        EXPECT_FALSE(w->inStatoDati());
        EXPECT_TRUE(campo(w, "txtSerie")->hasFocus());
        progressiviComeIlRicalcolo("salvato con Nuovo");

        // Next from key entry: the last document of the table, the one just saved.
        tasto(w, Qt::Key_U, Qt::ControlModifier);
        ASSERT_TRUE(w->inStatoDati());
        EXPECT_EQ(campo(w, "txtNumeroDoc")->text().toLongLong(), numero);
        EXPECT_EQ(w->documento().righe().size(), 2);
        EXPECT_TRUE(campo<QLabel>(w, "lblNuovo")->text().isEmpty());
        EXPECT_TRUE(w->strumento(QStringLiteral("mnuCancella"))->isEnabled());
        EXPECT_EQ(campo(w, "txtCodiceCliente")->text(), QStringLiteral("0000") + QLatin1String(t.controparte));
        EXPECT_FALSE(w->Modificato());

        // A row added, then restored away.
        riga(w, QStringLiteral("ART3"), QStringLiteral("1"), QStringLiteral("7"));
        ASSERT_EQ(w->documento().righe().size(), 3);
        avvisi.rispondi(Avvisi::Risposta::Si);
        tasto(w, Qt::Key_R, Qt::ControlModifier);
        EXPECT_TRUE(avvisi.contiene(QStringLiteral("I dati sono stati modificati.\nVuoi ripristinare?")));
        EXPECT_EQ(w->documento().righe().size(), 2);
        EXPECT_EQ(campo(w, "txtNumeroDoc")->text().toLongLong(), numero);
        progressiviComeIlRicalcolo("ripristinato");

        // A row added and saved by moving to the previous document.
        riga(w, QStringLiteral("ART4"), QStringLiteral("4"), QStringLiteral("2"));
        avvisi.rispondi(Avvisi::Risposta::Si);
        tasto(w, Qt::Key_P, Qt::ControlModifier);
        EXPECT_TRUE(avvisi.contiene(QStringLiteral("I dati sono stati modificati.\nVuoi salvare?")));
        EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino"),
                             righeDoc + QStringLiteral(" AND \"Numero\" = %1").arg(numero)),
                  3);
        progressiviComeIlRicalcolo("variato");
        if (campo(w, "txtNumeroDoc")->text().toLongLong() != numero)
            tasto(w, Qt::Key_U, Qt::ControlModifier);
        ASSERT_EQ(campo(w, "txtNumeroDoc")->text().toLongLong(), numero);
        EXPECT_EQ(w->documento().righe().size(), 3);

        // Delete takes no key shared with closing: its tool is clicked.
        avvisi.rispondi(Avvisi::Risposta::Si);
        clic(w, "mnuCancella");
        EXPECT_TRUE(avvisi.contiene(QStringLiteral("Cancellazione dei dati dall'archivio.\nVuoi cancellare?")));
        EXPECT_EQ(contaRighe(db, tabella, QStringLiteral("\"Numero\" = %1").arg(numero)), 0);
        EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino"),
                             righeDoc + QStringLiteral(" AND \"Numero\" = %1").arg(numero)),
                  0);
        EXPECT_FALSE(w->inStatoDati());
        progressiviComeIlRicalcolo("eliminato");

        tasto(w, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible()) << "Esc closes the window";
        delete w.data();
        avvisi.azzera();
    }
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraDocumentiTest);

} // namespace
