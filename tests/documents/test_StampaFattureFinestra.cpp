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
#include <QTemporaryDir>
#include <QTest>

namespace {

// Invoices, accompanying invoices and credit notes typed into the real document window and
// printed through the real print command on both sheets to every destination.
class StampaFattureFinestraTest : public ProvaStampaFinestra
{
protected:
    void preparaAzienda() override
    {
        for (const char *t : {"Scadenziario", "Progressivi Scadenze", "Provvigioni Testate", "Provvigioni Righe"})
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"E-mail\" = 'amministrazione@example.com', "
                              "\"IndModalitaCorrisp\" = 1"));
    }

    // The print command's tool, as the user clicks it; the due-dates window that follows a
    // posted print is closed with Esc.
    void stampa(frmDocumentiVendita *w, bool scadenze)
    {
        if (scadenze)
            quandoAppare<frmScadenzeDocumento>([](frmScadenzeDocumento *f) { QTest::keyClick(f, Qt::Key_Escape); });
        w->strumento(QStringLiteral("mnuStampa"))->trigger();
        QCoreApplication::processEvents();
    }

    // The register rows of the document: numbers, and their amounts' sum.
    QList<qint64> numeri(qint64 numero, Valuta *somma = nullptr)
    {
        QList<qint64> n;
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Numero Progressivo\", \"Importo Scadenza\" FROM \"Scadenziario\" "
                                            "WHERE \"Numero Documento\" = ? ORDER BY \"Numero Progressivo\""),
                             {double(numero)}));
        while (q.next()) {
            n << q.intero(QStringLiteral("Numero Progressivo"));
            if (somma)
                *somma += q.valuta(QStringLiteral("Importo Scadenza"));
        }
        return n;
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

struct CasoStampa
{
    const char *tipo;
    const char *foglio; // "Tipo foglio stampa fatture"
    int destinazione;   // 1 preview, 2 printer (a PDF file), 4 PDF, 5 e-mail
    const char *titolo; // on a blank sheet
};

const CasoStampa CasiStampa[] = {
    {"FATTURA", "B", 1, "Fattura immediata"},
    {"FATTURA", "P", 4, nullptr},
    {"FATTURA ACCOMPAGNATORIA", "B", 2, "Fattura accompagnatoria"},
    {"FATTURA ACCOMPAGNATORIA", "P", 5, nullptr},
    {"NOTA CREDITO", "B", 5, "Nota di credito"},
    {"NOTA CREDITO", "P", 2, nullptr},
};

// Each print is delivered; the first posts the document's instalments (a credit note's
// negative) adding up to its total and marks it; a reprint posts nothing more.
TEST_P(StampaFattureFinestraTest, OgniTipoFoglioEDestinazioneRegistraUnaVolta)
{
    int n = 0;
    for (const CasoStampa &c : CasiStampa) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.foglio + " " + std::to_string(c.destinazione));
        esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Tipo foglio stampa fatture\" = ?"),
               {QString::fromLatin1(c.foglio)});
        frmDocumentiVendita *w = digitato(c.tipo);
        const QString file = cartellaFile.filePath(QStringLiteral("stampa%1.pdf").arg(++n));
        destinazioni.destinazione = c.destinazione;
        destinazioni.file = file;
        const int anteprime = destinazioni.anteprime;
        const qsizetype invii = posta.invii.size();
        stampa(w, true);
        const qint64 numero = w->documento().documento().testata.numero;
        const bool nota = QLatin1String(c.tipo) == QLatin1String("NOTA CREDITO");

        switch (c.destinazione) {
        case 1:
            EXPECT_EQ(destinazioni.anteprime, anteprime + 1);
            break;
        case 5:
            ASSERT_EQ(posta.invii.size(), invii + 1);
            EXPECT_EQ(posta.invii.last().destinatario, QStringLiteral("amministrazione@example.com"));
            EXPECT_TRUE(posta.invii.last().oggetto.startsWith(QStringLiteral("FATTURA n. %1 del ").arg(numero)))
                << posta.invii.last().oggetto.toStdString();
            EXPECT_EQ(posta.invii.last().allegati, QStringList{file});
            [[fallthrough]];
        default:
            ASSERT_TRUE(QFile::exists(file));
            if (c.titolo) {
                EXPECT_TRUE(testoPdf(file).contains(QString::fromLatin1(c.titolo)));
            }
        }
        EXPECT_EQ(stampata(numero), 1);
        Valuta somma;
        const QList<qint64> prima = numeri(numero, &somma);
        EXPECT_FALSE(prima.isEmpty());
        const Valuta totale = Valuta::daDouble(NumNullToZero(valoreDi(db,
                                                                      QStringLiteral("Fatture"),
                                                                      QStringLiteral("Totale Documento"),
                                                                      QStringLiteral("Numero"),
                                                                      double(numero))));
        EXPECT_EQ(somma, nota ? -totale : totale);
        // 100.00 less the customer's 5 % discount, plus 22 % VAT.
        EXPECT_EQ(totale, Valuta::daDouble(115.90));

        // Printed again: the window opens on the same rows, nothing is posted.
        stampa(w, true);
        EXPECT_EQ(numeri(numero), prima);
        delete w;
    }
}

// A delivery that fails (a printer error, a PDF that cannot be written) posts and marks
// nothing; the next print that is delivered posts once.
TEST_P(StampaFattureFinestraTest, ConsegnaFallitaNonRegistraNulla)
{
    esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Tipo foglio stampa fatture\" = 'B'"));
    frmDocumentiVendita *w = digitato("FATTURA");
    destinazioni.destinazione = 2;
    destinazioni.stampanteGuasta = true;
    destinazioni.file = cartellaFile.filePath(QStringLiteral("guasta.pdf"));
    stampa(w, false);
    const qint64 numero = w->documento().documento().testata.numero;
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture")), 1) << "saved before drawing";
    EXPECT_TRUE(numeri(numero).isEmpty());
    EXPECT_EQ(stampata(numero), 0);

    destinazioni.destinazione = 4;
    destinazioni.file = cartellaFile.filePath(QStringLiteral("manca/cartella/fattura.pdf"));
    stampa(w, false);
    EXPECT_TRUE(numeri(numero).isEmpty());
    EXPECT_EQ(stampata(numero), 0);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Provvigioni Testate")), 0);

    destinazioni.file = cartellaFile.filePath(QStringLiteral("fattura.pdf"));
    stampa(w, true);
    const QList<qint64> prima = numeri(numero);
    EXPECT_EQ(prima.size(), 1);
    EXPECT_EQ(stampata(numero), 1);
    stampa(w, true);
    EXPECT_EQ(numeri(numero), prima);
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(StampaFattureFinestraTest);
