#include "SupportoFinestre.h"

#include "controls/ui/StatiForm.h"
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "masterdata/frmAnagraficaClienti.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class FinestraClienti : public FinestraDbTest
{
protected:
    void SetUp() override
    {
        FinestraDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Nazioni\" (\"Codice Nazione\", \"Descrizione Nazione\", "
                                             "\"Codice ISO\", \"Area Nazione\") VALUES ('IT', 'Italia', 'IT', 0)")));
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Pagamenti\" (\"Codice Pagamento\", "
                                             "\"Descrizione Pagamento\", \"Tipo Pagamento\") "
                                             "VALUES ('001', 'Rimessa diretta', 'RD')")));
    }

    frmAnagraficaClienti *apri(const char *tipo = "C")
    {
        auto *w = new frmAnagraficaClienti;
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setProperty("TipoForm", QString::fromLatin1(tipo));
        mostra(w);
        return w;
    }
    template<class T = QLineEdit>
    static T *campo(QWidget *w, const char *nome)
    {
        auto *c = w->findChild<T *>(QString::fromUtf8(nome));
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    // Types into a field of any page, then leaves it with Tab.
    static void scrivi(QWidget *w, const char *nome, const QString &testo)
    {
        QLineEdit *c = campo(w, nome);
        c->setFocus(Qt::OtherFocusReason);
        c->selectAll();
        QTest::keyClicks(c, testo);
        QTest::keyClick(c, Qt::Key_Tab);
    }
    void inserisci(const QString &codice, const QString &ragione)
    {
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Anagrafica Clienti\" (\"Codice Cliente\", "
                                             "\"Ragione Sociale\", \"Codice Nazione\", \"Codice Pagamento\") "
                                             "VALUES (?, ?, 'IT', '001')"),
                              {codice, ragione}));
    }
    QVariant valore(const QString &codice, const QString &colonna, const QString &tabella = "Anagrafica Clienti")
    {
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"Codice Cliente\" = ?").arg(colonna, tabella),
                      {codice})
            || !q.next())
            return {};
        return q.valore(0);
    }
};

TEST_P(FinestraClienti, DidascaliePerTipo)
{
    frmAnagraficaClienti *f = apri("F");
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Anagrafica Fornitori"));
    EXPECT_EQ(campo<QLabel>(f, "lblCod")->text(), QStringLiteral("Cod. Fornit."));
    EXPECT_EQ(campo<QLabel>(f, "lblSconto")->text(), QStringLiteral("Sconti forn."));
    EXPECT_EQ(campo<QLabel>(f, "lblSottoconto1")->text(), QStringLiteral("C/costi"));
    EXPECT_FALSE(campo<QCheckBox>(f, "chkFlagVettore")->isHidden());
    EXPECT_EQ(f->anagrafica().tabella(), QStringLiteral("Anagrafica Fornitori"));

    frmAnagraficaClienti *c = apri("C");
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Anagrafica clienti"));
    EXPECT_EQ(campo<QLabel>(c, "lblCod")->text(), QStringLiteral("Cod. cliente"));
    EXPECT_EQ(campo<QLabel>(c, "lblSottoconto1")->text(), QStringLiteral("C/ricavi"));
    EXPECT_TRUE(campo<QCheckBox>(c, "chkFlagVettore")->isHidden());
}

// A new customer typed in: the missing payment terms stop the save and keep what was typed.
TEST_P(FinestraClienti, NuovoClienteConObbligatori)
{
    frmAnagraficaClienti *w = apri();
    auto *codice = campo(w, "txtCodiceCliente");
    auto *ragione = campo(w, "txtRagioneSociale");
    ASSERT_TRUE(codice->hasFocus());
    EXPECT_EQ(campo(w, "txtUltimoCodice")->text(), QStringLiteral("000000"));
    QTest::keyClicks(codice, QStringLiteral("12"));
    QTest::keyClick(codice, Qt::Key_Tab);
    EXPECT_EQ(codice->text(), QStringLiteral("000012"));
    ASSERT_TRUE(ragione->hasFocus());
    EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati);
    QTest::keyClicks(ragione, QStringLiteral("Bianchi S.p.A."));
    QTest::keyClick(ragione, Qt::Key_Tab);
    scrivi(w, "txtLocalità", QStringLiteral("Cesena"));
    scrivi(w, "txtCodiceNazione", QStringLiteral("it"));
    EXPECT_EQ(campo(w, "txtCodiceNazione")->text(), QStringLiteral("IT"));
    EXPECT_EQ(campo(w, "txtDesNazione")->text(), QStringLiteral("Italia"));

    QTest::keyClick(campo(w, "txtPI"), Qt::Key_Return);
    ASSERT_EQ(avvisi.voci.size(), 1) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Il codice pagamento e' un campo obbligatorio."));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Anagrafica clienti"));
    EXPECT_TRUE(campo(w, "txtCodicePagamento")->hasFocus());
    EXPECT_EQ(righe(QStringLiteral("Anagrafica Clienti")), 0);
    EXPECT_EQ(ragione->text(), QStringLiteral("Bianchi S.p.A."));

    avvisi.azzera();
    QLineEdit *pagamento = campo(w, "txtCodicePagamento");
    QTest::keyClicks(pagamento, QStringLiteral("1"));
    QTest::keyClick(pagamento, Qt::Key_Tab);
    EXPECT_EQ(pagamento->text(), QStringLiteral("001"));
    EXPECT_EQ(campo(w, "txtDesPagamento")->text(), QStringLiteral("Rimessa diretta"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(valore("000012", "Ragione Sociale").toString(), QStringLiteral("Bianchi S.p.A."));
    EXPECT_EQ(valore("000012", "Località").toString(), QStringLiteral("Cesena"));
    EXPECT_EQ(valore("000012", "Descrizione Pagamento").toString(), QStringLiteral("Rimessa diretta"));
    EXPECT_EQ(valore("000012", "Fattura riepilogativa").toInt(), 1);
    EXPECT_EQ(valore("000012", "FlagVettore").toInt(), 0);
    EXPECT_TRUE(codice->hasFocus());
    EXPECT_TRUE(codice->text().isEmpty());
    EXPECT_EQ(campo(w, "txtUltimoCodice")->text(), QStringLiteral("000012"));
}

TEST_P(FinestraClienti, CodiciCollegatiVerificati)
{
    inserisci(QStringLiteral("000007"), QStringLiteral("Verdi"));
    frmAnagraficaClienti *w = apri();
    auto *codice = campo(w, "txtCodiceCliente");
    QTest::keyClicks(codice, QStringLiteral("7"));
    QTest::keyClick(codice, Qt::Key_Tab);
    EXPECT_EQ(campo(w, "txtRagioneSociale")->text(), QStringLiteral("Verdi"));
    // Descriptions the row does not keep come from their tables at load.
    EXPECT_EQ(campo(w, "txtDesNazione")->text(), QStringLiteral("Italia"));
    EXPECT_FALSE(w->variato());

    struct Caso
    {
        const char *campo, *testo, *messaggio;
    };
    for (const Caso &c : {Caso{"txtCodiceNazione", "ZZ", "Codice nazione non in archivio."},
                          Caso{"txtCodicePagamento", "9", "Codice pagamento non in archivio."},
                          Caso{"txtCodiceValuta", "5", "Codice valuta non in archivio."},
                          Caso{"txtCodAgente", "3", "Codice agente non in archivio."}}) {
        avvisi.azzera();
        scrivi(w, c.campo, QString::fromLatin1(c.testo));
        ASSERT_EQ(avvisi.voci.size(), 1) << c.campo;
        EXPECT_EQ(avvisi.voci.at(0).testo, QString::fromUtf8(c.messaggio));
        EXPECT_TRUE(campo(w, c.campo)->hasFocus()) << c.campo;
        campo(w, c.campo)->clear();
        QTest::keyClick(campo(w, c.campo), Qt::Key_Tab);
    }
}

TEST_P(FinestraClienti, GeneraEProssimoCodiceLibero)
{
    inserisci(QStringLiteral("000099"), QStringLiteral("Ultimo"));
    frmAnagraficaClienti *w = apri();
    EXPECT_EQ(campo(w, "txtUltimoCodice")->text(), QStringLiteral("000099"));
    QTest::mouseClick(campo<QPushButton>(w, "cmdGenera"), Qt::LeftButton);
    EXPECT_EQ(campo(w, "txtCodiceCliente")->text(), QStringLiteral("000100"));
    EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati);
    auto *ragione = campo(w, "txtRagioneSociale");
    QTest::keyClicks(ragione, QStringLiteral("Nuovo"));
    scrivi(w, "txtCodiceNazione", QStringLiteral("IT"));
    scrivi(w, "txtCodicePagamento", QStringLiteral("001"));

    // Another workstation saves the same code first: it is not overwritten, the next one is offered.
    inserisci(QStringLiteral("000100"), QStringLiteral("Altra postazione"));
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo,
              QStringLiteral("Il codice 000100 è stato appena usato da un altro utente.\rVuoi salvare con il codice "
                             "000101?"));
    EXPECT_EQ(valore("000100", "Ragione Sociale").toString(), QStringLiteral("Altra postazione"));
    EXPECT_EQ(valore("000101", "Ragione Sociale").toString(), QStringLiteral("Nuovo"));
}

TEST_P(FinestraClienti, NuovoCodiceRubatoRifiutatoTieneICampi)
{
    frmAnagraficaClienti *w = apri();
    auto *codice = campo(w, "txtCodiceCliente");
    QTest::keyClicks(codice, QStringLiteral("5"));
    QTest::keyClick(codice, Qt::Key_Tab);
    QTest::keyClicks(campo(w, "txtRagioneSociale"), QStringLiteral("Mio"));
    scrivi(w, "txtCodiceNazione", QStringLiteral("IT"));
    scrivi(w, "txtCodicePagamento", QStringLiteral("001"));
    inserisci(QStringLiteral("000005"), QStringLiteral("Suo"));
    avvisi.rispondi(Avvisi::Risposta::No);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(valore("000005", "Ragione Sociale").toString(), QStringLiteral("Suo"));
    EXPECT_EQ(campo(w, "txtRagioneSociale")->text(), QStringLiteral("Mio"));
    EXPECT_EQ(codice->text(), QStringLiteral("000005"));
    EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati);
}

TEST_P(FinestraClienti, FornitoreSalvatoNellaSuaTabella)
{
    frmAnagraficaClienti *w = apri("F");
    auto *codice = campo(w, "txtCodiceCliente");
    QTest::keyClicks(codice, QStringLiteral("3"));
    QTest::keyClick(codice, Qt::Key_Tab);
    QTest::keyClicks(campo(w, "txtRagioneSociale"), QStringLiteral("Trasporti Rossi"));
    scrivi(w, "txtCodiceNazione", QStringLiteral("IT"));
    scrivi(w, "txtCodicePagamento", QStringLiteral("001"));
    campo<QCheckBox>(w, "chkFlagVettore")->setChecked(true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(valore("000003", "FlagVettore", "Anagrafica Fornitori").toInt(), 1);
    EXPECT_EQ(righe(QStringLiteral("Anagrafica Clienti")), 0);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraClienti);

} // namespace
