/*
 * Presses F3 in the code fields of the customer window and follows the trip to the linked registry
 * and back. Each row of the case table drives one run of prova, which types a code, presses F3,
 * looks for the registry among the top-level windows and, for a stored code, returns through its
 * menu. The rows inserted in SetUp decide which codes are stored, so they and the case table must
 * change together. Windows are found by object name, hence those of one case are destroyed before
 * the next begins.
 */
#include "SupportoFinestre.h"

#include "core/Avvisi.h"
#include "masterdata/frmAnagraficaClienti.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

namespace {

// F3 in a code field of the customer window opens the code's own registry, linked: the code
// typed is in its key field, no "... non in archivio." comes first (F3 moves the focus to the
// window it opens), and "Ritorno" brings the code back.
struct CasoF3
{
    const char *nome;
    const char *campo; // in the customer window
    const char *testo; // typed before F3
    const char *finestra;
    const char *chiave; // the registry's key field
    const char *codice; // expected there and back in the field
    // True when SetUp stores a record under this code. When false, prova ends after checking the
    // registry's key field and does not try "Ritorno".
    bool esiste;
};

class F3Clienti : public FinestraDbTest
{
protected:
    void SetUp() override
    {
        FinestraDbTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so without
        // this check the inserts would run on a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Codes are stored in full form, such as "000003", while most cases type the short one.
        // The row for the carrier cases is a supplier with FlagVettore 1, and its key column is
        // named "Codice Cliente" there as well.
        const QList<std::pair<QString, QList<std::pair<QString, QVariant>>>> righe = {
            {"Nazioni", {{"Codice Nazione", "IT"}, {"Descrizione Nazione", "Italia"}}},
            {"Anagrafica Agenti",
             {{"Codice Agente", "000003"},
              {"Ragione Sociale", "Agente Tre"},
              {"Codice Nazione", "IT"},
              {"Codice IVA", "022"}}},
            {"Codici Iva", {{"Codice IVA", "022"}, {"Descrizione Iva", "IVA 22%"}, {"Aliquota", 22.0}}},
            {"Pagamenti", {{"Codice Pagamento", "001"}, {"Descrizione Pagamento", "Rimessa"}, {"Tipo Pagamento", "RD"}}},
            {"Gruppi cli/for", {{"Codice gruppo", "000004"}, {"Descrizione gruppo", "Grossisti"}}},
            {"Nazioni", {{"Codice Nazione", "FR"}, {"Descrizione Nazione", "Francia"}}},
            {"Valute", {{"Codice Valuta", "05"}, {"Descrizione valuta", "Franco"}}},
            {"Anagrafica Fornitori",
             {{"Codice Cliente", "000008"},
              {"Ragione Sociale", "Trasporti"},
              {"FlagVettore", 1},
              {"Codice Nazione", "IT"},
              {"Codice Pagamento", "001"}}},
        };
        for (const auto &[tabella, valori] : righe)
            ASSERT_TRUE(inserisciRiga(db, tabella, valori)) << tabella.toStdString();
    }
    void prova(const CasoF3 &c);
};

// Brings the field's page to the front, since a field on a hidden page cannot take the focus.
// QTabWidget keeps its pages in an inner QStackedWidget, so a page is a widget whose parent is a
// stack and whose grandparent is a tab widget. The climb goes on up to the window, so nested tabs
// are switched too.
void mostraPagina(QWidget *c, QWidget *finestra)
{
    for (QWidget *w = c; w && w != finestra; w = w->parentWidget())
        if (auto *pila = qobject_cast<QStackedWidget *>(w->parentWidget()))
            if (auto *t = qobject_cast<QTabWidget *>(pila->parentWidget()))
                t->setCurrentWidget(w);
}

// Finds a visible top-level window by object name, or gives nullptr. The caller's window is left
// out because the carrier cases open a second frmAnagraficaClienti, which has the same name.
QWidget *apertaDopo(const QString &nome, QWidget *esclusa)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != esclusa && w->objectName() == nome && w->isVisible())
            return w;
    return nullptr;
}

void F3Clienti::prova(const CasoF3 &c)
{
    auto *w = apriFinestra<frmAnagraficaClienti>();
    auto *codice = campo(w, "txtCodiceCliente");
    QTest::keyClicks(codice, QStringLiteral("1"));
    // Leaving the key field confirms the code and puts the window on a record, which the other
    // fields need in order to be enabled.
    QTest::keyClick(codice, Qt::Key_Tab);
    QLineEdit *f = campo(w, c.campo);
    ASSERT_TRUE(f);
    mostraPagina(f, w);
    // The birth and home nations belong to a natural person.
    if (!f->isEnabled())
        campo<QAbstractButton>(w, "chkPersonaFisica")->click();
    f->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(f->hasFocus());
    QTest::keyClicks(f, QString::fromUtf8(c.testo));
    QTest::keyClick(f, Qt::Key_F3);
    // Lets the events posted by F3 run before the new window is looked for.
    QTest::qWait(20);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
    QWidget *m = apertaDopo(QString::fromUtf8(c.finestra), w);
    ASSERT_TRUE(m) << c.finestra;
    auto *chiave = m->findChild<QLineEdit *>(QString::fromUtf8(c.chiave));
    ASSERT_TRUE(chiave) << c.chiave;
    EXPECT_EQ(chiave->text(), QString::fromUtf8(c.codice));
    // The carrier cases open the same window class as the caller, so the name alone proves little:
    // TipoForm "F" tells that it is working on suppliers.
    if (QString::fromUtf8(c.finestra) == QLatin1String("frmAnagraficaClienti")) {
        EXPECT_EQ(m->property("TipoForm").toString(), QStringLiteral("F"));
    }
    if (!c.esiste)
        return;
    // The record shown there goes back to the field.
    QTest::keyClick(chiave, Qt::Key_Tab);
    auto *ritorno = m->findChild<QAction *>(QStringLiteral("mnuRitorno"));
    ASSERT_TRUE(ritorno);
    ASSERT_TRUE(ritorno->isEnabled() && ritorno->isVisible()) << avvisi.testi().join(u'|').toStdString();
    ritorno->trigger();
    QTest::qWait(20);
    EXPECT_EQ(f->text(), QString::fromUtf8(c.codice));
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
}

// Most fields are tried with a stored code and a new one, and the width follows the registry: "3"
// becomes "000003" for agents, "22" becomes "022" for VAT and "5" becomes "05" for currencies,
// while "fr" is only put in upper case.
const CasoF3 casi[] = {
    {"Agente", "txtCodAgente", "3", "frmAgenti", "txtCodiceAgente", "000003", true},
    {"AgenteNuovo", "txtCodAgente", "9", "frmAgenti", "txtCodiceAgente", "000009", false},
    {"Iva", "txtCodiceIva", "22", "frmCodiciIva", "txtCodiceIva", "022", true},
    {"IvaNuova", "txtCodiceIva", "99", "frmCodiciIva", "txtCodiceIva", "099", false},
    {"Pagamento", "txtCodicePagamento", "1", "frmPagamenti", "txtCodicePagamento", "001", true},
    {"PagamentoNuovo", "txtCodicePagamento", "7", "frmPagamenti", "txtCodicePagamento", "007", false},
    {"Gruppo", "txtCodGruppoCliFor", "4", "frmGruppiCliFor", "txtCodice", "000004", true},
    {"GruppoNuovo", "txtCodGruppoCliFor", "5", "frmGruppiCliFor", "txtCodice", "000005", false},
    {"Nazione", "txtCodiceNazione", "fr", "frmNazioni", "txtCodiceNazione", "FR", true},
    {"NazioneNuova", "txtCodiceNazione", "zz", "frmNazioni", "txtCodiceNazione", "ZZ", false},
    {"NazioneNascita", "txtCodiceNazioneNascita", "FR", "frmNazioni", "txtCodiceNazione", "FR", true},
    {"NazioneDomicilio", "txtCodiceNazioneDomicilio", "FR", "frmNazioni", "txtCodiceNazione", "FR", true},
    {"Valuta", "txtCodiceValuta", "5", "frmValute", "txtCodice", "05", true},
    {"ValutaNuova", "txtCodiceValuta", "7", "frmValute", "txtCodice", "07", false},
    {"Vettore", "txtCodVettore", "8", "frmAnagraficaClienti", "txtCodiceCliente", "000008", true},
    {"VettoreNuovo", "txtCodVettore", "6", "frmAnagraficaClienti", "txtCodiceCliente", "000006", false},
};

TEST_P(F3Clienti, OgniCampoApreIlSuoArchivioColCodice)
{
    for (const CasoF3 &c : casi) {
        SCOPED_TRACE(c.nome);
        avvisi.azzera();
        // A failed ASSERT inside prova returns from prova alone, so the windows are still cleaned
        // up and the next case still runs.
        prova(c);
        // Deleting one window may destroy another in the list; its QPointer then turns null and
        // deleting it does nothing.
        QList<QPointer<QWidget>> finestre;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->property("finestraCorvella").toBool())
                finestre << w;
        for (const auto &w : finestre)
            delete w.data();
    }
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(F3Clienti);

} // namespace
