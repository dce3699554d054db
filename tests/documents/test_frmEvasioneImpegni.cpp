#include "ProvaEvasioneImpegni.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/TextBoxDate.h"
#include "documents/frmDocumentiVendita.h"
#include "documents/frmDocumentiVenditaRighe.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"
#include "support/LettereEtichette.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

// A DDT from commitments through the real windows: the selection dialog with its keys, the
// document built and left unsaved, saved with Ctrl+N or abandoned with Ctrl+R, and the rows
// window of partial fulfilment.
class FinestraEvasioneImpegni : public ProvaEvasioneImpegni
{
protected:
    void SetUp() override
    {
        ProvaEvasioneImpegni::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        esegui(QStringLiteral("UPDATE \"Causali di Magazzino\" SET \"Tipo ddt\" = 1 WHERE \"Codice Causale\" = '001'"));
        impegno(5, QString(), {{"ART1", 10}, {"ART2", 4}});
        impegno(6, QString(), {{"ART3", 2}});
        riapriSessione();
        Sessione::corrente().CodiceAziendaAttiva = QStringLiteral("001");
    }
    void TearDown() override
    {
        ChiudiFinestreProgramma([](QWidget *w) { return w->objectName() == QLatin1String("frmDocumentiVenditaRighe"); });
        Sessione::corrente().consegna.ModoGenerazione = 0;
        ProvaEvasioneImpegni::TearDown();
    }

    static void tasto(QWidget *w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(w, k, m);
        QCoreApplication::processEvents();
    }

    // In the selection: `azione` chooses the commitments, then the number of the document to
    // generate takes the focus (its number proposed), the date is typed and Enter runs.
    void seleziona(std::function<void(QWidget *)> azione, bool parziale = false)
    {
        quandoAppare(QStringLiteral("frmEvasioneImpegni"), [azione, parziale](QWidget *f) {
            azione(f);
            auto *chk = campo<QCheckBox>(f, "chkEvasioneParziale");
            if (chk->isChecked() != parziale) {
                chk->setFocus(Qt::OtherFocusReason);
                QTest::keyClick(chk, Qt::Key_Space);
            }
            campo(f, "txtNumeroDocGen")->setFocus(Qt::OtherFocusReason);
            auto *d = campo<TextBoxDate>(f, "txtDataDocGen");
            d->casella()->setFocus(Qt::OtherFocusReason);
            d->casella()->selectAll();
            QTest::keyClicks(d->casella(), QStringLiteral("02042025"));
            QTest::keyClick(d->casella(), Qt::Key_Return);
        });
    }

    frmDocumentiVendita *apriDdtDaImpegni()
    {
        auto *w = apriFinestra<frmDocumentiVendita>({{QStringLiteral("DocVe"), QStringLiteral("DDT")},
                                                     {QStringLiteral("DocGe"), QStringLiteral("DDT IMPEGNO")}});
        w->setProperty("finestraCorvella", true);
        QCoreApplication::processEvents();
        return w;
    }

    QStringList righe(const frmDocumentiVendita *w)
    {
        QStringList r;
        for (const RigaDocumento &x : w->documento().righe())
            r << (x.descrittiva() ? x.descrizione
                                  : QStringLiteral("%1 %2 %3/%4")
                                        .arg(x.articolo)
                                        .arg(x.quantita)
                                        .arg(x.numeroOrigine)
                                        .arg(x.rigaOrigine));
        return r;
    }
};

// One commitment by its number: the DDT is built and left unsaved; its save records the
// fulfilment, and a second DDT abandoned records nothing.
TEST_P(FinestraEvasioneImpegni, PerNumeroRegistrataAlSalvataggioNonAllAbbandono)
{
    // The dialog opens in the commitment's number: the first key typed is its first digit.
    seleziona([](QWidget *f) {
        auto *n = campo(f, "txtNumeroDoc");
        ASSERT_EQ(QApplication::focusWidget(), n);
        QTest::keyClicks(n, QStringLiteral("5"));
        QTest::keyClick(n, Qt::Key_Tab);
    });
    frmDocumentiVendita *w = apriDdtDaImpegni();
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Elaborazione completata."))) << avvisi.testi().join(u'|').toStdString();
    ASSERT_TRUE(w->inStatoDati());
    EXPECT_EQ(righe(w),
              (QStringList{QStringLiteral("Impegno n.5 del 01/03/25"),
                           QStringLiteral("ART1 10 5/0"),
                           QStringLiteral("ART2 4 5/1")}));
    EXPECT_EQ(campo(w, "txtCodiceCliente")->text(), QStringLiteral("000012"));
    EXPECT_TRUE(w->Modificato());
    EXPECT_EQ(contaRighe(db, QStringLiteral("Documenti di trasporto")), 0);

    tasto(campo(w, "txtCodiceCliente"), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Documenti di trasporto")), 1) << avvisi.testi().join(u'|').toStdString();
    EXPECT_EQ(evasa(5, QString(), 0).toDouble(), 10);
    EXPECT_EQ(evasa(5, QString(), 1).toDouble(), 4);
    EXPECT_EQ(impegnato(QStringLiteral("ART1")), 0);
    evaseComeIMovimenti();
    // The window goes on as an ordinary DDT window: a further save records nothing twice.
    EXPECT_FALSE(w->documento().evasioneImpegni());

    // The other commitment, built and then abandoned.
    avvisi.azzera();
    seleziona([](QWidget *f) {
        auto *n = campo(f, "txtNumeroDoc");
        n->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(n, QStringLiteral("6"));
    });
    frmDocumentiVendita *altra = apriDdtDaImpegni();
    ASSERT_EQ(righe(altra).size(), 2);
    avvisi.rispondi(Avvisi::Risposta::Si);
    tasto(campo(altra, "txtCodiceCliente"), Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(altra->inStatoDati());
    EXPECT_EQ(contaRighe(db, QStringLiteral("Documenti di trasporto")), 1);
    EXPECT_EQ(evasa(6, QString(), 0).toDouble(), 0);
    progressiviComeIlRicalcolo();
}

// A commitment whose reason names no transport reason: the DDT takes the one of its own reason
// and saves; with none there either, the save is refused on the transport reason's field, its
// page brought forward.
TEST_P(FinestraEvasioneImpegni, CausaleDiTrasportoDallaCausaleDelDdt)
{
    esegui(QStringLiteral("UPDATE \"Causali di Magazzino\" SET \"Cod Causale Trasporto\" = '', \"Des Causale "
                          "Trasporto\" = '' WHERE \"Codice Causale\" = '004'"));
    impegno(7, QString(), {{"ART1", 3}});
    impegno(8, QString(), {{"ART2", 1}});
    const auto perNumero = [](const char *numero) {
        return [numero](QWidget *f) {
            auto *n = campo(f, "txtNumeroDoc");
            n->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(n, QString::fromLatin1(numero));
            QTest::keyClick(n, Qt::Key_Tab);
        };
    };
    seleziona(perNumero("7"));
    frmDocumentiVendita *w = apriDdtDaImpegni();
    ASSERT_TRUE(w->inStatoDati());
    EXPECT_EQ(campo(w, "txtCodCausale")->text(), QStringLiteral("01"));
    tasto(campo(w, "txtCodiceCliente"), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(righeLette(db,
                         QStringLiteral("SELECT \"Cod Causale Trasporto\", \"Des Causale Trasporto\" FROM "
                                        "\"Documenti di trasporto\""),
                         {},
                         {QStringLiteral("Cod Causale Trasporto"), QStringLiteral("Des Causale Trasporto")}),
              QStringList{QStringLiteral("01/Vendita")})
        << avvisi.testi().join(u'|').toStdString();

    esegui(QStringLiteral("UPDATE \"Causali di Magazzino\" SET \"Cod Causale Trasporto\" = '', \"Des Causale "
                          "Trasporto\" = ''"));
    avvisi.azzera();
    seleziona(perNumero("8"));
    frmDocumentiVendita *altra = apriDdtDaImpegni();
    ASSERT_TRUE(altra->inStatoDati());
    avvisi.azzera();
    tasto(campo(altra, "txtCodiceCliente"), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("La causale di trasporto e' un campo obbligatorio.")});
    EXPECT_EQ(contaRighe(db, QStringLiteral("Documenti di trasporto")), 1);
    QWidget *fuoco = QApplication::focusWidget();
    EXPECT_EQ(fuoco, campo(altra, "txtCodCausale")) << (fuoco ? fuoco->objectName().toStdString() : "");
    EXPECT_EQ(campo<QTabWidget>(altra, "tabTestata")->currentWidget()->objectName(),
              QStringLiteral("fraDatiAccompagnatori"));

    // Saved by its command while another window is active (a message just closed): the field's
    // page comes forward all the same, and the field has the focus once the window is active.
    auto *schede = campo<QTabWidget>(altra, "tabTestata");
    schede->setCurrentIndex(0);
    QWidget altrove;
    altrove.show();
    altrove.activateWindow();
    QCoreApplication::processEvents();
    avvisi.azzera();
    altra->findChild<QAction *>(QStringLiteral("mnuNuovo"))->trigger();
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("La causale di trasporto e' un campo obbligatorio.")});
    EXPECT_EQ(schede->currentWidget()->objectName(), QStringLiteral("fraDatiAccompagnatori"));
    altrove.hide();
    altra->window()->activateWindow();
    QCoreApplication::processEvents();
    fuoco = QApplication::focusWidget();
    EXPECT_EQ(fuoco, campo(altra, "txtCodCausale")) << (fuoco ? fuoco->objectName().toStdString() : "");
    altra->setProperty("Modificato", false);
}

// A commitment whose reason has no fulfilment reasons: the dialog names every reason to fill and
// where, and prepares no document; Esc then leaves it.
TEST_P(FinestraEvasioneImpegni, SenzaCausaliEvasioneNessunDocumento)
{
    esegui(QStringLiteral("DELETE FROM \"Causali evasione\""));
    quandoAppare(QStringLiteral("frmEvasioneImpegni"), [](QWidget *f) {
        auto *n = campo(f, "txtNumeroDoc");
        n->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(n, QStringLiteral("5"));
        QTest::keyClick(n, Qt::Key_Tab);
        campo(f, "txtNumeroDocGen")->setFocus(Qt::OtherFocusReason);
        auto *d = campo<TextBoxDate>(f, "txtDataDocGen");
        d->casella()->setFocus(Qt::OtherFocusReason);
        d->casella()->selectAll();
        QTest::keyClicks(d->casella(), QStringLiteral("02042025"));
        QTest::keyClick(d->casella(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(f->isVisible());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f, Qt::Key_Escape);
    });
    frmDocumentiVendita *w = apriDdtDaImpegni();
    Q_UNUSED(w);
    const QString m = avvisi.testi().join(u'|');
    EXPECT_TRUE(m.contains(QStringLiteral("\"Causali evasione\", causale 004: indicare la causale di evasione")))
        << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("e la causale bolla."))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("Nessun documento è stato preparato."))) << m.toStdString();
    EXPECT_FALSE(avvisi.contiene(QStringLiteral("Elaborazione completata.")));
    EXPECT_EQ(contaRighe(db, QStringLiteral("Documenti di trasporto")), 0);
}

// Every Alt letter of the selection reaches one command or field alone, the labelled fields
// each have one; Esc leaves with no document.
TEST_P(FinestraEvasioneImpegni, SelezioneConUnaLetteraACampo)
{
    bool vista = false;
    quandoAppare(QStringLiteral("frmEvasioneImpegni"), [&vista](QWidget *f) {
        vista = true;
        EXPECT_EQ(etichetteSenzaLettera(f), QStringList{});
        EXPECT_EQ(difettiLettereEtichette(f), QStringList{});
        QStringList doppie;
        for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k)
            if (BersagliLettera(f, QKeyCombination(Qt::Key(k))).size() > 1)
                doppie << QString(QChar(k));
        EXPECT_EQ(doppie, QStringList{});
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f, Qt::Key_Escape);
    });
    frmDocumentiVendita *w = apriDdtDaImpegni();
    EXPECT_TRUE(vista);
    EXPECT_FALSE(w->inStatoDati());
    EXPECT_EQ(contaRighe(db, QStringLiteral("Documenti di trasporto")), 0);
}

// Commitments found by customer, both chosen, and taken row by row from the rows window: a
// code typed in lower case, another quantity, a code that is not there.
TEST_P(FinestraEvasioneImpegni, PerClienteConRigheScelteUnaAllaVolta)
{
    seleziona(
        [](QWidget *f) {
            auto *modo = campo<QComboBox>(f, "cmbEvasione");
            modo->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(modo, Qt::Key_Down);
            QCoreApplication::processEvents();
            auto *r = campo(f, "txtRicerca");
            ASSERT_TRUE(r->isEnabled());
            r->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(r, QStringLiteral("12"));
            QTest::keyClick(r, Qt::Key_Tab);
            EXPECT_EQ(r->text(), QStringLiteral("000012"));
            QTest::keyClick(campo<QPushButton>(f, "cmdRicerca"), Qt::Key_Space);
            auto *lista = campo<QListWidget>(f, "lstRicerca");
            ASSERT_EQ(lista->count(), 2);
            EXPECT_EQ(lista->item(0)->text().mid(28, 6), QStringLiteral("     5"));
            EXPECT_EQ(lista->item(0)->text().mid(53, 9).trimmed(), QStringLiteral("Inevaso"));
            lista->setFocus(Qt::OtherFocusReason);
            lista->setCurrentRow(0, QItemSelectionModel::NoUpdate);
            QTest::keyClick(lista, Qt::Key_Space);
            QTest::keyClick(lista, Qt::Key_Down);
            QTest::keyClick(lista, Qt::Key_Space);
        },
        true);
    frmDocumentiVendita *w = apriDdtDaImpegni();
    ASSERT_TRUE(w->inStatoDati()) << avvisi.testi().join(u'|').toStdString();
    EXPECT_TRUE(w->documento().righe().isEmpty());
    QPointer<frmDocumentiVenditaRighe> r = w->righeEvasione();
    ASSERT_TRUE(r && r->isVisible());
    EXPECT_EQ(r->righe().size(), 5); // two reference rows, three rows

    // The rows window takes the keys as it opens, in its item code.
    auto *codice = campo(r, "txtCodiceArticolo");
    EXPECT_TRUE(QTest::qWaitForWindowActive(r.data()));
    EXPECT_EQ(QApplication::focusWidget(), codice);
    QTest::keyClicks(codice, QStringLiteral("art2"));
    tasto(codice, Qt::Key_Return);
    QTest::keyClicks(codice, QStringLiteral("ART1"));
    auto *q = campo<QuantitaBox>(r, "txtQuantita");
    QTest::keyClicks(q->casella(), QStringLiteral("3"));
    tasto(q->casella(), Qt::Key_Return);
    QTest::keyClicks(codice, QStringLiteral("ZZ"));
    tasto(codice, Qt::Key_Return);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Articolo non disponibile fra le righe evadibili.")));
    EXPECT_EQ(righe(w), (QStringList{QStringLiteral("ART2 4 5/1"), QStringLiteral("ART1 3 5/0")}));
    EXPECT_EQ(r->righe().size(), 3);

    // Esc from its grid as from its fields.
    auto *grigliaRighe = campo<QTableWidget>(r, "vsMovimenti");
    grigliaRighe->setFocus(Qt::OtherFocusReason);
    tasto(grigliaRighe, Qt::Key_Escape);
    EXPECT_FALSE(r);
    // Back in the document (offscreen no window manager hands it the keys).
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    tasto(campo(w, "txtCodiceCliente"), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(evasa(5, QString(), 0).toDouble(), 3);
    EXPECT_EQ(evasa(5, QString(), 1).toDouble(), 4);
    EXPECT_EQ(evasa(6, QString(), 0).toDouble(), 0);
    evaseComeIMovimenti();
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraEvasioneImpegni);

} // namespace
