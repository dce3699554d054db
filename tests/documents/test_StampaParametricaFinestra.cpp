#include "ProvaStampaFinestra.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Formattazione.h"
#include "documents/frmDocumentiVendita.h"
#include "documents/frmScadenzeDocumento.h"
#include "printing/InterfacciaStampa.h"
#include "printing/ui/StampaSuStampante.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTest>

namespace {

// Invoices and credit notes typed into the real document window and printed by its print
// command on a layout of the user's: the posting and the mark of the invoice print, once, only
// after the pages were drawn and delivered.
class StampaParametricaFinestraTest : public ProvaStampaFinestra
{
protected:
    void preparaAzienda() override
    {
        for (const char *t : {"Scadenziario",
                              "Progressivi Scadenze",
                              "Provvigioni Testate",
                              "Provvigioni Righe",
                              "Stampe parametriche elenco",
                              "Stampe parametriche campi",
                              "Stampe parametriche grafica"})
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Tipo foglio stampa fatture\" = 'X'"));
    }

    // The layout "FATTURA_IMM": the number, the customer, the rows' descriptions, the total.
    void layout(int righeCorpo, const QString &font = QStringLiteral("Courier New"))
    {
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Stampe parametriche elenco"),
                                  {{QStringLiteral("NomeStampa"), QStringLiteral("FATTURA_IMM")},
                                   {QStringLiteral("TipoStampa"), 1},
                                   {QStringLiteral("RigheCorpo"), righeCorpo},
                                   {QStringLiteral("InizioCorpo"), 60.0},
                                   {QStringLiteral("incrementoCorpo"), 5.0}}));
        const std::pair<const char *, double> campi[] = {{"NumeroDocumento", 20},
                                                         {"RagioneSociale", 30},
                                                         {"Descrizione", 0},
                                                         {"TotaleDocumento", 200}};
        for (const auto &[nome, y] : campi)
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Stampe parametriche campi"),
                                      {{QStringLiteral("NomeStampa"), QStringLiteral("FATTURA_IMM")},
                                       {QStringLiteral("nomeCampo"), QString::fromUtf8(nome)},
                                       {QStringLiteral("X"), 20.0},
                                       {QStringLiteral("Y"), y},
                                       {QStringLiteral("NomeCarattere"), font},
                                       {QStringLiteral("Dimensione"), 10.0}}));
    }

    // A document of the type with one row of 100.00 at 22 %, typed and left open; no
    // fulfilment date typed.
    frmDocumentiVendita *digitato(const char *tipo)
    {
        DocumentoDigitato d;
        d.dataEvasione = false;
        return ProvaStampaFinestra::digitato(tipo, d);
    }

    void stampa(frmDocumentiVendita *w, bool scadenze)
    {
        if (scadenze)
            quandoAppare<frmScadenzeDocumento>([](frmScadenzeDocumento *f) { QTest::keyClick(f, Qt::Key_Escape); });
        w->strumento(QStringLiteral("mnuStampa"))->trigger();
        QCoreApplication::processEvents();
    }

    int righeScadenziario(qint64 numero, Valuta *somma = nullptr)
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Importo Scadenza\" FROM \"Scadenziario\" WHERE "
                                            "\"Numero Documento\" = ?"),
                             {double(numero)}));
        int n = 0;
        while (q.next()) {
            ++n;
            if (somma)
                *somma += q.valuta(QStringLiteral("Importo Scadenza"));
        }
        return n;
    }
    qint64 ultimoNumero()
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT MAX(\"Numero\") FROM \"Fatture\""), {}) && q.next());
        return qint64(NumNullToZero(q.valore(0)));
    }
    int stampata(qint64 numero)
    {
        return int(NumNullToZero(valoreDi(db,
                                          QStringLiteral("Fatture"),
                                          QStringLiteral("Stampata"),
                                          QStringLiteral("Numero"),
                                          double(numero))));
    }
};

// An invoice and a credit note print on the layout to a PDF: its fields are there, the document
// is posted once (the credit note's instalments negative) and marked, and the form is cleared; the
// same document opened again and reprinted posts nothing more.
TEST_P(StampaParametricaFinestraTest, FatturaENotaSulLayoutRegistranoUnaVolta)
{
    layout(20);
    for (const char *tipo : {"FATTURA", "NOTA CREDITO"}) {
        SCOPED_TRACE(tipo);
        frmDocumentiVendita *w = digitato(tipo);
        destinazioni.file = cartella() + QStringLiteral("/") + QString::fromLatin1(tipo) + QStringLiteral(".pdf");
        stampa(w, true);
        ASSERT_TRUE(QFile::exists(destinazioni.file));
        const QString testo = testoPdf(destinazioni.file);
        EXPECT_TRUE(testo.contains(QStringLiteral("Ditta 000012"))) << testo.toStdString();
        EXPECT_TRUE(testo.contains(QStringLiteral("Articolo ART1"))) << testo.toStdString();
        // 100.00 less the customer's 5 % discount, plus 22 % VAT.
        EXPECT_TRUE(testo.contains(QStringLiteral("115,90"))) << testo.toStdString();
        const qint64 numero = ultimoNumero();
        Valuta somma;
        EXPECT_EQ(righeScadenziario(numero, &somma), 1);
        EXPECT_EQ(somma, Valuta::daDouble(QLatin1String(tipo) == QLatin1String("NOTA CREDITO") ? -115.90 : 115.90));
        EXPECT_EQ(stampata(numero), 1);
        EXPECT_TRUE(testo.contains(QString::number(numero)));
        EXPECT_EQ(w->documento().documento().testata.numero, 0) << "the form is cleared";
        EXPECT_EQ(w->NumeroPagina, 1);

        w->ApriDocumento(numero, QString());
        QCoreApplication::processEvents();
        ASSERT_EQ(w->documento().documento().testata.numero, numero);
        stampa(w, true);
        EXPECT_EQ(righeScadenziario(numero), 1);
        delete w;
    }
}

// A layout that cannot print is refused before the destination is asked and before the document
// is saved: a missing layout, one with no body lines per page. A font the device lacks stops the
// drawing, and a printer that fails stops the delivery: the saved document is neither posted nor
// marked, and stays on the form; once the layout and the printer are sound it posts once.
TEST_P(StampaParametricaFinestraTest, LayoutFontEConsegnaGuastiNonRegistranoNulla)
{
    frmDocumentiVendita *w = digitato("FATTURA");
    destinazioni.file = cartella() + QStringLiteral("/guasti.pdf");
    stampa(w, false);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("La stampa parametrica 'FATTURA_IMM' è inesistente.")));
    EXPECT_EQ(destinazioni.scelte, 0);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture")), 0);

    layout(0);
    avvisi.azzera();
    stampa(w, false);
    ASSERT_EQ(avvisi.testi().size(), 1);
    EXPECT_TRUE(avvisi.testi().first().contains(QStringLiteral("'RigheCorpo'")))
        << avvisi.testi().first().toStdString();
    EXPECT_EQ(destinazioni.scelte, 0);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture")), 0);

    esegui(QStringLiteral("DELETE FROM \"Stampe parametriche elenco\""));
    esegui(QStringLiteral("DELETE FROM \"Stampe parametriche campi\""));
    layout(20, QStringLiteral("Carattere Che Non Esiste"));
    avvisi.azzera();
    stampa(w, false);
    EXPECT_EQ(destinazioni.scelte, 1);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Utilizzato FONT/CARATTERE non supportato dalla stampante.")));
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture")), 1) << "saved before drawing";
    const qint64 numero = w->documento().documento().testata.numero;
    ASSERT_NE(numero, 0) << "the form keeps the document";
    EXPECT_EQ(righeScadenziario(numero), 0);
    EXPECT_EQ(stampata(numero), 0);
    EXPECT_FALSE(QFile::exists(destinazioni.file));

    esegui(QStringLiteral("UPDATE \"Stampe parametriche campi\" SET \"NomeCarattere\" = 'Courier New'"));
    destinazioni.destinazione = 2;
    destinazioni.stampanteGuasta = true;
    stampa(w, false);
    EXPECT_EQ(righeScadenziario(numero), 0);
    EXPECT_EQ(stampata(numero), 0);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Provvigioni Testate")), 0);
    EXPECT_EQ(w->documento().documento().testata.numero, numero);

    destinazioni.stampanteGuasta = false;
    stampa(w, true);
    EXPECT_EQ(righeScadenziario(numero), 1);
    EXPECT_EQ(stampata(numero), 1);
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(StampaParametricaFinestraTest);
